/*
 * Keeps a target value inside a range and paints it as a two-part pie with smaller discs and a
 * text on top. setValue clamps and stores the target; a second number, the drawn value, either
 * jumps to it or is moved in steps by a timer. The pie, the number and the alarm colour all read
 * the drawn value, so they change together during an animation. The appearance setters request a
 * repaint only when storeIfChanged returns true.
 */
#include "widgets/progressring.h"

#include <QPainter>
#include <QTimer>

#include "widgets/storeifchanged.h"

namespace {
// Painting uses a square of 200 units centred on zero, so a radius of 99 leaves one unit of margin
// on each side.
const int outerRadius = 99;
}

ProgressRing::ProgressRing(QWidget *parent)
    : QWidget(parent),
      minValue(0),
      maxValue(100),
      value(0),
      precision(0),
      clipCenter(false),
      clockWise(true),
      showPercent(false),
      alarmMode(0),
      startAngle(90),
      ringPadding(0),
      ringWidth(5),
      animation(false),
      animationStep(0.5),
      bgColor(250, 250, 250, 255),
      textColor(255, 255, 255, 255),
      ringColor(23, 160, 134, 255),
      ringBgColor(200, 50, 50, 255),
      circleColor(0, 0, 0, 0),
      ringValue1(10),
      ringValue2(30),
      ringValue3(70),
      ringColor1(24, 189, 155, 255),
      ringColor2(255, 192, 0, 255),
      ringColor3(255, 107, 107, 255),
      timer(new QTimer(this))
{
    // At 10 ms a tick, the default step of 0.5 moves the drawn value by at most about 50 units a
    // second.
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &ProgressRing::updateValue);
    setFont(QFont("Arial", 8));
}

ProgressRing::~ProgressRing()
{
    if (timer->isActive())
        timer->stop();
}

QSize ProgressRing::sizeHint() const
{
    return QSize(200, 200);
}

QSize ProgressRing::minimumSizeHint() const
{
    return QSize(20, 20);
}

double ProgressRing::clamped(double v) const
{
    // qBound needs a minimum that is not above the maximum; setRange keeps that true by refusing
    // any other pair.
    return qBound(minValue, v, maxValue);
}

void ProgressRing::setRange(double newMin, double newMax)
{
    // Written as a negation so that NaN bounds are refused as well. An empty range must not get
    // through, because drawRing and valueText divide by its width.
    if (!(newMin < newMax) || (newMin == minValue && newMax == maxValue))
        return;
    minValue = newMin;
    maxValue = newMax;
    // The new bounds are stored before this because clamped() reads them. A value of 80 under a
    // new range of 0 to 50 becomes 50 and is announced through valueChanged.
    if (value < minValue || value > maxValue)
        setValue(clamped(value));
    update();
}

void ProgressRing::setRange(int newMin, int newMax)
{
    setRange(double(newMin), double(newMax));
}

void ProgressRing::setMinValue(double newMin)
{
    setRange(newMin, maxValue);
}

void ProgressRing::setMaxValue(double newMax)
{
    setRange(minValue, newMax);
}

void ProgressRing::setValue(double newValue)
{
    // Compared before clamping: a repeated value beyond the range is taken again.
    if (newValue == value)
        return;
    newValue = clamped(newValue);
    // An equal value leaves the direction as it was: at 100 in a range ending at 100, a new 150 is
    // clamped to 100 and only announced again.
    if (newValue > value)
        falling = false;
    else if (newValue < value)
        falling = true;
    value = newValue;
    // Emitted before the drawn value moves, so a directly connected slot still reads the old
    // drawnValue().
    emit valueChanged(int(value));

    if (animation) {
        timer->start();
    } else {
        currentValue = value;
        update();
    }
}

void ProgressRing::setValue(int newValue)
{
    setValue(double(newValue));
}

// One animation tick: moves the drawn value by a full step, or stops the timer once the target is
// reached or passed. Rising from 0 to 1 in steps of 0.5 draws 0.5, then 1.0, and the third tick
// stops.
void ProgressRing::updateValue()
{
    if (falling) {
        if (currentValue > value)
            currentValue -= animationStep;
        else
            timer->stop();
    } else {
        if (currentValue < value)
            currentValue += animationStep;
        else
            timer->stop();
    }
    update();
}

void ProgressRing::setPrecision(int v)
{
    if (v <= 3 && storeIfChanged(precision, v))
        update();
}

void ProgressRing::setText(const QString &v)
{
    if (storeIfChanged(text, v))
        update();
}

void ProgressRing::setClipCenter(bool v)
{
    if (storeIfChanged(clipCenter, v))
        update();
}

void ProgressRing::setClockWise(bool v)
{
    if (storeIfChanged(clockWise, v))
        update();
}

void ProgressRing::setShowPercent(bool v)
{
    if (storeIfChanged(showPercent, v))
        update();
}

void ProgressRing::setAlarmMode(int v)
{
    if (storeIfChanged(alarmMode, v))
        update();
}

void ProgressRing::setStartAngle(int v)
{
    if (storeIfChanged(startAngle, v))
        update();
}

void ProgressRing::setRingPadding(int v)
{
    if (storeIfChanged(ringPadding, v))
        update();
}

void ProgressRing::setRingWidth(int v)
{
    if (storeIfChanged(ringWidth, v))
        update();
}

void ProgressRing::setAnimation(bool v)
{
    // The flag is read by the next setValue; a timer already running is not stopped here.
    if (storeIfChanged(animation, v))
        update();
}

void ProgressRing::setAnimationStep(double v)
{
    if (storeIfChanged(animationStep, v))
        update();
}

void ProgressRing::setBgColor(const QColor &v)
{
    if (storeIfChanged(bgColor, v))
        update();
}

void ProgressRing::setTextColor(const QColor &v)
{
    if (storeIfChanged(textColor, v))
        update();
}

void ProgressRing::setRingColor(const QColor &v)
{
    if (storeIfChanged(ringColor, v))
        update();
}

void ProgressRing::setRingBgColor(const QColor &v)
{
    if (storeIfChanged(ringBgColor, v))
        update();
}

void ProgressRing::setCircleColor(const QColor &v)
{
    if (storeIfChanged(circleColor, v))
        update();
}

void ProgressRing::setRingValue1(int v)
{
    if (storeIfChanged(ringValue1, v))
        update();
}

void ProgressRing::setRingValue2(int v)
{
    if (storeIfChanged(ringValue2, v))
        update();
}

void ProgressRing::setRingValue3(int v)
{
    if (storeIfChanged(ringValue3, v))
        update();
}

void ProgressRing::setRingColor1(const QColor &v)
{
    if (storeIfChanged(ringColor1, v))
        update();
}

void ProgressRing::setRingColor2(const QColor &v)
{
    if (storeIfChanged(ringColor2, v))
        update();
}

void ProgressRing::setRingColor3(const QColor &v)
{
    if (storeIfChanged(ringColor3, v))
        update();
}

QString ProgressRing::valueText() const
{
    if (!text.isEmpty())
        return text;
    // The drawn value itself over the range width, not its distance from the minimum.
    if (showPercent)
        return QString("%1%").arg(currentValue * 100 / (maxValue - minValue), 0, 'f', precision);
    return QString::number(currentValue, 'f', precision);
}

QColor ProgressRing::valueColor() const
{
    // Mode 1 tests from the highest threshold down and does not use ringValue1. With the defaults,
    // 75 gives ringColor3, 50 gives ringColor2 and 20 gives ringColor1.
    if (alarmMode == 1) {
        if (currentValue >= ringValue3)
            return ringColor3;
        if (currentValue >= ringValue2)
            return ringColor2;
        return ringColor1;
    }
    // Mode 2 tests from the lowest threshold up and does not use ringValue3. With the defaults, 10
    // gives ringColor1, 30 gives ringColor2 and 31 gives ringColor3.
    if (alarmMode == 2) {
        if (currentValue <= ringValue1)
            return ringColor1;
        if (currentValue <= ringValue2)
            return ringColor2;
        return ringColor3;
    }
    return ringColor;
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A disabled gauge shows a value kept from an earlier read: faded.
    if (!isEnabled())
        painter.setOpacity(0.35);
    painter.translate(width() / 2, height() / 2);
    painter.scale(side / 200.0, side / 200.0);

    // Painted from back to front, since later shapes cover earlier ones. Without padding the pie
    // has this same radius and covers the disc.
    drawDisc(&painter, outerRadius, ringPadding == 0 ? ringBgColor : bgColor);
    drawRing(&painter);
    if (ringPadding > 0)
        drawDisc(&painter, outerRadius - ringWidth - ringPadding, bgColor);
    // With a ring width of 5 and a padding of 2 the radii are 99 for the backdrop, 97 for the pie,
    // 92 for the background disc and 90 here.
    drawDisc(&painter, outerRadius - ringWidth - 2 * ringPadding, circleColor);
    drawValue(&painter);
}

void ProgressRing::drawDisc(QPainter *painter, double radius, const QColor &color)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(QPointF(0, 0), radius, radius);
    painter->restore();
}

void ProgressRing::drawRing(QPainter *painter)
{
    const int radius = outerRadius - ringPadding;
    const QRectF rect(-radius, -radius, 2 * radius, 2 * radius);
    // A drawn value of 25 in 0 to 100 gives a share of 90 degrees and a rest of 270.
    double share = (currentValue - minValue) / (maxValue - minValue) * 360;
    double rest = 360 - share;
    if (!clockWise) {
        share = -share;
        rest = -rest;
    }

    // Qt pies: sixteenths of a degree, counter-clockwise positive.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(valueColor());
    // Starting the pie at its far end turns a positive span into a clockwise sweep: with a start
    // angle of 90 and a share of 90 it covers 0 to 90 degrees, the quarter right of the top.
    painter->drawPie(rect, int((startAngle - share) * 16), int(share * 16));
    painter->setBrush(ringBgColor);
    painter->drawPie(rect, int((startAngle - share - rest) * 16), int(rest * 16));
    painter->restore();
}

void ProgressRing::drawValue(QPainter *painter)
{
    const int radius = outerRadius - ringWidth - 2 * ringPadding;
    painter->save();
    painter->setPen(textColor);
    // A fresh QFont takes the application's default family, not the font set on the widget.
    QFont font;
    // A pixel size must stay positive, whatever ring width was set.
    font.setPixelSize(qMax(1, showPercent ? radius - 30 : radius - 6));
    painter->setFont(font);
    painter->drawText(QRectF(-radius, -radius, 2 * radius, 2 * radius), Qt::AlignCenter, valueText());
    painter->restore();
}
