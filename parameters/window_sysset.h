#ifndef WINDOW_SYSSET_H
#define WINDOW_SYSSET_H

#include <QVector>
#include <QWidget>
#include <cstdint>

#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "widgets/fieldbinding.h"

class OriginNotice;
class ParameterModel;
class QPushButton;
class QToolButton;
class Ui_Window_SysSet;

// Page of the WiFi, network, gyroscope and Bluetooth module settings: the
// module block 0x2400 and the Bluetooth name in the pack block. A view of the
// module model and of the name in the pack model: typing goes into them at
// once, and every change of them shows here. The byte groups are shown and
// written in the record's order, the texts (the unlock password, the
// Bluetooth name) with their first character at the lowest register, so
// that setting what was read leaves the BMS unchanged.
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
    // A field of the page with the label or check box that names it (with
    // the place in its row when the row holds several).
    struct Shown {
        FieldBinding binding;
        QWidget *caption;
        int place;
        int count;
    };
    // One Set button: its box title and the registers it writes.
    struct Write {
        const char *title;
        RegisterBlock span;
        RegBlock flag;
        uint8_t *image;  // from the base of the block the span lies in
    };

    void bindFields();
    void showSpan(const RegisterBlock &span);
    QString captionOf(const Shown &shown) const;
    void read(QPushButton *button, const char *title, void (Window_SysSet::*request)());
    void write(QPushButton *button, const Write &write);
    void setMinimumWidths();

    Ui_Window_SysSet *ui;
    QToolButton *btnShowPassword;
    QVector<Shown> m_fields;
    OriginNotice *m_notice = nullptr;
};

#endif
