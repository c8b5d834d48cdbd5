/*
 * Checks ProgressRing in two ways: through its getters, signal and text, and through the colours
 * of single pixels in a rendered image. A value passes from setValue, which clamps it and emits
 * valueChanged, to drawnValue, which is what the painted share follows; with animation on, a child
 * QTimer moves drawnValue there step by step. Each test builds its own ring and so starts from the
 * defaults, 0 to 100 with limits 10, 30 and 70, on which the expected numbers of the later tests
 * rest.
 */
#include <QtTest>

#include "tests/support/widgetprobe.h"
#include "widgets/progressring.h"

using Ring = PaintCounting<ProgressRing>;

// QTest runs each private slot as a test, except the slots ending in _data: these fill the rows
// for the test of the same name, which then runs once per row.
class TestProgressRing : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void propertyRoundTrip_data();
    void propertyRoundTrip();
    void valueClampedAfterComparison();
    void rangeRules();
    void precision_data();
    void precision();
    void alarmColours_data();
    void alarmColours();
    void shareClockwiseFromTwelve();
    void animationWalksToTheValue();
};

void TestProgressRing::defaults()
{
    ProgressRing ring;
    QCOMPARE(ring.getMinValue(), 0.0);
    QCOMPARE(ring.getMaxValue(), 100.0);
    QCOMPARE(ring.getValue(), 0.0);
    QCOMPARE(ring.getPrecision(), 0);
    QVERIFY(ring.getText().isEmpty());
    QVERIFY(ring.getClockWise());
    QVERIFY(!ring.getShowPercent());
    QCOMPARE(ring.getAlarmMode(), 0);
    QCOMPARE(ring.getStartAngle(), 90);
    QCOMPARE(ring.getRingPadding(), 0);
    QCOMPARE(ring.getRingWidth(), 5);
    QVERIFY(!ring.getAnimation());
    QCOMPARE(ring.getAnimationStep(), 0.5);
    QCOMPARE(ring.getBgColor(), QColor(250, 250, 250, 255));
    QCOMPARE(ring.getTextColor(), QColor(255, 255, 255, 255));
    QCOMPARE(ring.getRingColor(), QColor(23, 160, 134, 255));
    QCOMPARE(ring.getRingBgColor(), QColor(200, 50, 50, 255));
    QCOMPARE(ring.getCircleColor(), QColor(0, 0, 0, 0));
    QCOMPARE(ring.getRingValue1(), 10);
    QCOMPARE(ring.getRingValue2(), 30);
    QCOMPARE(ring.getRingValue3(), 70);
    QCOMPARE(ring.getRingColor1(), QColor(24, 189, 155, 255));
    QCOMPARE(ring.getRingColor2(), QColor(255, 192, 0, 255));
    QCOMPARE(ring.getRingColor3(), QColor(255, 107, 107, 255));
    QCOMPARE(ring.sizeHint(), QSize(200, 200));
    QCOMPARE(ring.minimumSizeHint(), QSize(20, 20));
    QVERIFY(!ring.findChild<QTimer *>()->isActive());
}

void TestProgressRing::propertyRoundTrip_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    // The row name is also the property name. The values differ from those checked in defaults(),
    // since a value equal to the default could not tell a working setter from one that does
    // nothing.
    const struct {
        const char *name;
        QVariant value;
    } rows[] = {
        {"minValue", -10.0},       {"maxValue", 250.0},          {"value", 42.0},
        {"precision", 2},          {"text", QString("OK")},      {"clipCenter", true},
        {"clockWise", false},      {"showPercent", true},        {"alarmMode", 1},
        {"startAngle", 0},         {"ringPadding", 4},           {"ringWidth", 12},
        {"animation", true},       {"animationStep", 1.5},       {"bgColor", QColor(1, 1, 1)},
        {"textColor", QColor(2, 2, 2)}, {"ringColor", QColor(3, 3, 3)}, {"ringBgColor", QColor(4, 4, 4)},
        {"circleColor", QColor(5, 5, 5)}, {"ringValue1", 15},     {"ringValue2", 35},
        {"ringValue3", 75},        {"ringColor1", QColor(6, 6, 6)}, {"ringColor2", QColor(7, 7, 7)},
        {"ringColor3", QColor(8, 8, 8)},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << QByteArray(row.name) << row.value;
}

void TestProgressRing::propertyRoundTrip()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    Ring widget;
    checkPropertyRoundTrip(&widget, name.constData(), value);
}

void TestProgressRing::valueClampedAfterComparison()
{
    ProgressRing ring;
    QSignalSpy changed(&ring, &ProgressRing::valueChanged);
    // The new value is compared with the stored one before it is clamped. 150 is stored as 100, so
    // a second 150 still differs from it and signals again, while 100 is equal and stays silent.
    ring.setValue(150);
    QCOMPARE(ring.getValue(), 100.0);
    ring.setValue(150);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 100);
    ring.setValue(100);
    QCOMPARE(changed.count(), 2);

    ring.setValue(-5);
    QCOMPARE(ring.getValue(), 0.0);
    ring.setValue(97.6);
    // The signal carries an int with the fraction cut off, not rounded: 97.6 arrives as 97. The
    // drawn value keeps the fraction.
    QCOMPARE(changed.last().at(0).toInt(), 97);
    QCOMPARE(ring.drawnValue(), 97.6);
}

void TestProgressRing::rangeRules()
{
    ProgressRing ring;
    ring.setValue(80);
    // An empty or reversed range is refused as a whole, leaving 0 to 100.
    ring.setRange(20.0, 20.0);
    ring.setRange(30, 10);
    QCOMPARE(ring.getMinValue(), 0.0);
    QCOMPARE(ring.getMaxValue(), 100.0);

    // Moving a limit pulls the value along: 80 drops to the new maximum 60, then rises to 70 when
    // the range becomes 70 to 90. A minimum of 95 lies above the maximum 90 and is refused, so it
    // stays 70.
    ring.setMaxValue(60.0);
    QCOMPARE(ring.getValue(), 60.0);
    ring.setRange(70, 90);
    QCOMPARE(ring.getValue(), 70.0);
    ring.setMinValue(95.0);
    QCOMPARE(ring.getMinValue(), 70.0);
}

void TestProgressRing::precision_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 0 << false << "98";
    QTest::newRow("two decimals") << 2 << false << "98.00";
    // A refused precision leaves the earlier one in force, here the default 0, so no decimals
    // appear.
    QTest::newRow("four refused") << 4 << false << "98";
    QTest::newRow("percent") << 1 << true << "98.0%";
}

void TestProgressRing::precision()
{
    QFETCH(int, precision);
    QFETCH(bool, percent);
    QFETCH(QString, text);
    ProgressRing ring;
    ring.setValue(98);
    ring.setPrecision(precision);
    ring.setShowPercent(percent);
    QCOMPARE(ring.valueText(), text);
    // A text that is set replaces the number, whatever the precision and percent settings are.
    ring.setText("n/a");
    QCOMPARE(ring.valueText(), QString("n/a"));
}

void TestProgressRing::alarmColours_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("band");
    QTest::newRow("fixed colour") << 0 << 50 << 0;
    // Mode 1 puts a value equal to a limit in the higher band (29 is band 1, 30 is band 2). Mode 2
    // keeps it in the lower one (30 is band 2, 31 is band 3). An unknown mode falls back to the
    // plain ring colour.
    QTest::newRow("rising bands, low") << 1 << 29 << 1;
    QTest::newRow("rising bands, at 30") << 1 << 30 << 2;
    QTest::newRow("rising bands, at 70") << 1 << 70 << 3;
    QTest::newRow("falling bands, at 10") << 2 << 10 << 1;
    QTest::newRow("falling bands, at 30") << 2 << 30 << 2;
    QTest::newRow("falling bands, at 31") << 2 << 31 << 3;
    QTest::newRow("unknown mode") << 5 << 90 << 0;
}

void TestProgressRing::alarmColours()
{
    QFETCH(int, mode);
    QFETCH(int, value);
    QFETCH(int, band);
    ProgressRing ring;
    ring.setAlarmMode(mode);
    ring.setValue(value);
    // The order matters: band is the index, with 0 for the plain ring colour and 1 to 3 for the
    // alarm colours.
    const QColor colours[] = {ring.getRingColor(), ring.getRingColor1(), ring.getRingColor2(), ring.getRingColor3()};
    QCOMPARE(ring.valueColor(), colours[band]);

    // The share is painted in that colour (sampled at 1 o'clock, clear of the number).
    ring.resize(200, 200);
    const QImage image = renderAlone(&ring);
    // Even the smallest value used, 10, covers 36 degrees from 12 o'clock, so the sample at 30
    // degrees is inside the share in every row.
    QVERIFY(nearColor(pixelAt(image, polarPoint(QPointF(100, 100), 90, 60)), colours[band]));
}

// 98: the ring colour from 12 o'clock clockwise for 98 % of the disc, the rest red.
void TestProgressRing::shareClockwiseFromTwelve()
{
    ProgressRing ring;
    ring.resize(200, 200);
    ring.setValue(98);
    const QImage image = renderAlone(&ring);
    const QPointF centre(100, 100);
    const QColor share(23, 160, 134);
    const QColor rest(200, 50, 50);
    // polarPoint counts angles counter-clockwise from 3 o'clock, hence 90 - clockwise. 98 % of 360
    // is 352.8 degrees, so 345 is still inside the share and 356 is past its end.
    for (double clockwise : {10.0, 90.0, 180.0, 270.0, 345.0})
        QVERIFY2(nearColor(pixelAt(image, polarPoint(centre, 85, 90 - clockwise)), share), qPrintable(QString::number(clockwise)));
    QVERIFY(nearColor(pixelAt(image, polarPoint(centre, 85, 90 - 356)), rest));

    // A quarter ends at 3 o'clock: 45 lies inside it, 135 is just before the start and -45 just
    // after the end.
    ring.setValue(25);
    const QImage quarter = renderAlone(&ring);
    QVERIFY(nearColor(pixelAt(quarter, polarPoint(centre, 85, 45)), share));
    QVERIFY(nearColor(pixelAt(quarter, polarPoint(centre, 85, 135)), rest));
    QVERIFY(nearColor(pixelAt(quarter, polarPoint(centre, 85, -45)), rest));
}

void TestProgressRing::animationWalksToTheValue()
{
    ProgressRing ring;
    ring.setAnimation(true);
    ring.setAnimationStep(2.0);
    ring.setValue(9);
    QVERIFY(ring.findChild<QTimer *>()->isActive());
    // No event loop has run since setValue, so the timer cannot have fired and the drawn value is
    // still at its start.
    QCOMPARE(ring.drawnValue(), 0.0);
    // Rising in steps of 2 it passes 9 by less than a step and stays there.
    QTRY_VERIFY(!ring.findChild<QTimer *>()->isActive());
    QCOMPARE(ring.drawnValue(), 10.0);

    // Falling from 10 in steps of 2 goes 8, 6, 4 and meets the target exactly, so there is no
    // overshoot here.
    ring.setValue(4);
    QTRY_VERIFY(!ring.findChild<QTimer *>()->isActive());
    QCOMPARE(ring.drawnValue(), 4.0);
}

// QTEST_MAIN creates the QApplication that must exist before any widget. The moc include below it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestProgressRing)
#include "tst_progressring.moc"
