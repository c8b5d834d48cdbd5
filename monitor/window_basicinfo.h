#ifndef WINDOW_BASICINFO_H
#define WINDOW_BASICINFO_H

#include <QWidget>

class CustomChart;

// Real-time page of the selected BMS.
class Window_BasicInfo : public QWidget
{
    Q_OBJECT
public:
    explicit Window_BasicInfo(QWidget *parent = nullptr);
    ~Window_BasicInfo() override;

    // The three curve windows: top-level, created once, owned by the page.
    CustomChart *chartVolCur;
    CustomChart *chartCellVol;
    CustomChart *chartTemp;

    void refLanguage();

public slots:
    void setBmsBasicData();
    void slot_addRealTab(int addr);
    void slot_getDealResult();

signals:
    void sig_set485Deal(int index);
    void sig_setCanDeal(int index);
    void sig_getBmsPackData();
};

#endif
