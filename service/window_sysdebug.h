#ifndef WINDOW_SYSDEBUG_H
#define WINDOW_SYSDEBUG_H

#include <QWidget>
#include <cstdint>

// System debug page: outputs, balancing, DV/DP values, resets and restart.
class Window_SysDebug : public QWidget
{
    Q_OBJECT
public:
    explicit Window_SysDebug(QWidget *parent = nullptr);

    void logIn(uint8_t level);
    void refLanguage();

public slots:
    void setBmsDebugData();
    void setDVData();
    void setDPData();
    void setBmsModuleData();

signals:
    void sig_getBmsDebugData();
    void sig_getDV(int startAddr);
    void sig_getDP(int startAddr);
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
    void sig_HFMR();
    void sig_HFCC();
    void sig_CCXT();
};

#endif
