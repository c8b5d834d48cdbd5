#ifndef SERIAL_BMS_H
#define SERIAL_BMS_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

class QSerialPort;

// Orders of the serial register protocol.
enum RqOrder : uint8_t {
    ORDER_MASTER = 0x44,
    ORDER_SLAVE = 0x45,
    ORDER_READ = 0x78,
    ORDER_WRITE = 0x79,
};

// The frame kind the receive state machine expects.
enum RxMode : uint8_t {
    RX_BOOT = 1,
    RX_DD = 2,
    RX_RQ = 3,
};

// Tries, timeout per try and poll interval of a wait-for-reply sender.
struct RetryPlan {
    int tries;
    int timeout;
    int interval;
};

constexpr RetryPlan kRequestPlan{3, 1500, 50};
constexpr RetryPlan kScanPlan{2, 250, 50};

// The serial link to the BMS bus. Lives in the worker thread; the GUI thread
// reaches it only through queued calls.
class Serial_BMS : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBufferSize = 2000;
    static constexpr int kMaxRequestData = kBufferSize - 10;
    static constexpr uint16_t kMaxReplyDataMaster = 1490;
    static constexpr uint16_t kMaxReplyData = 490;

    explicit Serial_BMS(QObject *parent = nullptr);

    // One register request with wait and retry; mAddr is the bus address 1..64.
    // True when a verified reply echoing address and order arrived; it then lies
    // in the receive buffer (header bytes 0-7, data from byte 8).
    bool sendOrder_RQ(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                      const uint8_t *data, int tries, int timeout, int interval);

    QSerialPort *port() const { return m_port; }
    const uint8_t *rxBuffer() const { return m_rxBuf; }
    const uint8_t *txBuffer() const { return m_txBuf; }
    QString portNameText() const { return m_portName; }
    QString baudText() const { return m_baud; }
    QString upgradeBaudText() const { return m_upgradeBaud; }
    void setUpgradeBaudText(const QString &baud) { m_upgradeBaud = baud; }

public slots:
    // A raw console frame, handed over as a copy of its bytes.
    void sendData(QByteArray frame);
    void setPortSettings(QString portName, QString baud);
    void openPort();
    void closePort();

signals:
    void sig_printfStr(QString str);
    void sig_isSend();
    void sig_isRead();
    void sig_portOpened(bool ok, QString portName, int baudRate);

private slots:
    void onReadyRead();

private:
    void resetReceive(RxMode mode);
    void writeFrame(int len);
    bool feedRq(uint8_t byte);

    QSerialPort *m_port;
    QString m_portName;
    QString m_baud;
    QString m_upgradeBaud;
    uint8_t m_txBuf[kBufferSize] = {};
    uint8_t m_rxBuf[kBufferSize] = {};
    uint16_t m_rxCount = 0;
    uint8_t m_rxComplete = 0;
    uint8_t m_rxMode = RX_RQ;
};

#endif
