#ifndef WINDOW_ADJ_H
#define WINDOW_ADJ_H

#include <QWidget>
#include <cstdint>

// Calibration page: voltages, temperatures, currents and the BMS clock.
class Window_Adj : public QWidget
{
    Q_OBJECT
public:
    explicit Window_Adj(QWidget *parent = nullptr);

    void logIn(uint8_t level);
    void refLanguage();
    void setCurrentData();
    void enAdj(bool enable);
    void exitAdjUi();

public slots:
    void setBmsTimeData();

signals:
    void sig_getBmsTimeData();
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    void sig_adj(int ver, int startAddr, int len, uint8_t flag);
};

#endif
