#ifndef WINDOW_BASICINFO_H
#define WINDOW_BASICINFO_H

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QWidget>

#include "monitor/curvebuffers.h"

class CustomChart;
struct CellGrid;
class ProtocolBox;
class RealDataTable;
class Reflow;
class FlowLayout;
class QLabel;
class QResizeEvent;
class QTableWidget;

namespace Ui {
class Window_BasicInfo;
}

// Real-time page of the selected BMS: redrawn from bmsInfo after every
// live reply, and the source of the three curve windows.
class Window_BasicInfo : public QWidget
{
    Q_OBJECT
public:
    explicit Window_BasicInfo(QWidget *parent = nullptr);
    ~Window_BasicInfo() override;

    // The three curve windows: pack voltage and current, highest and lowest
    // cell voltage, highest and lowest temperature.
    enum CurveWindow { VolCur, CellVol, Temp };
    // Top-level, owned by the page, built when first asked for: the curves
    // they show are kept by the page from the first reply on.
    CustomChart *curveWindow(CurveWindow which);

    void refLanguage();
    // Greys every value field while the values shown are not the selected
    // unit's latest reply; the next good reply's caller clears it.
    void setStale(bool stale);
    bool isStale() const { return stale; }
    // Text of an existing cell of the cell-voltage or temperature table.
    void setVolOneCell(int row, int column, QString text);
    void setTempOneCell(int row, int column, QString text);

    // The six curves as held: pack voltage, pack current, highest and lowest
    // cell voltage, highest and lowest temperature.
    const CurveBuffers &curves() const { return curveData; }

public slots:
    void setBmsBasicData();
    void slot_addRealTab(int addr);
    void slot_getDealResult();

private slots:
    // Connected by name from the form.
    void on_btnClearReal_clicked();
    void on_btnExData_clicked();
    void on_btnGetDealCfg_clicked();
    void on_btnSet485DealConfig_clicked();
    void on_btnSetDealConfig_clicked();

signals:
    void sig_set485Deal(int index);
    void sig_setCanDeal(int index);
    void sig_getBmsPackData();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Milliseconds since the curves' time base was last started.
    virtual qint64 curveElapsedMs() const;

private:
    void setupBadges();
    void arrangeForNarrowRoom();
    void fitValueFields();
    void fitFixedLabels();
    void fitProtocolBox();
    void narrowValueAreas();
    QLabel *newBadge(QWidget *area, const char *style, const QString &text);
    CustomChart *&chartOf(CurveWindow which);
    void nameCurves(CurveWindow which);
    void restartCurves();
    void appendCurvePoints();
    void showValues();
    void showCellTable();
    void showCell(CellGrid &grid, int row, int column, int cell);
    void showTempTable();
    void showSensor(CellGrid &grid, int row, int column, int sensor);
    void showStates();
    void showBadges();
    void fitColumns(QTableWidget *table);

    Ui::Window_BasicInfo *ui;
    Reflow *m_reflow = nullptr;
    CustomChart *chartVolCur = nullptr;
    CustomChart *chartCellVol = nullptr;
    CustomChart *chartTemp = nullptr;
    FlowLayout *alarmLayout;
    FlowLayout *protectLayout;
    // Index = bit number; the last alarm badge stands for the full-charge state.
    QList<QLabel *> alarmLabels;
    QList<QLabel *> protectLabels;
    // The badges each area shows now, in order.
    QList<QLabel *> shownAlarms;
    QList<QLabel *> shownProtections;
    RealDataTable *realTable;
    ProtocolBox *protocolBox;
    CurveBuffers curveData;
    QElapsedTimer curveClock;
    bool curveRestart = true;
    bool stale = false;
};

#endif
