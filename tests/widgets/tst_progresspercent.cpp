/*
 * Tests a round gauge that shows a value as an arc, moving water and a text. Some tests read the
 * state back through getters, signals and the wave timer; others render the gauge into an image
 * and probe single pixels or compare it with a reference picture drawn here from scratch. The
 * drawing uses units of which 200 span the smaller side, so at 200 x 200 one unit is one pixel.
 * Two rules shape the order of calls: setting the current value again does nothing, and the waves
 * run only while the gauge is shown, live and strictly between its ends.
 */
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <QtTest>

#include "tests/support/widgetprobe.h"
#include "widgets/progresspercent.h"

using Gauge = PaintCounting<ProgressPercent>;

class TestProgressPercent : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void propertyRoundTrip_data();
    void propertyRoundTrip();
    void valueWithinRange();
    void wavesStopAtTheEnds_data();
    void wavesStopAtTheEnds();
    void wavesOnlyWhileShownAndLive();
    void rangeMovesTheValue();
    void waterHeightCapped();
    void percentText_data();
    void percentText();
    void arcSpansTheShareClockwise();
    void waterFillsToTheValue_data();
    void waterFillsToTheValue();
    void drawingScaledToTheSmallerSide();
    void looksAsDrawnWhole_data();
    void looksAsDrawnWhole();
    void wavesMoveInTheirSquareOnly();
    void wavesStopWhileMinimised();

private:
    // The timer is reached as a child object of the gauge, found by its type alone. A second
    // QTimer among the gauge's children could make this return the wrong one.
    static QTimer *waveTimer(ProgressPercent *gauge) { return gauge->findChild<QTimer *>(); }
};

void TestProgressPercent::defaults()
{
    ProgressPercent gauge;
    QCOMPARE(gauge.getMinValue(), 0);
    QCOMPARE(gauge.getMaxValue(), 100);
    QCOMPARE(gauge.getValue(), 0);
    QCOMPARE(gauge.getNullPosition(), 0);
    QCOMPARE(gauge.getBorderWidth(), 10);
    QCOMPARE(gauge.getWaterHeight(), 0.08);
    QCOMPARE(gauge.getWaterDensity(), 2.0);
    QVERIFY(gauge.getShowPercent());
    QVERIFY(gauge.getShowFree());
    QVERIFY(!gauge.getShowSmallCircle());
    QVERIFY(gauge.getClockWise());
    QVERIFY(!gauge.getBorderOut());
    QCOMPARE(gauge.getUsedColor(), QColor(24, 189, 155, 255));
    QCOMPARE(gauge.getFreeColor(), QColor(100, 100, 100, 255));
    QCOMPARE(gauge.getCircleColor(), QColor(70, 70, 70, 255));
    QCOMPARE(gauge.getTextColor(), QColor(250, 250, 250, 255));
    QCOMPARE(gauge.getPercentStyle(), ProgressPercent::PercentStyle_Arc_Wave);
    QCOMPARE(gauge.sizeHint(), QSize(200, 200));
    QCOMPARE(gauge.minimumSizeHint(), QSize(10, 10));
    // A new gauge is neither shown nor live: its waves stand still.
    QVERIFY(!waveTimer(&gauge)->isActive());
    // In milliseconds, so a running gauge moves its waves about ten times a second.
    QCOMPARE(waveTimer(&gauge)->interval(), 100);
}

// Each value differs from the default checked in defaults(), so a setter that did nothing could
// not pass unnoticed.
void TestProgressPercent::propertyRoundTrip_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("minValue") << QByteArray("minValue") << QVariant(-20);
    QTest::newRow("maxValue") << QByteArray("maxValue") << QVariant(250);
    QTest::newRow("value") << QByteArray("value") << QVariant(57);
    QTest::newRow("nullPosition") << QByteArray("nullPosition") << QVariant(90);
    QTest::newRow("borderWidth") << QByteArray("borderWidth") << QVariant(6);
    // Below the cap of 0.08, because a larger height would not read back as it was set.
    QTest::newRow("waterHeight") << QByteArray("waterHeight") << QVariant(0.05);
    QTest::newRow("waterDensity") << QByteArray("waterDensity") << QVariant(3.5);
    QTest::newRow("showPercent") << QByteArray("showPercent") << QVariant(false);
    QTest::newRow("showFree") << QByteArray("showFree") << QVariant(false);
    QTest::newRow("showSmallCircle") << QByteArray("showSmallCircle") << QVariant(true);
    QTest::newRow("clockWise") << QByteArray("clockWise") << QVariant(false);
    QTest::newRow("borderOut") << QByteArray("borderOut") << QVariant(true);
    QTest::newRow("usedColor") << QByteArray("usedColor") << QVariant(QColor(1, 2, 3));
    QTest::newRow("freeColor") << QByteArray("freeColor") << QVariant(QColor(4, 5, 6));
    QTest::newRow("circleColor") << QByteArray("circleColor") << QVariant(QColor(7, 8, 9));
    QTest::newRow("textColor") << QByteArray("textColor") << QVariant(QColor(10, 11, 12));
    // fromValue keeps the enum's own type in the variant instead of turning it into a plain int.
    QTest::newRow("percentStyle") << QByteArray("percentStyle")
                                  << QVariant::fromValue(ProgressPercent::PercentStyle_Polo);
}

void TestProgressPercent::propertyRoundTrip()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    Gauge widget;
    checkPropertyRoundTrip(&widget, name.constData(), value);
}

void TestProgressPercent::valueWithinRange()
{
    ProgressPercent gauge;
    QSignalSpy changed(&gauge, &ProgressPercent::valueChanged);
    gauge.setValue(57);
    QCOMPARE(gauge.getValue(), 57);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 57);

    // Neither a repeated value nor one outside 0 to 100 is stored or signalled. Values out of
    // range are ignored, not moved to the nearest end: 101 leaves 57 and not 100.
    gauge.setValue(57);
    gauge.setValue(101);
    gauge.setValue(-1);
    QCOMPARE(gauge.getValue(), 57);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(gauge.valueText(), QString("57%"));
}

void TestProgressPercent::wavesStopAtTheEnds_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("running");
    QTest::newRow("wave style, middle") << int(ProgressPercent::PercentStyle_Arc_Wave) << 40 << true;
    QTest::newRow("wave style, full") << int(ProgressPercent::PercentStyle_Arc_Wave) << 100 << false;
    QTest::newRow("wave style, empty") << int(ProgressPercent::PercentStyle_Arc_Wave) << 0 << false;
    QTest::newRow("plain waves, middle") << int(ProgressPercent::PercentStyle_Wave) << 40 << true;
    QTest::newRow("arc style, middle") << int(ProgressPercent::PercentStyle_Arc) << 40 << false;
    QTest::newRow("level style, middle") << int(ProgressPercent::PercentStyle_Polo) << 40 << false;
}

void TestProgressPercent::wavesStopAtTheEnds()
{
    QFETCH(int, style);
    QFETCH(int, value);
    QFETCH(bool, running);
    ProgressPercent gauge;
    // Live and shown come first, since without both the timer would stand still in every row and
    // the style and value would decide nothing.
    gauge.setLive(true);
    gauge.show();
    // Starts from a neighbouring value so that the last setValue is a real change: 99 before 100,
    // 39 before 40. For 0 it takes 30, because a new gauge is already at 0 and would ignore the
    // call.
    gauge.setValue(value == 0 ? 30 : value - 1);
    gauge.setPercentStyle(ProgressPercent::PercentStyle(style));
    gauge.setValue(value);
    QCOMPARE(waveTimer(&gauge)->isActive(), running);
}

// The waves repaint only while the gauge is seen and its value is live.
void TestProgressPercent::wavesOnlyWhileShownAndLive()
{
    ProgressPercent gauge;
    // A value between the ends, so that only being shown and being live decide about the timer
    // below.
    gauge.setValue(57);
    QVERIFY(!waveTimer(&gauge)->isActive());
    gauge.setLive(true);
    QVERIFY(!waveTimer(&gauge)->isActive());
    gauge.show();
    QVERIFY(waveTimer(&gauge)->isActive());
    gauge.hide();
    QVERIFY(!waveTimer(&gauge)->isActive());
    gauge.show();
    gauge.setLive(false);
    QVERIFY(!waveTimer(&gauge)->isActive());
    gauge.setLive(true);
    QVERIFY(waveTimer(&gauge)->isActive());
}

void TestProgressPercent::rangeMovesTheValue()
{
    ProgressPercent gauge;
    gauge.setValue(80);
    QSignalSpy changed(&gauge, &ProgressPercent::valueChanged);

    // An empty range and a reversed one are both refused whole, leaving 0 to 100 in place.
    gauge.setRange(50, 50);
    gauge.setRange(60, 40);
    QCOMPARE(gauge.getMinValue(), 0);
    QCOMPARE(gauge.getMaxValue(), 100);

    // The value of 80 no longer fits and is moved to the new maximum of 60, which gives the first
    // signal.
    gauge.setMaxValue(60);
    QCOMPARE(gauge.getMaxValue(), 60);
    QCOMPARE(gauge.getValue(), 60);
    // A minimum of 70 would lie above the maximum of 60, so it is refused.
    gauge.setMinValue(70);
    QCOMPARE(gauge.getMinValue(), 0);
    // Now 60 lies below the range and moves up to 65, which gives the second signal.
    gauge.setRange(65, 90);
    QCOMPARE(gauge.getValue(), 65);
    QCOMPARE(changed.count(), 2);
    // The share is counted from the minimum: (65 - 65) / (90 - 65) is 0 %.
    QCOMPARE(gauge.valueText(), QString("0%"));
}

void TestProgressPercent::waterHeightCapped()
{
    ProgressPercent gauge;
    gauge.setWaterHeight(0.2);
    QCOMPARE(gauge.getWaterHeight(), 0.08);
    gauge.setWaterHeight(0.05);
    QCOMPARE(gauge.getWaterHeight(), 0.05);
    // Only large heights are capped; a negative one is kept as given.
    gauge.setWaterHeight(-0.5);
    QCOMPARE(gauge.getWaterHeight(), -0.5);
}

void TestProgressPercent::percentText_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("57 of 100") << 0 << 100 << 57 << true << "57%";
    QTest::newRow("full") << 0 << 100 << 100 << true << "100%";
    // 100 / 3 is written with six significant digits, while whole shares show no decimals.
    QTest::newRow("a third") << 0 << 3 << 1 << true << "33.3333%";
    // (75 - 50) / (150 - 50) = 25 %; the next row shows the same value without the conversion.
    QTest::newRow("offset range") << 50 << 150 << 75 << true << "25%";
    QTest::newRow("raw value") << 50 << 150 << 75 << false << "75";
}

void TestProgressPercent::percentText()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(bool, percent);
    QFETCH(QString, text);
    ProgressPercent gauge;
    gauge.setRange(min, max);
    gauge.setValue(value);
    gauge.setShowPercent(percent);
    QCOMPARE(gauge.valueText(), text);
}

// 57 %: the used arc runs 205.2 degrees clockwise from 3 o'clock, the free
// arc the rest of the way round.
void TestProgressPercent::arcSpansTheShareClockwise()
{
    ProgressPercent gauge;
    gauge.resize(200, 200);
    gauge.setValue(57);
    const QImage image = renderAlone(&gauge);
    const QPointF centre(100, 100);
    const QColor used(24, 189, 155);
    const QColor free(100, 100, 100);
    // Radius 89 is the middle of the 10 units wide arc. The angle is negated because the samples
    // are named clockwise.
    for (double clockwise : {5.0, 100.0, 200.0})
        QVERIFY2(nearColor(pixelAt(image, polarPoint(centre, 89, -clockwise)), used), qPrintable(QString::number(clockwise)));
    // These samples keep clear of the used arc's ends. The square cap of a pen 10 wide reaches
    // about 3.2 degrees further at this radius, to 208.4 at one end and back to 356.8 at the
    // other.
    for (double clockwise : {210.0, 270.0, 355.0})
        QVERIFY2(nearColor(pixelAt(image, polarPoint(centre, 89, -clockwise)), free), qPrintable(QString::number(clockwise)));
}

void TestProgressPercent::waterFillsToTheValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("wetHigh");
    QTest::addColumn<bool>("wetLow");
    // The samples lie 60 units above and below the centre. At 57 % the water's level is 11 units
    // above the centre and its waves swing 6.3 units, so the upper sample is dry and the lower one
    // wet.
    QTest::newRow("empty") << 0 << false << false;
    QTest::newRow("57 %") << 57 << false << true;
    QTest::newRow("full") << 100 << true << true;
}

void TestProgressPercent::waterFillsToTheValue()
{
    QFETCH(int, value);
    QFETCH(bool, wetHigh);
    QFETCH(bool, wetLow);
    ProgressPercent gauge;
    gauge.resize(200, 200);
    // A new gauge is at 0 and would ignore setValue(0), so the empty row passes through 1 to make
    // a real change.
    gauge.setValue(value == 0 ? 1 : 0);
    gauge.setValue(value);
    const QImage image = renderAlone(&gauge);
    // The colour of the background disc, which shows wherever there is no water.
    const QColor dry(70, 70, 70);
    // Above and below the text in the middle, inside the inner disc of radius 79.
    QCOMPARE(!nearColor(pixelAt(image, QPointF(100, 100 - 60)), dry), wetHigh);
    QCOMPARE(!nearColor(pixelAt(image, QPointF(100, 100 + 60)), dry), wetLow);
    if (wetLow) {
        const QColor water = pixelAt(image, QPointF(100, 160));
        // The disc is a pure grey, so green well above red proves the colour is the water's and
        // not merely some other shade.
        QVERIFY(water.green() > water.red() + 60);
    }
}

// 130 x 130, the form's minimum: everything scaled by 0.65.
void TestProgressPercent::drawingScaledToTheSmallerSide()
{
    ProgressPercent gauge;
    gauge.resize(130, 130);
    const QImage image = renderAlone(&gauge);
    const QPointF centre(65, 65);
    // The background disc ends at 99 x 0.65 = 64.4 pixels.
    QCOMPARE(pixelAt(image, polarPoint(centre, 66, 135)).alpha(), 0);
    // 62 / 0.65 = 95.4 units lies between the arc's outer edge at 94 and the disc's edge at 99,
    // where only the disc shows.
    QVERIFY(nearColor(pixelAt(image, polarPoint(centre, 62, 135)), QColor(70, 70, 70)));
    // The free arc of an empty gauge at 89 x 0.65 = 57.9 pixels.
    QVERIFY(nearColor(pixelAt(image, polarPoint(centre, 58, 135)), QColor(100, 100, 100)));
}

namespace {

// The gauge drawn whole, every part straight from its description, the water
// as the disc intersected with the area under each wave: what the gauge must
// look like however it saves its work. Default look but the given style.
QImage drawnWhole(QSize size, int value, ProgressPercent::PercentStyle style, bool enabled, double phase)
{
    // Any style other than Arc_Wave is drawn here as waves without an arc, so only the two wave
    // styles can be compared.
    const bool arc = style == ProgressPercent::PercentStyle_Arc_Wave;
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and those outside the disc are compared too.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (!enabled)
        painter.setOpacity(0.35);
    const int side = qMin(size.width(), size.height());
    // Whole-number division puts the origin on a full pixel. A size of 300 x 160 gives the origin
    // (150, 80) and a scale of 0.8.
    painter.translate(size.width() / 2, size.height() / 2);
    painter.scale(side / 200.0, side / 200.0);
    const QColor used(24, 189, 155);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 70, 70));
    painter.drawEllipse(QPointF(0, 0), 99, 99);
    if (arc) {
        const double angle = 3.6 * value;
        QPen pen;
        pen.setWidthF(10);
        painter.setBrush(Qt::NoBrush);
        pen.setColor(QColor(100, 100, 100));
        painter.setPen(pen);
        // drawArc counts in sixteenths of a degree from 3 o'clock, and negative spans run
        // clockwise. At 57 % the angle is 205.2 degrees, so the free arc starts at -3283 and spans
        // -2476.
        painter.drawArc(QRectF(-89, -89, 178, 178), int(-angle * 16), int(-(360 - angle) * 16));
        // The used arc is drawn after the free one, so its square ends lie on top where the two
        // meet.
        pen.setColor(used);
        painter.setPen(pen);
        painter.drawArc(QRectF(-89, -89, 178, 178), 0, int(-angle * 16));
    }
    // The arc's inner edge is at 84, which leaves a ring of 5 units between it and the water;
    // without the arc the water reaches out to 89.
    const int r = arc ? 79 : 89;
    // One wave is r units long, so two fit across the disc, in line with the default density of 2.
    const double omega = 2.0 * M_PI / r;
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), r, r);
    painter.setPen(Qt::NoPen);
    // Each entry is a phase shift and an opacity. The second wave is shifted by nearly half its
    // length: r / 2 is a whole-number division, so 79 gives 39, or about 3.1 radians.
    for (const auto &wave : {qMakePair(0.0, 100), qMakePair(omega * (r / 2), 200)}) {
        QPainterPath path;
        path.moveTo(-r, r);
        for (int x = -r; x <= r; ++x) {
            // Y grows downwards, so the level runs from r when empty to -r when full. For 57 % and
            // r = 79 it is 158 x 0.43 - 79 = -11.06.
            double y = r * 0.08 * qSin(omega * x + phase + wave.first) + (2 * r * (1 - value / 100.0) - r);
            // At the ends the surface is flat. A wave would otherwise show water in an empty gauge
            // or leave gaps at the top of a full one.
            if (value == 0 || value == 100)
                y = value == 0 ? r : -r;
            path.lineTo(x, y);
        }
        // Goes down to the lower right corner; filling closes the path along the bottom, which
        // makes it the area under the wave.
        path.lineTo(r, r);
        QColor water = used;
        water.setAlpha(wave.second);
        painter.setBrush(water);
        // The clip to the disc matters near the ends: at 99 % the crests rise to about -84, beyond
        // the disc's edge at -79.
        painter.drawPath(disc.intersected(path));
    }
    painter.setPen(QColor(250, 250, 250));
    QFont font;
    // The size is in drawing units and shrinks with the painter's scale, to about 42 pixels at 130
    // x 130.
    font.setPixelSize(65);
    painter.setFont(font);
    painter.drawText(QRectF(-99, -99, 198, 198), Qt::AlignCenter, QString("%1%").arg(value));
    return image;
}

// Pixels whose channels differ by more than antialiasing explains: the
// disc's outline may be laid a fraction of a pixel apart.
int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    // Walks the size of the first image, so both must have the same size; the caller compares the
    // sizes beforehand.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // fromRgba keeps the alpha channel, which the plain QColor constructor would drop.
            if (!nearColor(QColor::fromRgba(a.pixel(x, y)), QColor::fromRgba(b.pixel(x, y)), 32))
                ++differing;
        }
    }
    return differing;
}

} // namespace

// The gauge keeps what does not move in layers and draws only the water anew;
// the picture is the one the whole drawing gives.
void TestProgressPercent::looksAsDrawnWhole_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");
    const int arcWave = ProgressPercent::PercentStyle_Arc_Wave;
    QTest::newRow("57 %, the page's size") << 57 << arcWave << QSize(130, 130) << true;
    QTest::newRow("86 %, crest above the disc") << 86 << arcWave << QSize(130, 130) << true;
    QTest::newRow("99 %") << 99 << arcWave << QSize(200, 200) << true;
    // The level is at 74.3 and the troughs reach below the disc's edge at 79, so the water breaks
    // into separate patches.
    QTest::newRow("3 %") << 3 << arcWave << QSize(200, 200) << true;
    QTest::newRow("empty") << 0 << arcWave << QSize(130, 130) << true;
    QTest::newRow("full") << 100 << arcWave << QSize(130, 130) << true;
    // The drawing is centred and scaled to the height, with the sides left transparent.
    QTest::newRow("wider than high") << 40 << arcWave << QSize(300, 160) << true;
    QTest::newRow("kept value, faded") << 57 << arcWave << QSize(130, 130) << false;
    QTest::newRow("waves alone") << 64 << int(ProgressPercent::PercentStyle_Wave) << QSize(160, 160) << true;
}

void TestProgressPercent::looksAsDrawnWhole()
{
    QFETCH(int, value);
    QFETCH(int, style);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);
    ProgressPercent gauge;
    gauge.resize(size);
    gauge.setPercentStyle(ProgressPercent::PercentStyle(style));
    gauge.setValue(value == 0 ? 1 : 0);
    gauge.setValue(value);
    gauge.setEnabled(enabled);
    // Each paint moves the phase on by 0.6; the third paint draws at 1.8.
    renderAlone(&gauge);
    // The gauge is never shown here, so no timer or window paint can move the phase between these
    // renderings.
    renderAlone(&gauge);
    const QImage image = renderAlone(&gauge);
    const QImage whole = drawnWhole(size, value, ProgressPercent::PercentStyle(style), enabled, 1.8);
    QCOMPARE(image.size(), whole.size());
    QCOMPARE(differingPixels(image, whole), 0);
}

// A wave step repaints the square round the water, not the whole gauge.
void TestProgressPercent::wavesMoveInTheirSquareOnly()
{
    Gauge gauge;
    gauge.resize(200, 200);
    gauge.setLive(true);
    gauge.setValue(57);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    // The first paints after showing cover the whole gauge and must not count. From here on only a
    // wave step is expected, and its square starts at 100 - 79 - 1 = 20.
    gauge.paints = 0;
    QTRY_VERIFY(gauge.paints > 0);
    // The water's radius is 79 of 100 units: 158 pixels square and a pixel round it.
    QCOMPARE(gauge.lastPainted, QRect(20, 20, 160, 160));
}

// A minimised window shows no gauge: its waves stop until it is restored.
void TestProgressPercent::wavesStopWhileMinimised()
{
    QWidget window;
    // Created on the heap because the window, as its parent, deletes it.
    auto *gauge = new ProgressPercent(&window);
    gauge->resize(130, 130);
    gauge->setValue(57);
    gauge->setLive(true);
    // Showing the window shows the gauge with it. The timer is checked without waiting for events,
    // so the gauge has to react within the call itself.
    window.show();
    QVERIFY(waveTimer(gauge)->isActive());
    window.showMinimized();
    QVERIFY(!waveTimer(gauge)->isActive());
    window.showNormal();
    QVERIFY(waveTimer(gauge)->isActive());
}

QTEST_MAIN(TestProgressPercent)
#include "tst_progresspercent.moc"
