#include "widgets/progresspercent.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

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
    connect(waveTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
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
    update();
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
    update();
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

// The waves stand still at an empty or full gauge, and while nobody sees them move.
void ProgressPercent::updateWaves()
{
    const bool run = isWaveStyle() && value != minValue && value != maxValue && live && isVisible();
    if (run && !waveTimer->isActive())
        waveTimer->start();
    else if (!run && waveTimer->isActive())
        waveTimer->stop();
}

void ProgressPercent::setNullPosition(int v)
{
    if (storeIfChanged(nullPosition, v))
        update();
}

void ProgressPercent::setBorderWidth(int v)
{
    if (storeIfChanged(borderWidth, v))
        update();
}

void ProgressPercent::setWaterHeight(double v)
{
    if (v <= 0.1 && storeIfChanged(waterHeight, v))
        update();
}

void ProgressPercent::setWaterDensity(double v)
{
    if (storeIfChanged(waterDensity, v))
        update();
}

void ProgressPercent::setShowPercent(bool v)
{
    if (storeIfChanged(showPercent, v))
        update();
}

void ProgressPercent::setShowFree(bool v)
{
    if (storeIfChanged(showFree, v))
        update();
}

void ProgressPercent::setShowSmallCircle(bool v)
{
    if (storeIfChanged(showSmallCircle, v))
        update();
}

void ProgressPercent::setClockWise(bool v)
{
    if (storeIfChanged(clockWise, v))
        update();
}

void ProgressPercent::setBorderOut(bool v)
{
    if (storeIfChanged(borderOut, v))
        update();
}

void ProgressPercent::setUsedColor(const QColor &v)
{
    if (storeIfChanged(usedColor, v))
        update();
}

void ProgressPercent::setFreeColor(const QColor &v)
{
    if (storeIfChanged(freeColor, v))
        update();
}

void ProgressPercent::setCircleColor(const QColor &v)
{
    if (storeIfChanged(circleColor, v))
        update();
}

void ProgressPercent::setTextColor(const QColor &v)
{
    if (storeIfChanged(textColor, v))
        update();
}

void ProgressPercent::setPercentStyle(PercentStyle v)
{
    if (!storeIfChanged(percentStyle, v))
        return;
    updateWaves();
    update();
}

void ProgressPercent::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A disabled gauge shows a value kept from an earlier read: faded.
    if (!isEnabled())
        painter.setOpacity(0.35);
    painter.translate(width() / 2, height() / 2);
    painter.scale(side / 200.0, side / 200.0);

    const int inner = outerRadius - borderWidth;
    const int innermost = outerRadius - 2 * borderWidth;
    drawBackground(&painter, outerRadius);
    switch (percentStyle) {
    case PercentStyle_Arc:
        drawArc(&painter, inner);
        break;
    case PercentStyle_Polo:
        drawPolo(&painter, inner);
        break;
    case PercentStyle_Wave:
        drawWave(&painter, inner);
        break;
    case PercentStyle_Arc_Polo:
        drawArc(&painter, inner);
        drawPolo(&painter, innermost);
        break;
    case PercentStyle_Arc_Wave:
        drawArc(&painter, inner);
        drawWave(&painter, innermost);
        break;
    }
    drawValue(&painter, outerRadius);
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

void ProgressPercent::drawWave(QPainter *painter, int radius)
{
    const double baseLine = 2 * radius * (1 - share()) - radius;
    const double omega = waterDensity * M_PI / radius;
    const double amplitude = radius * waterHeight;
    const int halfRadius = radius / 2;

    // The phase moves on at every paint, not only at timer ticks.
    wavePhase += 0.6;
    if (wavePhase > halfRadius)
        wavePhase = 0;

    QPainterPath wave1;
    QPainterPath wave2;
    wave1.moveTo(-radius, radius);
    wave2.moveTo(-radius, radius);
    for (int x = -radius; x <= radius; ++x) {
        double y1;
        double y2;
        if (value == minValue) {
            y1 = y2 = radius;
        } else if (value == maxValue) {
            y1 = y2 = -radius;
        } else {
            y1 = amplitude * qSin(omega * x + wavePhase) + baseLine;
            y2 = amplitude * qSin(omega * x + wavePhase + omega * halfRadius) + baseLine;
        }
        wave1.lineTo(x, y1);
        wave2.lineTo(x, y2);
    }
    wave1.lineTo(radius, radius);
    wave2.lineTo(radius, radius);

    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), radius, radius);

    painter->save();
    painter->setPen(Qt::NoPen);
    QColor water = usedColor;
    water.setAlpha(100);
    painter->setBrush(water);
    painter->drawPath(disc.intersected(wave1));
    water.setAlpha(200);
    painter->setBrush(water);
    painter->drawPath(disc.intersected(wave2));
    painter->restore();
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
