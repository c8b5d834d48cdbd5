// The request engine in its own thread against a simulated bus: one request at a
// time, the port kept open while the connection is on, the abort channel, the
// start-up scan, the polls, the clock check and the faults of a real line.
#include <QSerialPort>
#include <QtTest>
#include <memory>

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/simdevice.h"

namespace {

QString link(int address, bool ok)
{
    return QString("sig_setBmsLinkStatus(%1,%2)").arg(address).arg(ok ? "true" : "false");
}

uint64_t maskOf(std::initializer_list<int> addresses)
{
    uint64_t mask = 0;
    for (int a : addresses)
        mask |= uint64_t(1) << (a % 64);
    return mask;
}

QList<int> addressesOf(const QList<QByteArray> &frames)
{
    QList<int> list;
    for (const QByteArray &f : frames)
        list << uint8_t(f[0]) + 1;
    return list;
}

} // namespace

class TestTaskBms : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void droppedWhileBusy_data();
    void droppedWhileBusy();
    void abortEndsRequest();
    void abortDuringPoll();
    void portClosedAfterRequest_data();
    void portClosedAfterRequest();
    void portSettingsPerRequest();
    void portThatDoesNotOpen();
    void scanFindsFirstSelected();
    void scanFindsNothing();
    void scanDisarmedMidway();
    void scanGoesOnWhereItStopped();
    void newScanStartsAtFirstAddress_data();
    void newScanStartsAtFirstAddress();
    void pollData();
    void pollStopsWhenFlagCleared();
    void slavePoll();
    void clockCheck_data();
    void clockCheck();
    void clockCheckBadReplies_data();
    void clockCheckBadReplies();
    void noClockCheckWithoutLiveReply();
    void lineFaults_data();
    void lineFaults();
    void historySequence();
    void historyMissed_data();
    void historyMissed();
    void lateHistoryRecordNotTakenTwice();
    void echoingLine_data();
    void echoingLine();

private:
    bool portOpen();

    std::unique_ptr<EngineFixture> f;
};

void TestTaskBms::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    f->shortenRequestPlan();
}

void TestTaskBms::cleanup()
{
    f.reset();
}

bool TestTaskBms::portOpen()
{
    bool open = true;
    f->run([this, &open] { open = f->engine()->serial()->port()->isOpen(); });
    return open;
}

void TestTaskBms::droppedWhileBusy_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("report");

    QTest::newRow("parameter read asked by the user") << "pack" << "sig_showCritical(串口被占用)";
    QTest::newRow("write asked by the user") << "write" << "sig_showCritical(串口被占用)";
    QTest::newRow("history read: the page retries") << "history" << "sig_historyMissed(false)";
    QTest::newRow("periodic live read") << "live" << QString();
    QTest::newRow("periodic scan") << "scan" << QString();
    QTest::newRow("master read") << "master" << QString();
}

// A request that arrives while another waits for its reply runs nested in that
// wait and is dropped; the user hears of it only when the user asked for it,
// and the history page, which reads on record by record, is told.
void TestTaskBms::droppedWhileBusy()
{
    QFETCH(QString, second);
    QFETCH(QString, report);
    SimDevice::install(f->sim, 1);
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 300);
    QSignalSpy done(f->engine(), &Task_Bms::sig_setBmsProArgData);

    f->post([this] { f->engine()->task_getBmsProArgData(); });
    Task_Bms *engine = f->engine();
    const QMap<QString, std::function<void()>> requests = {
        {"pack", [engine] { engine->task_getBmsPackArgData(); }},
        {"write", [engine] { engine->task_setArg(0x11, 0x1800, QByteArray(2, 0), ParameterModel::changes()); }},
        {"history", [engine] { engine->task_getHistory(0); }},
        {"live", [engine] { engine->task_getBasicData(); }},
        {"scan", [engine] { engine->task_firstOpenComPoll(); }},
        {"master", [engine] { engine->task_getRQMasterData(); }},
    };
    f->run(requests.value(second));
    QVERIFY(done.wait());
    f->run([] {});  // the first request has returned

    QCOMPARE(f->sim.receivedCount(), 1);
    QStringList expected = {"sig_setBmsLinkStatus(1,true)", "sig_setBmsProArgData()",
                            "sig_showInfomation(读取保护参数成功)"};
    if (!report.isEmpty())
        expected.prepend(report);
    QCOMPARE(f->events(), expected);
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
}

void TestTaskBms::abortEndsRequest()
{
    f->post([this] { f->engine()->task_getBmsProArgData(); });
    QTRY_COMPARE(f->sim.receivedCount(), 1);
    uint16_t busy = LINK_BUSY;
    QVERIFY(g_config.linkState.compare_exchange_strong(busy, LINK_ABORT));
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));

    // One frame, no retry; an aborted exchange says nothing of the unit, and
    // the page's read it ended is told.
    QCOMPARE(f->sim.receivedCount(), 1);
    QCOMPARE(f->events(), QStringList{"sig_showCritical(读取保护参数被其他操作打断，这次读取的值没有显示，请重新读取)"});
    QVERIFY(!portOpen());
}

void TestTaskBms::abortDuringPoll()
{
    g_config.pollMask = maskOf({1, 2, 3});
    g_config.f_pollData = 1;
    f->post([this] { f->engine()->task_pollData(); });
    QTRY_COMPARE(f->sim.receivedCount(), 1);
    uint16_t busy = LINK_BUSY;
    QVERIFY(g_config.linkState.compare_exchange_strong(busy, LINK_ABORT));
    QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));

    // The pass ends there: no retry, no request to the remaining addresses,
    // no report for any of them.
    QCOMPARE(addressesOf(f->sim.receivedFrames()), QList<int>{1});
    QCOMPARE(f->events(), QStringList());
}

void TestTaskBms::portClosedAfterRequest_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("connection");
    QTest::newRow("answered read") << 1 << "read" << false;
    QTest::newRow("unanswered read") << 0 << "read" << false;
    QTest::newRow("write") << 1 << "write" << false;
    QTest::newRow("scan") << 1 << "scan" << false;
    QTest::newRow("answered read, connection on") << 1 << "read" << true;
    QTest::newRow("unanswered read, connection on") << 0 << "read" << true;
    QTest::newRow("write, connection on") << 1 << "write" << true;
    QTest::newRow("scan, connection on") << 1 << "scan" << true;
}

// While the connection is off every request leaves the port closed, the port
// the console opened too; while it is on, the port stays open.
void TestTaskBms::portClosedAfterRequest()
{
    QFETCH(int, unit);
    QFETCH(QString, request);
    QFETCH(bool, connection);
    if (unit)
        SimDevice::install(f->sim, unit);
    g_config.pollMask = maskOf({1});
    Serial_BMS *serial = f->engine()->serial();
    if (connection)
        f->run([serial] { serial->openConnection(); });
    else
        f->run([serial] { serial->openPort(); });
    QVERIFY(portOpen());
    Task_Bms *engine = f->engine();
    if (request == "read")
        f->run([engine] { engine->task_getBmsVersionData(); });
    else if (request == "write")
        f->run([engine] { engine->task_leaveDefault(); });
    else
        f->run([engine] { engine->task_firstOpenComPoll(); });
    QVERIFY(f->sim.receivedCount() > 0);
    QCOMPARE(portOpen(), connection);
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
}

// Each request opens the port with the settings last handed to the link.
void TestTaskBms::portSettingsPerRequest()
{
    BmsSimulator other;
    QVERIFY(other.start());
    SimDevice::install(f->sim, 1);
    SimDevice::install(other, 1);
    other.setRegisters(1, 0x2810, QByteArray::fromHex("0009"));

    f->run([this] { f->engine()->task_getBmsVersionData(); });
    QCOMPARE(verInfo.bootVer, uint16_t(0x0102));
    f->usePort(other.portName());
    f->run([this] { f->engine()->task_getBmsVersionData(); });
    QCOMPARE(verInfo.bootVer, uint16_t(0x0009));
    QCOMPARE(f->sim.receivedCount(), 1);
    QCOMPARE(other.receivedCount(), 1);
}

void TestTaskBms::portThatDoesNotOpen()
{
    f->usePort("/dev/no-such-port");
    f->run([this] { f->engine()->task_getBmsProArgData(); });
    QCOMPARE(f->events(), QStringList{link(1, false)});
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
}

void TestTaskBms::scanFindsFirstSelected()
{
    SimDevice::install(f->sim, 3);
    SimDevice::install(f->sim, 5);
    g_config.pollMask = maskOf({1, 2, 3, 5});
    f->run([this] { f->engine()->task_firstOpenComPoll(); });

    QCOMPARE(f->events(), (QStringList{"sig_scanProgress(1)", link(1, false), "sig_scanProgress(2)", link(2, false),
                                       "sig_scanProgress(3)", "sig_setBmsBasicInfo()", "sig_addRealTab(2)",
                                       "sig_firstOpenComPollResult(3)", link(3, true)}));
    QCOMPARE(int(g_config.f_firstOpenPoll), 0);
    QCOMPARE(addressesOf(f->sim.receivedFrames()), (QList<int>{1, 1, 2, 2, 3}));
    QCOMPARE(bmsInfo.cellNum, uint16_t(16));
}

void TestTaskBms::scanFindsNothing()
{
    g_config.pollMask = maskOf({64});
    QStringList pass;
    for (int a = 1; a <= 64; ++a)
        pass << QString("sig_scanProgress(%1)").arg(a);
    pass << link(64, false);

    f->run([this] { f->engine()->task_firstOpenComPoll(); });
    QCOMPARE(f->events(), pass);
    QCOMPARE(int(g_config.f_firstOpenPoll), 1);

    // Still armed: the next tick scans again.
    f->clearEvents();
    f->run([this] { f->engine()->task_firstOpenComPoll(); });
    QCOMPARE(f->events(), pass);
    QCOMPARE(addressesOf(f->sim.receivedFrames()), (QList<int>{64, 64, 64, 64}));
}

void TestTaskBms::scanDisarmedMidway()
{
    QObject::connect(
        f->engine(), &Task_Bms::sig_scanProgress, f->engine(),
        [](int address) {
            if (address == 10)
                g_config.f_firstOpenPoll = 0;
        },
        Qt::DirectConnection);
    g_config.pollMask = maskOf({20});
    f->run([this] { f->engine()->task_firstOpenComPoll(); });
    QCOMPARE(f->events().size(), 10);
    QCOMPARE(f->events().last(), QString("sig_scanProgress(10)"));
    QCOMPARE(f->sim.receivedCount(), 0);
}

// A page's take-over stops the scan at an address: the next scan begins
// with that address, not with address 1.
void TestTaskBms::scanGoesOnWhereItStopped()
{
    SimDevice::install(f->sim, 5);
    g_config.pollMask = maskOf({1, 2, 3, 4, 5});
    f->post([this] { f->engine()->task_firstOpenComPoll(); });
    QTRY_VERIFY(addressesOf(f->sim.receivedFrames()).contains(3));
    uint16_t busy = LINK_BUSY;
    QVERIFY(g_config.linkState.compare_exchange_strong(busy, LINK_ABORT));
    QVERIFY(f->waitIdle());
    QVERIFY(!f->events().contains("sig_scanProgress(4)"));
    QVERIFY(!f->events().contains(link(3, false)));

    f->clearEvents();
    f->sim.clearReceived();
    f->run([this] { f->engine()->task_firstOpenComPoll(); });
    QCOMPARE(f->events().first(), QString("sig_scanProgress(3)"));
    QVERIFY(f->events().contains("sig_firstOpenComPollResult(5)"));
    QCOMPARE(addressesOf(f->sim.receivedFrames()), (QList<int>{3, 3, 4, 4, 5}));

    // Once a unit is found, a scan armed again begins with address 1.
    g_config.f_firstOpenPoll = 1;
    f->clearEvents();
    f->run([this] { f->engine()->task_firstOpenComPoll(); });
    QCOMPARE(f->events().first(), QString("sig_scanProgress(1)"));
}

void TestTaskBms::newScanStartsAtFirstAddress_data()
{
    QTest::addColumn<bool>("otherPort");
    QTest::newRow("another port") << true;
    QTest::newRow("the connection off and on") << false;
}

// A scan cut at address 10, then another bus (another port, or the
// connection switched off and on): the new scan begins with address 1 and
// finds the unit there in its first pass.
void TestTaskBms::newScanStartsAtFirstAddress()
{
    QFETCH(bool, otherPort);
    g_config.pollMask = maskOf({1, 10, 11});
    f->run([this] { f->engine()->serial()->openConnection(); });
    f->post([this] { f->engine()->task_firstOpenComPoll(); });
    QTRY_VERIFY(addressesOf(f->sim.receivedFrames()).contains(10));
    uint16_t busy = LINK_BUSY;
    QVERIFY(g_config.linkState.compare_exchange_strong(busy, LINK_ABORT));
    QVERIFY(f->waitIdle());

    BmsSimulator other;
    QVERIFY(other.start());
    if (otherPort) {
        SimDevice::install(other, 1);
        f->usePort(other.portName());
    } else {
        f->run([this] { f->engine()->serial()->closeConnection(); });
        SimDevice::install(f->sim, 1);
        f->run([this] { f->engine()->serial()->openConnection(); });
    }
    f->clearEvents();
    f->run([this] { f->engine()->task_firstOpenComPoll(); });
    QCOMPARE(f->events().first(), QString("sig_scanProgress(1)"));
    QVERIFY(f->events().contains("sig_firstOpenComPollResult(1)"));
}

void TestTaskBms::pollData()
{
    SimDevice::install(f->sim, 2);
    SimDevice::install(f->sim, 5);
    SimDevice::install(f->sim, 7);
    g_config.pollMask = maskOf({2, 3, 5});
    g_config.f_pollData = 1;
    f->run([this] { f->engine()->task_pollData(); });

    QCOMPARE(f->events(),
             (QStringList{link(2, true), "sig_setBmsBasicInfo()", "sig_addRealTab(1)", link(3, false), link(5, true),
                          "sig_setBmsBasicInfo()", "sig_addRealTab(4)"}));
    QCOMPARE(addressesOf(f->sim.receivedFrames()), (QList<int>{2, 3, 3, 3, 5}));
    // bmsInfo holds the last address read.
    QCOMPARE(bmsInfo.linkStatus0, uint16_t(1 << 4));
}

void TestTaskBms::pollStopsWhenFlagCleared()
{
    for (int a = 9; a <= 12; ++a)
        SimDevice::install(f->sim, a);
    QObject::connect(
        f->engine(), &Task_Bms::sig_setBmsLinkStatus, f->engine(),
        [](uint8_t address, bool) {
            if (address == 10)
                g_config.f_pollData = 0;
        },
        Qt::DirectConnection);
    g_config.pollMask = maskOf({9, 10, 11, 12});
    g_config.f_pollData = 1;
    f->run([this] { f->engine()->task_pollData(); });
    QCOMPARE(addressesOf(f->sim.receivedFrames()), (QList<int>{9, 10}));
}

void TestTaskBms::slavePoll()
{
    SimDevice::install(f->sim, 1);
    SimDevice::install(f->sim, 20);
    g_config.pollMask = maskOf({1, 20});
    g_config.f_pollRQSlave = 1;
    f->run([this] { f->engine()->task_pollRQSlaveData(); });
    QCOMPARE(f->events(), (QStringList{link(1, true), "sig_refUi_0x45()", "sig_getSubDataRight(0)", link(20, true),
                                       "sig_refUi_0x45()", "sig_getSubDataRight(15)"}));
    QCOMPARE(slaInfo.softVer, uint8_t(22));
}

void TestTaskBms::clockCheck_data()
{
    QTest::addColumn<int>("offsetSecs");
    QTest::addColumn<bool>("written");
    QTest::newRow("3 s ahead") << 3 << false;
    QTest::newRow("3 s behind") << -3 << false;
    QTest::newRow("10 s ahead") << 10 << true;
    QTest::newRow("10 s behind") << -10 << true;
    QTest::newRow("an hour off, same minute and second") << 3600 << true;
    QTest::newRow("a day off") << -86400 << true;
}

void TestTaskBms::clockCheck()
{
    QFETCH(int, offsetSecs);
    QFETCH(bool, written);
    SimDevice::install(f->sim, 1);
    f->sim.setClock(1, QDateTime::currentDateTime().addSecs(offsetSecs));
    g_config.f_checkTime = 1;
    f->run([this] { f->engine()->task_getBasicData(); });

    QCOMPARE(int(g_config.f_checkTime), 0);
    const QList<QByteArray> frames = f->sim.receivedFrames();
    QCOMPARE(frames.size(), written ? 3 : 2);
    QCOMPARE(frames[1].left(8).toHex(' '), QByteArray("00 78 28 00 28 0f 00 00"));
    // The clock exchanges report nothing of their own.
    QCOMPARE(f->events(), (QStringList{link(1, true), "sig_setBmsBasicInfo()", "sig_addRealTab(0)"}));
    if (written) {
        // No version read yet: the guard carries 0x11.
        QCOMPARE(frames[2].left(12).toHex(' '), QByteArray("00 79 28 00 28 0c 00 10 11 a5 5a c3"));
        QVERIFY(qAbs(f->sim.clock(1).secsTo(QDateTime::currentDateTime())) <= 2);
    }
}

void TestTaskBms::clockCheckBadReplies_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("clock");  // raw data of the clock reply; empty: no reply
    QTest::addColumn<bool>("written");

    QTest::newRow("no reply: nothing written") << int(BmsSimulator::Fault::Silence) << QByteArray() << false;
    QTest::newRow("reply too short for a clock") << int(BmsSimulator::Fault::ShortData) << QByteArray() << false;
    QTest::newRow("clock holds no valid date") << int(BmsSimulator::Fault::Raw)
                                               << QByteArray::fromHex("07e8000d00200019003d003d000000") << true;
}

void TestTaskBms::clockCheckBadReplies()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, clock);
    QFETCH(bool, written);
    SimDevice::install(f->sim, 1);
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 0);  // the live read answers normally
    if (clock.isEmpty())
        f->sim.injectFault(BmsSimulator::Fault(fault), 3, 6);
    else
        f->sim.injectRawReply(BmsSimulator::frame(0, ORDER_READ, 0x2800, 0x280F, clock));
    g_config.f_checkTime = 1;
    f->run([this] { f->engine()->task_getBasicData(); });

    QCOMPARE(int(g_config.f_checkTime), 0);
    const QList<QByteArray> frames = f->sim.receivedFrames();
    QCOMPARE(frames.last()[1] == char(ORDER_WRITE), written);
    QCOMPARE(f->events(), (QStringList{link(1, true), "sig_setBmsBasicInfo()", "sig_addRealTab(0)"}));
}

// A unit that does not answer its live read is not asked for its clock: the
// check stays due for the next read it answers.
void TestTaskBms::noClockCheckWithoutLiveReply()
{
    SimDevice::install(f->sim, 1);
    f->sim.injectFault(BmsSimulator::Fault::Silence, 3);
    g_config.f_checkTime = 1;
    f->run([this] { f->engine()->task_getBasicData(); });
    QCOMPARE(f->sim.receivedCount(), 3);
    QCOMPARE(int(g_config.f_checkTime), 1);

    // The live read's answers may still come: the unit is asked its clock
    // first, then the live block, then its clock for the check.
    f->sim.clearReceived();
    f->run([this] { f->engine()->task_getBasicData(); });
    QCOMPARE(f->sim.receivedCount(), 3);
    QCOMPARE(int(g_config.f_checkTime), 0);
}

void TestTaskBms::lineFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("answered");

    QTest::newRow("silence: not answering") << int(BmsSimulator::Fault::Silence) << 3 << 3 << false;
    QTest::newRow("bad CRC, then good") << int(BmsSimulator::Fault::BadCrc) << 1 << 2 << true;
    QTest::newRow("wrong echo, then good") << int(BmsSimulator::Fault::WrongEcho) << 1 << 2 << true;
    QTest::newRow("noise byte before the reply") << int(BmsSimulator::Fault::NoiseByte) << 1 << 1 << true;
    QTest::newRow("reply in small chunks") << int(BmsSimulator::Fault::SplitChunks) << 1 << 1 << true;
}

void TestTaskBms::lineFaults()
{
    QFETCH(int, fault);
    QFETCH(int, times);
    QFETCH(int, frames);
    QFETCH(bool, answered);
    SimDevice::install(f->sim, 1);
    f->sim.injectFault(BmsSimulator::Fault(fault), times, 0);
    f->run([this] { f->engine()->task_getBmsVersionData(); });

    QCOMPARE(f->sim.receivedCount(), frames);
    QCOMPARE(f->events().first(), link(1, answered));
    QCOMPARE(f->events().size(), answered ? 3 : 1);
    QCOMPARE(verInfo.dealVer, uint16_t(answered ? 0x0023 : 0));
}

void TestTaskBms::historySequence()
{
    SimDevice::install(f->sim, 1);
    const QList<QByteArray> records = SimDevice::historyRecords(1);
    QList<int> codes;
    f->run([this] { f->engine()->task_getHistory(0); });
    codes << hisInfo.eventCode;
    for (int i = 1; i < records.size(); ++i) {
        f->run([this] { f->engine()->task_getHistory(1); });
        QCOMPARE(hisInfo.status, uint16_t(1));
        codes << hisInfo.eventCode;
    }
    QCOMPARE(codes, (QList<int>{1, 33, 65, 37, 9}));
    f->run([this] { f->engine()->task_getHistory(1); });
    QCOMPARE(hisInfo.status, uint16_t(0));

    // The request carries the mode most significant byte first and ends at 0x4001.
    QCOMPARE(f->sim.receivedFrames().last().left(10).toHex(' '), QByteArray("00 78 40 00 40 01 00 02 00 01"));
}

void TestTaskBms::historyMissed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("frames");

    // The first record's request is tried as every request: it only sets
    // the unit back to its first record.
    QTest::newRow("answered") << "healthy" << 0 << QStringList{link(1, true), "sig_setHistory()"} << 1;
    QTest::newRow("no reply") << "silent" << 0 << QStringList{link(1, false), "sig_historyMissed(false)"} << 3;
    QTest::newRow("reply spoilt")
        << "bad crc" << 0 << QStringList{link(1, false), "sig_historyMissed(false)"} << 3;
    // The next record moves the unit on: asked for once, and the page hears
    // that the unit may have moved.
    QTest::newRow("next record, no reply") << "silent" << 1 << QStringList{link(1, false), "sig_historyMissed(true)"}
                                           << 1;
    QTest::newRow("next record, reply spoilt")
        << "bad crc" << 1 << QStringList{link(1, false), "sig_historyMissed(true)"} << 1;
    QTest::newRow("next record, port gone") << "gone" << 1 << QStringList{link(1, false), "sig_historyMissed(false)"}
                                            << 0;
    // A reply without a record is no answer either: the record is asked for again.
    QTest::newRow("reply without a record") << "empty" << 0 << QStringList{link(1, true), "sig_setHistory()"} << 2;
    QTest::newRow("next record, reply without a record")
        << "empty" << 1 << QStringList{link(1, false), "sig_historyMissed(true)"} << 1;
    // A late reply to an earlier request is passed over; the answer behind it is taken.
    QTest::newRow("late reply of another request first")
        << "stale" << 0 << QStringList{link(1, true), "sig_setHistory()"} << 1;
    // Another page took the bus over: the read cannot go on, and the page
    // hears so; the unit is not marked as not answering.
    QTest::newRow("given up for another page") << "aborted" << 0 << QStringList{"sig_historyMissed(true)"} << 1;
}

// The history page must learn of a record that did not come, and only then.
void TestTaskBms::historyMissed()
{
    QFETCH(QString, line);
    QFETCH(int, mode);
    QFETCH(QStringList, events);
    QFETCH(int, frames);
    SimDevice::install(f->sim, 1);
    if (line == "gone")
        f->usePort(QDir::temp().filePath("no-such-port"));
    if (line == "silent")
        f->sim.injectFault(BmsSimulator::Fault::Silence, 3);
    if (line == "bad crc")
        f->sim.injectFault(BmsSimulator::Fault::BadCrc, 3);
    if (line == "aborted")
        f->sim.injectFault(BmsSimulator::Fault::Silence, 3);
    if (line == "empty")
        f->sim.injectRawReply(BmsSimulator::frame(0, ORDER_READ, 0x4000, 0x4001, QByteArray()));
    if (line == "stale")
        f->sim.injectBeforeReply(BmsSimulator::frame(0, ORDER_READ, 0x1800, 0x1900, QByteArray(4, 0)));

    if (line == "aborted") {
        f->post([this] { f->engine()->task_getHistory(0); });
        QTRY_COMPARE(f->sim.receivedCount(), 1);
        uint16_t busy = LINK_BUSY;
        QVERIFY(g_config.linkState.compare_exchange_strong(busy, LINK_ABORT));
        QTRY_COMPARE(int(g_config.linkState), int(LINK_IDLE));
        f->run([] {});  // the request has returned
    } else {
        f->run([this, mode] { f->engine()->task_getHistory(mode); });
    }
    QCOMPARE(f->events(), events);
    QCOMPARE(f->sim.receivedCount(), frames);
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
}

// A unit answering later than a try, on a line passing bytes at its rate:
// the first record's request, sent again, is answered twice, and the second
// answer is passed over, never taken for the next record. A unit answering
// the request for the next record later than it waits (1.8 s): the request
// is not sent again, the read is cut, and when the first record is asked for
// at once, that late answer is passed over when it comes.
void TestTaskBms::lateHistoryRecordNotTakenTwice()
{
    constexpr int kBaud = 9600;
    constexpr int kLaterThanATryMs = 800;      // tries of 600 ms
    // Beyond the next record's wait (1.8 s), amid the first record's tries.
    constexpr int kLaterThanEveryTryMs = 2700;
    SimDevice::install(f->sim, 1);
    f->sim.setPacingBaud(kBaud, BmsSimulator::Pacing::Bytes);
    f->run([this] { f->engine()->serial()->setPortSettings(f->sim.portName(), QString::number(kBaud)); });
    const auto record = [this](int mode) {
        f->clearEvents();
        f->run([this, mode] { f->engine()->task_getHistory(mode); });
        return f->events().contains("sig_setHistory()") ? hisInfo.eventCode : -1;
    };

    f->sim.injectFault(BmsSimulator::Fault::Slow, 2, kLaterThanATryMs);
    QCOMPARE(record(0), 1);
    QCOMPARE(record(1), 33);

    // The next record is asked only once the unit answered a question: the
    // record before may be copied until then.
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 0);
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, kLaterThanEveryTryMs);
    QCOMPARE(record(1), -1);
    QCOMPARE(f->events().filter("sig_historyMissed").join(' '), QString("sig_historyMissed(true)"));
    QCOMPARE(record(0), 1);
    QCOMPARE(record(1), 33);
}

void TestTaskBms::echoingLine_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QStringList>("readEvents");
    QTest::addColumn<QStringList>("writeEvents");

    QTest::newRow("BMS answers") << true << QStringList{link(1, true), "sig_setBmsBasicInfo()", "sig_addRealTab(0)"}
                                 << QStringList{link(1, true), "sig_showInfomation(设置成功)"};
    QTest::newRow("BMS silent") << false << QStringList{link(1, false)}
                                << QStringList{link(1, false), "sig_showCritical(设置未确认：BMS00 没有应答。\n它可能已经收到这次设置，也可能没有。请读取参数，看它现在的值。)"};
}

// An adapter that hands every request back: the copy is never the BMS's reply,
// so a silent BMS is no answer to a read or a write, and no refresh, table row
// or counter tick comes of it.
void TestTaskBms::echoingLine()
{
    QFETCH(bool, answers);
    QFETCH(QStringList, readEvents);
    QFETCH(QStringList, writeEvents);
    f->sim.setLineEcho(true);
    if (answers)
        SimDevice::install(f->sim, 1);
    QSignalSpy replies(f->engine()->serial(), &Serial_BMS::sig_isRead);

    f->run([this] { f->engine()->task_getBasicData(); });
    QCOMPARE(f->events(), readEvents);
    QCOMPARE(f->sim.receivedCount(), answers ? 1 : 3);
    f->clearEvents();
    f->sim.clearReceived();

    f->run([this] { f->engine()->task_setArg(0x11, 0x1806, QByteArray::fromHex("0102"), ParameterModel::changes()); });
    QCOMPARE(f->events(), writeEvents);
    QCOMPARE(f->sim.receivedCount(), answers ? 1 : 3);
    QCOMPARE(replies.count(), answers ? 2 : 0);
}

QTEST_GUILESS_MAIN(TestTaskBms)
#include "tst_task_bms.moc"
