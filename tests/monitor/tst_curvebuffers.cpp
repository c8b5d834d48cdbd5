/*
 * Feeds CurveBuffers one x with six values at a time and checks that each value lands in its own
 * curve, that every curve is capped at a day of seconds, and that clearing keeps the curves
 * themselves. The cap is tested twice, because a copy handed out earlier shares its storage with
 * the buffers until the next append.
 */
#include <QtTest>

#include "monitor/curvebuffers.h"

class TestCurveBuffers : public QObject
{
    Q_OBJECT
private slots:
    void valuesGoToTheirCurves();
    void dayCapDropsOldest_data();
    void dayCapDropsOldest();
    void capHoldsWhileAChartSharesTheCurves();
    void clearKeepsSixEmptyCurves();
};

void TestCurveBuffers::valuesGoToTheirCurves()
{
    CurveBuffers buffers;
    buffers.append(0, {53.12, -20.5, 3350, 3290, 31.5, 24.5});
    buffers.append(1, {53.1, -20, 3351, 3291, 31.6, 24.4});
    QCOMPARE(buffers.data().size(), CurveBuffers::kCurveCount);
    // Repeats the values of the second append in curve order. The loop below indexes it up to
    // kCurveCount, so it must hold at least that many entries.
    const double second[] = {53.1, -20, 3351, 3291, 31.6, 24.4};
    for (int i = 0; i < CurveBuffers::kCurveCount; ++i) {
        QCOMPARE(buffers.data()[i].size(), 2);
        QCOMPARE(buffers.data()[i][1], QPointF(1, second[i]));
    }
    QCOMPARE(buffers.data()[0][0], QPointF(0, 53.12));
}

void TestCurveBuffers::dayCapDropsOldest_data()
{
    QTest::addColumn<int>("appended");
    QTest::addColumn<int>("held");
    QTest::addColumn<double>("firstX");

    QTest::newRow("one short of a day") << 86399 << 86399 << 0.0;
    QTest::newRow("exactly a day") << 86400 << 86400 << 0.0;
    QTest::newRow("one more") << 86401 << 86400 << 1.0;
    // Of 90000 points the oldest 3600 are dropped, so x runs from 3600 to 89999.
    QTest::newRow("a day and an hour") << 90000 << 86400 << 3600.0;
}

void TestCurveBuffers::dayCapDropsOldest()
{
    QFETCH(int, appended);
    QFETCH(int, held);
    QFETCH(double, firstX);
    CurveBuffers buffers;
    for (int i = 0; i < appended; ++i)
        buffers.append(i, {double(i), 1, 2, 3, 4, double(-i)});
    QCOMPARE(CurveBuffers::kMaxPoints, 86400);
    for (const QVector<QPointF> &curve : buffers.data()) {
        QCOMPARE(curve.size(), held);
        QCOMPARE(curve.first().x(), firstX);
        QCOMPARE(curve.last().x(), double(appended - 1));
    }
    QCOMPARE(buffers.data()[0].first().y(), firstX);
    QCOMPARE(buffers.data()[5].last().y(), double(1 - appended));
}

// The curve windows keep a copy of what they were handed; appending must
// neither change that copy nor let the buffers grow past the cap.
void TestCurveBuffers::capHoldsWhileAChartSharesTheCurves()
{
    CurveBuffers buffers;
    for (int i = 0; i < CurveBuffers::kMaxPoints; ++i)
        buffers.append(i, {1, 2, 3, 4, 5, 6});
    // QVector shares its data on copying, so this copy and the buffers use the same storage until
    // the next append has to detach. That append drops x 0 and adds x 86400 in the buffers, while
    // the copy still runs from 0 to 86399.
    const QVector<QVector<QPointF> > handed = buffers.data();
    buffers.append(CurveBuffers::kMaxPoints, {7, 7, 7, 7, 7, 7});
    QCOMPARE(handed[2].size(), CurveBuffers::kMaxPoints);
    QCOMPARE(handed[2].first(), QPointF(0, 3));
    QCOMPARE(handed[2].last(), QPointF(CurveBuffers::kMaxPoints - 1, 3));
    QCOMPARE(buffers.data()[2].size(), CurveBuffers::kMaxPoints);
    QCOMPARE(buffers.data()[2].first(), QPointF(1, 3));
    QCOMPARE(buffers.data()[2].last(), QPointF(CurveBuffers::kMaxPoints, 7));
}

void TestCurveBuffers::clearKeepsSixEmptyCurves()
{
    CurveBuffers buffers;
    buffers.append(5, {1, 2, 3, 4, 5, 6});
    buffers.clear();
    QCOMPARE(buffers.data().size(), CurveBuffers::kCurveCount);
    for (const QVector<QPointF> &curve : buffers.data())
        QVERIFY(curve.isEmpty());
    // Starting again at x 0 after a point at x 5 shows that nothing of the old curve remains;
    // curve 3 holds just the fourth value.
    buffers.append(0, {1, 2, 3, 4, 5, 6});
    QCOMPARE(buffers.data()[3], QVector<QPointF>{QPointF(0, 4)});
}

QTEST_GUILESS_MAIN(TestCurveBuffers)
#include "tst_curvebuffers.moc"
