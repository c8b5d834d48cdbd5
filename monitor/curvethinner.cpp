/*
 * Thins a curve sorted by x to a few points per pixel column. thin finds the visible stretch by
 * binary search and walks it once, in runs of points that share a column. appendInOrder then
 * writes what each run keeps, so the result stays sorted by x.
 */
#include "monitor/curvethinner.h"

#include <algorithm>

namespace {

using Iter = QVector<QPointF>::const_iterator;

bool xLess(const QPointF &a, const QPointF &b)
{
    return a.x() < b.x();
}

// Appends the distinct points among the four, in curve order.
void appendInOrder(QVector<QPointF> &out, Iter a, Iter b, Iter c, Iter d)
{
    // Iterators into one vector sort by position, so it does not matter whether the low or the
    // high came first, and a point picked twice is written once.
    Iter picks[] = {a, b, c, d};
    std::sort(std::begin(picks), std::end(picks));
    Iter *end = std::unique(std::begin(picks), std::end(picks));
    for (Iter *p = std::begin(picks); p != end; ++p)
        out.append(**p);
}

} // namespace

QVector<QPointF> CurveThinner::thin(const QVector<QPointF> &points, double xMin, double xMax,
                                    int columns)
{
    // 2 * columns + 4 is the most a thinned curve holds: two per column, both visible ends and one
    // neighbour on each side. The negated comparison also turns away NaN limits.
    if (columns < 1 || !(xMax > xMin) || points.size() <= 2 * columns + 4)
        return points;
    if (!std::is_sorted(points.cbegin(), points.cend(), xLess))
        return points;

    const Iter first = std::lower_bound(points.cbegin(), points.cend(), QPointF(xMin, 0), xLess);
    const Iter last = std::upper_bound(first, points.cend(), QPointF(xMax, 0), xLess);
    const double scale = columns / (xMax - xMin);
    // With 0 to 10 over 5 columns, x = 3 falls in column 1, while x = 10 would give 5 and is held
    // at 4.
    auto column = [&](Iter it) { return std::min(int((it->x() - xMin) * scale), columns - 1); };

    QVector<QPointF> out;
    out.reserve(2 * columns + 4);
    if (first != points.cbegin())
        out.append(*(first - 1));
    for (Iter it = first; it != last;) {
        const int col = column(it);
        const Iter runFirst = it;
        Iter low = it;
        Iter high = it;
        for (++it; it != last && column(it) == col; ++it) {
            if (it->y() < low->y())
                low = it;
            if (it->y() > high->y())
                high = it;
        }
        // The very first and last visible points stay, so the line ends where the data does.
        appendInOrder(out, runFirst == first ? runFirst : low, low, high, it == last ? it - 1 : high);
    }
    if (last != points.cend())
        out.append(*last);
    return out;
}
