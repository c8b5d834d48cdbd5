#ifndef WINDOW_SYSSET_H
#define WINDOW_SYSSET_H

#include <QWidget>
#include <cstdint>

// Page of the WiFi, network, gyroscope and Bluetooth module settings.
class Window_SysSet : public QWidget
{
    Q_OBJECT
public:
    explicit Window_SysSet(QWidget *parent = nullptr);

    void refLanguage();

public slots:
    void setWifiData();
    void setNetData();
    void setGyroData();
    void setBlueThData();

signals:
    void sig_getWifi();
    void sig_getNet();
    void sig_getGyro();
    void sig_getBlueTh();
    void sig_setArg(int ver, int startAddr, int len, uint8_t flag);
};

#endif
