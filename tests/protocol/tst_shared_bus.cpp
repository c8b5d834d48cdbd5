// The bus shared by the window's polling and the pages: what goes out on the
// line when a page takes the bus over, counted frame by frame at the simulated
// units. Where timing is the subject the line passes the units' bytes one by
// one at its baud rate, and, a 2-wire line, loses a frame sent over a reply.
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "protocol/parametermodel.h"
#include "protocol/register_map.h"
#include "protocol/task_bms.h"
#include "protocol/writeallplan.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/bustakeover.h"

namespace {

namespace Map = RegisterMap;

using Request = std::function<void(Task_Bms *)>;

uint64_t maskOf(int first, int last)
{
    uint64_t mask = 0;
    for (int a = first; a <= last; ++a)
        mask |= uint64_t(1) << (a % 64);
    return mask;
}

int countFrames(const QList<QByteArray> &frames, uint8_t order, uint16_t start)
{
    int n = 0;
    for (const QByteArray &frame : frames) {
        const auto *p = reinterpret_cast<const uint8_t *>(frame.constData());
        n += p[1] == order && get16be(p + 2) == start;
    }
    return n;
}

bool anyNotAnswering(const QStringList &events)
{
    for (const QString &event : events) {
        if (event.startsWith("sig_setBmsLinkStatus(") && event.endsWith(",false)"))
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TestSharedBus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageWriteGoesOutOnce_data();
    void pageWriteGoesOutOnce();
    void writeAllRightAfterReadSendsCellCountOnce_data();
    void writeAllRightAfterReadSendsCellCountOnce();
    void abortSendsNothingMore_data();
    void abortSendsNothingMore();
    void userReadsAnsweredFirstTry_data();
    void userReadsAnsweredFirstTry();
    void scanFindsTheUnit_data();
    void scanFindsTheUnit();

private:
    // The main window's 1 s timer: a poll whenever the bus is free and no page
    // waits for it.
    void startPolling(bool allUnits);
    // A click of a page while the poll's request is on the line: the take-over,
    // then the page's request.
    bool clickDuringPoll(const Request &request);
    void pace(int baud);

    std::unique_ptr<EngineFixture> f;
    QTimer m_pollTimer;
};

void TestSharedBus::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    g_config.curAddr = 1;
    // The connection is on: the port stays open between requests, so what a
    // request wrote reaches the line and late replies find the port open.
    f->run([this] { f->engine()->serial()->openConnection(); });
}

void TestSharedBus::cleanup()
{
    m_pollTimer.stop();
    m_pollTimer.disconnect();
    if (f)
        QVERIFY(f->waitIdle());
    // Nothing the tool sent started over a frame on the line.
    if (f)
        QCOMPARE(f->sim.framesOverReplies(), QList<QByteArray>());
    f.reset();
}

void TestSharedBus::pace(int baud)
{
    f->sim.setPacingBaud(baud, BmsSimulator::Pacing::Bytes);
    f->sim.setTwoWire(true);
    f->run([this, baud] { f->engine()->serial()->setPortSettings(f->sim.portName(), QString::number(baud)); });
}

void TestSharedBus::startPolling(bool allUnits)
{
    g_config.f_pollData = allUnits ? 1 : 0;
    connect(&m_pollTimer, &QTimer::timeout, [this, allUnits] {
        if (g_config.linkState.load() != LINK_IDLE || BusTakeover::pollHeld())
            return;
        Task_Bms *engine = f->engine();
        f->post([engine, allUnits] {
            engine->timerRequest(allUnits ? &Task_Bms::task_pollData : &Task_Bms::task_getBasicData);
        });
    });
    m_pollTimer.start(1000);
}

bool TestSharedBus::clickDuringPoll(const Request &request)
{
    const int before = f->sim.receivedCount();
    if (!QTest::qWaitFor([&] { return f->sim.receivedCount() > before && g_config.linkState == LINK_BUSY; }, 10000))
        return false;
    if (!BusTakeover::takeBus())
        return false;
    f->post([this, request] { request(f->engine()); });
    return true;
}

void TestSharedBus::pageWriteGoesOutOnce_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("units");  // polled by the window
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lateMs");  // how late the units begin every answer

    const QByteArray word = QByteArray::fromHex("0055");
    const Request setArg = [word](Task_Bms *e) { e->task_setArg(0x11, Map::debug.start, word, ParameterModel::changes()); };
    const Request adj = [word](Task_Bms *e) { e->task_adj(0x11, Map::calibration.start, word); };
    const Request restart = [](Task_Bms *e) { e->task_resSys(); };
    for (int baud : {2400, 9600}) {
        QTest::addRow("debug word at %d", baud) << baud << 1 << setArg << int(Map::debug.start) << "设置成功" << 0;
        QTest::addRow("calibration at %d", baud)
            << baud << 1 << adj << int(Map::calibration.start) << "校准成功" << 0;
        QTest::addRow("restart at %d", baud) << baud << 1 << restart << int(Map::restartWord) << "操作成功" << 0;
        QTest::addRow("debug word at %d, four units polled", baud)
            << baud << 4 << setArg << int(Map::debug.start) << "设置成功" << 0;
        // The poll's answer is still to begin when the take-over cuts its wait.
        QTest::addRow("restart at %d, units 150 ms late", baud)
            << baud << 1 << restart << int(Map::restartWord) << "操作成功" << 150;
        QTest::addRow("debug word at %d, four units 150 ms late", baud)
            << baud << 4 << setArg << int(Map::debug.start) << "设置成功" << 150;
    }
}

// The page takes the bus while the poll's reply is on its way, or still
// owed: the write waits for it (nothing goes out over it, cleanup checks),
// it is no answer to the write, and the write goes out once.
void TestSharedBus::pageWriteGoesOutOnce()
{
    QFETCH(int, baud);
    QFETCH(int, units);
    QFETCH(Request, request);
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(int, lateMs);
    for (int unit = 1; unit <= units; ++unit)
        SimDevice::install(f->sim, unit);
    if (lateMs > 0)
        f->sim.injectFault(BmsSimulator::Fault::Slow, 1000, lateMs);
    g_config.pollMask = maskOf(1, units);
    pace(baud);
    startPolling(units > 1);

    constexpr int kClicks = 3;
    const QString done = QString("sig_showInfomation(%1)").arg(text);
    for (int click = 1; click <= kClicks; ++click) {
        QVERIFY(clickDuringPoll(request));
        QTRY_COMPARE_WITH_TIMEOUT(f->events().count(done), click, 10000);
    }
    m_pollTimer.stop();
    QVERIFY(f->waitIdle());
    QCOMPARE(countFrames(f->sim.receivedFrames(), ORDER_WRITE, uint16_t(start)), kClicks);
    QVERIFY(!anyNotAnswering(f->events()));
}

void TestSharedBus::writeAllRightAfterReadSendsCellCountOnce_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("2400") << 2400;
    QTest::newRow("9600") << 9600;
}

// Write-all pressed while a live read is on the line: its first write, the
// cell count, goes out once and is answered.
void TestSharedBus::writeAllRightAfterReadSendsCellCountOnce()
{
    QFETCH(int, baud);
    SimDevice::install(f->sim, 1);
    pace(baud);
    startPolling(false);

    constexpr uint16_t kCellCount = 0x2032;
    const int capacityWords = Map::capacity.length() / 2;
    WriteAllPlan plan;
    plan.select(kLoadedCapacity, 1u << 23, QBitArray(capacityWords, true));
    plan.setImage(kLoadedCapacity, SimDevice::capacityBlock());
    QVERIFY(clickDuringPoll([plan](Task_Bms *e) { e->task_setAllArg(1, plan); }));
    QTRY_VERIFY_WITH_TIMEOUT(f->events().contains("sig_setAllArgEnded()"), 20000);
    m_pollTimer.stop();

    QCOMPARE(countFrames(f->sim.receivedFrames(), ORDER_WRITE, kCellCount), 1);
    QVERIFY(f->events().contains("sig_showInfomation(设置成功)"));
}

void TestSharedBus::abortSendsNothingMore_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("framesBeforeAbort");
    QTest::newRow("data poll of 64 addresses, at the first silent one") << "poll" << 6;
    QTest::newRow("slave poll of 64 addresses") << "slave poll" << 6;
    QTest::newRow("start-up scan") << "scan" << 2;
    QTest::newRow("live read with its clock check due") << "live" << 1;
    // A write or a register read given up before its answer came says
    // nothing of the unit either.
    QTest::newRow("parameter write") << "write" << 1;
    QTest::newRow("DV register read") << "dv" << 1;
}

// Units 1-5 answer, every other address is silent. Once the take-over asks
// the request to give up, not one more frame of it goes out.
void TestSharedBus::abortSendsNothingMore()
{
    QFETCH(QString, request);
    QFETCH(int, framesBeforeAbort);
    for (int unit = 1; unit <= 5; ++unit)
        SimDevice::install(f->sim, unit);
    f->shortenRequestPlan();
    g_config.pollMask = maskOf(1, 64);
    g_config.f_pollData = 1;
    g_config.f_pollRQSlave = 1;
    g_config.f_checkTime = 1;
    if (request == "scan") {
        // The scan finds no unit before its abort.
        for (int unit = 1; unit <= 5; ++unit)
            f->sim.removeUnit(unit);
        g_config.f_firstOpenPoll = 1;
    }
    if (request == "live" || request == "write" || request == "dv")
        f->sim.injectFault(BmsSimulator::Fault::Silence, 1);

    f->post([this, request] {
        Task_Bms *e = f->engine();
        if (request == "poll")
            e->task_pollData();
        else if (request == "slave poll")
            e->task_pollRQSlaveData();
        else if (request == "scan")
            e->task_firstOpenComPoll();
        else if (request == "write")
            e->task_setArg(0x11, Map::debug.start, QByteArray::fromHex("0055"), ParameterModel::changes());
        else if (request == "dv")
            e->task_getBmsDV(Map::debug.start);
        else
            e->task_getBasicData();
    });
    QTRY_COMPARE(f->sim.receivedCount(), framesBeforeAbort);
    QVERIFY(BusTakeover::takeBus());
    QVERIFY(f->waitIdle());
    QTest::qWait(2 * kRequestPlan.interval);

    QCOMPARE(f->sim.receivedCount(), framesBeforeAbort);
    // Nobody was asked, so nobody is marked as not answering.
    QVERIFY(!anyNotAnswering(f->events()));
    // A clock check cut off stays due.
    QCOMPARE(int(g_config.f_checkTime), 1);
}

void TestSharedBus::userReadsAnsweredFirstTry_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("clicks");
    // At 1200 a live reply takes 1.4 s on the line, a protection reply 2.2 s.
    QTest::newRow("1200") << 1200 << 2;
    QTest::newRow("2400") << 2400 << 8;
    QTest::newRow("9600") << 9600 << 12;
}

// The window polls units 1-4 while the protection page's read is clicked
// 0.3-1.2 s apart, for each unit in turn: each read waits for the reply of
// the poll it took the bus from, goes out once and is answered, no unit is
// marked as not answering, and no poll request goes out after a take-over but
// the one already on the line.
void TestSharedBus::userReadsAnsweredFirstTry()
{
    QFETCH(int, baud);
    QFETCH(int, clicks);
    for (int unit = 1; unit <= 4; ++unit)
        SimDevice::install(f->sim, unit);
    g_config.pollMask = maskOf(1, 4);
    pace(baud);
    startPolling(true);

    const QString done = "sig_showInfomation(读取保护参数成功)";
    const Request read = [](Task_Bms *e) { e->task_getBmsProArgData(); };
    for (int click = 1; click <= clicks; ++click) {
        QTest::qWait(300 + (click * 337) % 900);
        g_config.curAddr = uint8_t(1 + click % 4);
        QVERIFY(BusTakeover::takeBus());
        f->post([this, read] { read(f->engine()); });
        QTRY_COMPARE_WITH_TIMEOUT(f->events().count(done), click, 10000);
    }
    m_pollTimer.stop();
    QVERIFY(f->waitIdle());

    const QList<QByteArray> frames = f->sim.receivedFrames();
    QCOMPARE(countFrames(frames, ORDER_READ, Map::protection.start), clicks);
    QVERIFY(!anyNotAnswering(f->events()));
    // Every poll request but the one each take-over cut off was answered.
    const int pollFrames = countFrames(frames, ORDER_READ, Map::live.start);
    QVERIFY2(pollFrames - f->events().count("sig_setBmsBasicInfo()") <= clicks,
             qPrintable(QString("%1 poll requests, %2 answered").arg(pollFrames)
                            .arg(f->events().count("sig_setBmsBasicInfo()"))));
}

void TestSharedBus::scanFindsTheUnit_data()
{
    QTest::addColumn<int>("baud");
    for (int baud : {1200, 2400, 4800, 9600})
        QTest::addRow("%d", baud) << baud;
}

// Units 1 and 2 silent, unit 3 answering with a live reply that takes longer
// on the line than the scan's try: the scan finds unit 3 in its first pass.
void TestSharedBus::scanFindsTheUnit()
{
    QFETCH(int, baud);
    SimDevice::install(f->sim, 3);
    g_config.pollMask = maskOf(1, 3);
    g_config.f_firstOpenPoll = 1;
    pace(baud);
    f->run([this] { f->engine()->task_firstOpenComPoll(); });
    QVERIFY(f->events().contains("sig_firstOpenComPollResult(3)"));
    QCOMPARE(int(g_config.f_firstOpenPoll), 0);
    QCOMPARE(countFrames(f->sim.receivedFrames(), ORDER_READ, Map::live.start), 2 * kScanPlan.tries + 1);
}

QTEST_GUILESS_MAIN(TestSharedBus)
#include "tst_shared_bus.moc"
