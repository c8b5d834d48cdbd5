// The write-all sequence against the simulator: what lands in the unit's
// registers for a selection, the order and the pause, the progress values and
// the result, the address taken at the start, a silent unit and a busy bus.
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

#include "bmssim/simdevice.h"
#include "enginefixture.h"
#include "globalconfig.h"
#include "task_bms.h"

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
    void busyBusIsTold();

private:
    void runAll(int addr, quint32 perf, quint32 pack, quint32 cap);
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
    f->sim.clearReceived();
    f->clearEvents();
    f->post([=] { f->engine()->task_setAllArg(addr, kProtection, kPack, kCapacity, perf, pack, cap); });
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
    QVERIFY(f->events().contains("sig_showInfomation(没有选中的参数，未写入)"));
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
    runAll(3, kAll, kAll, 0);
    QCOMPARE(progress(f->events()), QStringList{"0"});
    QVERIFY(f->events().contains("sig_showCritical(设置失败)"));
    QVERIFY(!f->events().contains("sig_showInfomation(设置成功)"));
    QCOMPARE(f->events().last(), QStringLiteral("sig_setAllArgEnded()"));
}

void TestWriteAll::busyBusIsTold()
{
    // Another request holds the bus when the run is asked for.
    f->sim.clearReceived();
    f->clearEvents();
    f->post([this] {
        g_config.linkState = 1;
        f->engine()->task_setAllArg(1, kProtection, kPack, kCapacity, kAll, kAll, kAll);
        g_config.linkState = 0;
    });
    f->settle();
    QVERIFY(f->sim.receivedFrames().isEmpty());
    QCOMPARE(f->events(), (QStringList{"sig_showCritical(串口被占用)", "sig_setAllArgEnded()"}));
}

QTEST_GUILESS_MAIN(TestWriteAll)
#include "tst_writeall.moc"
