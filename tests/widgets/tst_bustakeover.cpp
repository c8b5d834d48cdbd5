// The page side of the bus take-over, against the request engine working a
// simulated unit in its own thread.
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "protocol/register_map.h"
#include "protocol/task_bms.h"
#include "protocol/writeallplan.h"
#include "tests/support/enginefixture.h"
#include "tests/support/firmwarefixtures.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/bustakeover.h"

namespace {

int writesTo(const QList<QByteArray> &frames, uint16_t start)
{
    int n = 0;
    for (const QByteArray &frame : frames)
        n += uint8_t(frame[1]) == ORDER_WRITE && get16be(bytesOf(frame) + 2) == start;
    return n;
}

} // namespace

class TestBusTakeover : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void idleBusRunsAtOnce();
    void runningRequestIsAskedToGiveUp();
    void requestStartingInTheWaitGivesUpToo();
    void busyBusDropsRequest_data();
    void busyBusDropsRequest();
    void withoutButton();
    void workThatIsNotCut_data();
    void workThatIsNotCut();
    void timerRequestQueuedBeforeIsDropped();

private:
    // The timer's live read, posted now, goes out: a take-over refused or
    // given up before left it alone.
    bool timerRequestGoesOut();

    std::unique_ptr<EngineFixture> f;
    QWidget page;
    QPushButton *button = nullptr;
};

void TestBusTakeover::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    button = new QPushButton(&page);
}

void TestBusTakeover::cleanup()
{
    delete button;
    f.reset();
}

bool TestBusTakeover::timerRequestGoesOut()
{
    Task_Bms *engine = f->engine();
    const int frames = f->sim.receivedCount();
    f->run([engine] { engine->timerRequest(&Task_Bms::task_getBasicData); });
    const QList<QByteArray> sent = f->sim.receivedFrames().mid(frames);
    return sent.size() == 1 && sent.first().left(4) == QByteArray::fromHex("00781000");
}

void TestBusTakeover::idleBusRunsAtOnce()
{
    MessageBoxAnswerer boxes;
    bool disabledMeanwhile = false;
    int runs = 0;
    const bool ran = BusTakeover::waitSerialIdle(&page, button, "读取", [&] {
        ++runs;
        disabledMeanwhile = !button->isEnabled();
    });
    QVERIFY(ran);
    QCOMPARE(runs, 1);
    QVERIFY(disabledMeanwhile);
    QVERIFY(button->isEnabled());
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestBusTakeover::runningRequestIsAskedToGiveUp()
{
    // A read the unit never answers holds the bus through its tries.
    f->sim.injectFault(BmsSimulator::Fault::Silence, 10);
    f->post([this] { f->engine()->task_getBmsProArgData(); });
    QTRY_COMPARE(f->sim.receivedCount(), 1);
    QCOMPARE(int(g_config.linkState), int(LINK_BUSY));

    MessageBoxAnswerer boxes;
    uint16_t stateAtRequest = 0xFFFF;
    const bool ran = BusTakeover::waitSerialIdle(&page, button, "读取", [&] {
        stateAtRequest = g_config.linkState.load();
        f->sim.clearFaults();
        f->post([this] { f->engine()->task_getBmsPackArgData(); });
    });
    QVERIFY(ran);
    QCOMPARE(int(stateAtRequest), int(LINK_IDLE));
    QVERIFY(button->isEnabled());
    QCOMPARE(boxes.boxes.size(), 0);
    // The silent read gave up after its first frame; the new request ran.
    QTRY_COMPARE(f->sim.receivedCount(), 2);
    QTRY_VERIFY(f->events().contains("sig_setBmsPackArgData()"));
}

// A request queued before the wait that starts during it is asked to give up
// as well; the polls are held off for as long as the page waits.
void TestBusTakeover::requestStartingInTheWaitGivesUpToo()
{
    f->sim.injectFault(BmsSimulator::Fault::Silence, 10);
    f->post([this] { f->engine()->task_getBmsProArgData(); });
    QTRY_COMPARE(f->sim.receivedCount(), 1);

    bool heldInTheWait = false;
    QTimer::singleShot(60, [this, &heldInTheWait] {
        heldInTheWait = BusTakeover::pollHeld();
        f->post([this] { f->engine()->task_getBasicData(); });
    });
    MessageBoxAnswerer boxes;
    QVERIFY(!BusTakeover::pollHeld());
    QVERIFY(BusTakeover::waitSerialIdle(&page, button, "读取", [] {}));
    QVERIFY(heldInTheWait);
    QVERIFY(!BusTakeover::pollHeld());
    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
}

void TestBusTakeover::busyBusDropsRequest_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("a request that does not give up") << int(LINK_BUSY);
    QTest::newRow("already asked to give up") << int(LINK_ABORT);
}

// A bus that stays busy through the wait: the take-over gives up and says
// so, and leaves the timer's next read alone.
void TestBusTakeover::busyBusDropsRequest()
{
    QFETCH(int, state);
    g_config.linkState = uint16_t(state);
    MessageBoxAnswerer boxes;
    bool disabledWhileBoxOpen = false;
    boxes.whileOpen = [&](QMessageBox *) { disabledWhileBoxOpen = !button->isEnabled(); };
    int runs = 0;
    const bool ran = BusTakeover::waitSerialIdle(&page, button, "设置CAN协议", [&] { ++runs; });

    QVERIFY(!ran);
    QCOMPARE(runs, 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("设置CAN协议"));
    QCOMPARE(boxes.boxes[0].text, QString("串口被占用"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(disabledWhileBoxOpen);
    QVERIFY(button->isEnabled());
    // The take-over that gave up leaves no mark of its own; nothing forced
    // the bus idle.
    QCOMPARE(int(g_config.linkState), state);
    QCOMPARE(f->sim.receivedCount(), 0);
    g_config.linkState = LINK_IDLE;
    QVERIFY(timerRequestGoesOut());
}

void TestBusTakeover::withoutButton()
{
    int runs = 0;
    QVERIFY(BusTakeover::waitSerialIdle(&page, nullptr, "读取", [&] { ++runs; }));
    QCOMPARE(runs, 1);
}

void TestBusTakeover::workThatIsNotCut_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("told");
    QTest::newRow("write-all in its pause after the cell count") << "write-all" << "正在批量写入…";
    QTest::newRow("serial upgrade") << "upgrade" << "正在升级…";
}

// A page's click while write-all or an upgrade runs is refused at once with
// what holds the line; the work goes on to its end untouched, and the
// timer's next read goes out.
void TestBusTakeover::workThatIsNotCut()
{
    QFETCH(QString, work);
    QFETCH(QString, told);
    namespace Map = RegisterMap;
    constexpr uint16_t kCellCount = 0x2032;
    if (work == "write-all") {
        WriteAllPlan plan;
        plan.select(kLoadedCapacity, (1u << 23) | 1u, QBitArray(Map::capacity.length() / 2, true));
        plan.setImage(kLoadedCapacity, SimDevice::capacityBlock());
        f->post([this, plan] { f->engine()->task_setAllArg(1, plan); });
        QTRY_COMPARE(writesTo(f->sim.receivedFrames(), kCellCount), 1);
    } else {
        f->sim.setBootNegotiation(false);
        FirmwareFixtures::handOver(FirmwareFixtures::image(128 * 200));
        f->post([this] { f->engine()->task_upgradeFirm(); });
        QTRY_VERIFY(f->sim.bootImage().size() >= 128);
    }
    const uint16_t holding = g_config.linkState.load();

    MessageBoxAnswerer boxes;
    int runs = 0;
    QVERIFY(!BusTakeover::waitSerialIdle(&page, button, "读取告警保护参数", [&] { ++runs; }));
    QCOMPARE(runs, 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("读取告警保护参数"));
    QCOMPARE(boxes.boxes[0].text, told);
    QCOMPARE(g_config.linkState.load(), holding);

    QVERIFY(f->waitIdle(60000));
    if (work == "write-all") {
        QVERIFY(f->events().contains("sig_showInfomation(设置成功)"));
        QCOMPARE(writesTo(f->sim.receivedFrames(), Map::capacity.start), 1);
    } else {
        QVERIFY(f->events().contains("sig_upgradePass()"));
        QCOMPARE(f->sim.flashedImage(), FirmwareFixtures::image(128 * 200));
    }
    QVERIFY(timerRequestGoesOut());
}

// The timer posted a live read that has not run yet when a page takes the
// bus over: the page's read goes out, the timer's never does; the timer's
// next read runs as usual.
void TestBusTakeover::timerRequestQueuedBeforeIsDropped()
{
    Task_Bms *engine = f->engine();
    // The worker is still on its way to the queue until the page has taken the bus.
    QSemaphore takenOver;
    f->post([&takenOver] { takenOver.tryAcquire(1, 10000); });
    f->post([engine] { engine->timerRequest(&Task_Bms::task_getBasicData); });
    QVERIFY(BusTakeover::waitSerialIdle(&page, button, "读取告警保护参数", [this, engine, &takenOver] {
        takenOver.release();
        f->post([engine] { engine->task_getBmsProArgData(); });
    }));
    QVERIFY(f->waitIdle());
    const QList<QByteArray> frames = f->sim.receivedFrames();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().left(4), QByteArray::fromHex("00781800"));

    f->run([engine] { engine->timerRequest(&Task_Bms::task_getBasicData); });
    QCOMPARE(f->sim.receivedFrames().last().left(4), QByteArray::fromHex("00781000"));
}

QTEST_MAIN(TestBusTakeover)
#include "tst_bustakeover.moc"
