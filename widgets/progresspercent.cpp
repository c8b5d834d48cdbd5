#include "widgets/progresspercent.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>
#include <cmath>

#include "widgets/storeifchanged.h"

namespace {
const int outerRadius = 99;
}

ProgressPercent::ProgressPercent(QWidget *parent)
    : QWidget(parent),
      minValue(0),
      maxValue(100),
      value(0),
      nullPosition(0),
      borderWidth(10),
      waterHeight(0.08),
      waterDensity(2.0),
      showPercent(true),
      showFree(true),
      showSmallCircle(false),
      clockWise(true),
      borderOut(false),
      usedColor(24, 189, 155, 255),
      freeColor(100, 100, 100, 255),
      circleColor(70, 70, 70, 255),
      textColor(250, 250, 250, 255),
      percentStyle(PercentStyle_Arc),
      waveTimer(new QTimer(this))
{
    waveTimer->setInterval(100);
    connect(waveTimer, &QTimer::timeout, this, [this] { update(waterRect()); });
    setFont(QFont("Arial", 8));
    setPercentStyle(PercentStyle_Arc_Wave);
}

ProgressPercent::~ProgressPercent()
{
    if (waveTimer->isActive())
        waveTimer->stop();
}

QSize ProgressPercent::sizeHint() const
{
    return QSize(200, 200);
}

QSize ProgressPercent::minimumSizeHint() const
{
    return QSize(10, 10);
}

bool ProgressPercent::isWaveStyle() const
{
    return percentStyle == PercentStyle_Wave || percentStyle == PercentStyle_Arc_Wave;
}

double ProgressPercent::share() const
{
    return double(value - minValue) / (maxValue - minValue);
}

QString ProgressPercent::valueText() const
{
    if (showPercent)
        return QString("%1%").arg(share() * 100, 0, 'g', 6);
    return QString::number(value);
}

void ProgressPercent::setRange(int newMin, int newMax)
{
    if (newMin >= newMax || (newMin == minValue && newMax == maxValue))
        return;
    minValue = newMin;
    maxValue = newMax;
    if (value < minValue)
        setValue(minValue);
    else if (value > maxValue)
        setValue(maxValue);
    restyle();
}

void ProgressPercent::setMinValue(int newMin)
{
    setRange(newMin, maxValue);
}

void ProgressPercent::setMaxValue(int newMax)
{
    setRange(minValue, newMax);
}

void ProgressPercent::setValue(int newValue)
{
    if (newValue < minValue || newValue > maxValue || newValue == value)
        return;
    value = newValue;
    restyle();
    emit valueChanged(value);

    updateWaves();
}

void ProgressPercent::setLive(bool on)
{
    live = on;
    updateWaves();
}

void ProgressPercent::showEvent(QShowEvent *event)
{
    updateWaves();
    QWidget::showEvent(event);
}

void ProgressPercent::hideEvent(QHideEvent *event)
{
    updateWaves();
    QWidget::hideEvent(event);
}

// The waves stand still at an empty or full gauge, and while nobody sees them
// move: a hidden page, a minimised window.
void ProgressPercent::updateWaves()
{
    const bool run = isWaveStyle() && value != minValue && value != maxValue && live && isVisible()
                     && !window()->isMinimized();
    if (run && !waveTimer->isActive())
        waveTimer->start();
    else if (!run && waveTimer->isActive())
        waveTimer->stop();
}

void ProgressPercent::setNullPosition(int v)
{
    if (storeIfChanged(nullPosition, v))
        restyle();
}

void ProgressPercent::setBorderWidth(int v)
{
    if (storeIfChanged(borderWidth, v))
        restyle();
}

void ProgressPercent::setWaterHeight(double v)
{
    if (v <= 0.1 && storeIfChanged(waterHeight, v))
        restyle();
}

void ProgressPercent::setWaterDensity(double v)
{
    if (storeIfChanged(waterDensity, v))
        restyle();
}

void ProgressPercent::setShowPercent(bool v)
{
    if (storeIfChanged(showPercent, v))
        restyle();
}

void ProgressPercent::setShowFree(bool v)
{
    if (storeIfChanged(showFree, v))
        restyle();
}

void ProgressPercent::setShowSmallCircle(bool v)
{
    if (storeIfChanged(showSmallCircle, v))
        restyle();
}

void ProgressPercent::setClockWise(bool v)
{
    if (storeIfChanged(clockWise, v))
        restyle();
}

void ProgressPercent::setBorderOut(bool v)
{
    if (storeIfChanged(borderOut, v))
        restyle();
}

void ProgressPercent::setUsedColor(const QColor &v)
{
    if (storeIfChanged(usedColor, v))
        restyle();
}

void ProgressPercent::setFreeColor(const QColor &v)
{
    if (storeIfChanged(freeColor, v))
        restyle();
}

void ProgressPercent::setCircleColor(const QColor &v)
{
    if (storeIfChanged(circleColor, v))
        restyle();
}

void ProgressPercent::setTextColor(const QColor &v)
{
    if (storeIfChanged(textColor, v))
        restyle();
}

void ProgressPercent::setPercentStyle(PercentStyle v)
{
    if (!storeIfChanged(percentStyle, v))
        return;
    updateWaves();
    restyle();
}

// Everything but the waves changes only with a setter, the size or the
// enabled state: it is drawn once into two layers, under and over the water,
// and each wave step draws the water alone between them.
void ProgressPercent::paintEvent(QPaintEvent *)
{
    if (under.size() != size() * devicePixelRatioF())
        drawLayers();
    QPainter painter(this);
    painter.drawImage(0, 0, under);
    if (isWaveStyle()) {
        toLogical(&painter, rect());
        fade(&painter);
        drawWaves(&painter, waveRadius());
        painter.resetTransform();
        painter.setOpacity(1);
    }
    painter.drawImage(0, 0, over);
}

void ProgressPercent::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ApplicationFontChange)
        restyle();
    QWidget::changeEvent(event);
}

void ProgressPercent::restyle()
{
    under = QImage();
    update();
}

void ProgressPercent::drawLayers()
{
    const QRect all = rect();
    under = blankImage(all);
    QPainter underPainter(&under);
    toLogical(&underPainter, all);
    fade(&underPainter);
    drawUnder(&underPainter);

    over = blankImage(all);
    QPainter overPainter(&over);
    toLogical(&overPainter, all);
    fade(&overPainter);
    drawValue(&overPainter, outerRadius);
}

void ProgressPercent::drawWaves(QPainter *painter, int radius)
{
    const int halfRadius = radius / 2;
    // The phase moves on at every paint, not only at timer ticks.
    wavePhase += 0.6;
    if (wavePhase > halfRadius)
        wavePhase = 0;
    painter->save();
    painter->setPen(Qt::NoPen);
    QColor water = usedColor;
    water.setAlpha(100);
    painter->setBrush(water);
    painter->drawPolygon(waterBelow(radius, 0));
    water.setAlpha(200);
    painter->setBrush(water);
    painter->drawPolygon(waterBelow(radius, waterDensity * M_PI / radius * halfRadius));
    painter->restore();
}

// A transparent image of that part of the gauge, in device pixels.
QImage ProgressPercent::blankImage(const QRect &area) const
{
    const qreal ratio = devicePixelRatioF();
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Logical units about the centre, 200 across the smaller side, for an image
// of `area` of the gauge.
void ProgressPercent::toLogical(QPainter *painter, const QRect &area) const
{
    const int side = qMin(width(), height());
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter->translate(width() / 2 - area.x(), height() / 2 - area.y());
    painter->scale(side / 200.0, side / 200.0);
}

// A disabled gauge shows a value kept from an earlier read, faded.
void ProgressPercent::fade(QPainter *painter) const
{
    if (!isEnabled())
        painter->setOpacity(0.35);
}

int ProgressPercent::waveRadius() const
{
    return percentStyle == PercentStyle_Wave ? outerRadius - borderWidth : outerRadius - 2 * borderWidth;
}

// The square round the water, in widget pixels: all a wave step repaints.
QRect ProgressPercent::waterRect() const
{
    const double radius = waveRadius() * qMin(width(), height()) / 200.0;
    const QPointF centre(width() / 2, height() / 2);
    return QRectF(centre - QPointF(radius, radius), centre + QPointF(radius, radius))
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void ProgressPercent::drawUnder(QPainter *painter)
{
    const int inner = outerRadius - borderWidth;
    drawBackground(painter, outerRadius);
    switch (percentStyle) {
    case PercentStyle_Arc:
    case PercentStyle_Arc_Wave:
        drawArc(painter, inner);
        break;
    case PercentStyle_Polo:
        drawPolo(painter, inner);
        break;
    case PercentStyle_Wave:
        break;
    case PercentStyle_Arc_Polo:
        drawArc(painter, inner);
        drawPolo(painter, outerRadius - 2 * borderWidth);
        break;
    }
}

void ProgressPercent::drawBackground(QPainter *painter, int radius)
{
    if (borderOut) {
        if (percentStyle == PercentStyle_Arc)
            radius -= int(borderWidth * 1.5);
        else if (percentStyle == PercentStyle_Arc_Polo || percentStyle == PercentStyle_Arc_Wave)
            radius -= 2 * borderWidth;
    }
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(circleColor);
    painter->drawEllipse(QPointF(0, 0), radius, radius);
    painter->restore();
}

void ProgressPercent::drawArc(QPainter *painter, int radius)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen;
    pen.setWidthF(borderWidth);

    double angle = 360.0 / (maxValue - minValue) * (value - minValue);
    if (!clockWise)
        angle = -angle;
    const QRectF rect(-radius, -radius, 2 * radius, 2 * radius);

    // Qt arcs: sixteenths of a degree, counter-clockwise positive.
    if (showFree) {
        pen.setColor(freeColor);
        painter->setPen(pen);
        painter->drawArc(rect, int((nullPosition - angle) * 16), int(-(360 - angle) * 16));
    }
    pen.setColor(usedColor);
    painter->setPen(pen);
    painter->drawArc(rect, nullPosition * 16, int(-angle * 16));

    if (showSmallCircle) {
        const int offset = radius - borderWidth + 1;
        const int half = borderWidth / 2 - 1;
        painter->rotate(-90 - nullPosition);
        painter->rotate(angle);
        painter->drawEllipse(QRectF(-half, half + offset, 2 * half, 2 * half));
    }
    painter->restore();
}

void ProgressPercent::drawPolo(QPainter *painter, int radius)
{
    const double level = double(radius) / (maxValue - minValue) * (value - minValue);
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), radius, radius);
    QPainterPath filled;
    filled.addRect(QRectF(-radius, radius - 2 * level, 2 * radius, 2 * level));

    painter->save();
    painter->setPen(QPen(usedColor, 1));
    painter->setBrush(usedColor);
    painter->drawPath(disc.intersected(filled));
    painter->restore();
}

namespace {

// Where the line from a to b crosses the circle of squared radius r2 about
// the centre; one of the two points lies inside the circle, the other not.
QPointF circleCrossing(QPointF a, QPointF b, double r2)
{
    const QPointF d = b - a;
    const double qa = QPointF::dotProduct(d, d);
    const double qb = 2 * QPointF::dotProduct(a, d);
    const double qc = QPointF::dotProduct(a, a) - r2;
    const double root = std::sqrt(qMax(0.0, qb * qb - 4 * qa * qc));
    // Leaving the circle: the later crossing; entering it: the earlier one.
    const double t = (qc <= 0 ? -qb + root : -qb - root) / (2 * qa);
    return a + d * qBound(0.0, t, 1.0);
}

bool inCircle(QPointF p, double r2)
{
    return QPointF::dotProduct(p, p) <= r2;
}

} // namespace

// The disc of `radius` below a wave `shift` ahead of the phase: the shape
// the disc intersected with the area under the wave has, found column by
// column. Along the top the wave is held inside the disc, with the points
// where it crosses the circle; back along the bottom through the same
// columns, so a column where the wave runs below the disc adds nothing.
QPolygonF ProgressPercent::waterBelow(int radius, double shift) const
{
    const double baseLine = 2 * radius * (1 - share()) - radius;
    const double omega = waterDensity * M_PI / radius;
    const double amplitude = radius * waterHeight;
    const double r2 = double(radius) * radius;
    QPolygonF water;
    water.reserve(4 * radius + 8);
    QPointF previous;
    for (int x = -radius; x <= radius; ++x) {
        QPointF wave(x, amplitude * qSin(omega * x + wavePhase + shift) + baseLine);
        if (value == minValue)
            wave.ry() = radius;
        else if (value == maxValue)
            wave.ry() = -radius;
        if (x > -radius && inCircle(wave, r2) != inCircle(previous, r2))
            water << circleCrossing(previous, wave, r2);
        const double edge = std::sqrt(r2 - double(x) * x);
        water << QPointF(x, qBound(-edge, wave.y(), edge));
        previous = wave;
    }
    for (int x = radius; x >= -radius; --x)
        water << QPointF(x, std::sqrt(r2 - double(x) * x));
    return water;
}

void ProgressPercent::drawValue(QPainter *painter, int radius)
{
    painter->save();
    painter->setPen(textColor);
    QFont font;
    font.setPixelSize(showPercent ? 65 : 75);
    painter->setFont(font);
    painter->drawText(QRectF(-radius, -radius, 2 * radius, 2 * radius), Qt::AlignCenter, valueText());
    painter->restore();
}
