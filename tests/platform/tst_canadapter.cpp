/*
 * Drives the VCI_ calls against Qt's virtual CAN bus and judges them by their return values and by
 * the frames a second node on the same interface sends or sees. That peer connects once and serves
 * the whole run, while the saved bus settings, the peer's input queue and the adapter are put back
 * around each test. Frames move only after open, init and start, in that order, so the tests go
 * through one helper for these three steps. Tests in which the peer speaks first also exchange a
 * frame beforehand, to know that the bus has taken the new node.
 */
#include <QCanBus>
#include <QCanBusDevice>
#include <QtTest>
#include <cstring>
#include <memory>

#include "platform/canadapter.h"
#include "protocol/canbootframe.h"
#include "tools/bmssim/canbootsimulator.h"

// Lets a whole frame be a column of the transmit table, since QTest stores its columns by meta
// type.
Q_DECLARE_METATYPE(CanFrame)

namespace {

// Must stay different from 3, which openAndClose uses as the second adapter type.
constexpr uint32_t kType = 4;

// Sets the bit timing alone; the remaining fields keep the defaults of CanInitConfig, which
// VCI_InitCAN has to accept for most tests here to work.
CanInitConfig configAt(uint8_t timing0, uint8_t timing1)
{
    CanInitConfig config;
    config.timing0 = timing0;
    config.timing1 = timing1;
    return config;
}

// Checks nothing, so that frames VCI_Transmit must refuse can be built. The length is independent
// of the data given: len 9 with 8 bytes is possible, and so is len 0 with one byte.
CanFrame rawFrame(uint32_t id, int ext, int remote, int len, const QByteArray &data)
{
    CanFrame frame;
    frame.id = id;
    frame.extendedFlag = uint8_t(ext);
    frame.remoteFlag = uint8_t(remote);
    frame.dataLen = uint8_t(len);
    // Copies by the size of the data, not by len, and stops at the 8 bytes a frame holds; a length
    // of 9 therefore never writes past the array.
    std::memcpy(frame.data, data.constData(), size_t(qMin(data.size(), 8)));
    return frame;
}

// Has to run before VCI_OpenDevice, whose result depends on the saved plugin.
void useSettings(const QString &plugin, const QString &channel0)
{
    CanBusSettings settings;
    settings.plugin = plugin;
    settings.interfaces[0] = channel0;
    // Channel 1 keeps a working interface whatever channel 0 is given; the accepted row of
    // initRefusals starts it.
    settings.interfaces[1] = CanBootSimulator::virtualInterface(1);
    QVERIFY(settings.save());
}

} // namespace

// The adapter layer on the virtual bus, with a plain bus device as the other node.
class TestCanAdapter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openAndClose();
    void callsNeedAnOpenAdapter();
    void initRefusals_data();
    void initRefusals();
    void startFailures_data();
    void startFailures();
    void transmit_data();
    void transmit();
    void transmitStopsAtTheFirstBadFrame();
    void receive();
    void receiveWaits();
    void clearBufferDropsReceivedFrames();
    void reinitialisingStopsTheChannel();

private:
    bool startChannel0();
    bool startChannel0AndSync();
    QCanBusFrame takePeerFrame();

    // Sits on channel 0's interface only, so nothing sent on channel 1 is looked at.
    std::unique_ptr<QCanBusDevice> m_peer;
};

void TestCanAdapter::initTestCase()
{
    QVERIFY(QCanBus::instance()->plugins().contains("virtualcan"));
    m_peer.reset(QCanBus::instance()->createDevice("virtualcan", CanBootSimulator::virtualInterface(0)));
    QVERIFY(m_peer);
    QVERIFY(m_peer->connectDevice());
    // The connection is made asynchronously, so the event loop has to run until the state changes.
    QTRY_COMPARE(m_peer->state(), QCanBusDevice::ConnectedState);
}

void TestCanAdapter::init()
{
    useSettings("virtualcan", CanBootSimulator::virtualInterface(0));
    // A frame left from an earlier test would otherwise be the first one takePeerFrame returns.
    m_peer->clear(QCanBusDevice::Input);
}

void TestCanAdapter::cleanup()
{
    // The result is ignored: a test may have closed the adapter itself, and a second close returns
    // 0.
    VCI_CloseDevice(kType, 0);
}

// Stops at the first step that fails and leaves the adapter open for cleanup to close. It may also
// be called with the adapter already open, as opening the same one again succeeds.
bool TestCanAdapter::startChannel0()
{
    const CanInitConfig config = configAt(0x00, 0x1C);
    return VCI_OpenDevice(kType, 0, 0) != 0 && VCI_InitCAN(kType, 0, 0, &config) == 1
           && VCI_StartCAN(kType, 0, 0) != 0;
}

// The virtual bus forwards frames to a new node only once its server has
// taken the connection; a frame from the node to the peer proves that.
bool TestCanAdapter::startChannel0AndSync()
{
    // The peer takes this frame off its queue again, so the test that follows does not meet it.
    const CanFrame hello = CanFrame::make(0x7E, nullptr, 0);
    return startChannel0() && VCI_Transmit(kType, 0, 0, &hello, 1) == 1 && takePeerFrame().frameId() == 0x7E;
}

// Looks at the queue before waiting: a frame that has already arrived gives no further signal, and
// the wait would run its full 2 seconds. On timeout the invalid frame has identifier 0, which
// matches none of the identifiers expected here.
QCanBusFrame TestCanAdapter::takePeerFrame()
{
    if (m_peer->framesAvailable() == 0) {
        QSignalSpy received(m_peer.get(), &QCanBusDevice::framesReceived);
        if (!received.wait(2000))
            return QCanBusFrame(QCanBusFrame::InvalidFrame);
    }
    return m_peer->readFrame();
}

void TestCanAdapter::openAndClose()
{
    QCOMPARE(VCI_OpenDevice(kCanDeviceTypes, 0, 0), 0u);  // no such adapter type
    QCOMPARE(VCI_OpenDevice(kType, 1, 0), 0u);           // only device index 0
    QVERIFY(VCI_OpenDevice(kType, 0, 0) != 0);
    QVERIFY(VCI_OpenDevice(kType, 0, 0) != 0);           // already open
    QCOMPARE(VCI_OpenDevice(3, 0, 0), 0u);               // one adapter at a time
    QCOMPARE(VCI_CloseDevice(3, 0), 0u);
    // One close is enough after two successful opens: opens are not counted, as the next line
    // shows.
    QVERIFY(VCI_CloseDevice(kType, 0) != 0);
    QCOMPARE(VCI_CloseDevice(kType, 0), 0u);             // closed already
}

void TestCanAdapter::callsNeedAnOpenAdapter()
{
    const CanInitConfig config = configAt(0x00, 0x1C);
    CanFrame frame = CanFrame::make(0x100, nullptr, 0);
    QCOMPARE(VCI_InitCAN(kType, 0, 0, &config), 0u);
    QCOMPARE(VCI_StartCAN(kType, 0, 0), 0u);
    QCOMPARE(VCI_ClearBuffer(kType, 0, 0), 0u);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &frame, 1), 0u);
    // A channel that is not running gives -1 here, which keeps it apart from the 0 of a running
    // channel with nothing received.
    QCOMPARE(VCI_Receive(kType, 0, 0, &frame, 1, 0), -1);

    // Open but not started: still nothing goes or comes.
    QVERIFY(VCI_OpenDevice(kType, 0, 0) != 0);
    QCOMPARE(VCI_StartCAN(kType, 0, 0), 0u);  // not initialised
    QCOMPARE(VCI_Transmit(kType, 0, 0, &frame, 1), 0u);
    QCOMPARE(VCI_Receive(kType, 0, 0, &frame, 1, 0), -1);

    // Closing stops the channel: after reopening it must be started again.
    QVERIFY(startChannel0());
    QVERIFY(VCI_CloseDevice(kType, 0) != 0);
    QVERIFY(VCI_OpenDevice(kType, 0, 0) != 0);
    QCOMPARE(VCI_Receive(kType, 0, 0, &frame, 1, 0), -1);
}

// Each refused row has exactly one unacceptable value, so a refusal can be put down to that value.
void TestCanAdapter::initRefusals_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("timing0");
    QTest::addColumn<int>("timing1");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("acceptMask");
    QTest::addColumn<uint>("result");
    QTest::newRow("500 kbit/s, channel 1") << 1 << 0x00 << 0x1C << 0 << 0xFFFFFFFFu << 1u;
    QTest::newRow("no channel 2") << 2 << 0x00 << 0x1C << 0 << 0xFFFFFFFFu << 0u;
    QTest::newRow("timing pair not in the table") << 0 << 0x00 << 0x1D << 0 << 0xFFFFFFFFu << 0u;
    QTest::newRow("listen-only mode") << 0 << 0x00 << 0x1C << 1 << 0xFFFFFFFFu << 0u;
    QTest::newRow("acceptance filter") << 0 << 0x00 << 0x1C << 0 << 0x0000FFFFu << 0u;
}

void TestCanAdapter::initRefusals()
{
    QFETCH(int, channel);
    QFETCH(int, timing0);
    QFETCH(int, timing1);
    QFETCH(int, mode);
    QFETCH(uint, acceptMask);
    QFETCH(uint, result);
    CanInitConfig config = configAt(uint8_t(timing0), uint8_t(timing1));
    config.mode = uint8_t(mode);
    config.acceptMask = acceptMask;
    QVERIFY(VCI_OpenDevice(kType, 0, 0) != 0);
    QCOMPARE(VCI_InitCAN(kType, 0, uint32_t(channel), &config), result);
    // A refused init must also leave the channel unable to start; the adapter is open, so only the
    // init can be the cause.
    QCOMPARE(VCI_StartCAN(kType, 0, uint32_t(channel)) != 0, result == 1);
}

// A missing plugin already shows when the adapter is opened. A bad interface shows only at
// VCI_StartCAN, because VCI_InitCAN does not need the bus to be reachable.
void TestCanAdapter::startFailures_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<bool>("opens");
    QTest::newRow("plugin this system lacks") << "nosuchplugin" << "can0" << false;
    QTest::newRow("interface the plugin does not know") << "virtualcan" << "tcp://127.0.0.1:1/vcan9" << true;
    QTest::newRow("bus server not reachable") << "virtualcan" << "tcp://127.0.0.1:1/can0" << true;
}

void TestCanAdapter::startFailures()
{
    QFETCH(QString, plugin);
    QFETCH(QString, interfaceName);
    QFETCH(bool, opens);
    useSettings(plugin, interfaceName);
    QCOMPARE(VCI_OpenDevice(kType, 0, 0) != 0, opens);
    if (!opens)
        return;
    const CanInitConfig config = configAt(0x00, 0x1C);
    QCOMPARE(VCI_InitCAN(kType, 0, 0, &config), 1u);
    QCOMPARE(VCI_StartCAN(kType, 0, 0), 0u);
    // A failed start must not leave the channel counted as running.
    QCOMPARE(VCI_ClearBuffer(kType, 0, 0), 0u);
}

void TestCanAdapter::transmit_data()
{
    QTest::addColumn<CanFrame>("frame");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("standard 0x3FF") << rawFrame(0x3FF, 0, 0, 2, QByteArray::fromHex("0102")) << true << false << false
                                    << QByteArray::fromHex("0102");
    // 0x400 would fit in the 11 bits of a standard frame; it goes out extended because the flag
    // says so, not because of its size.
    QTest::newRow("extended 0x400") << rawFrame(0x400, 1, 0, 1, QByteArray::fromHex("AA")) << true << true << false
                                    << QByteArray::fromHex("AA");
    QTest::newRow("extended, 29 bits, 8 bytes")
        << rawFrame(0x1FFFFFFF, 1, 0, 8, QByteArray::fromHex("0102030405060708")) << true << true << false
        << QByteArray::fromHex("0102030405060708");
    // The byte FF is in the frame's array, but the length is 0, so the payload must arrive empty.
    QTest::newRow("no data bytes") << rawFrame(0x10, 0, 0, 0, QByteArray::fromHex("FF")) << true << false << false
                                   << QByteArray();
    QTest::newRow("remote frame") << rawFrame(0x55, 0, 1, 0, QByteArray()) << true << false << true << QByteArray();
    QTest::newRow("9 data bytes refused") << rawFrame(0x10, 0, 0, 9, QByteArray(8, 1)) << false << false << false
                                          << QByteArray();
    // The largest 11-bit identifier is 0x7FF, so 0x800 is the first one too large.
    QTest::newRow("standard frame with 12-bit identifier refused") << rawFrame(0x800, 0, 0, 1, QByteArray(1, 1))
                                                                   << false << false << false << QByteArray();
    // One more than 0x1FFFFFFF, the largest identifier an extended frame can carry and the one
    // sent above.
    QTest::newRow("identifier beyond 29 bits refused") << rawFrame(0x20000000, 1, 0, 1, QByteArray(1, 1)) << false
                                                       << false << false << QByteArray();
}

void TestCanAdapter::transmit()
{
    QFETCH(CanFrame, frame);
    QFETCH(bool, sent);
    QFETCH(bool, extended);
    QFETCH(bool, remote);
    QFETCH(QByteArray, payload);
    // No sync is needed, as frames go only from the adapter to the peer, which has long been
    // connected.
    QVERIFY(startChannel0());
    QCOMPARE(VCI_Transmit(kType, 0, 0, &frame, 1), sent ? 1u : 0u);
    if (!sent)
        return;
    const QCanBusFrame got = takePeerFrame();
    QVERIFY(got.isValid());
    QCOMPARE(got.frameId(), frame.id);
    QCOMPARE(got.hasExtendedFrameFormat(), extended);
    QCOMPARE(got.frameType() == QCanBusFrame::RemoteRequestFrame, remote);
    if (!remote)
        QCOMPARE(got.payload(), payload);
}

void TestCanAdapter::transmitStopsAtTheFirstBadFrame()
{
    QVERIFY(startChannel0());
    const CanFrame frames[3] = {rawFrame(0x1, 0, 0, 1, QByteArray(1, 1)), rawFrame(0x2, 0, 0, 9, QByteArray()),
                                rawFrame(0x3, 0, 0, 1, QByteArray(1, 3))};
    // The count covers the frames sent before the bad one: frame 1 goes, frame 2 with length 9 is
    // refused, giving 1.
    QCOMPARE(VCI_Transmit(kType, 0, 0, frames, 3), 1u);
    QCOMPARE(takePeerFrame().frameId(), 0x1u);
    // Frame 3 never went: the next frame the peer sees is a new one.
    const CanFrame next = rawFrame(0x4, 0, 0, 0, QByteArray());
    QCOMPARE(VCI_Transmit(kType, 0, 0, &next, 1), 1u);
    QCOMPARE(takePeerFrame().frameId(), 0x4u);
}

void TestCanAdapter::receive()
{
    // Without the sync the peer could write before the bus serves the new node, and the frames
    // would be lost.
    QVERIFY(startChannel0AndSync());
    QCanBusFrame standard(0x123, QByteArray::fromHex("A1A2A3"));
    QCanBusFrame extended(CAN_ID_REPLY, QByteArray::fromHex("0007000000000000"));
    extended.setExtendedFrameFormat(true);
    m_peer->writeFrame(standard);
    m_peer->writeFrame(extended);

    CanFrame got[2];
    got[0].data[5] = 0xEE;  // must come back zero beyond the length
    // Room for one frame only, so the second stays queued for the next call even if both have
    // arrived.
    QCOMPARE(VCI_Receive(kType, 0, 0, got, 1, 2000), 1);
    QCOMPARE(got[0].id, 0x123u);
    QCOMPARE(int(got[0].extendedFlag), 0);
    QCOMPARE(int(got[0].dataLen), 3);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(got[0].data), 8), QByteArray::fromHex("A1A2A30000000000"));
    // Asks for two with one left: the call returns what there is instead of failing for want of
    // the second.
    QCOMPARE(VCI_Receive(kType, 0, 0, got, 2, 2000), 1);
    QCOMPARE(got[0].id, uint32_t(CAN_ID_REPLY));
    QCOMPARE(int(got[0].extendedFlag), 1);
    QCOMPARE(int(got[0].dataLen), 8);
}

void TestCanAdapter::receiveWaits()
{
    QVERIFY(startChannel0AndSync());
    CanFrame got;
    // An empty queue gives 0 both when polling and after a wait that runs out; neither is an
    // error.
    QCOMPARE(VCI_Receive(kType, 0, 0, &got, 1, 0), 0);
    QCOMPARE(VCI_Receive(kType, 0, 0, &got, 1, 50), 0);
    // A frame that arrives while the call waits is returned by it.
    QTimer::singleShot(20, m_peer.get(), [this] { m_peer->writeFrame(QCanBusFrame(0x42, QByteArray(1, 7))); });
    // The timer belongs to this same thread, so it fires only if the waiting call keeps processing
    // events. The 5000 ms are an upper limit; the frame is written after about 20.
    QCOMPARE(VCI_Receive(kType, 0, 0, &got, 1, 5000), 1);
    QCOMPARE(got.id, 0x42u);
}

void TestCanAdapter::clearBufferDropsReceivedFrames()
{
    QVERIFY(startChannel0AndSync());
    // The pass without clearing proves that the second frame is already there to be read with no
    // wait. Only then does the 0 of the other pass show that clearing removed it.
    for (bool clear : {false, true}) {
        // Written together, the two frames arrive together; the first is read.
        m_peer->writeFrame(QCanBusFrame(0x61, QByteArray(1, 1)));
        m_peer->writeFrame(QCanBusFrame(0x62, QByteArray(1, 2)));
        CanFrame got;
        QCOMPARE(VCI_Receive(kType, 0, 0, &got, 1, 2000), 1);
        QCOMPARE(got.id, 0x61u);
        if (clear)
            QCOMPARE(VCI_ClearBuffer(kType, 0, 0), 1u);
        QCOMPARE(VCI_Receive(kType, 0, 0, &got, 1, 0), clear ? 0 : 1);
    }
}

void TestCanAdapter::reinitialisingStopsTheChannel()
{
    QVERIFY(startChannel0());
    const CanInitConfig config = configAt(0x03, 0x1C);
    QCOMPARE(VCI_InitCAN(kType, 0, 0, &config), 1u);
    CanFrame frame = CanFrame::make(0x100, nullptr, 0);
    // Setting up a running channel again succeeds but stops it, so nothing is sent until the next
    // VCI_StartCAN.
    QCOMPARE(VCI_Transmit(kType, 0, 0, &frame, 1), 0u);
    QVERIFY(VCI_StartCAN(kType, 0, 0) != 0);
    QCOMPARE(VCI_Transmit(kType, 0, 0, &frame, 1), 1u);
    QCOMPARE(takePeerFrame().frameId(), 0x100u);
}

// The bus devices, signals and timers need an event loop but no display.
QTEST_GUILESS_MAIN(TestCanAdapter)
#include "tst_canadapter.moc"
