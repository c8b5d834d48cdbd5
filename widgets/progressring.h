/*
 * Declares a gauge widget that is configured through Qt properties and slots and repaints itself.
 * It holds two numbers: the target that setValue stores and the one on screen, which may lag
 * behind while the timer runs. The range and value slots exist for double and for int, the int
 * ones forwarding to the double ones, where the checks are made. The remaining state is
 * appearance, read when the widget paints.
 */
#ifndef PROGRESSRING_H
#define PROGRESSRING_H

#include <QColor>
#include <QWidget>

class QTimer;

// Circular gauge of the state of health: a disc divided into the value share
// in the ring colour and the rest, with the value in the middle.
class ProgressRing : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double minValue READ getMinValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(double value READ getValue WRITE setValue)
    Q_PROPERTY(int precision READ getPrecision WRITE setPrecision)
    Q_PROPERTY(QString text READ getText WRITE setText)
    Q_PROPERTY(bool clipCenter READ getClipCenter WRITE setClipCenter)
    Q_PROPERTY(bool clockWise READ getClockWise WRITE setClockWise)
    Q_PROPERTY(bool showPercent READ getShowPercent WRITE setShowPercent)
    Q_PROPERTY(int alarmMode READ getAlarmMode WRITE setAlarmMode)
    Q_PROPERTY(int startAngle READ getStartAngle WRITE setStartAngle)
    Q_PROPERTY(int ringPadding READ getRingPadding WRITE setRingPadding)
    Q_PROPERTY(int ringWidth READ getRingWidth WRITE setRingWidth)
    Q_PROPERTY(bool animation READ getAnimation WRITE setAnimation)
    Q_PROPERTY(double animationStep READ getAnimationStep WRITE setAnimationStep)
    Q_PROPERTY(QColor bgColor READ getBgColor WRITE setBgColor)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)
    Q_PROPERTY(QColor ringColor READ getRingColor WRITE setRingColor)
    Q_PROPERTY(QColor ringBgColor READ getRingBgColor WRITE setRingBgColor)
    Q_PROPERTY(QColor circleColor READ getCircleColor WRITE setCircleColor)
    Q_PROPERTY(int ringValue1 READ getRingValue1 WRITE setRingValue1)
    Q_PROPERTY(int ringValue2 READ getRingValue2 WRITE setRingValue2)
    Q_PROPERTY(int ringValue3 READ getRingValue3 WRITE setRingValue3)
    Q_PROPERTY(QColor ringColor1 READ getRingColor1 WRITE setRingColor1)
    Q_PROPERTY(QColor ringColor2 READ getRingColor2 WRITE setRingColor2)
    Q_PROPERTY(QColor ringColor3 READ getRingColor3 WRITE setRingColor3)

public:
    explicit ProgressRing(QWidget *parent = nullptr);
    ~ProgressRing() override;

    double getMinValue() const { return minValue; }
    double getMaxValue() const { return maxValue; }
    double getValue() const { return value; }
    int getPrecision() const { return precision; }
    QString getText() const { return text; }
    bool getClipCenter() const { return clipCenter; }
    bool getClockWise() const { return clockWise; }
    bool getShowPercent() const { return showPercent; }
    int getAlarmMode() const { return alarmMode; }
    int getStartAngle() const { return startAngle; }
    int getRingPadding() const { return ringPadding; }
    int getRingWidth() const { return ringWidth; }
    bool getAnimation() const { return animation; }
    double getAnimationStep() const { return animationStep; }
    QColor getBgColor() const { return bgColor; }
    QColor getTextColor() const { return textColor; }
    QColor getRingColor() const { return ringColor; }
    QColor getRingBgColor() const { return ringBgColor; }
    QColor getCircleColor() const { return circleColor; }
    int getRingValue1() const { return ringValue1; }
    int getRingValue2() const { return ringValue2; }
    int getRingValue3() const { return ringValue3; }
    QColor getRingColor1() const { return ringColor1; }
    QColor getRingColor2() const { return ringColor2; }
    QColor getRingColor3() const { return ringColor3; }

    // The value as it is drawn now (it trails the value while animating),
    // the text in the middle and the colour of the value share.
    double drawnValue() const { return currentValue; }
    QString valueText() const;
    QColor valueColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Carries the clamped target without its fraction, so 98.2 and 98.7 both arrive as 98. A range
    // change that pushes the value inside emits it too.
    void valueChanged(int value);

public slots:
    // Ignored unless the minimum is below the maximum. Use this to move both bounds at once: from
    // 0 to 100, setMinValue(200) alone is refused because 200 is above the current maximum.
    void setRange(double minValue, double maxValue);
    // Both arguments must be of one kind: a call mixing int and double is ambiguous between the
    // two overloads and does not compile.
    void setRange(int minValue, int maxValue);
    void setMinValue(double minValue);
    void setMaxValue(double maxValue);
    // A value outside the range is clamped to the nearer bound, not refused.
    void setValue(double value);
    void setValue(int value);
    // Decimals of the number in the middle; anything above 3 is ignored.
    void setPrecision(int precision);
    // A non-empty text replaces the number; an empty one brings it back.
    void setText(const QString &text);
    void setClipCenter(bool clipCenter);
    void setClockWise(bool clockWise);
    void setShowPercent(bool showPercent);
    // 1 colours by rising thresholds and 2 by falling ones; with other modes the share keeps
    // ringColor.
    void setAlarmMode(int alarmMode);
    // In degrees, counter-clockwise from three o'clock, so the default of 90 starts at the top.
    void setStartAngle(int startAngle);
    void setRingPadding(int ringPadding);
    void setRingWidth(int ringWidth);
    void setAnimation(bool animation);
    // In units of the value per timer tick, not in percent of the range.
    void setAnimationStep(double animationStep);
    void setBgColor(const QColor &bgColor);
    void setTextColor(const QColor &textColor);
    void setRingColor(const QColor &ringColor);
    void setRingBgColor(const QColor &ringBgColor);
    void setCircleColor(const QColor &circleColor);
    void setRingValue1(int ringValue1);
    void setRingValue2(int ringValue2);
    void setRingValue3(int ringValue3);
    void setRingColor1(const QColor &ringColor1);
    void setRingColor2(const QColor &ringColor2);
    void setRingColor3(const QColor &ringColor3);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void updateValue();

private:
    double clamped(double v) const;
    void drawDisc(QPainter *painter, double radius, const QColor &color);
    void drawRing(QPainter *painter);
    void drawValue(QPainter *painter);

    // minValue stays below maxValue: the constructor starts with 0 and 100, and setRange refuses a
    // pair that breaks this.
    double minValue;
    double maxValue;
    // The target, kept within the range; painting uses currentValue instead.
    double value;
    int precision;
    QString text;
    bool clipCenter;
    bool clockWise;
    bool showPercent;
    int alarmMode;
    int startAngle;
    // Gap in logical units, applied on both sides of the ring, so the inner disc shrinks by twice
    // this amount.
    int ringPadding;
    int ringWidth;
    bool animation;
    double animationStep;
    QColor bgColor;
    QColor textColor;
    QColor ringColor;
    // Fills the rest of the pie, and also the backdrop when there is no padding.
    QColor ringBgColor;
    // Fully transparent by default, which leaves the shapes beneath the inner disc visible.
    QColor circleColor;
    // Alarm thresholds, compared with the drawn value itself, not with its percentage.
    int ringValue1;
    int ringValue2;
    int ringValue3;
    QColor ringColor1;
    QColor ringColor2;
    QColor ringColor3;

    // Starts at 0 like value, so a new gauge has nothing to animate.
    double currentValue = 0;
    // Direction of the last change of value; it tells updateValue whether to subtract or add the
    // step.
    bool falling = false;
    // Child of the widget, which therefore deletes it; it runs only for animation.
    QTimer *timer;
};

#endif
