/*
 * Paints a busy indicator whose timer counts a value up from 0 to the maximum and back to 0, with
 * a repaint at each tick. Showing the widget starts the timer and hiding it stops it, so the count
 * stands still in between and goes on from there. paintEvent lays a square of 200 by 200 units,
 * centred on 0, 0, over the widget and hands the painter to the draw method of the chosen style.
 * The double circle lives on radii of its own; the other styles are drawn from the count.
 */
#include "widgets/progresswait.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "widgets/storeifchanged.h"

ProgressWait::ProgressWait(QWidget *parent)
    : QWidget(parent),
      clockWise(true),
      showPercent(false),
      currentValue(0),
      maxValue(10),
      interval(100),
      barStyle(BarStyle_Line),
      background(255, 255, 255, 255),
      foreground(100, 184, 255, 255),
      textColor(100, 184, 255, 255),
      timer(new QTimer(this))
{
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, &ProgressWait::updateValue);
    setFont(QFont("Arial", 8));
}

// The indicator turns only while it is seen: a hidden one costs no wake-ups.
void ProgressWait::showEvent(QShowEvent *event)
{
    timer->start();
    QWidget::showEvent(event);
}

void ProgressWait::hideEvent(QHideEvent *event)
{
    timer->stop();
    QWidget::hideEvent(event);
}

ProgressWait::~ProgressWait()
{
    if (timer->isActive())
        timer->stop();
}

QSize ProgressWait::sizeHint() const
{
    return QSize(100, 100);
}

QSize ProgressWait::minimumSizeHint() const
{
    return QSize(20, 20);
}

void ProgressWait::setClockWise(bool value)
{
    if (storeIfChanged(clockWise, value))
        update();
}

void ProgressWait::setShowPercent(bool value)
{
    if (storeIfChanged(showPercent, value))
        update();
}

void ProgressWait::setCurrentValue(int value)
{
    if (storeIfChanged(currentValue, value))
        update();
}

void ProgressWait::setMaxValue(int value)
{
    if (!storeIfChanged(maxValue, value))
        return;
    // A count above the new maximum would turn the figure too far, so the cycle begins again;
    // setting the same maximum leaves it running.
    currentValue = 0;
    update();
}

void ProgressWait::setInterval(int value)
{
    if (!storeIfChanged(interval, value))
        return;
    timer->setInterval(value);
    update();
}

void ProgressWait::setBarStyle(BarStyle value)
{
    if (!storeIfChanged(barStyle, value))
        return;
    // The pulse starts afresh also when the style is chosen after a resize.
    if (barStyle == BarStyle_DoubleCircle)
        resetPulse();
    update();
}

void ProgressWait::setBackground(const QColor &value)
{
    if (storeIfChanged(background, value))
        update();
}

void ProgressWait::setForeground(const QColor &value)
{
    if (storeIfChanged(foreground, value))
        update();
}

void ProgressWait::setTextColor(const QColor &value)
{
    if (storeIfChanged(textColor, value))
        update();
}

void ProgressWait::updateValue()
{
    // The count includes maxValue itself, so a maximum of 10 gives 11 pictures, a cycle of 1.1
    // seconds at the default interval. A maximum of 0 keeps the count at 0.
    if (currentValue < maxValue)
        ++currentValue;
    else
        currentValue = 0;
    update();
}

void ProgressWait::resizeEvent(QResizeEvent *)
{
    if (barStyle == BarStyle_DoubleCircle)
        resetPulse();
}

void ProgressWait::resetPulse()
{
    minRadius = 20;
    maxRadius = 40;
    radiusStep = 6;
    leftRadius = minRadius;
    rightRadius = maxRadius;
    leftGrowing = true;
    rightGrowing = false;
}

int ProgressWait::steps() const
{
    // The draw methods divide by this, so it must not be 0.
    return qMax(1, maxValue);
}

int ProgressWait::turnAngle() const
{
    // Whole degrees, divided among the maximum plus one counts: with a maximum of 10 a step is 360
    // / 11 = 32, so a count of 3 gives 96, or -96 when clockwise. The sign suits drawPie() and
    // arcTo(), where positive angles run counter-clockwise.
    const int angle = currentValue * (360 / (steps() + 1));
    return clockWise ? -angle : angle;
}

void ProgressWait::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The shorter side sets the scale, so the figure fits whole: in a widget of 100 by 60 it is
    // 0.3, and a radius of 99 becomes 29.7 pixels. Moving the origin comes before scaling, as the
    // offset is in pixels.
    painter.translate(width() / 2, height() / 2);
    painter.scale(side / 200.0, side / 200.0);

    switch (barStyle) {
    case BarStyle_Arc:
        drawArc(&painter);
        break;
    case BarStyle_RoundCircle:
        drawRoundCircle(&painter);
        break;
    case BarStyle_Pie:
        drawPie(&painter);
        break;
    case BarStyle_Line:
        drawLine(&painter);
        break;
    case BarStyle_Ring:
        drawRing(&painter);
        break;
    case BarStyle_SingleCircle:
        drawSingleCircle(&painter);
        break;
    case BarStyle_DoubleCircle:
        drawDoubleCircle(&painter);
        break;
    }
    // The text goes last, to lie over the figure. It stays upright because the draw methods
    // restore the painter they have turned.
    if (showPercent)
        drawValue(&painter);
}

void ProgressWait::drawArc(QPainter *painter)
{
    const double radius = 99;
    const double half = 49;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->rotate(turnAngle());

    painter->setBrush(background);
    painter->drawEllipse(QPointF(0, 0), radius, radius);

    QPainterPath halfDisc;
    halfDisc.moveTo(0, -radius);
    // From the top counter-clockwise over the left to the bottom: the left half disc. Adding a
    // circle above the centre and cutting one out below it then leaves two interlocking drops.
    halfDisc.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), 90, 180);
    halfDisc.closeSubpath();
    QPainterPath head;
    head.addEllipse(QPointF(0, -half), half, half);
    QPainterPath tail;
    tail.addEllipse(QPointF(0, half), half, half);
    painter->setBrush(foreground);
    painter->drawPath(halfDisc.united(head).subtracted(tail));

    painter->setBrush(background);
    painter->drawEllipse(QPointF(0, -half), 16, 16);
    painter->setBrush(foreground);
    painter->drawEllipse(QPointF(0, half), 16, 16);
    painter->restore();
}

void ProgressWait::drawRoundCircle(QPainter *painter)
{
    const double radius = 99 / 1.2;
    const int count = steps();
    painter->save();
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        double angle = (currentValue + i) * (360.0 / count);
        if (!clockWise)
            angle = -angle;
        QColor color = foreground;
        // Opacity rises from dot to dot, and the floor of 30 keeps the first ones visible: of 10
        // dots the second would get 25 and so gets 30, the last gets 229.
        color.setAlpha(qMax(30, int(i * (1.0 / count) * 255)));
        painter->save();
        painter->rotate(angle);
        painter->setBrush(color);
        painter->drawEllipse(QPointF(0, radius), 16, 16);
        painter->restore();
    }
    painter->restore();
}

void ProgressWait::drawPie(QPainter *painter)
{
    const QRectF disc(-99, -99, 198, 198);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawEllipse(disc);
    painter->setBrush(foreground);
    // drawPie() counts in sixteenths of a degree, so the slice is 60 degrees wide.
    painter->drawPie(disc, turnAngle() * 16, 60 * 16);
    painter->restore();
}

void ProgressWait::drawLine(QPainter *painter)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen;
    // Round caps add half the width at both ends: a stroke from 50 to 95 covers 45 to 100 and just
    // reaches the edge of the square.
    pen.setWidth(10);
    pen.setCapStyle(Qt::RoundCap);

    const int count = steps();
    double angleStep = 360.0 / count;
    if (!clockWise)
        angleStep = -angleStep;
    const double alphaFactor = 1.0 / count;

    // maxValue + 1 strokes: the last one lands on the first after a full turn.
    QColor color = foreground;
    for (int i = 0; i <= count; ++i) {
        // With a maximum of 10 and a count of 3, stroke 0 gets 76, stroke 3 gets 0 and so the
        // floor of 30, and stroke 4 gets -25 + 255 = 230, the brightest.
        int alpha = int((currentValue - i) * alphaFactor * 255);
        if (alpha < 0)
            alpha += 255;
        color.setAlpha(qMax(30, alpha));
        pen.setColor(color);
        painter->setPen(pen);
        painter->drawLine(0, 50, 0, 95);
        painter->rotate(angleStep);
    }
    painter->restore();
}

void ProgressWait::drawRing(QPainter *painter)
{
    const QRectF outerRect(-99, -99, 198, 198);
    QPainterPath outer;
    outer.addEllipse(outerRect);
    QPainterPath inner;
    inner.addEllipse(QPointF(0, 0), 69, 69);
    const QPainterPath ring = outer.subtracted(inner);

    QPainterPath segment;
    segment.moveTo(0, 0);
    segment.arcTo(outerRect, turnAngle(), 90);
    segment.closeSubpath();

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(foreground);
    // The ring inside the slice and the ring outside it share no area, so translucent colours do
    // not mix.
    painter->drawPath(ring.intersected(segment));
    painter->setBrush(background);
    painter->drawPath(ring.subtracted(segment));
    painter->restore();
}

void ProgressWait::drawSingleCircle(QPainter *painter)
{
    const double radius = currentValue * 10;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(foreground);
    painter->drawEllipse(QPointF(0, 0), radius, radius);
    painter->restore();
}

void ProgressWait::drawDoubleCircle(QPainter *painter)
{
    // Painting itself moves the pulse, one step for each repaint whatever its cause. The limits
    // are tested before the step, so a radius runs past them: the left one goes 20, 26, 32, 38, 44
    // and back, the right one 40, 34, 28, 22, 16 and back.
    auto pulse = [this](int &radius, bool &growing) {
        if (radius <= minRadius)
            growing = true;
        else if (radius >= maxRadius)
            growing = false;
        radius += growing ? radiusStep : -radiusStep;
    };
    pulse(leftRadius, leftGrowing);
    pulse(rightRadius, rightGrowing);

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(foreground);
    painter->drawEllipse(QPointF(-50, 0), leftRadius, leftRadius);
    painter->setBrush(background);
    painter->drawEllipse(QPointF(50, 0), rightRadius, rightRadius);
    painter->restore();
}

void ProgressWait::drawValue(QPainter *painter)
{
    painter->save();
    QFont font;
    font.setPixelSize(40);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(textColor);
    // A count of 3 with a maximum of 10 gives 3 * 10, shown as "30%".
    const QString text = QString("%1%").arg(currentValue * (100 / steps()));
    painter->drawText(QRectF(-100, -100, 200, 200), Qt::AlignCenter, text);
    painter->restore();
}
