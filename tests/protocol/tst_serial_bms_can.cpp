/*
 * Drives the CAN sending calls of Serial_BMS over Qt's virtualcan plugin and checks what a
 * simulated boot loader receives and what the calls return. Init starts the simulator on virtual
 * interface 0 and creates a fresh link for each row; a test then opens the adapter, sends through
 * the link and counts the frames that arrived. The count ends at a marker frame, which needs the
 * adapter still open. Replies can be scripted per received frame, and g_config.linkState, shared
 * with the link, can cut a wait short.
 */
#include <QCanBus>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "core/bytes.h"
#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "platform/canadapter.h"
#include "protocol/canbootframe.h"
#include "protocol/serial_bms.h"
#include "tools/bmssim/canbootsimulator.h"

using ReplyScript = QList<QList<QCanBusFrame>>;
// The outer list has one entry per frame received, the inner list holds the replies to that frame,
// and an empty inner list means silence. The declaration lets the type be a test data column.
Q_DECLARE_METATYPE(ReplyScript)

namespace {

constexpr uint16_t kTimeout = 100;
constexpr uint8_t kTries = 3;
constexpr uint16_t kInterval = 10;
// framesBeforeMarker() stops at this identifier, so a test that sends it as its own frame would
// end the collection early.
constexpr uint32_t kMarkerId = 0x7E;


} // namespace

// The CAN senders of the link on the virtual bus, against the simulated boot loader.
class TestSerialBmsCan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openCanDevice_data();
    void openCanDevice();
    void closeCanDevice();

    void identifiers_data();
    void identifiers();
    void refusedWithoutTouchingTheBus();
    void waitZeroAwaitsNoReply();
    void replyMatching_data();
    void replyMatching();
    void abortEndsTheWait();
    void pollWaitsOneIntervalNotTheTimeout();
    void blocksThroughTheSimulatedBootLoader_data();
    void blocksThroughTheSimulatedBootLoader();

private:
    bool send(uint32_t id, const QByteArray &data, uint8_t wait);
    // Frames the boot loader received since the last call, up to a marker frame
    // sent after them.
    QList<QCanBusFrame> framesBeforeMarker();

    std::unique_ptr<CanBootSimulator> m_sim;
    std::unique_ptr<Serial_BMS> m_link;
};

// Removing the profile file before the reload keeps a profile left on the machine from changing
// the enter key the tests send. A failure here stops the whole run, since nothing works without
// the plugin.
void TestSerialBmsCan::initTestCase()
{
    QVERIFY(QCanBus::instance()->plugins().contains("virtualcan"));
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

// The simulator sits on virtual interface 0, so a link on channel 0 reaches it. Saving the
// settings again for each row undoes the unreachable interface closeCanDevice() stores, and
// resetting g_config undoes a changed link state, channel or rate.
void TestSerialBmsCan::init()
{
    CanBusSettings settings;
    settings.plugin = "virtualcan";
    settings.interfaces[0] = CanBootSimulator::virtualInterface(0);
    settings.interfaces[1] = CanBootSimulator::virtualInterface(1);
    QVERIFY(settings.save());
    g_config.reset();
    g_config.canDevType = 4;
    g_config.canBaudIdx = 7;
    m_sim = std::make_unique<CanBootSimulator>();
    QVERIFY(m_sim->start("virtualcan", CanBootSimulator::virtualInterface(0)));
    m_link = std::make_unique<Serial_BMS>();
}

// The result of the close is ignored because some tests have already closed the adapter or never
// got it open.
void TestSerialBmsCan::cleanup()
{
    m_link->closeCanDevice();
    m_link.reset();
    m_sim.reset();
}

// With wait 0 the call returns without a reply; with wait 1 it succeeds only on a matching one,
// after at most kTries frames.
bool TestSerialBmsCan::send(uint32_t id, const QByteArray &data, uint8_t wait)
{
    return m_link->sendCanData_KYZBootLoadDeal(id, CAN_ID_REPLY, bytesOf(data), uint8_t(data.size()), wait, kTimeout,
                                               kTries, kInterval);
}

// The marker goes straight to the adapter, past the link, with the device type 4 set in init() and
// channel 0. Frames keep their order on the bus, so once the marker is in, whatever was sent
// before it is in too. A failed transmit, or 2000 ms without a frame, also gives an empty list.
QList<QCanBusFrame> TestSerialBmsCan::framesBeforeMarker()
{
    const CanFrame marker = CanFrame::make(kMarkerId, nullptr, 0);
    if (VCI_Transmit(4, 0, 0, &marker, 1) != 1)
        return {};
    QSignalSpy received(m_sim.get(), &CanBootSimulator::frameReceived);
    // The list is looked at before waiting, as the marker may already have arrived; each wait
    // returns on a new frame, which need not be the marker.
    while (m_sim->receivedFrames().isEmpty() || m_sim->receivedFrames().last().frameId() != kMarkerId) {
        if (!received.wait(2000))
            return {};
    }
    QList<QCanBusFrame> frames = m_sim->receivedFrames();
    m_sim->clearReceived();
    frames.removeLast();
    return frames;
}

void TestSerialBmsCan::openCanDevice_data()
{
    QTest::addColumn<int>("devType");
    QTest::addColumn<int>("baudIdx");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("bitRate");  // the bus bit rate set, empty when none is
    QTest::addColumn<bool>("ok");
    QTest::newRow("500 kbit/s") << 4 << 7 << 0 << "500000" << true;
    QTest::newRow("50 kbit/s, channel 1") << 4 << 0 << 1 << "50000" << true;
    QTest::newRow("1000 kbit/s, type Other") << 0 << 10 << 0 << "1000000" << true;
    QTest::newRow("unknown adapter type") << 6 << 7 << 0 << "" << false;
    QTest::newRow("rate index beyond the table") << 4 << 11 << 0 << "" << false;
    QTest::newRow("negative rate index") << 4 << -1 << 0 << "" << false;
    QTest::newRow("no channel 2") << 4 << 7 << 2 << "" << false;
}

void TestSerialBmsCan::openCanDevice()
{
    QFETCH(int, devType);
    QFETCH(int, baudIdx);
    QFETCH(int, channel);
    QFETCH(QString, bitRate);
    QFETCH(bool, ok);
    g_config.canDevType = devType;
    g_config.canBaudIdx = baudIdx;
    g_config.canChannel = channel;
    // An announced message that never comes fails the test, so this checks the bit rate rather
    // than just hiding output. The closing $ keeps an expected 50000 from matching 500000.
    if (!bitRate.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QString("channel %1 bit rate %2$").arg(channel).arg(bitRate)));
    QCOMPARE(m_link->openCanDevice(), ok);
    // After a failure nothing is left open.
    QCOMPARE(m_link->closeCanDevice(), ok);
}

// A close succeeds once per successful open: it returns false before the first open and again when
// repeated.
void TestSerialBmsCan::closeCanDevice()
{
    QVERIFY(!m_link->closeCanDevice());
    QVERIFY(m_link->openCanDevice());
    QVERIFY(m_link->closeCanDevice());
    QVERIFY(!m_link->closeCanDevice());
    // A bus that cannot be reached fails the start, and the adapter is closed again.
    CanBusSettings settings = CanBusSettings::load();
    settings.interfaces[0] = "tcp://127.0.0.1:1/can0";
    QVERIFY(settings.save());
    QVERIFY(!m_link->openCanDevice());
    QVERIFY(!m_link->closeCanDevice());
}

// The first two rows sit on either side of the switch to the extended format, which comes at 0x400
// and not above 0x7FF, the largest 11-bit identifier.
void TestSerialBmsCan::identifiers_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("extended");
    QTest::newRow("0x3FF: standard") << 0x3FFu << QByteArray::fromHex("0102030405060708") << false;
    QTest::newRow("0x400: extended") << 0x400u << QByteArray::fromHex("01") << true;
    QTest::newRow("enter boot loader: extended, 8 bytes") << uint(CAN_ID_ENTER_BOOT)
                                                           << DeviceProfile::current().canEnterBootKey << true;
    QTest::newRow("no data bytes") << 0x10u << QByteArray() << false;
}

void TestSerialBmsCan::identifiers()
{
    QFETCH(uint, id);
    QFETCH(QByteArray, data);
    QFETCH(bool, extended);
    QVERIFY(m_link->openCanDevice());
    QVERIFY(send(id, data, 0));
    const QList<QCanBusFrame> frames = framesBeforeMarker();
    // The size is compared first because a failed compare leaves the function, so frames[0] is not
    // read from an empty list.
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].frameId(), id);
    QCOMPARE(frames[0].hasExtendedFrameFormat(), extended);
    QCOMPARE(frames[0].payload(), data);
}

void TestSerialBmsCan::refusedWithoutTouchingTheBus()
{
    QVERIFY(m_link->openCanDevice());
    const QByteArray nine(9, 1);
    QVERIFY(!m_link->sendCanData_KYZBootLoadDeal(0x100, CAN_ID_REPLY, bytesOf(nine), 9, 0, kTimeout, kTries, kInterval));
    // Only 8 of the nine bytes are passed here, so the interval of 0 is the one reason left to
    // refuse.
    QVERIFY(!m_link->sendCanData_KYZBootLoadDeal(0x100, CAN_ID_REPLY, bytesOf(nine), 8, 0, kTimeout, kTries, 0));
    // This has to come before the close below, since the marker needs an open adapter.
    QCOMPARE(framesBeforeMarker().size(), 0);
    // Without an open adapter nothing is handed over.
    QVERIFY(m_link->closeCanDevice());
    QVERIFY(!send(0x100, QByteArray(8, 0), 0));
}

void TestSerialBmsCan::waitZeroAwaitsNoReply()
{
    QVERIFY(m_link->openCanDevice());
    m_sim->setInBootLoader(true);
    m_sim->injectReplies({});  // silent to the start handshake
    QVERIFY(send(CAN_ID_BLOCK_END, QByteArray(8, 0), 0));
    QCOMPARE(framesBeforeMarker().size(), 1);
}

// The frames column shows how many tries were used: 1 when the first is answered, 2 after one
// unusable answer, 3 when all of kTries fail.
void TestSerialBmsCan::replyMatching_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ReplyScript>("injected");  // per frame received; the rest the boot loader answers
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("frames");
    using Sim = CanBootSimulator;
    const uint end = CAN_ID_BLOCK_END;
    const uint jump = CAN_ID_JUMP_APP;
    const QByteArray handshake(8, 0);
    const QByteArray jumpData = QByteArray::fromHex("0000000000000000");
    // Its content would be a valid answer to the handshake, so the identifier alone makes the link
    // ignore it.
    QCanBusFrame otherId = Sim::reply(0, 0, 0);
    otherId.setFrameId(0x1FFFFFFE);
    QTest::newRow("start handshake answered") << end << handshake << ReplyScript{} << true << 1;
    QTest::newRow("status 1, then answered on the next try")
        << end << handshake << ReplyScript{{Sim::reply(0, 0, 1)}} << true << 2;
    // Both replies belong to one entry and so answer the same frame: block 1 is passed over, block
    // 0 is accepted, and no second frame goes out.
    QTest::newRow("a wrong reply does not end the try")
        << end << handshake << ReplyScript{{Sim::reply(0, 1, 0), Sim::reply(0, 0, 0)}} << true << 1;
    QTest::newRow("another block number every time")
        << end << handshake
        << ReplyScript{{Sim::reply(0, 1, 0)}, {Sim::reply(0, 1, 0)}, {Sim::reply(0, 1, 0)}} << false << 3;
    QTest::newRow("reply on another identifier") << end << handshake << ReplyScript{{otherId}} << true << 2;
    QTest::newRow("jump answered FF FF with status 0")
        << jump << jumpData << ReplyScript{} << true << 1;
    QTest::newRow("jump answered without FF FF")
        << jump << jumpData
        << ReplyScript{{Sim::reply(0, 0, 0)}, {Sim::reply(0, 0, 0)}, {Sim::reply(0, 0, 0)}} << false << 3;
    // The reply bytes 12 34 differ from the AA BB sent, yet the call succeeds.
    QTest::newRow("other identifier: status 0 is enough")
        << 0x1BBB1234u << QByteArray::fromHex("AABB") << ReplyScript{{Sim::reply(0x12, 0x34, 0)}} << true << 1;
    QTest::newRow("other identifier: status 5")
        << 0x1BBB1234u << QByteArray::fromHex("AABB")
        << ReplyScript{{Sim::reply(0, 0, 5)}, {Sim::reply(0, 0, 5)}, {Sim::reply(0, 0, 5)}} << false << 3;
    QTest::newRow("silence") << end << handshake << ReplyScript{{}, {}, {}} << false << 3;
}

void TestSerialBmsCan::replyMatching()
{
    QFETCH(uint, id);
    QFETCH(QByteArray, data);
    QFETCH(ReplyScript, injected);
    QFETCH(bool, ok);
    QFETCH(int, frames);
    QVERIFY(m_link->openCanDevice());
    m_sim->setInBootLoader(true);
    for (const QList<QCanBusFrame> &replies : injected)
        m_sim->injectReplies(replies);
    QCOMPARE(send(id, data, 1), ok);
    QCOMPARE(framesBeforeMarker().size(), frames);
}

void TestSerialBmsCan::abortEndsTheWait()
{
    QVERIFY(m_link->openCanDevice());
    g_config.linkState = LINK_ABORT;
    QVERIFY(!send(CAN_ID_BLOCK_END, QByteArray(8, 0), 1));
    QVERIFY(!send(0x100, QByteArray(8, 0), 0));
    QCOMPARE(framesBeforeMarker().size(), 0);

    // Set while the reply is awaited, it ends the wait after the one frame.
    g_config.linkState = LINK_BUSY;
    // The simulator's receipt of the frame triggers the abort, so it falls inside the wait. Two
    // tries are still left then, and the single frame counted below shows they are dropped.
    connect(m_sim.get(), &CanBootSimulator::frameReceived, this, [] { g_config.linkState = LINK_ABORT; });
    QVERIFY(!send(CAN_ID_BLOCK_END, QByteArray(8, 0), 1));
    g_config.linkState = LINK_BUSY;
    // Without this the marker's own arrival would set the abort state again.
    disconnect(m_sim.get(), nullptr, this, nullptr);
    QCOMPARE(framesBeforeMarker().size(), 1);
}

// A silent boot loader: the try ends after its polls of one interval each. Had
// each poll also let the adapter wait the timeout, a try would last 50 times longer.
void TestSerialBmsCan::pollWaitsOneIntervalNotTheTimeout()
{
    QVERIFY(m_link->openCanDevice());
    // One silent entry is enough because the call below is given a single try.
    m_sim->injectReplies({});
    const QByteArray handshake(8, 0);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!m_link->sendCanData_KYZBootLoadDeal(CAN_ID_BLOCK_END, CAN_ID_REPLY, bytesOf(handshake), 8, 1,
                                                 kCanBootPlan.timeout, 1, kCanBootPlan.interval));
    // Ten timeouts leave room for a slow machine but stay well below the 50-fold duration.
    QVERIFY2(clock.elapsed() < 10 * kCanBootPlan.timeout, qPrintable(QString::number(clock.elapsed())));
}

void TestSerialBmsCan::blocksThroughTheSimulatedBootLoader_data()
{
    QTest::addColumn<int>("crcDelta");
    QTest::addColumn<bool>("jumpAccepted");
    QTest::newRow("image arrived whole") << 0 << true;
    QTest::newRow("CRC-32 does not match") << 1 << false;
}

void TestSerialBmsCan::blocksThroughTheSimulatedBootLoader()
{
    QFETCH(int, crcDelta);
    QFETCH(bool, jumpAccepted);
    QByteArray image;
    // Multiplying by 3 gives 200 different byte values modulo 256, so a swapped or repeated piece
    // changes the image.
    for (int i = 0; i < 200; ++i)
        image.append(char(i * 3 + 1));
    QVERIFY(m_link->openCanDevice());
    QSignalSpy received(m_sim.get(), &CanBootSimulator::frameReceived);
    QVERIFY(send(CAN_ID_ENTER_BOOT, DeviceProfile::current().canEnterBootKey, 0));
    // The enter frame is sent without awaiting a reply, so the test must let it arrive before
    // reading the request count.
    QVERIFY(received.wait(2000));
    QCOMPARE(m_sim->enterRequests(), 1);
    QVERIFY(send(CAN_ID_BLOCK_END, QByteArray(8, 0), 1));  // start handshake

    // For 200 bytes this runs twice: block 0 is full, block 1 has 72 bytes and is filled with 56
    // bytes of FF.
    for (int number = 0; number * 128 < image.size(); ++number) {
        QByteArray block = image.mid(number * 128, 128);
        block.append(QByteArray(128 - block.size(), char(0xFF)));
        QByteArray head(8, 0);
        put16be(reinterpret_cast<uint8_t *>(head.data()), uint16_t(number));
        // The checksum covers the padded 128 bytes, unlike the CRC-32 in the jump frame.
        put16be(reinterpret_cast<uint8_t *>(head.data()) + 2, Check_SUM(bytesOf(block), 128));
        QVERIFY(send(CAN_ID_BLOCK_HEAD, head, 0));
        // Sixteen pieces of 8 bytes make up the block, and the identifier's offset tells the
        // piece's position.
        for (int piece = 0; piece < 16; ++piece)
            QVERIFY(send(CAN_ID_BLOCK_DATA + uint32_t(piece), block.mid(piece * 8, 8), 0));
        // The head and data frames go unanswered, so this reply, matched by block number, is the
        // block's only confirmation.
        QVERIFY(send(CAN_ID_BLOCK_END, head.left(2) + QByteArray(6, 0), 1));
    }
    QByteArray jump(8, 0);
    // CRC and length describe the 200 image bytes without the padding, both big-endian.
    put32be(reinterpret_cast<uint8_t *>(jump.data()), crc32(bytesOf(image), image.size()) + uint32_t(crcDelta));
    put32be(reinterpret_cast<uint8_t *>(jump.data()) + 4, uint32_t(image.size()));
    QCOMPARE(send(CAN_ID_JUMP_APP, jump, 1), jumpAccepted);
    QCOMPARE(m_sim->flashedImage(), jumpAccepted ? image : QByteArray());
    // The received bytes keep the padding, 2 * 128 = 256, whether or not the jump is accepted.
    QCOMPARE(m_sim->receivedImage().size(), 256);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSerialBmsCan)
#include "tst_serial_bms_can.moc"
