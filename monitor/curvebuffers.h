#ifndef CURVEBUFFERS_H
#define CURVEBUFFERS_H

#include <QPointF>
#include <QVector>
#include <array>

// The six live curves the curve windows are handed: pack voltage, pack
// current, highest and lowest cell voltage, highest and lowest temperature.
// Each keeps at most a day at one point a second, dropping its oldest point.
class CurveBuffers
{
public:
    static constexpr int kCurveCount = 6;
    static constexpr int kMaxPoints = 24 * 60 * 60;

    CurveBuffers();

    // One point at time x in every curve, values in curve order.
    void append(double x, const std::array<double, kCurveCount> &values);
    // Empties every curve; there are still six of them.
    void clear();

    const QVector<QVector<QPointF> > &data() const { return curves; }

private:
    QVector<QVector<QPointF> > curves;
};

#endif
