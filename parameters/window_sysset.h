#ifndef WINDOW_SYSSET_H
#define WINDOW_SYSSET_H

#include <QWidget>
#include <cstdint>

class QPushButton;
class QToolButton;
class Ui_Window_SysSet;

// Page of the WiFi, network, gyroscope and Bluetooth module settings: the
// module block 0x2400 and the Bluetooth name in the pack block. The byte
// groups are shown and written in the record's order, the texts (the unlock
// password, the Bluetooth name) with their first character at the lowest
// register, and a text left as shown goes back byte for byte, so that setting
// what was read leaves the BMS unchanged.
class Window_SysSet : public QWidget
{
    Q_OBJECT
public:
    explicit Window_SysSet(QWidget *parent = nullptr);
    ~Window_SysSet() override;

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

private slots:
    void on_btn_readWifi_clicked();
    void on_btn_readModule_clicked();
    void on_btn_readGyro_clicked();
    void on_btn_readBlueTh_clicked();
    void on_btn_setWifi_clicked();
    void on_btn_setModule_clicked();
    void on_btn_setGyro_clicked();
    void on_btn_setBlueTh_clicked();
    void on_btn_unlock_clicked();

private:
    struct Write;
    // Each fills its bytes of a register image from the widgets; false, with
    // the message that refuses the field, when a typed value is not valid.
    bool refWifiBuff(QString *refusal);
    bool refNetBuff(QString *refusal);
    bool refGyroBuff(QString *refusal);
    bool refPasswordBuff(QString *refusal);
    bool refBlueThBuff(QString *refusal);

    void read(QPushButton *button, const char *title, void (Window_SysSet::*request)());
    void write(QPushButton *button, const Write &write);
    void setMinimumWidths();

    Ui_Window_SysSet *ui;
    QToolButton *btnShowPassword;
};

#endif
