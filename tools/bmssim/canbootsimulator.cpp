/*
 * Plays the boot loader's end of a firmware transfer over a CAN bus, driven by the bus device's
 * framesReceived signal. onFramesReceived drains the queue, drops or records each data frame, and
 * sends back either an injected reply list or what answer() returns. answer() sorts frames by id:
 * an enter-boot frame opens the gate, a head starts collecting a block, data pieces fill it, and
 * the end has it judged and appended to the image. A jump then checks the image's length and CRC,
 * keeps a copy and leaves boot mode.
 */
#include "tools/bmssim/canbootsimulator.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "protocol/canbootframe.h"

namespace {

constexpr int kConnectWaitMs = 2000;
// One bit per piece: 16 pieces give 0xFFFF, the value m_piecesSeen must reach for a block to be
// whole.
constexpr uint32_t kAllPieces = (1u << CanBootSimulator::kPieces) - 1;


} // namespace

CanBootSimulator::CanBootSimulator(QObject *parent) : QObject(parent) {}

CanBootSimulator::~CanBootSimulator()
{
    stop();
}

QString CanBootSimulator::virtualInterface(int channel)
{
    // Listening on port 0 lets the system pick a free port. The probe closes when the lambda
    // returns, which frees the port for the bus, and the static keeps the number for later calls.
    static const quint16 port = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    return QStringLiteral("tcp://127.0.0.1:%1/can%2").arg(port).arg(channel);
}

bool CanBootSimulator::start(const QString &plugin, const QString &interfaceName)
{
    // Drops the device of an earlier start, but leaves the transfer state, injected replies and
    // received frames as they were.
    stop();
    m_device = QCanBus::instance()->createDevice(plugin, interfaceName);
    if (!m_device)
        return false;
    connect(m_device, &QCanBusDevice::framesReceived, this, &CanBootSimulator::onFramesReceived);
    // connectDevice() can return true while the device is still connecting, so a local event loop
    // waits up to 2 seconds. Any state change ends the wait, hence the fresh state check
    // afterwards.
    if (m_device->connectDevice() && m_device->state() != QCanBusDevice::ConnectedState) {
        QEventLoop loop;
        QTimer::singleShot(kConnectWaitMs, &loop, &QEventLoop::quit);
        connect(m_device, &QCanBusDevice::stateChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (m_device->state() == QCanBusDevice::ConnectedState)
        return true;
    stop();
    return false;
}

void CanBootSimulator::stop()
{
    if (!m_device)
        return;
    m_device->disconnectDevice();
    delete m_device;
    m_device = nullptr;
}

void CanBootSimulator::injectReplies(const QList<QCanBusFrame> &frames)
{
    m_injected.append(frames);
}

QCanBusFrame CanBootSimulator::reply(uint8_t byte0, uint8_t byte1, uint8_t status)
{
    QByteArray data(8, 0);
    data[0] = char(byte0);
    data[1] = char(byte1);
    data[CanBootFrame::kStatusByte] = char(status);
    QCanBusFrame frame(CAN_ID_REPLY, data);
    frame.setExtendedFrameFormat(true);
    return frame;
}

void CanBootSimulator::onFramesReceived()
{
    // m_device is tested on every round because a receiver of frameReceived may call stop(), which
    // sets it to null.
    while (m_device && m_device->framesAvailable() > 0) {
        const QCanBusFrame frame = m_device->readFrame();
        // Only data frames count towards the loss. With loseFrame(3) two pass and the third is
        // dropped: it is not recorded, uses up no injected reply and emits no signal. The counter
        // then rests at 0, which means no loss.
        if (frame.frameType() != QCanBusFrame::DataFrame || (m_framesBeforeLoss > 0 && --m_framesBeforeLoss == 0))
            continue;
        m_received.append(frame);
        // An injected list bypasses answer(), so the frame it replaces changes no transfer state;
        // a block head met this way starts no block.
        const QList<QCanBusFrame> replies = m_injected.isEmpty() ? answer(frame) : m_injected.takeFirst();
        for (const QCanBusFrame &r : replies)
            m_device->writeFrame(r);
        emit frameReceived();
    }
}

QList<QCanBusFrame> CanBootSimulator::answer(const QCanBusFrame &frame)
{
    const uint32_t id = frame.frameId();
    // Pads with zeros or cuts to exactly 8 bytes, so the fixed offsets read further on are in
    // range for short frames too.
    const QByteArray data = frame.payload().leftJustified(8, 0, true);
    if (id == CAN_ID_ENTER_BOOT) {
        if (data == DeviceProfile::current().canEnterBootKey) {
            ++m_enterRequests;
            m_inBoot = true;
            m_lastEnd.clear();
        }
        return {};
    }
    // Comes after the enter-boot check, so that frame is still handled during silence. The block
    // that brings the counter to 0 is itself still answered.
    if (!m_inBoot || m_blocksBeforeSilence == 0)
        return {};
    if (id == CAN_ID_BLOCK_HEAD) {
        m_collecting = true;
        m_headNumber = get16be(bytesOf(data));
        m_headChecksum = get16be(bytesOf(data) + 2);
        m_piecesSeen = 0;
        m_block = QByteArray(kBlockSize, char(0xFF));
        return {};
    }
    // Pieces may come in any order, as the id gives the place: CAN_ID_BLOCK_DATA + 3 fills bytes
    // 24 to 31 and sets bit 3. A repeated piece overwrites the earlier one.
    if (id >= CAN_ID_BLOCK_DATA && id < CAN_ID_BLOCK_DATA + kPieces && m_collecting) {
        const int piece = int(id - CAN_ID_BLOCK_DATA);
        m_block.replace(piece * 8, 8, data);
        m_piecesSeen |= 1u << piece;
        return {};
    }
    if (id == CAN_ID_BLOCK_END)
        return onBlockEnd(data);
    if (id == CAN_ID_JUMP_APP)
        return onJump(data);
    return {};
}

// The block end closes a block. The same end again, without a block head,
// is the tool asking once more for the answer it did not get: it gets the
// same answer. Any other end without a head is the start handshake (block
// 0's end looks just like it), which begins a new transfer.
QList<QCanBusFrame> CanBootSimulator::onBlockEnd(const QByteArray &data)
{
    if (!m_collecting && data == m_lastEnd)
        return {m_lastAnswer};
    const auto byte0 = uint8_t(data[0]);
    const auto byte1 = uint8_t(data[1]);
    if (!m_collecting) {
        m_image.clear();
        m_nextBlock = 0;
        return {reply(byte0, byte1, StatusOk)};
    }
    // Cleared before the answer is stored, so the same end sent again takes the repeat path above.
    // A rejected block's answer is repeated likewise; a new attempt needs a new head.
    m_collecting = false;
    m_lastEnd = data;
    m_lastAnswer = reply(byte0, byte1, judgeBlock(get16be(bytesOf(data))));
    return {m_lastAnswer};
}

CanBootSimulator::Status CanBootSimulator::judgeBlock(uint16_t number)
{
    const bool whole = m_piecesSeen == kAllPieces && number == m_headNumber
                       && Check_SUM(bytesOf(m_block), kBlockSize) == m_headChecksum;
    // A block sent again because its acknowledgement was lost is taken once.
    if (whole && m_nextBlock > 0 && number == uint16_t(m_nextBlock - 1))
        return StatusOk;
    // Block numbers are 16 bits and wrap: when m_nextBlock is 65536, the block expected carries
    // number 0.
    if (!whole || number != uint16_t(m_nextBlock))
        return StatusBadBlock;
    m_image.append(m_block);
    ++m_nextBlock;
    if (m_blocksBeforeSilence > 0)
        --m_blocksBeforeSilence;
    return StatusOk;
}

QList<QCanBusFrame> CanBootSimulator::onJump(const QByteArray &data)
{
    const uint32_t crc = get32be(bytesOf(data));
    const uint32_t length = get32be(bytesOf(data) + 4);
    uint8_t status = StatusOk;
    // The length is checked first, so the CRC never reads beyond the image.
    if (length > uint32_t(m_image.size()))
        status = StatusBadLength;
    else if (crc32(bytesOf(m_image), int(length)) != crc)
        status = StatusBadCrc;
    if (status == StatusOk) {
        // The image grows in 128-byte blocks, and the jump's length cuts off the tail: 300 bytes
        // sent as 3 blocks make 384, of which 300 are kept. A failed jump leaves boot mode on, so
        // it can be tried again.
        m_flashed = m_image.left(int(length));
        m_inBoot = false;
    }
    return {reply(0xFF, 0xFF, status)};
}
