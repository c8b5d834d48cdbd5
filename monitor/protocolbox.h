#ifndef PROTOCOLBOX_H
#define PROTOCOLBOX_H

#include <QObject>
#include <cstdint>

class QComboBox;
class QPushButton;
class QWidget;
struct BmsBasicInfo;
struct BmsPackArgData;

// The inverter protocol box of the real-time page: which protocol (0..15) the
// BMS speaks on its RS485 port and on its CAN port, read from the BMS and set
// one port at a time. The selection of each combo box is the protocol shown.
//
// A selection the user has made and not yet sent is kept from the live
// refresh; sending it (Set) or reading the BMS (Read) ends that.
class ProtocolBox : public QObject
{
    Q_OBJECT
public:
    // The widgets of the box; `page` parents its dialogs and message boxes.
    struct Widgets {
        QWidget *page;
        QComboBox *rs485;
        QComboBox *can;
        QPushButton *setRs485;
        QPushButton *setCan;
        QPushButton *read;
    };

    // Starts both combo boxes without selection.
    explicit ProtocolBox(const Widgets &widgets, QObject *parent = nullptr);

    // Live refresh: the protocol numbers of a real-time reply that carries them.
    void showLive(const BmsBasicInfo &info);
    // Result of a read of the pack configuration block, by whichever page.
    void showStored(const BmsPackArgData &pack);

    // The three buttons.
    void read();
    void setRs485();
    void setCan();

signals:
    void sig_getBmsPackData();
    // Emitted under the WriteBasis of the click.
    void sig_set485Deal(int index);
    void sig_setCanDeal(int index);

private:
    struct Port {
        QComboBox *combo;
        QPushButton *button;
        const char *title;
        void (ProtocolBox::*request)(int);
        bool userChanged;
    };

    void setPort(Port &port);
    bool passwordAccepted();
    static void select(QComboBox *combo, uint16_t protocol);

    QWidget *page;
    QPushButton *readButton;
    Port rs485;
    Port can;
};

#endif
