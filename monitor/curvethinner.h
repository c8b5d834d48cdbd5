#ifndef CURVETHINNER_H
#define CURVETHINNER_H

#include <QPointF>
#include <QVector>

// Reduces a curve to what a plot can show: per pixel column only its lowest
// and highest point, which cover the same pixels as all of them. The first and
// last visible points, and the points just beyond the visible x range, are
// kept so the line runs to the edges as before.
class CurveThinner
{
public:
    // points in ascending x; a curve that is not, or that is already small
    // enough, comes back unchanged.
    static QVector<QPointF> thin(const QVector<QPointF> &points, double xMin, double xMax,
                                 int columns);
};

#endif
