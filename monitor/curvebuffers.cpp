/*
 * Appends to the six curves in step, so their lengths stay equal.
 */
#include "monitor/curvebuffers.h"

CurveBuffers::CurveBuffers()
    : curves(kCurveCount)
{
}

void CurveBuffers::append(double x, const std::array<double, kCurveCount> &values)
{
    for (int i = 0; i < kCurveCount; ++i) {
        QVector<QPointF> &curve = curves[i];
        // At 86400 points this removes one, leaving 86399 before the append.
        if (curve.size() >= kMaxPoints)
            curve.erase(curve.begin(), curve.end() - (kMaxPoints - 1));
        curve.append(QPointF(x, values[size_t(i)]));
    }
}

void CurveBuffers::clear()
{
    curves = QVector<QVector<QPointF> >(kCurveCount);
}
