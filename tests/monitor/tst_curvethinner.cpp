/*
 * Compares thinned curves with their full originals by the lowest and highest y in each pixel
 * column, which decide what a line chart draws there. A repeatable noisy curve is thinned, and an
 * independent column calculation is run over both versions. Curves that are small enough already,
 * or that cannot be divided into columns, must come back unchanged.
 */
#include <QtTest>
#include <cmath>

#include "monitor/curvethinner.h"

namespace {

// A noisy curve with one point a second.
QVector<QPointF> noisyCurve(int count)
{
    QVector<QPointF> points;
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        // The unsigned product wraps around at 32 bits, so the sequence is the same on every run.
        // The upper 16 bits modulo 21, less 10, give noise from -10 to 10, which keeps y within
        // 3250 to 3350.
        seed = seed * 1103515245u + 12345u;
        points.append(QPointF(i, 3300 + 40 * std::sin(i / 700.0) + int(seed >> 16) % 21 - 10));
    }
    return points;
}

// While any is false, lo and hi are just their initial zeros and no measured values.
struct ColumnSpan {
    double lo = 0;
    double hi = 0;
    bool any = false;
};

// Lowest and highest y per pixel column of the points inside xMin..xMax.
QVector<ColumnSpan> columnSpans(const QVector<QPointF> &points, double xMin, double xMax, int columns)
{
    QVector<ColumnSpan> spans(columns);
    for (const QPointF &p : points) {
        if (p.x() < xMin || p.x() > xMax)
            continue;
        // With x from 0 to 86399 on 900 columns, x 43200 falls in column 450. The right edge
        // itself works out as 900, so it is held to the last column, 899. The range must not be
        // empty, since its width is the divisor.
        const int c = std::min(int((p.x() - xMin) * columns / (xMax - xMin)), columns - 1);
        ColumnSpan &s = spans[c];
        s.lo = s.any ? std::min(s.lo, p.y()) : p.y();
        s.hi = s.any ? std::max(s.hi, p.y()) : p.y();
        s.any = true;
    }
    return spans;
}

} // namespace

class TestCurveThinner : public QObject
{
    Q_OBJECT
private slots:
    void drawsWhatAllPointsDraw_data();
    void drawsWhatAllPointsDraw();
    void smallOrUnorderedCurvesStayWhole_data();
    void smallOrUnorderedCurvesStayWhole();
};

void TestCurveThinner::drawsWhatAllPointsDraw_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<int>("columns");

    QTest::newRow("a day on 900 columns") << 86400 << 0.0 << 86399.0 << 900;
    // The right edge lies between two points: 40000 is the last one inside, so the result must run
    // from the neighbour at 29999 to the one at 40001.
    QTest::newRow("a day, zoomed into the middle") << 86400 << 30000.0 << 40000.5 << 900;
    QTest::newRow("an hour on 600 columns") << 3600 << 0.0 << 3599.0 << 600;
    // The data ends in column 319 of 800; the columns after it must stay empty in both curves.
    QTest::newRow("range wider than the data") << 20000 << 0.0 << 50000.0 << 800;
}

// Same extremes in every column, same ends, neighbours of the range kept,
// and never more than two points a column besides the ends.
void TestCurveThinner::drawsWhatAllPointsDraw()
{
    QFETCH(int, count);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(int, columns);
    const QVector<QPointF> points = noisyCurve(count);
    const QVector<QPointF> thinned = CurveThinner::thin(points, xMin, xMax, columns);

    // Two points a column, plus the first and last visible point and one neighbour beyond each
    // edge; 900 columns allow 1804 points.
    QVERIFY(thinned.size() <= 2 * columns + 4);
    QVERIFY(thinned.size() < points.size());
    // Strictly rising x also rules out a point being kept twice, for instance as both a column's
    // lowest and the first visible one.
    for (int i = 1; i < thinned.size(); ++i)
        QVERIFY(thinned[i - 1].x() < thinned[i].x());
    for (const QPointF &p : thinned)
        QCOMPARE(points[int(p.x())], p);  // x is the index here

    const QVector<ColumnSpan> all = columnSpans(points, xMin, xMax, columns);
    const QVector<ColumnSpan> kept = columnSpans(thinned, xMin, xMax, columns);
    for (int c = 0; c < columns; ++c) {
        QCOMPARE(kept[c].any, all[c].any);
        QCOMPARE(kept[c].lo, all[c].lo);
        QCOMPARE(kept[c].hi, all[c].hi);
    }

    // The first and last visible point, and one point beyond each edge.
    auto firstInside = std::find_if(points.begin(), points.end(), [&](const QPointF &p) { return p.x() >= xMin; });
    auto lastInside = std::find_if(points.rbegin(), points.rend(), [&](const QPointF &p) { return p.x() <= xMax; });
    QVERIFY(thinned.contains(*firstInside));
    QVERIFY(thinned.contains(*lastInside));
    QCOMPARE(thinned.first(), firstInside == points.begin() ? *firstInside : *(firstInside - 1));
    // On a reverse iterator, minus one steps towards higher x, to the neighbour just beyond the
    // right edge. At rbegin the curve ends inside the range and there is no such neighbour.
    QCOMPARE(thinned.last(), lastInside == points.rbegin() ? *lastInside : *(lastInside - 1));
}

void TestCurveThinner::smallOrUnorderedCurvesStayWhole_data()
{
    QTest::addColumn<QVector<QPointF> >("points");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<int>("columns");

    // 204 is exactly 2 * 100 + 4, the largest size the other test allows for a thinned curve on
    // 100 columns.
    QTest::newRow("fits the columns") << noisyCurve(204) << 203.0 << 100;
    QVector<QPointF> unordered = noisyCurve(5000);
    std::swap(unordered[10], unordered[4000]);
    QTest::newRow("x not ascending") << unordered << 4999.0 << 100;
    // xMin is 0 in all these rows, so an xMax of 0 leaves a range without width that cannot be
    // split into columns.
    QTest::newRow("empty x range") << noisyCurve(5000) << 0.0 << 100;
    QTest::newRow("no columns") << noisyCurve(5000) << 4999.0 << 0;
}

void TestCurveThinner::smallOrUnorderedCurvesStayWhole()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(double, xMax);
    QFETCH(int, columns);
    QCOMPARE(CurveThinner::thin(points, 0, xMax, columns), points);
}

QTEST_GUILESS_MAIN(TestCurveThinner)
#include "tst_curvethinner.moc"
