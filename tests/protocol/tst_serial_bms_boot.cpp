/*
 * Drives the boot-protocol senders of the serial link against a simulated BMS and judges them by
 * their results and by the frames the simulator received. An upgrade runs as a DD-framed
 * enter-boot write, then a BB-framed handshake, numbered blocks and a jump that carries the image
 * size and CRC-32. The tests share g_config, which holds the abort request and the negotiated
 * flag, so init() resets it and builds a new simulator and link for each test and data row. Raw
 * replies and faults are queued in the simulator before the sender is called, since a sender
 * returns only once its result is settled.
 */
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "protocol/bootframe.h"
#include "protocol/ddframe.h"
#include "protocol/serial_bms.h"
#include "protocol/serial_functions.h"
#include "tools/bmssim/bmssimulator.h"

namespace {

// Short waits keep the silent cases quick; the plans are arguments.
constexpr uint16_t kTimeout = 300;
// Several expected frame counts are written as a literal 3, and writeIgnoresAbort() needs a third
// try after two silent ones, so a change here has to be carried into those places.
constexpr uint8_t kTries = 3;
// Must stay above 0: refusals() expects the senders to refuse an interval of 0.
// headGivesUpOnAbort() also uses half of it, 5, to place its abort inside the first wait.
constexpr uint16_t kInterval = 10;


// Builds the data of the enter-boot write. The callers pass a data length of 2, so the profile's
// enterBootCode has to be a single byte, followed here by the rate code. The code is read from the
// current profile at the call, so a test that changes the profile must reload it first.
QByteArray enterBootData(uint8_t rateCode)
{
    return DeviceProfile::current().enterBootCode + QByteArray(1, char(rateCode));
}

// Builds the payload of a block frame: the block number with its high byte first, then size bytes
// of fill. For number 1 and size 128 that is 00 01 and 128 data bytes, 130 in all. With size 0
// only the number is left, which wholeUpgradeChecksTheImage() uses as a prefix.
QByteArray blockData(uint16_t number, int size, char fill)
{
    QByteArray data(2, 0);
    data[0] = char(number >> 8);
    data[1] = char(number);
    return data + QByteArray(size, fill);
}

} // namespace

// The boot-protocol senders of the serial link against the simulated BMS.
class TestSerialBmsBoot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void negotiation();
    void writeReplies_data();
    void writeReplies();
    void writeIgnoresAbort();
    void legacyFirmwareEntersSilently();
    void refusals();

    void headReplies_data();
    void headReplies();
    void headGivesUpOnAbort();
    void profileValuesReachTheWire();
    void bootLoaderAnswersOnlyAtItsRate();

    void blockFrames_data();
    void blockFrames();
    void blockWithAnotherNumberIsSentAgain();
    void staleAcknowledgementPassedOver();

    void jumpResults_data();
    void jumpResults();
    void echoedFramesAreNotReplies_data();
    void echoedFramesAreNotReplies();
    void wholeUpgradeChecksTheImage_data();
    void wholeUpgradeChecksTheImage();

private:
    // What really reached the simulator since its start or the last clearReceived(), repeated
    // tries included.
    QList<QByteArray> sentFrames() const { return m_sim->receivedFrames(); }

    // The link has the simulator's port open, so the simulator must outlive it. Declared in this
    // order, the link is also destroyed first if cleanup() did not run.
    std::unique_ptr<BmsSimulator> m_sim;
    std::unique_ptr<Serial_BMS> m_link;
};

void TestSerialBmsBoot::initTestCase()
{
    // A profile file left by an earlier run would change the codes on the wire, and the literal
    // frames expected below hold only for the defaults.
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

// Runs before each test and each data row. If a QVERIFY fails here, Qt Test skips the test
// function, so the tests can rely on an open port at 9600 baud.
void TestSerialBmsBoot::init()
{
    g_config.reset();
    m_sim = std::make_unique<BmsSimulator>();
    m_sim->addUnit(1);
    QVERIFY(m_sim->start());
    m_link = std::make_unique<Serial_BMS>();
    QVERIFY(openSerial(m_sim->portName(), "9600", m_link->port()));
}

void TestSerialBmsBoot::cleanup()
{
    // The link goes before the simulator whose port it uses.
    m_link.reset();
    m_sim.reset();
    // A test that wrote a profile of its own leaves the defaults behind, also when it failed.
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestSerialBmsBoot::negotiation()
{
    QSignalSpy sent(m_link.get(), &Serial_BMS::sig_isSend);
    QSignalSpy read(m_link.get(), &Serial_BMS::sig_isRead);
    QSignalSpy trace(m_link.get(), &Serial_BMS::sig_printfStr);
    // The simulator will answer with rate index 6 and block size 16, that is 16 * 32 = 512 bytes.
    m_sim->setBootNegotiation(true, 6, 16);
    const QByteArray data = enterBootData(3);
    QVERIFY(m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));

    // The ten bytes are DD, address, 5A, register, length, two data bytes, two sum bytes and the
    // end byte. The literal prefix checked below pins the header without relying on
    // DdFrame::build().
    uint8_t expected[DdFrame::kMaxLength];
    const int len = DdFrame::build(expected, 0x00, DD_WRITE, 2, 2, bytesOf(data));
    QCOMPARE(len, 10);
    QCOMPARE(sentFrames(), QList<QByteArray>{QByteArray(reinterpret_cast<char *>(expected), len)});
    QCOMPARE(sentFrames().first().left(5), QByteArray::fromHex("DD005A0202"));
    // The reply's data: the rate index and the block size in 32-byte units.
    QCOMPARE(int(m_link->rxBuffer()[5]), 6);
    QCOMPARE(int(m_link->rxBuffer()[6]), 16);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(read.count(), 1);
    QVERIFY(trace.count() >= 2);
    QVERIFY(trace.first().first().toString().contains("DD 00 5A 02 02 "));
    QVERIFY(m_sim->inBootLoader());
}

// Each queued reply answers one received frame, so the frames column equals the tries used. A
// reply reads DD, address, register, status, length, sum, 77. The sum is 0x10000 minus the bytes
// it covers, high byte first: register 2 with status 0 gives FFFE, with status 1 FFFD.
void TestSerialBmsBoot::writeReplies_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("frames");
    const QByteArray accepted = QByteArray::fromHex("DD00020000FFFE77");
    const QByteArray status1 = QByteArray::fromHex("DD00020100FFFD77");
    QTest::newRow("accepted") << QList<QByteArray>{accepted} << true << 1;
    QTest::newRow("status 1 three times") << QList<QByteArray>{status1, status1, status1} << false << 3;
    QTest::newRow("status 1, then accepted") << QList<QByteArray>{status1, accepted} << true << 2;
    // The frame is well formed, 0x10000 - 3 = FFFD, but it names register 3 while register 2 was
    // written, so it does not count as the answer and a second try follows.
    QTest::newRow("another register echoed") << QList<QByteArray>{QByteArray::fromHex("DD00030000FFFD77"), accepted}
                                             << true << 2;
    QTest::newRow("sum low byte first is discarded") << QList<QByteArray>{QByteArray::fromHex("DD00020000FEFF77"), accepted}
                                                     << true << 2;
    QTest::newRow("noise before the start byte") << QList<QByteArray>{QByteArray::fromHex("0011") + accepted} << true << 1;
    // Both replies arrive for the first request. The refusal in front ends that try although an
    // acceptance follows it, so only the second request succeeds.
    QTest::newRow("two replies: the first decides")
        << QList<QByteArray>{status1 + accepted, accepted} << true << 2;
    // Length 0 puts the end byte right after the sum, where this reply has 78 instead of 77.
    QTest::newRow("one byte past the length is discarded")
        << QList<QByteArray>{QByteArray::fromHex("DD00020000FFFE7877"), accepted} << true << 2;
}

void TestSerialBmsBoot::writeReplies()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, ok);
    QFETCH(int, frames);
    for (const QByteArray &reply : replies)
        m_sim->injectRawReply(reply);
    const QByteArray data = enterBootData(3);
    QCOMPARE(m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00), ok);
    QCOMPARE(m_sim->receivedCount(), frames);
}

// Unlike the handshake and the jump, the enter-boot write goes on trying while linkState is
// LINK_ABORT: two silent tries are followed by a third that is answered.
void TestSerialBmsBoot::writeIgnoresAbort()
{
    g_config.linkState = LINK_ABORT;
    const QByteArray data = enterBootData(3);
    m_sim->injectFault(BmsSimulator::Fault::Silence, 2);
    QVERIFY(m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));
    QCOMPARE(m_sim->receivedCount(), 3);
}

// A false result from the enter-boot write does not prove that the unit stayed in its application.
// Here all three tries go unanswered, yet the unit has entered its boot loader, and only the
// handshake that follows shows it.
void TestSerialBmsBoot::legacyFirmwareEntersSilently()
{
    m_sim->setBootNegotiation(false);
    const QByteArray data = enterBootData(3);
    QVERIFY(!m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));
    QCOMPARE(m_sim->receivedCount(), 3);
    QVERIFY(m_sim->inBootLoader());
    QVERIFY(m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
}

void TestSerialBmsBoot::refusals()
{
    const QByteArray data = enterBootData(3);
    const QByteArray block = blockData(0, 128, 1);
    // With an interval of 0 the senders refuse before anything is sent. The jump reports this as
    // -1, because 0 and above are status bytes from the unit.
    QVERIFY(!m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, 0, 0x00));
    QVERIFY(!m_link->Send_Upgrade_Head(kTimeout, kTries, 0));
    QVERIFY(!m_link->Send_Upgrade_Block(BOOT_BLOCK, 130, bytesOf(block), kTimeout, kTries, 0));
    QCOMPARE(m_link->Send_Upgrade_JumpApp_KT402(10, 0, kTimeout, kTries, 0), -1);
    // A block without room for its number, and blocks beyond the 2000-byte buffer.
    QVERIFY(!m_link->Send_Upgrade_Block(BOOT_BLOCK, 1, bytesOf(block), kTimeout, kTries, kInterval));
    // Makes the count argument mean units of 32 bytes. 63 units are 2016 bytes, and with the 2
    // number bytes and 6 framing bytes the frame would need 2024, more than the buffer holds; 62
    // units need 1992 and fit.
    g_config.f_bootNegotiated = 1;
    const QByteArray big = blockData(0, 63 * 32, 1);
    QVERIFY(!m_link->Send_Upgrade_Block(BOOT_BLOCK, 63, bytesOf(big), kTimeout, kTries, kInterval));
    QCOMPARE(m_sim->receivedCount(), 0);

    // With the port closed the refusal must also come before sig_isSend, which tells listeners
    // that a frame went out.
    m_link->port()->close();
    QSignalSpy sent(m_link.get(), &Serial_BMS::sig_isSend);
    QVERIFY(!m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));
    QVERIFY(!m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
    QVERIFY(!m_link->Send_Upgrade_Block(BOOT_BLOCK, 4, bytesOf(block), kTimeout, kTries, kInterval));
    QCOMPARE(m_link->Send_Upgrade_JumpApp_KT402(10, 0, kTimeout, kTries, kInterval), -1);
    QCOMPARE(sent.count(), 0);
}

// The param column depends on the fault: the chunk size for SplitChunks, the extra byte's value
// for NoiseByte, and 0 where it plays no part. Each fault hits one reply only, so a reply that is
// lost or damaged costs exactly one more try.
void TestSerialBmsBoot::headReplies_data()
{
    QTest::addColumn<int>("fault");  // -1: none
    QTest::addColumn<int>("param");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("frames");
    using F = BmsSimulator::Fault;
    QTest::newRow("answered") << -1 << 0 << true << 1;
    QTest::newRow("silent once") << int(F::Silence) << 0 << true << 2;
    QTest::newRow("bad CRC once") << int(F::BadCrc) << 0 << true << 2;
    QTest::newRow("reply in 2-byte chunks") << int(F::SplitChunks) << 2 << true << 1;
    QTest::newRow("two replies in one chunk") << int(F::TwoReplies) << 0 << true << 1;
    QTest::newRow("stray byte") << int(F::NoiseByte) << 0x11 << true << 1;
    // A stray start byte opens a false frame whose length swallows the reply:
    // the reply is found inside it.
    QTest::newRow("stray start byte") << int(F::NoiseByte) << 0xBB << true << 1;
}

void TestSerialBmsBoot::headReplies()
{
    QFETCH(int, fault);
    QFETCH(int, param);
    QFETCH(bool, ok);
    QFETCH(int, frames);
    // Outside its boot loader the unit would not answer the handshake, and the rows would measure
    // that silence instead of the fault.
    m_sim->enterBootLoader();
    if (fault >= 0)
        m_sim->injectFault(BmsSimulator::Fault(fault), 1, param);
    QCOMPARE(m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval), ok);
    QCOMPARE(m_sim->receivedCount(), frames);
    // BB, command 3A, length 1, the handshake byte 55, the CRC with its high byte first, and CC.
    QCOMPARE(m_sim->receivedFrames().first(), QByteArray::fromHex("BB3A01556290CC"));
}

void TestSerialBmsBoot::headGivesUpOnAbort()
{
    // Not in its boot loader, the unit stays silent.
    QVERIFY(!m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
    QCOMPARE(m_sim->receivedCount(), 3);

    // Given up during the first wait: no try follows.
    m_sim->clearReceived();
    // The timer can fire only because the sender lets events run while it waits. At 5 it falls
    // inside the first wait of 10, after the first frame was handed to the port.
    QTimer::singleShot(kInterval / 2, [] { g_config.linkState = LINK_ABORT; });
    QVERIFY(!m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
    // The sender may return before the frame has crossed the line, so the count is polled rather
    // than compared once.
    QTRY_COMPARE(m_sim->receivedCount(), 1);

    // Given up before it began: nothing goes out.
    m_sim->clearReceived();
    // linkState still holds the LINK_ABORT set by the timer above. The wait afterwards gives a
    // frame sent by mistake time to show up in the count.
    QVERIFY(!m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
    QTest::qWait(kInterval);
    QCOMPARE(m_sim->receivedCount(), 0);
}

void TestSerialBmsBoot::profileValuesReachTheWire()
{
    QFile file(DeviceProfile::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"writeTag": "A5 5A C3", "enterBootCode": "C7", "bootHandshake": "66",)"
               R"( "jumpGuard": "12 34", "canEnterBootKey": "01 02 03 04 05 06 07 08"})");
    // Closing flushes the text to disk, which has to happen before reload() reads it.
    file.close();
    DeviceProfile::reload();

    // Built after the reload, so it carries C7 instead of the default code.
    const QByteArray data = enterBootData(3);
    QVERIFY(m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));
    QVERIFY(m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
    // Stands for an empty image: size 0 and the CRC-32 of no bytes. The boot loader received no
    // blocks, so the two agree and the status is 0.
    QCOMPARE(m_link->Send_Upgrade_JumpApp_KT402(0, crc32(nullptr, 0), kTimeout, kTries, kInterval), 0);
    const QList<QByteArray> frames = sentFrames();
    QCOMPARE(frames.size(), 3);
    QCOMPARE(uint8_t(frames[0][5]), uint8_t(0xC7));
    QCOMPARE(uint8_t(frames[1][3]), uint8_t(0x66));
    // The guard bytes lead the jump's data, right after BB, command and length. With the default
    // profile the same place holds A5 5A, as jumpResults() shows.
    QCOMPARE(frames[2].mid(3, 2), QByteArray::fromHex("1234"));
}

void TestSerialBmsBoot::bootLoaderAnswersOnlyAtItsRate()
{
    m_sim->enterBootLoader();
    m_sim->setBootLineRate(115200);
    // One try is enough, since repeating at the wrong rate would change nothing. The port must
    // then be closed and opened again at 115200 before the same handshake is answered.
    QVERIFY(!m_link->Send_Upgrade_Head(kTimeout, 1, kInterval));
    m_link->port()->close();
    QVERIFY(openSerial(m_sim->portName(), "115200", m_link->port()));
    QVERIFY(m_link->Send_Upgrade_Head(kTimeout, 1, kInterval));
}

// The count byte n has two meanings. In legacy mode it is the payload in bytes, number included:
// 128 + 2 = 130. Once negotiated it counts 32-byte units of data without the number: 4 * 32 = 128
// and 62 * 32 = 1984.
void TestSerialBmsBoot::blockFrames_data()
{
    QTest::addColumn<bool>("negotiated");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("blockSize");
    QTest::newRow("legacy: n counts the bytes") << false << 130 << 128;
    QTest::newRow("negotiated: 4 units of 32") << true << 4 << 128;
    QTest::newRow("negotiated: 62 units, the largest") << true << 62 << 1984;
}

void TestSerialBmsBoot::blockFrames()
{
    QFETCH(bool, negotiated);
    QFETCH(int, n);
    QFETCH(int, blockSize);
    if (negotiated) {
        const QByteArray data = enterBootData(3);
        QVERIFY(m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));
    } else {
        m_sim->enterBootLoader();
    }
    // The flag decides how Send_Upgrade_Block() reads n, so it must be set before the blocks and
    // agree with the values of the row.
    g_config.f_bootNegotiated = negotiated ? 1 : 0;
    QVERIFY(m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
    // Drops the enter-boot and handshake frames, so that the list below holds the two blocks
    // alone.
    m_sim->clearReceived();

    const QByteArray block0 = blockData(0, blockSize, 0x11);
    const QByteArray block1 = blockData(1, blockSize, 0x22);
    // The largest block takes 2.1 s on the line at 9600 baud, before it can
    // be answered.
    const uint16_t timeout = 3000;
    QVERIFY(m_link->Send_Upgrade_Block(BOOT_BLOCK, uint8_t(n), bytesOf(block0), timeout, kTries, kInterval));
    QVERIFY(m_link->Send_Upgrade_Block(BOOT_BLOCK, uint8_t(n), bytesOf(block1), timeout, kTries, kInterval));

    const QList<QByteArray> frames = sentFrames();
    QCOMPARE(frames.size(), 2);
    // The 6 extra bytes are BB, command and n in front, and two CRC bytes and CC behind. A block
    // of 128 makes a frame of 136 bytes.
    QCOMPARE(frames[0].size(), blockSize + 2 + 6);
    QCOMPARE(frames[0].left(5), QByteArray::fromHex("BB30") + QByteArray(1, char(n)) + QByteArray::fromHex("0000"));
    QCOMPARE(frames[0].mid(3, blockSize + 2), block0);
    // The CRC leaves out BB and covers command, n, number and data, which is blockSize + 4 bytes
    // from index 1. For 128 that is index 1 to 132, so its high byte sits at 133.
    const uint16_t crc = dataCheck_Crc16_Modebus(bytesOf(frames[0]) + 1, blockSize + 4);
    QCOMPARE(uint8_t(frames[0][blockSize + 5]), uint8_t(crc >> 8));
    // The simulator joins the blocks without their 2 number bytes.
    QCOMPARE(m_sim->bootImage(), block0.mid(2) + block1.mid(2));
}

void TestSerialBmsBoot::blockWithAnotherNumberIsSentAgain()
{
    m_sim->enterBootLoader();
    // Status 0 but block 5 echoed: not this block's acknowledgement.
    m_sim->injectRawReply(QByteArray::fromHex("BB3A03000005423CCC"));
    const QByteArray block = blockData(0, 128, 0x33);
    QVERIFY(m_link->Send_Upgrade_Block(BOOT_BLOCK, 130, bytesOf(block), kTimeout, kTries, kInterval));
    QCOMPARE(m_sim->receivedCount(), 2);
    // The block went out twice, yet the image holds it once.
    QCOMPARE(m_sim->bootImage(), block.mid(2));

    // Status not 0 with the right number: no acknowledgement either.
    m_sim->clearReceived();
    m_sim->injectRawReply(QByteArray::fromHex("BB3A03020001419CCC"));
    const QByteArray next = blockData(1, 128, 0x44);
    QVERIFY(m_link->Send_Upgrade_Block(BOOT_BLOCK, 130, bytesOf(next), kTimeout, kTries, kInterval));
    QCOMPARE(m_sim->receivedCount(), 2);
}

// The late acknowledgement of block 0 ahead of block 1's own: passed over
// within the try, so block 1 goes out once.
void TestSerialBmsBoot::staleAcknowledgementPassedOver()
{
    m_sim->enterBootLoader();
    // Builds an acknowledgement as the boot loader sends it: status 0, then the block number with
    // its high byte first.
    const auto acknowledgement = [](uint16_t number) {
        uint8_t data[3] = {0, uint8_t(number >> 8), uint8_t(number)};
        uint8_t frame[BootFrame::kMaxLength];
        const int len = BootFrame::build(frame, BOOT_HEAD, 3, data, 3);
        return QByteArray(reinterpret_cast<const char *>(frame), len);
    };
    QVERIFY(m_link->Send_Upgrade_Block(BOOT_BLOCK, 130, bytesOf(blockData(0, 128, 0x33)), kTimeout, kTries,
                                       kInterval));
    m_sim->clearReceived();
    m_sim->injectRawReply(acknowledgement(0) + acknowledgement(1));
    QVERIFY(m_link->Send_Upgrade_Block(BOOT_BLOCK, 130, bytesOf(blockData(1, 128, 0x44)), kTimeout, kTries,
                                       kInterval));
    QCOMPARE(m_sim->receivedCount(), 1);
}

// The jump returns the unit's status byte as 0 to 255, -1 when no try was answered and -2 when
// given up. Status FF must therefore come back as 255 and not be sign-extended to -1, which would
// read as silence.
void TestSerialBmsBoot::jumpResults_data()
{
    QTest::addColumn<QByteArray>("reply");  // empty: silence
    QTest::addColumn<bool>("abort");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("frames");
    QTest::newRow("status 0") << QByteArray::fromHex("BB3A01005D50CC") << false << 0 << 1;
    QTest::newRow("status FF") << QByteArray::fromHex("BB3A01FF1D10CC") << false << 255 << 1;
    QTest::newRow("status 3") << QByteArray::fromHex("BB3A01035C10CC") << false << 3 << 1;
    QTest::newRow("no reply") << QByteArray() << false << -1 << 3;
    QTest::newRow("given up") << QByteArray() << true << -2 << 1;
}

void TestSerialBmsBoot::jumpResults()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, abort);
    QFETCH(int, result);
    QFETCH(int, frames);
    // An empty reply leaves the unit outside its boot loader, and that is what makes it silent.
    if (!reply.isEmpty()) {
        m_sim->enterBootLoader();
        m_sim->injectRawReply(reply);
    }
    // Given up as soon as the frame went out.
    const QMetaObject::Connection cut =
        abort ? connect(m_link.get(), &Serial_BMS::sig_isSend, [] { g_config.linkState = LINK_ABORT; })
              : QMetaObject::Connection();
    QCOMPARE(m_link->Send_Upgrade_JumpApp_KT402(0x1234, 0xCBF43926, kTimeout, kTries, kInterval), result);
    // For rows without an abort this is an empty connection, and disconnecting it does nothing.
    disconnect(cut);
    QTRY_COMPARE(m_sim->receivedCount(), frames);
    // Length 0A counts 2 guard bytes, the image size 00001234 and the CRC CBF43926, both with the
    // high byte first. It is the same on the first try in all rows.
    QCOMPARE(m_sim->receivedFrames().first(), QByteArray::fromHex("BB3B0AA55A00001234CBF439269A2ACC"));
}

void TestSerialBmsBoot::echoedFramesAreNotReplies_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("bootLoader");  // the unit is in its boot loader
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("lostBytes");  // of the copy, from its start
    // Handshake and boot loader reply share command 3A, so the returned copy has the form of a
    // valid answer with 55 as its status. Taking it for one would report success with no boot
    // loader there.
    QTest::newRow("handshake, no boot loader") << "head" << false << false << 3 << 0;
    QTest::newRow("handshake answered") << "head" << true << true << 1 << 0;
    QTest::newRow("enter-boot request") << "write" << false << true << 1 << 0;
    // Read by the reply rule, the copy's data would open false frames.
    QTest::newRow("negotiated block of start bytes") << "block" << true << true << 1 << 0;
    QTest::newRow("jump") << "jump" << true << true << 1 << 0;
    // A copy without its start byte is no copy: its bytes open false frames,
    // and the answer behind them is found all the same.
    QTest::newRow("handshake, copy without its first byte") << "head" << true << true << 1 << 1;
    QTest::newRow("enter-boot request, copy without its first byte") << "write" << false << true << 1 << 1;
    QTest::newRow("block of start bytes, copy without its first byte") << "block" << true << true << 1 << 1;
    QTest::newRow("jump, copy without its first byte") << "jump" << true << true << 1 << 1;
}

// On a line that hands every frame back, the copy is skipped and the unit's
// answer taken on the first try; with no answer every try is used.
void TestSerialBmsBoot::echoedFramesAreNotReplies()
{
    QFETCH(QString, frame);
    QFETCH(bool, bootLoader);
    QFETCH(bool, ok);
    QFETCH(int, frames);
    QFETCH(int, lostBytes);
    const QByteArray data = enterBootData(3);
    if (bootLoader) {
        QVERIFY(m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));
        g_config.f_bootNegotiated = 1;
        QVERIFY(m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
        m_sim->clearReceived();
    }
    // Switched on only after the unit was brought into its boot loader, so the preparation runs on
    // a clean line and the count covers just the frame under test.
    m_sim->setLineEcho(true, lostBytes);
    const QByteArray block = blockData(0, 128, char(0xBB));
    bool result = false;
    if (frame == "head")
        result = m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval);
    else if (frame == "write")
        result = m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00);
    else if (frame == "block")
        result = m_link->Send_Upgrade_Block(BOOT_BLOCK, 4, bytesOf(block), kTimeout, kTries, kInterval);
    else
        result = m_link->Send_Upgrade_JumpApp_KT402(0, crc32(nullptr, 0), kTimeout, kTries, kInterval) == 0;
    QCOMPARE(result, ok);
    QCOMPARE(m_sim->receivedCount(), frames);
}

void TestSerialBmsBoot::wholeUpgradeChecksTheImage_data()
{
    QTest::addColumn<int>("crcDelta");
    QTest::addColumn<int>("status");
    QTest::newRow("image arrived whole") << 0 << 0;
    QTest::newRow("CRC-32 does not match") << 1 << 3;
}

void TestSerialBmsBoot::wholeUpgradeChecksTheImage()
{
    QFETCH(int, crcDelta);
    QFETCH(int, status);
    // 200 bytes fill block 0 and part of block 1, which covers a short last block.
    QByteArray image;
    for (int i = 0; i < 200; ++i)
        image.append(char(i * 7));
    const QByteArray data = enterBootData(3);
    QVERIFY(m_link->Write_nByte(2, 2, bytesOf(data), kTimeout, kTries, kInterval, 0x00));
    g_config.f_bootNegotiated = 1;
    QVERIFY(m_link->Send_Upgrade_Head(kTimeout, kTries, kInterval));
    for (int number = 0; number * 128 < image.size(); ++number) {
        QByteArray block = blockData(uint16_t(number), 0, 0) + image.mid(number * 128, 128);
        // Block 1 holds 2 number bytes and the last 72 image bytes, so 56 bytes of FF bring it to
        // 130. The 4 units announced in the frame need the full 128 data bytes.
        block.append(QByteArray(130 - block.size(), char(0xFF)));
        QVERIFY(m_link->Send_Upgrade_Block(BOOT_BLOCK, 4, bytesOf(block), kTimeout, kTries, kInterval));
    }
    // Size and CRC describe the 200 image bytes without the padding, so the boot loader can cut
    // the 256 received bytes back to the real image. A delta of 1 spoils the match: the jump
    // returns 3 and nothing is flashed.
    const uint32_t crc = crc32(bytesOf(image), image.size()) + uint32_t(crcDelta);
    QCOMPARE(m_link->Send_Upgrade_JumpApp_KT402(uint32_t(image.size()), crc, kTimeout, kTries, kInterval), status);
    QCOMPARE(m_sim->flashedImage(), status == 0 ? image : QByteArray());
}

// Runs the tests under a QCoreApplication, which needs no display. The moc output has to be
// included here because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSerialBmsBoot)
#include "tst_serial_bms_boot.moc"
