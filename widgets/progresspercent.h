#ifndef PROGRESSPERCENT_H
#define PROGRESSPERCENT_H

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QWidget>

class QTimer;

// Circular gauge of the state of charge: a ring arc of the used share over
// the free arc, water waves filling the disc up to the value, the percentage
// in the middle.
class ProgressPercent : public QWidget
{
    Q_OBJECT
public:
    enum PercentStyle {
        PercentStyle_Arc,
        PercentStyle_Polo,
        PercentStyle_Wave,
        PercentStyle_Arc_Polo,
        PercentStyle_Arc_Wave,
    };
    Q_ENUM(PercentStyle)

private:
    Q_PROPERTY(int minValue READ getMinValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ getValue WRITE setValue)
    Q_PROPERTY(int nullPosition READ getNullPosition WRITE setNullPosition)
    Q_PROPERTY(int borderWidth READ getBorderWidth WRITE setBorderWidth)
    Q_PROPERTY(double waterHeight READ getWaterHeight WRITE setWaterHeight)
    Q_PROPERTY(double waterDensity READ getWaterDensity WRITE setWaterDensity)
    Q_PROPERTY(bool showPercent READ getShowPercent WRITE setShowPercent)
    Q_PROPERTY(bool showFree READ getShowFree WRITE setShowFree)
    Q_PROPERTY(bool showSmallCircle READ getShowSmallCircle WRITE setShowSmallCircle)
    Q_PROPERTY(bool clockWise READ getClockWise WRITE setClockWise)
    Q_PROPERTY(bool borderOut READ getBorderOut WRITE setBorderOut)
    Q_PROPERTY(QColor usedColor READ getUsedColor WRITE setUsedColor)
    Q_PROPERTY(QColor freeColor READ getFreeColor WRITE setFreeColor)
    Q_PROPERTY(QColor circleColor READ getCircleColor WRITE setCircleColor)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)
    Q_PROPERTY(PercentStyle percentStyle READ getPercentStyle WRITE setPercentStyle)

public:
    explicit ProgressPercent(QWidget *parent = nullptr);
    ~ProgressPercent() override;

    int getMinValue() const { return minValue; }
    int getMaxValue() const { return maxValue; }
    int getValue() const { return value; }
    int getNullPosition() const { return nullPosition; }
    int getBorderWidth() const { return borderWidth; }
    double getWaterHeight() const { return waterHeight; }
    double getWaterDensity() const { return waterDensity; }
    bool getShowPercent() const { return showPercent; }
    bool getShowFree() const { return showFree; }
    bool getShowSmallCircle() const { return showSmallCircle; }
    bool getClockWise() const { return clockWise; }
    bool getBorderOut() const { return borderOut; }
    QColor getUsedColor() const { return usedColor; }
    QColor getFreeColor() const { return freeColor; }
    QColor getCircleColor() const { return circleColor; }
    QColor getTextColor() const { return textColor; }
    PercentStyle getPercentStyle() const { return percentStyle; }

    // The text drawn in the middle: the share of the range in percent, or
    // the value itself.
    QString valueText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(int value);

public slots:
    void setRange(int minValue, int maxValue);
    void setMinValue(int minValue);
    void setMaxValue(int maxValue);
    void setValue(int value);
    // The waves move only while the gauge is on screen and shows a live
    // value; a kept value or a hidden gauge costs no repaints.
    void setLive(bool live);
    void setNullPosition(int nullPosition);
    void setBorderWidth(int borderWidth);
    void setWaterHeight(double waterHeight);
    void setWaterDensity(double waterDensity);
    void setShowPercent(bool showPercent);
    void setShowFree(bool showFree);
    void setShowSmallCircle(bool showSmallCircle);
    void setClockWise(bool clockWise);
    void setBorderOut(bool borderOut);
    void setUsedColor(const QColor &usedColor);
    void setFreeColor(const QColor &freeColor);
    void setCircleColor(const QColor &circleColor);
    void setTextColor(const QColor &textColor);
    void setPercentStyle(PercentStyle percentStyle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool isWaveStyle() const;
    void updateWaves();
    double share() const;
    // Drops the drawn layers and repaints: the look or the value changed.
    void restyle();
    void drawLayers();
    void drawWaves(QPainter *painter, int radius);
    QPolygonF waterBelow(int radius, double shift) const;
    QImage blankImage(const QRect &area) const;
    void toLogical(QPainter *painter, const QRect &area) const;
    void fade(QPainter *painter) const;
    int waveRadius() const;
    QRect waterRect() const;
    void drawUnder(QPainter *painter);
    void drawBackground(QPainter *painter, int radius);
    void drawArc(QPainter *painter, int radius);
    void drawPolo(QPainter *painter, int radius);
    void drawValue(QPainter *painter, int radius);

    int minValue;
    int maxValue;
    int value;
    int nullPosition;
    int borderWidth;
    double waterHeight;
    double waterDensity;
    bool showPercent;
    bool showFree;
    bool showSmallCircle;
    bool clockWise;
    bool borderOut;
    QColor usedColor;
    QColor freeColor;
    QColor circleColor;
    QColor textColor;
    PercentStyle percentStyle;

    double wavePhase = 0;
    bool live = false;
    QTimer *waveTimer;
    // What lies under the water (disc, arc or level) and over it (the value).
    QImage under;
    QImage over;
};

#endif
