// The write-all sequence against the simulator: what lands in the unit's
// registers for a selection and for words nobody supplied, the order and the
// pause, the progress values and the result that names what was written, the
// address taken at the start, a silent unit, a line that dies and a busy bus.
#include <QElapsedTimer>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>

#include "core/globalconfig.h"
#include "protocol/serial_bms.h"
#include "protocol/serial_functions.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/readwatch.h"
#include "tools/bmssim/simdevice.h"

namespace {

const quint32 kAll = ~quint32(0);

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed * 29 + i);
    return bytes;
}

const QByteArray kProtection = pattern(202, 1);
const QByteArray kPack = pattern(134, 2);
const QByteArray kCapacity = pattern(64, 3);

// The words of each image, all supplied.
const QBitArray kAllKnown(101, true);

WriteAllPlan planOf(quint32 perf, quint32 pack, quint32 cap, const QBitArray &protectionKnown = kAllKnown,
                    const QBitArray &packKnown = QBitArray(67, true), const QBitArray &capKnown = QBitArray(32, true))
{
    WriteAllPlan plan;
    plan.select(kLoadedProtection, perf, protectionKnown);
    plan.select(kLoadedPack, pack, packKnown);
    plan.select(kLoadedCapacity, cap, capKnown);
    plan.setImage(kLoadedProtection, kProtection);
    plan.setImage(kLoadedPack, kPack);
    plan.setImage(kLoadedCapacity, kCapacity);
    return plan;
}

// The result message, the first one the run showed.
QString resultOf(const QStringList &events)
{
    for (const QString &event : events) {
        if (event.startsWith("sig_showInfomation(") || event.startsWith("sig_showCritical("))
            return event;
    }
    return QString();
}

QStringList progress(const QStringList &events)
{
    QStringList values;
    for (const QString &event : events) {
        if (event.startsWith("sig_setAllArgProcess("))
            values << event.mid(21).chopped(1);
    }
    return values;
}

// The start registers of the write frames received, in order.
QList<int> writeStarts(const QList<QByteArray> &frames)
{
    QList<int> starts;
    for (const QByteArray &frame : frames) {
        if (frame.size() > 4 && uint8_t(frame[1]) == 0x79)
            starts << ((uint8_t(frame[2]) << 8) | uint8_t(frame[3]));
    }
    return starts;
}

} // namespace

class TestWriteAll : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everythingSelected();
    void selectionOnly();
    void nothingSelected();
    void addressTakenAtTheStart();
    void silentUnitEndsTheRun();
    void wordsNobodySuppliedAreLeftOut();
    void lineCutInsideAnItem();
    void resultNamesWhatWasWritten_data();
    void resultNamesWhatWasWritten();
    void busyBusIsTold();
    void itemOnTheLineWhenCutIsNotConfirmed_data();
    void itemOnTheLineWhenCutIsNotConfirmed();
    void portGoneBeforeTheRunWritesNothing();
    void writeAnsweredLateHoldsNothingMore();
    void portTroubleDuringThePause_data();
    void portTroubleDuringThePause();

private:
    void runAll(int addr, quint32 perf, quint32 pack, quint32 cap);
    void run(int addr, const WriteAllPlan &plan);
    std::unique_ptr<EngineFixture> f;
    QByteArray m_before; // unit 1's registers before the run
};

void TestWriteAll::init()
{
    f = std::make_unique<EngineFixture>();
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    g_config.curAddr = 1;
    m_before = f->sim.registers(1, 0x1800, 0x2050 - 0x1800);
}

void TestWriteAll::cleanup()
{
    f.reset();
}

void TestWriteAll::runAll(int addr, quint32 perf, quint32 pack, quint32 cap)
{
    run(addr, planOf(perf, pack, cap));
}

void TestWriteAll::run(int addr, const WriteAllPlan &plan)
{
    f->sim.clearReceived();
    f->clearEvents();
    f->post([=] { f->engine()->task_setAllArg(addr, plan); });
    f->settle();
}

void TestWriteAll::everythingSelected()
{
    QElapsedTimer timer;
    timer.start();
    runAll(1, kAll, kAll, kAll);
    QVERIFY(timer.elapsed() >= 5000); // the pause after the cell count

    const QList<int> starts = writeStarts(f->sim.receivedFrames());
    QCOMPARE(starts.size(), 52);
    QCOMPARE(starts.first(), 0x2032);
    QCOMPARE(starts.at(1), 0x1800);
    QCOMPARE(starts.count(0x2032), 1);
    QCOMPARE(f->sim.registers(1, 0x1800, 202), kProtection);
    QCOMPARE(f->sim.registers(1, 0x1C00, 134), kPack);
    QCOMPARE(f->sim.registers(1, 0x2000, 64), kCapacity);
    // Never sent: the last three protection words and the pack words after 0x1C85.
    QCOMPARE(f->sim.registers(1, 0x18CA, 6), m_before.mid(0xCA, 6));
    QCOMPARE(f->sim.registers(1, 0x1C86, 4), m_before.mid(0x1C86 - 0x1800, 4));
    QCOMPARE(progress(f->events()),
             (QStringList{"0", "5", "10", "30", "35", "40", "45", "50", "55", "60", "90", "100"}));
    QVERIFY(f->events().contains("sig_showInfomation(设置成功)"));
    QCOMPARE(f->events().last(), QStringLiteral("sig_setAllArgEnded()"));
}

void TestWriteAll::selectionOnly()
{
    // Pack bit 1 clear, bit 2 set: 0x1C04 carries pack bytes 4-5.
    runAll(1, 0, 1u << 2 | 1u << 10, 1u << 9);
    QCOMPARE(writeStarts(f->sim.receivedFrames()), (QList<int>{0x1C04, 0x1C34, 0x2014}));
    QCOMPARE(f->sim.registers(1, 0x1C04, 2), kPack.mid(4, 2));
    QCOMPARE(f->sim.registers(1, 0x1C34, 30), kPack.mid(0x34, 30));
    QCOMPARE(f->sim.registers(1, 0x2014, 4), kCapacity.mid(0x14, 4));
    QCOMPARE(f->sim.registers(1, 0x1800, 202), m_before.left(202));
    QCOMPARE(f->sim.registers(1, 0x1C02, 2), m_before.mid(0x402, 2));
    QCOMPARE(progress(f->events()), (QStringList{"0", "10", "30", "35", "40", "45", "50", "55", "60", "90", "100"}));
    QVERIFY(f->events().contains("sig_showInfomation(设置成功)"));
}

void TestWriteAll::nothingSelected()
{
    runAll(1, 0, 0, 0);
    QVERIFY(writeStarts(f->sim.receivedFrames()).isEmpty());
    QVERIFY(!f->events().contains("sig_showInfomation(设置成功)"));
    QCOMPARE(resultOf(f->events()), QStringLiteral("sig_showInfomation(没有选中的参数，未写入)"));
    QCOMPARE(f->sim.registers(1, 0x1800, 0x2050 - 0x1800), m_before);
}

void TestWriteAll::addressTakenAtTheStart()
{
    SimDevice::install(f->sim, 2);
    g_config.curAddr = 2; // the selection moved after the run was asked for
    runAll(1, 0, 1u << 20, 0);
    QCOMPARE(f->sim.registers(1, 0x1C84, 2), kPack.mid(0x84, 2));
    QCOMPARE(f->sim.registers(2, 0x1C84, 2), SimDevice::packBlock(2).mid(0x84, 2));
}

void TestWriteAll::silentUnitEndsTheRun()
{
    runAll(3, kAll, 1u << 20, 0);
    QCOMPARE(progress(f->events()), QStringList{"0"});
    // The first item went out and no answer came: the unit may hold it.
    QCOMPARE(resultOf(f->events()),
             QStringLiteral("sig_showCritical(设置失败\n已写入：无\n未写入：待机休眠电流\n未确认：性能参数)"));
    QCOMPARE(f->events().last(), QStringLiteral("sig_setAllArgEnded()"));
}

// Only what someone supplied goes out, and a value only whole: the
// protection block in its runs of known words; a date, a 32-bit total and a
// text with one unknown word, and an item without a known word, not at all;
// the unit keeps the rest.
void TestWriteAll::wordsNobodySuppliedAreLeftOut()
{
    QBitArray protection = kAllKnown;
    for (int word : {1, 26, 27, 100})
        protection.clearBit(word);
    QBitArray pack(67, true);
    pack.clearBit((0x1C32 - 0x1C00) / 2); // bmsDay
    pack.clearBit((0x1C40 - 0x1C00) / 2); // a word inside the SN text
    QBitArray capacity(32, false);
    capacity.setBit(0);                   // nomCap
    capacity.setBit((0x2012 - 0x2000) / 2); // the low word of the charged total
    run(1, planOf(kAll, 1u << 9 | 1u << 10 | 1u << 2, 1u << 0 | 1u << 1 | 1u << 8, protection, pack, capacity));

    QList<int> starts = writeStarts(f->sim.receivedFrames());
    QCOMPARE(starts, (QList<int>{0x1800, 0x1804, 0x1838, 0x1C04, 0x2000}));
    QCOMPARE(f->sim.registers(1, 0x1800, 2), kProtection.left(2));
    QCOMPARE(f->sim.registers(1, 0x1802, 2), m_before.mid(0x02, 2));
    QCOMPARE(f->sim.registers(1, 0x1804, 0x34 - 0x04), kProtection.mid(0x04, 0x34 - 0x04));
    QCOMPARE(f->sim.registers(1, 0x1834, 4), m_before.mid(0x34, 4));
    QCOMPARE(f->sim.registers(1, 0x1838, 0xC8 - 0x38), kProtection.mid(0x38, 0xC8 - 0x38));
    QCOMPARE(f->sim.registers(1, 0x18C8, 2), m_before.mid(0xC8, 2));
    QCOMPARE(f->sim.registers(1, 0x1C2E, 6), m_before.mid(0x42E, 6));
    QCOMPARE(f->sim.registers(1, 0x1C34, 30), m_before.mid(0x434, 30));
    QCOMPARE(f->sim.registers(1, 0x2002, 2), m_before.mid(0x802, 2));
    QCOMPARE(f->sim.registers(1, 0x2010, 4), m_before.mid(0x810, 4));
    QCOMPARE(progress(f->events()), (QStringList{"0", "10", "30", "35", "40", "45", "50", "55", "60", "90", "100"}));
    QCOMPARE(resultOf(f->events()),
             QStringLiteral("sig_showInfomation(部分参数未写入\n已写入：性能参数（部分）、均衡开启电压、标称容量\n"
                            "未写入：BMS生产日期、SN码、满充容量、累计充电AH)"));

    WriteAllPlan plan = planOf(kAll, 1u << 9 | 1u << 10, 1u << 8, protection, pack, capacity);
    for (uint16_t reg : {0x1C2E, 0x1C30, 0x1C32, 0x1C34, 0x1C50})
        QVERIFY2(plan.leftOut(kLoadedPack, reg), qPrintable(QString::number(reg, 16)));
    QVERIFY(plan.leftOut(kLoadedCapacity, 0x2010) && plan.leftOut(kLoadedCapacity, 0x2012));
    QVERIFY(plan.leftOut(kLoadedProtection, 0x1802) && !plan.leftOut(kLoadedProtection, 0x1804));
}

// The line dies after the third write, inside the protection block: the
// block went out in part, and its last write may have landed.
void TestWriteAll::lineCutInsideAnItem()
{
    QBitArray protection = kAllKnown;
    protection.clearBit(25);
    protection.clearBit(35);
    f->shortenRequestPlan();
    f->sim.injectFault(BmsSimulator::Fault::Slow, 3, 0);
    f->sim.injectFault(BmsSimulator::Fault::Silence, 100);
    run(1, planOf(kAll, 1u << 0, 1u << 23, protection));
    QCOMPARE(writeStarts(f->sim.receivedFrames()).mid(0, 3), (QList<int>{0x2032, 0x1800, 0x1834}));
    QCOMPARE(f->sim.registers(1, 0x1800, 50), kProtection.left(50));
    QCOMPARE(f->sim.registers(1, 0x1834, 18), kProtection.mid(0x34, 18));
    QCOMPARE(resultOf(f->events()),
             QStringLiteral("sig_showCritical(设置失败\n已写入：电池串数\n未写入：电池类型\n未确认：性能参数)"));
}

void TestWriteAll::resultNamesWhatWasWritten_data()
{
    QTest::addColumn<quint32>("perf");
    QTest::addColumn<quint32>("pack");
    QTest::addColumn<quint32>("cap");
    QTest::addColumn<int>("answered"); // replies before the unit falls silent
    QTest::addColumn<int>("silent");   // replies left out then
    QTest::addColumn<QStringList>("progress");
    QTest::addColumn<QString>("result"); // the whole message, or its start when notWritten > 0
    QTest::addColumn<int>("notWritten");

    const QStringList all{"0", "5", "10", "30", "35", "40", "45", "50", "55", "60", "90", "100"};
    QTest::newRow("cell count alone") << 0u << 0u << (1u << 23) << 0 << 0 << all
                                      << "sig_showInfomation(设置成功)" << 0;
    // The run goes on after the cell count, but does not call itself a success.
    QTest::newRow("cell count unanswered") << 0u << 1u << (1u << 23) << 0 << 3 << QStringList(all.mid(0, 11))
                                           << "sig_showCritical(设置失败\n已写入：电池类型\n未写入：无\n未确认：电池串数)" << 0;
    QTest::newRow("line dies after the fifth write")
        << 1u << kAll << kAll << 5 << 100 << QStringList{"0", "5", "10"}
        << "sig_showCritical(设置失败\n已写入：电池串数、性能参数、电池类型、电池厂家、均衡开启电压\n"
           "未写入：加热开启温度、"
        << 46;
}

void TestWriteAll::resultNamesWhatWasWritten()
{
    QFETCH(quint32, perf);
    QFETCH(quint32, pack);
    QFETCH(quint32, cap);
    QFETCH(int, answered);
    QFETCH(int, silent);
    QFETCH(QStringList, progress);
    QFETCH(QString, result);
    QFETCH(int, notWritten);
    f->shortenRequestPlan();
    if (answered > 0)
        f->sim.injectFault(BmsSimulator::Fault::Slow, answered, 0);
    if (silent > 0)
        f->sim.injectFault(BmsSimulator::Fault::Silence, silent);
    runAll(1, perf, pack, cap);
    QCOMPARE(::progress(f->events()), progress);
    const QString shown = resultOf(f->events());
    if (notWritten == 0) {
        QCOMPARE(shown, result);
    } else {
        QVERIFY2(shown.startsWith(result), qPrintable(shown));
        QCOMPARE(shown.section(QStringLiteral("未写入："), 1).count(QStringLiteral("、")), notWritten - 1);
    }
}

void TestWriteAll::busyBusIsTold()
{
    // Another request holds the bus when the run is asked for.
    f->sim.clearReceived();
    f->clearEvents();
    f->post([this] {
        g_config.linkState = 1;
        f->engine()->task_setAllArg(1, planOf(kAll, kAll, kAll));
        g_config.linkState = 0;
    });
    f->settle();
    QVERIFY(f->sim.receivedFrames().isEmpty());
    QCOMPARE(f->events(), (QStringList{"sig_showCritical(串口被占用)", "sig_setAllArgEnded()"}));
}

void TestWriteAll::itemOnTheLineWhenCutIsNotConfirmed_data()
{
    QTest::addColumn<QString>("cut");
    QTest::newRow("connection switched off") << "port";
    QTest::newRow("the program ends") << "exit";
}

// The run ends while the protection write waits for its answer: the unit may
// have taken it, so it is told as not confirmed, not as not written.
void TestWriteAll::itemOnTheLineWhenCutIsNotConfirmed()
{
    QFETCH(QString, cut);
    Serial_BMS *serial = f->engine()->serial();
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 3000);
    f->clearEvents();
    f->post([this] { f->engine()->task_setAllArg(1, planOf(kAll, 1u << 0, 0)); });
    QTRY_COMPARE(writeStarts(f->sim.receivedFrames()), QList<int>{0x1800});
    if (cut == "port")
        f->post([serial] { serial->closeConnection(); });
    else
        abortRunningRequest();
    QTRY_VERIFY(f->events().contains("sig_setAllArgEnded()"));
    QCOMPARE(resultOf(f->events()),
             QStringLiteral("sig_showCritical(设置失败\n已写入：无\n未写入：电池类型\n未确认：性能参数)"));
}

// An earlier read's wait was cut short, then the port went away: the run
// sends nothing, and every selected item is told as not written, none as not
// confirmed (that was the read's, not the run's).
void TestWriteAll::portGoneBeforeTheRunWritesNothing()
{
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 3000);
    f->post([this] { f->engine()->task_getBmsProArgData(); });
    QTRY_COMPARE(f->sim.receivedCount(), 1);
    abortRunningRequest();
    QVERIFY(f->waitIdle());
    f->usePort(QDir::temp().filePath("no-such-port"));
    runAll(1, kAll, 1u << 0, 0);
    QVERIFY(f->sim.receivedFrames().isEmpty());
    QCOMPARE(resultOf(f->events()), QStringLiteral("sig_showCritical(设置失败\n已写入：无\n未写入：性能参数、电池类型)"));
}

// A write answered only after it went out again (its unit 700 ms late, the
// shortened try 600 ms): the answer settles both tries, so the next write
// follows it at once rather than waiting for a second answer.
void TestWriteAll::writeAnsweredLateHoldsNothingMore()
{
    f->shortenRequestPlan();
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 700);
    // Pack bits 2 and 10: two writes, with no pause between them.
    runAll(1, 0, 1u << 2 | 1u << 10, 0);
    QCOMPARE(writeStarts(f->sim.receivedFrames()), (QList<int>{0x1C04, 0x1C04, 0x1C34}));
    QVERIFY(f->events().contains("sig_showInfomation(设置成功)"));
    const auto answered = f->sim.replyEnds().first();
    const auto next = f->sim.receivedTimes().at(2);
    const qint64 afterMs = std::chrono::duration_cast<std::chrono::milliseconds>(next - answered).count();
    QVERIFY2(afterMs < 300, qPrintable(QString("the next write went out %1 ms after the answer").arg(afterMs)));
}

void TestWriteAll::portTroubleDuringThePause_data()
{
    QTest::addColumn<int>("wakeErrno");  // what errno holds when the woken port reads nothing; -1: no wake
    QTest::addColumn<int>("told");       // the error the port tells of it
    QTest::addColumn<bool>("hungUp");
    QTest::addColumn<QString>("result");
    const QString done = QStringLiteral("sig_showInfomation(设置成功)");
    QTest::newRow("woken with nothing to read: unknown error")
        << 0 << int(QSerialPort::ReadError) << false << done;
    QTest::newRow("woken with nothing to read: resource error")
        << EAGAIN << int(QSerialPort::ResourceError) << false << done;
    QTest::newRow("the line hung up") << -1 << int(QSerialPort::NoError) << true
                                      << QStringLiteral("sig_showCritical(设置失败\n已写入：电池串数\n未写入：性能参数)");
}

// Trouble on the port once the cell count is answered, in the pause after it.
// The port is woken with no bytes behind the wake (another reader of the line
// took them): the read brings nothing and the port tells an error after what
// errno held then ("未知错误", or a resource error). The line still works, and
// the run goes on. The line hung up (the unit's side closed): the port is
// gone, and what follows is told as not written.
void TestWriteAll::portTroubleDuringThePause()
{
    QFETCH(int, wakeErrno);
    QFETCH(int, told);
    QFETCH(bool, hungUp);
    QFETCH(QString, result);
    Serial_BMS *serial = f->engine()->serial();
    f->run([serial] { serial->openConnection(); });
    QObject here;
    int answers = 0;
    connect(serial, &Serial_BMS::sig_isRead, &here, [&answers] { ++answers; });
    f->clearEvents();
    f->post([this] { f->engine()->task_setAllArg(1, planOf(kAll, 0, 1u << 23)); });
    QTRY_COMPARE(answers, 1);

    if (hungUp)
        f->sim.stop();
    std::atomic<int> error{QSerialPort::NoError};
    if (wakeErrno >= 0) {
        f->post([serial, wakeErrno, &error] {
            QSerialPort *port = serial->port();
            const auto tell = connect(port, &QSerialPort::errorOccurred, [&error](QSerialPort::SerialPortError e) {
                if (e != QSerialPort::NoError)
                    error = e;
            });
            wakeReadWatch(port, wakeErrno, false);
            disconnect(tell);
        });
        QTRY_COMPARE(int(error), told);
    }
    QTRY_VERIFY_WITH_TIMEOUT(f->events().contains("sig_setAllArgEnded()"), 15000);
    QCOMPARE(resultOf(f->events()), result);
    QCOMPARE(writeStarts(f->sim.receivedFrames()).count(0x1800), hungUp ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestWriteAll)
#include "tst_writeall.moc"
