/*
 * Exchanges request and reply frames with a device over a serial port. sendOrder_RQ() builds a
 * request in m_txBuf, clears the receive state, sends and then polls m_rxComplete; onReadyRead()
 * passes incoming bytes to feedRq(), which assembles the reply in m_rxBuf. The two sides meet only
 * in these members, so onReadyRead() has to run while delayMs() waits, or the request times out.
 */
#include "serial_bms.h"

#include <QSerialPort>

#include "bytes.h"
#include "checksum.h"
#include "globalconfig.h"
#include "serial_functions.h"

Serial_BMS::Serial_BMS(QObject *parent)
    : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &Serial_BMS::onReadyRead);
}

// Must run before the request is written, so that leftovers of an earlier attempt cannot become
// the start of the new reply.
void Serial_BMS::resetReceive(RxMode mode)
{
    m_rxMode = mode;
    m_rxCount = 0;
    m_rxComplete = 0;
    m_rxBuf[0] = 0;
    m_rxBuf[1] = 0;
}

void Serial_BMS::writeFrame(int len)
{
    m_port->write(reinterpret_cast<const char *>(m_txBuf), len);
    emit sig_isSend();
    emit sig_printfStr(traceLine(m_txBuf, len, true));
}

bool Serial_BMS::sendOrder_RQ(uint8_t mAddr, uint8_t order, uint16_t startAddr, uint16_t endAddr, uint16_t len,
                              const uint8_t *data, int tries, int timeout, int interval)
{
    if (!m_port->isOpen())
        return false;
    if (len > kMaxRequestData || (len > 0 && data == nullptr))
        return false;

    // Addresses count from 1 for callers and from 0 on the wire.
    m_txBuf[0] = uint8_t(mAddr - 1);
    m_txBuf[1] = order;
    put16be(m_txBuf + 2, startAddr);
    put16be(m_txBuf + 4, endAddr);
    put16be(m_txBuf + 6, len);
    for (int i = 0; i < len; ++i)
        m_txBuf[8 + i] = data[i];
    // The CRC covers the 8 header bytes and the data and goes out low byte first, unlike the
    // header fields: 0x1234 is sent as 34 12.
    const uint16_t crc = dataCheck_Crc16_Modebus(m_txBuf, len + 8);
    m_txBuf[8 + len] = uint8_t(crc);
    m_txBuf[9 + len] = uint8_t(crc >> 8);

    // A timeout of 500 with an interval of 20 gives 25 polls per attempt.
    const int polls = interval > 0 ? timeout / interval : 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        resetReceive(RX_RQ);
        writeFrame(len + 10);
        for (int poll = 0; poll < polls; ++poll) {
            if (g_config.linkState.load() == LINK_ABORT)
                return false;
            delayMs(interval);
            if (m_rxComplete) {
                if (m_rxBuf[0] == m_txBuf[0] && m_rxBuf[1] == m_txBuf[1])
                    return true;
                // onReadyRead() collects nothing more once a frame is complete, so a reply to
                // another order ends this attempt and the next one sends again.
                break;
            }
        }
    }
    return false;
}

// Collects one RqFrame; true once a frame with a good CRC is complete.
bool Serial_BMS::feedRq(uint8_t byte)
{
    // Skips bytes until the address of the last request appears, which is where a reply starts.
    if (m_rxCount == 0 && byte != m_txBuf[0])
        return false;
    m_rxBuf[m_rxCount++] = byte;
    if (m_rxCount < 8)
        return false;

    const uint16_t len = get16be(m_rxBuf + 6);
    const uint16_t limit = m_txBuf[1] == ORDER_MASTER ? kMaxReplyDataMaster : kMaxReplyData;
    // Checked before any data is stored, so a false length cannot make the frame grow past the
    // limit.
    if (len > limit) {
        m_rxCount = 0;
        return false;
    }
    if (m_rxCount < len + 10)
        return false;

    // Reset before the check, so that after a bad CRC the next byte can start a new frame within
    // the same attempt.
    m_rxCount = 0;
    const uint16_t crc = dataCheck_Crc16_Modebus(m_rxBuf, len + 8);
    return m_rxBuf[len + 8] == uint8_t(crc) && m_rxBuf[len + 9] == uint8_t(crc >> 8);
}

void Serial_BMS::onReadyRead()
{
    const QByteArray chunk = m_port->readAll();
    const auto *bytes = reinterpret_cast<const uint8_t *>(chunk.constData());
    emit sig_printfStr(traceLine(bytes, chunk.size(), false));

    for (int i = 0; i < chunk.size() && !m_rxComplete; ++i) {
        bool complete = false;
        if (m_rxMode == RX_RQ)
            complete = feedRq(bytes[i]);
        if (complete) {
            m_rxComplete = 1;
            emit sig_isRead();
        }
    }
}

void Serial_BMS::sendData(QByteArray frame)
{
    if (!m_port->isOpen())
        return;
    // The frame is written as given, so it must already carry its checksum.
    m_rxMode = RX_RQ;
    m_port->write(frame);
    emit sig_isSend();
    emit sig_printfStr(traceLine(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size(), true));
}

void Serial_BMS::setPortSettings(QString portName, QString baud)
{
    m_portName = portName;
    m_baud = baud;
    // An open port is reopened only while the link is idle; otherwise the new values wait for the
    // next opening.
    if (m_port->isOpen() && g_config.linkState.load() == LINK_IDLE) {
        m_port->clear();
        m_port->close();
        openSerial(m_portName, m_baud, m_port);
    }
}

void Serial_BMS::openPort()
{
    if (!m_port->isOpen())
        openSerial(m_portName, m_baud, m_port);
    const bool ok = m_port->isOpen();
    emit sig_portOpened(ok, m_port->portName(), ok ? int(m_port->baudRate()) : baudRateFromText(m_baud));
}

void Serial_BMS::closePort()
{
    if (m_port->isOpen())
        m_port->clear();
    m_port->close();
}
