#ifndef CANBOOTSIMULATOR_H
#define CANBOOTSIMULATOR_H

#include <QByteArray>
#include <QCanBusFrame>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>

class QCanBusDevice;

// A BMS boot loader on a CAN bus (in tests the virtualcan plugin): the running
// application takes the enter-boot frame, the boot loader answers the start
// handshake, takes 128-byte blocks (head, 16 data pieces, end) and the jump
// with its CRC-32 check, each answer on CAN_ID_REPLY with its status in byte 2.
// It lives in the thread that starts it; it answers while that thread
// processes its events.
class CanBootSimulator : public QObject
{
    Q_OBJECT
public:
    enum Status : uint8_t {
        StatusOk = 0,
        StatusBadBlock = 1,  // pieces missing, a wrong checksum or block number
        StatusBadLength = 2, // the jump's length is beyond the image
        StatusBadCrc = 3,    // the image does not have the jump's CRC-32
    };
    static constexpr int kBlockSize = 128;
    static constexpr int kPieces = 16;

    explicit CanBootSimulator(QObject *parent = nullptr);
    ~CanBootSimulator() override;

    // Connects to the bus; false when the plugin or interface cannot be had.
    bool start(const QString &plugin, const QString &interfaceName);
    void stop();

    // An interface of the virtual bus on a loopback port of this process's
    // own, the same for the whole run, so test programs running at the same
    // time do not share a bus.
    static QString virtualInterface(int channel);

    void setInBootLoader(bool on) { m_inBoot = on; }
    bool inBootLoader() const { return m_inBoot; }
    // Enter-boot frames with the right key taken so far.
    int enterRequests() const { return m_enterRequests; }
    QByteArray receivedImage() const { return m_image; }
    QByteArray flashedImage() const { return m_flashed; }
    // After `blocks` more blocks were taken the boot loader falls silent; -1: never.
    void silenceAfterBlocks(int blocks) { m_blocksBeforeSilence = blocks; }
    // The frame `n` frames from now (1: the next) is lost on the bus: the
    // boot loader never sees it.
    void loseFrame(int n) { m_framesBeforeLoss = n; }
    // The next frame received is answered with exactly these frames (none:
    // silence) instead of what the boot loader would answer.
    void injectReplies(const QList<QCanBusFrame> &frames);
    QList<QCanBusFrame> receivedFrames() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // A reply frame of the boot loader: 8 bytes on CAN_ID_REPLY.
    static QCanBusFrame reply(uint8_t byte0, uint8_t byte1, uint8_t status);

signals:
    void frameReceived();

private:
    void onFramesReceived();
    QList<QCanBusFrame> answer(const QCanBusFrame &frame);
    QList<QCanBusFrame> onBlockEnd(const QByteArray &data);
    Status judgeBlock(uint16_t number);
    QList<QCanBusFrame> onJump(const QByteArray &data);

    QCanBusDevice *m_device = nullptr;
    bool m_inBoot = false;
    int m_enterRequests = 0;
    bool m_collecting = false;
    uint16_t m_headNumber = 0;
    uint16_t m_headChecksum = 0;
    uint32_t m_piecesSeen = 0;
    QByteArray m_block;
    int m_nextBlock = 0;
    QByteArray m_image;
    QByteArray m_flashed;
    int m_blocksBeforeSilence = -1;
    int m_framesBeforeLoss = 0;
    // The last block end judged and its answer, given again to the same end.
    QByteArray m_lastEnd;
    QCanBusFrame m_lastAnswer;
    QList<QList<QCanBusFrame>> m_injected;
    QList<QCanBusFrame> m_received;
};

#endif
