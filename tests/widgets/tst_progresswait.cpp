/*
 * Checks the turning ProgressWait: its properties, the timer that drives it and the strokes it
 * paints. While the widget is shown, its child QTimer fires at the set interval and advances the
 * current value by one; painting then derives the opacity of each stroke from that value. Tests
 * that need a known value stop the timer first and either set the value or call updateValue
 * themselves, so that they count steps instead of measuring time. The painting tests read the
 * alpha of single pixels, which relies on an image with a transparent ground.
 */
#include <QtTest>

#include "tests/support/widgetprobe.h"
#include "widgets/progresswait.h"

using Waiting = PaintCounting<ProgressWait>;

class TestProgressWait : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void propertyRoundTrip_data();
    void propertyRoundTrip();
    void maxValueRestartsTheTurn();
    void intervalDrivesTheTimer();
    void animationWrapsAfterMax();
    void lineStrokesFadeBehindTheHead_data();
    void lineStrokesFadeBehindTheHead();
    void drawingScaledToTheSmallerSide();
    void degenerateStepCountsPaint_data();
    void degenerateStepCountsPaint();
};

void TestProgressWait::defaults()
{
    ProgressWait wait;
    QCOMPARE(wait.getBarStyle(), ProgressWait::BarStyle_Line);
    QCOMPARE(wait.getMaxValue(), 10);
    QCOMPARE(wait.getCurrentValue(), 0);
    QCOMPARE(wait.getInterval(), 100);
    QVERIFY(wait.getClockWise());
    QVERIFY(!wait.getShowPercent());
    QCOMPARE(wait.getBackground(), QColor(255, 255, 255, 255));
    QCOMPARE(wait.getForeground(), QColor(100, 184, 255, 255));
    QCOMPARE(wait.getTextColor(), QColor(100, 184, 255, 255));
    QCOMPARE(wait.sizeHint(), QSize(100, 100));
    QCOMPARE(wait.minimumSizeHint(), QSize(20, 20));
    QCOMPARE(wait.font().family(), QString("Arial"));
    QCOMPARE(wait.font().pointSize(), 8);
    QTimer *timer = wait.findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 100);
    // It turns only while shown.
    QVERIFY(!timer->isActive());
    // show() and hide() deliver their events before they return, so the timer state can be read at
    // once without running the event loop.
    wait.show();
    QVERIFY(timer->isActive());
    wait.hide();
    QVERIFY(!timer->isActive());
}

void TestProgressWait::propertyRoundTrip_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("clockWise") << QByteArray("clockWise") << QVariant(false);
    QTest::newRow("showPercent") << QByteArray("showPercent") << QVariant(true);
    QTest::newRow("currentValue") << QByteArray("currentValue") << QVariant(4);
    QTest::newRow("maxValue") << QByteArray("maxValue") << QVariant(12);
    QTest::newRow("interval") << QByteArray("interval") << QVariant(250);
    // fromValue keeps the enum type inside the variant instead of reducing it to a plain int.
    QTest::newRow("barStyle") << QByteArray("barStyle") << QVariant::fromValue(ProgressWait::BarStyle_Pie);
    QTest::newRow("background") << QByteArray("background") << QVariant(QColor(1, 2, 3));
    QTest::newRow("foreground") << QByteArray("foreground") << QVariant(QColor(0, 100, 255, 204));
    QTest::newRow("textColor") << QByteArray("textColor") << QVariant(QColor(9, 9, 9));
}

void TestProgressWait::propertyRoundTrip()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    Waiting widget;
    checkPropertyRoundTrip(&widget, name.constData(), value);
}

void TestProgressWait::maxValueRestartsTheTurn()
{
    ProgressWait wait;
    wait.setCurrentValue(7);
    // Setting the maximum it already has (10 is the default) changes nothing, so the value stays
    // 7. Only a different maximum starts again from 0.
    wait.setMaxValue(10);
    QCOMPARE(wait.getCurrentValue(), 7);
    wait.setMaxValue(20);
    QCOMPARE(wait.getCurrentValue(), 0);
}

void TestProgressWait::intervalDrivesTheTimer()
{
    ProgressWait wait;
    wait.setInterval(40);
    wait.show();
    QCOMPARE(wait.findChild<QTimer *>()->interval(), 40);
    QSignalSpy ticks(wait.findChild<QTimer *>(), &QTimer::timeout);
    // The wait ends at the first timeout, so 1000 ms is only an upper bound for a 40 ms timer, and
    // exactly one step has been taken.
    QVERIFY(ticks.wait(1000));
    QCOMPARE(wait.getCurrentValue(), 1);
}

// With 10 steps the value runs 0..10 and back to 0: eleven states.
void TestProgressWait::animationWrapsAfterMax()
{
    ProgressWait wait;
    wait.findChild<QTimer *>()->stop();
    QList<int> seen;
    for (int i = 0; i < 12; ++i) {
        // The slot is called by name and, within one thread, directly, so the new value is there
        // on the next line. A renamed slot would still compile, and the recorded values would then
        // show it.
        QMetaObject::invokeMethod(&wait, "updateValue");
        seen << wait.getCurrentValue();
    }
    // Ten calls climb to 10, the eleventh wraps to 0 and the twelfth starts the next turn.
    QCOMPARE(seen, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
}

void TestProgressWait::lineStrokesFadeBehindTheHead_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("clockWise");
    QTest::addColumn<QList<int>>("alphas");
    // Strokes 1 to 9; stroke 0 and stroke 10 overlap at the start.
    QTest::newRow("value 0") << 0 << true << QList<int>{230, 204, 179, 153, 128, 102, 77, 51, 30};
    // A stroke's alpha depends on how far it lies past the current value, losing a tenth of 255
    // per stroke and never going below 30. At value 5, stroke 6 is one past it and has 230; stroke
    // 9 is four past and has 153. Counting on round the circle, stroke 1 is six past and has 102,
    // while strokes 4 and 5 are held at 30.
    QTest::newRow("value 5") << 5 << true << QList<int>{102, 76, 51, 30, 30, 230, 204, 179, 153};
    QTest::newRow("value 0, counter-clockwise") << 0 << false
                                                << QList<int>{230, 204, 179, 153, 128, 102, 77, 51, 30};
}

void TestProgressWait::lineStrokesFadeBehindTheHead()
{
    QFETCH(int, current);
    QFETCH(bool, clockWise);
    QFETCH(QList<int>, alphas);
    ProgressWait wait;
    wait.findChild<QTimer *>()->stop();
    wait.resize(200, 200);
    wait.setClockWise(clockWise);
    wait.setCurrentValue(current);
    const QImage image = renderAlone(&wait);

    // Stroke i stands i x 36 degrees from straight down, turning clockwise
    // on screen (counter-clockwise when clockWise is off).
    for (int i = 1; i <= 9; ++i) {
        // Angles run counter-clockwise from 3 o'clock, so -90 is straight down and stroke 1 of a
        // clockwise turn stands at -126, at the lower left.
        const double degrees = clockWise ? -90 - i * 36 : -90 + i * 36;
        // At 200 x 200 the scale is 1, and radius 72 falls well within the length of a stroke.
        const QColor pixel = pixelAt(image, polarPoint(QPointF(100, 100), 72, degrees));
        // The tolerance of 2 absorbs rounding: seven tenths off gives 76.5, listed as 77 in one
        // row and 76 in another.
        QVERIFY2(qAbs(pixel.alpha() - alphas.at(i - 1)) <= 2,
                 qPrintable(QString("stroke %1 alpha %2").arg(i).arg(pixel.alpha())));
    }
    // Painting leaves the colour property as it was set.
    QCOMPARE(wait.getForeground(), QColor(100, 184, 255, 255));
}

// 333 x 150: the -100..100 box is scaled by 0.75 about (166, 75).
void TestProgressWait::drawingScaledToTheSmallerSide()
{
    ProgressWait wait;
    wait.findChild<QTimer *>()->stop();
    wait.resize(333, 150);
    const QImage image = renderAlone(&wait);
    // The centre uses whole pixels, 333 / 2 = 166. Dividing a radius in pixels by the scale 150 /
    // 200 = 0.75 gives the logical radius, so 30 pixels is 40.
    const QPointF centre(166, 75);
    const double head = -90 - 36; // stroke 1, the most opaque
    QCOMPARE(pixelAt(image, centre).alpha(), 0);
    QVERIFY(pixelAt(image, polarPoint(centre, 40, head)).alpha() > 200); // logical radius 53
    QCOMPARE(pixelAt(image, polarPoint(centre, 30, head)).alpha(), 0);   // logical radius 40
    QCOMPARE(pixelAt(image, polarPoint(centre, 78, head)).alpha(), 0);   // logical radius 104
    QVERIFY(pixelAt(image, polarPoint(centre, 68, head)).alpha() > 200); // logical radius 91
}

void TestProgressWait::degenerateStepCountsPaint_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("maxValue");
    // The styles are read from the enum's meta data, so a style added later gets its rows without
    // a change here.
    const QMetaEnum styles = QMetaEnum::fromType<ProgressWait::BarStyle>();
    for (int i = 0; i < styles.keyCount(); ++i) {
        for (int max : {0, -1}) {
            QTest::newRow(qPrintable(QString("%1, %2 steps").arg(styles.key(i)).arg(max)))
                << styles.value(i) << max;
        }
    }
}

// Nothing in the tool sets fewer than one step; painting must survive it.
void TestProgressWait::degenerateStepCountsPaint()
{
    QFETCH(int, style);
    QFETCH(int, maxValue);
    ProgressWait wait;
    wait.findChild<QTimer *>()->stop();
    wait.resize(120, 120);
    wait.setBarStyle(ProgressWait::BarStyle(style));
    wait.setShowPercent(true);
    wait.setMaxValue(maxValue);
    QMetaObject::invokeMethod(&wait, "updateValue");
    // With no room to climb, a step leaves the value at 0.
    QCOMPARE(wait.getCurrentValue(), 0);
    const QImage image = renderAlone(&wait);
    // The size only confirms that painting returned; a crash or an endless loop is what would fail
    // here.
    QCOMPARE(image.size(), QSize(120, 120));
}

QTEST_MAIN(TestProgressWait)
#include "tst_progresswait.moc"
