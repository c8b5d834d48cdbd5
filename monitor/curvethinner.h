#ifndef CURVETHINNER_H
#define CURVETHINNER_H

#include <QPointF>
#include <QVector>

// Reduces a curve to what a plot can show: per pixel column only the first,
// lowest, highest and last point, which draws the same line as all of them.
// The points next to the visible x range are kept so the line reaches the edges.
class CurveThinner
{
public:
    // points in ascending x; a curve that is not, or that is already small
    // enough, comes back unchanged.
    static QVector<QPointF> thin(const QVector<QPointF> &points, double xMin, double xMax,
                                 int columns);
};

#endif
