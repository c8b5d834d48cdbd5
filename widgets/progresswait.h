/*
 * Declares a widget that animates itself while shown and needs no calls to keep it moving. Its
 * look is held in plain fields, which the setters change and the paint code reads; the private
 * slot, driven by the timer, advances the count. The same settings are open as Qt properties, so
 * they can also be set by name through the meta-object system. The draw methods expect a painter
 * already centred and scaled by paintEvent.
 */
#ifndef PROGRESSWAIT_H
#define PROGRESSWAIT_H

#include <QColor>
#include <QWidget>

class QTimer;

// Spinning busy indicator; the scan overlay shows it in the Line style.
class ProgressWait : public QWidget
{
    Q_OBJECT
public:
    enum BarStyle {
        BarStyle_Arc,
        BarStyle_RoundCircle,
        BarStyle_Pie,
        BarStyle_Line,
        BarStyle_Ring,
        BarStyle_SingleCircle,
        BarStyle_DoubleCircle,
    };
    // Gives the values their names in the meta-object system, so a style can be set through the
    // property by name.
    Q_ENUM(BarStyle)

private:
    // The properties have no NOTIFY signal: code that needs to know of a change has to read them
    // again.
    Q_PROPERTY(bool clockWise READ getClockWise WRITE setClockWise)
    Q_PROPERTY(bool showPercent READ getShowPercent WRITE setShowPercent)
    Q_PROPERTY(int currentValue READ getCurrentValue WRITE setCurrentValue)
    Q_PROPERTY(int maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(int interval READ getInterval WRITE setInterval)
    Q_PROPERTY(BarStyle barStyle READ getBarStyle WRITE setBarStyle)
    Q_PROPERTY(QColor background READ getBackground WRITE setBackground)
    Q_PROPERTY(QColor foreground READ getForeground WRITE setForeground)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)

public:
    explicit ProgressWait(QWidget *parent = nullptr);
    ~ProgressWait() override;

    bool getClockWise() const { return clockWise; }
    bool getShowPercent() const { return showPercent; }
    int getCurrentValue() const { return currentValue; }
    int getMaxValue() const { return maxValue; }
    int getInterval() const { return interval; }
    BarStyle getBarStyle() const { return barStyle; }
    QColor getBackground() const { return background; }
    QColor getForeground() const { return foreground; }
    QColor getTextColor() const { return textColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setClockWise(bool clockWise);
    void setShowPercent(bool showPercent);
    void setCurrentValue(int currentValue);
    void setMaxValue(int maxValue);
    void setInterval(int interval);
    void setBarStyle(BarStyle barStyle);
    void setBackground(const QColor &background);
    void setForeground(const QColor &foreground);
    void setTextColor(const QColor &textColor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void updateValue();

private:
    // Steps of a turn as painted: a maximum below 1 paints as one step.
    int steps() const;
    // Signed degrees for the current count, negative when clockwise.
    int turnAngle() const;
    void resetPulse();
    void drawArc(QPainter *painter);
    void drawRoundCircle(QPainter *painter);
    void drawPie(QPainter *painter);
    void drawLine(QPainter *painter);
    void drawRing(QPainter *painter);
    void drawSingleCircle(QPainter *painter);
    void drawDoubleCircle(QPainter *painter);
    void drawValue(QPainter *painter);

    bool clockWise;
    bool showPercent;
    // The timer keeps this within 0 to maxValue, but setCurrentValue() stores what it is given; a
    // value above the maximum returns to 0 at the next tick.
    int currentValue;
    int maxValue;
    // In milliseconds, and to be changed together with the timer's own interval.
    int interval;
    BarStyle barStyle;
    QColor background;
    QColor foreground;
    QColor textColor;

    // Pulse of the DoubleCircle style.
    int minRadius = 20;
    // Like the other radii, in units of the 200 by 200 square and not in pixels.
    int maxRadius = 40;
    int radiusStep = 6;
    int leftRadius = 20;
    int rightRadius = 40;
    bool leftGrowing = true;
    bool rightGrowing = false;

    // A child of the widget, which deletes it.
    QTimer *timer;
};

#endif
