#ifndef CUSTOMCHART_H
#define CUSTOMCHART_H

#include <QChartGlobal>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "monitor/chartdatafile.h"

QT_CHARTS_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
class QValueAxis;
QT_CHARTS_END_NAMESPACE

namespace Ui {
class CustomChart;
}

class ChartSettings;

// A free-standing curve window: draws the point lists it is handed on a time
// axis and one or two value axes, scales the axes, and saves the curves.
class CustomChart : public QWidget
{
    Q_OBJECT

public:
    explicit CustomChart(QWidget *parent = nullptr);
    ~CustomChart() override;

    // left -1: all names belong to the first value axis; right -1: no second
    // value axis, anything else adds it.
    void setSeriesNameList(const QStringList &names, int left, int right);
    // The non-empty point lists with index first..last become the series.
    void loadData(const QVector<QVector<QPointF> > &data, int first, int last);
    void refresh();

    QtCharts::QValueAxis *getAxisX() const { return axisX; }
    QtCharts::QValueAxis *getAxisY() const { return axisY; }
    QtCharts::QValueAxis *getAxisY2() const { return axisY2; }
    bool getIsShow() const { return isShow; }
    void setIsShow(bool show) { isShow = show; }
    // Bytes the window keeps of the curves it was handed (its own copies).
    qint64 heldPointBytes() const;

    void refLanguage();
    // Asks for a file and writes every held point to it; false when cancelled or failed.
    bool OutputFlie();

signals:
    void slot_restart();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btnStart_clicked();
    void on_btnClear_clicked();
    void on_btnSave_clicked();
    void on_btnSet_clicked();

private:
    void paintChart();
    void attachAxes(QtCharts::QLineSeries *series, int index);
    void removeDrawnSeries();
    void autoSetAxisXY();
    void applyValueRange(QtCharts::QValueAxis *axis, bool autoRange, int settingsAxis,
                         double lo, double hi);
    void applyRange(QtCharts::QValueAxis *axis, double min, double max);
    void updateScrollBar();
    void onScrollBarMoved(int value);
    void drawPoints();
    int plotColumns() const;
    void showSaveFailure(const QString &text);

    Ui::CustomChart *ui;
    bool isShow = false;
    bool isStart = false;
    QStringList seriesNameList;
    int leftNum = 0;
    int rightNum = 0;
    // Every point handed over by the last loadData, named; what a save writes.
    QVector<ChartDataFile::Series> heldSeries;
    // The drawn series, kept from redraw to redraw, and the full point lists
    // they show (thinned to the plot's width when drawn).
    QList<QtCharts::QLineSeries *> seriesList;
    QVector<QVector<QPointF> > drawnPoints;
    QtCharts::QChart *chart;
    QtCharts::QValueAxis *axisX;
    QtCharts::QValueAxis *axisY;
    QtCharts::QValueAxis *axisY2;
    ChartSettings *settings = nullptr;
    bool autoX = true;
    bool autoY = true;
    bool autoY2 = true;
    bool isSetRange = false;
    // While a refresh sets the axes, the points are thinned once at its end.
    bool refreshing = false;
};

#endif
