#include <QSerialPort>
#include <QTimer>
#include <QtTest>
#include <chrono>

#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/firmwareimage.h"
#include "core/globalconfig.h"
#include "core/text_tables.h"
#include "protocol/bootframe.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/firmwarefixtures.h"
#include "tools/bmssim/simdevice.h"

namespace {

using namespace FirmwareFixtures;

QStringList only(const QStringList &events, const QString &prefix)
{
    return startingWith(events, prefix);
}

} // namespace

// Whole serial firmware upgrades through the engine against the simulated boot loader.
class TestSerialUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void upgrades_data();
    void upgrades();
    void transferRates_data();
    void transferRates();
    void progress_data();
    void progress();
    void blockSizeRefused_data();
    void blockSizeRefused();
    void imageBeyondTheBlockNumbers();
    void jumpWithoutReply_data();
    void jumpWithoutReply();
    void jumpRefused();
    void bootLoaderStopsMidWay();
    void adapterPulledMidWay();
    void forcedWithoutBootLoader_data();
    void forcedWithoutBootLoader();
    void forcedWithBootLoaderLate_data();
    void forcedWithBootLoaderLate();
    void askedToGiveUp();
    void droppedWhenTheBusIsBusy();
    void consoleFramesRefusedMeanwhile();

private:
    void upgrade(void (Task_Bms::*task)());
    std::unique_ptr<EngineFixture> fx;
};

void TestSerialUpgrade::initTestCase()
{
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestSerialUpgrade::init()
{
    fx = std::make_unique<EngineFixture>();
    QVERIFY(fx->started());
    SimDevice::install(fx->sim, 1);
    g_config.curAddr = 1;
    g_config.upgradeBaudCode = 6;
}

void TestSerialUpgrade::upgrade(void (Task_Bms::*task)())
{
    Task_Bms *engine = fx->engine();
    fx->run([engine, task] { (engine->*task)(); });
}

void TestSerialUpgrade::upgrades_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("answers");    // the firmware answers the enter-boot request
    QTest::addColumn<int>("blockUnits");  // its block size / 32
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("echo");  // the adapter hands every frame back first
    QTest::newRow("negotiated 128-byte blocks") << false << true << 4 << 1000 << false;
    QTest::newRow("negotiated 256-byte blocks") << false << true << 8 << 5000 << false;
    QTest::newRow("negotiated largest blocks") << false << true << 34 << 4000 << false;
    QTest::newRow("legacy firmware") << false << false << 4 << 3000 << false;
    QTest::newRow("forced") << true << false << 4 << 3000 << false;
    QTest::newRow("empty image") << false << true << 4 << 0 << false;
    QTest::newRow("echoing line, negotiated") << false << true << 8 << 5000 << true;
    QTest::newRow("echoing line, legacy firmware") << false << false << 4 << 3000 << true;
    QTest::newRow("echoing line, forced") << true << false << 4 << 3000 << true;
}

void TestSerialUpgrade::upgrades()
{
    QFETCH(bool, forced);
    QFETCH(bool, answers);
    QFETCH(int, blockUnits);
    QFETCH(int, size);
    QFETCH(bool, echo);
    fx->sim.setLineEcho(echo);
    fx->sim.setBootNegotiation(answers, -1, blockUnits);
    if (forced)
        fx->sim.enterBootLoader();
    const QByteArray bytes = image(size);
    handOver(bytes);
    upgrade(forced ? &Task_Bms::task_forceUpgradeFirm : &Task_Bms::task_upgradeFirm);

    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_upgradePass()", "sig_showInfomation(升级成功)"}));
    QCOMPARE(fx->sim.flashedImage(), bytes);
    const int blockSize = answers ? blockUnits * 32 : 128;
    QCOMPARE(g_config.upgradeBlockSize, blockSize);
    QCOMPARE(g_config.f_bootNegotiated, answers ? 1 : 0);
    // The last block is padded with 0xFF to the block size.
    const int padded = (size + blockSize - 1) / blockSize * blockSize;
    QCOMPARE(fx->sim.bootImage(), bytes + QByteArray(padded - size, char(0xFF)));
    QCOMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
}

void TestSerialUpgrade::transferRates_data()
{
    QTest::addColumn<int>("rateIndex");
    // The rates of the boot loader's list that a pseudo-terminal takes.
    for (const char *rate : {"9600", "19200", "38400", "57600", "115200", "230400", "460800", "500000", "921600",
                             "1000000", "1500000", "2000000"})
        QTest::newRow(rate) << int(uBaudList.indexOf(rate));
}

// The boot loader listens only at the rate it negotiated; the ordinary rate is
// 115200, so every other rate needs the second round at the transfer rate.
void TestSerialUpgrade::transferRates()
{
    QFETCH(int, rateIndex);
    const int rate = uBaudList.at(rateIndex).toInt();
    QSerialPort probe(fx->sim.portName());
    if (!probe.open(QIODevice::ReadWrite) || !probe.setBaudRate(rate))
        QSKIP("the pseudo-terminal does not take this rate");
    probe.close();
    fx->sim.setBootNegotiation(true, rateIndex, 4);
    fx->sim.setBootLineRate(rate);
    const QByteArray bytes = image(700);
    handOver(bytes);
    upgrade(&Task_Bms::task_upgradeFirm);
    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_upgradePass()", "sig_showInfomation(升级成功)"}));
    QCOMPARE(fx->sim.flashedImage(), bytes);
    QCOMPARE(fx->engine()->serial()->upgradeBaudText(), uBaudList.at(rateIndex));
}

void TestSerialUpgrade::progress_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("one byte") << 1 << QStringList{"0", "100"};
    QTest::newRow("two whole blocks") << 256
                                      << QStringList{"0", "49", "99", "100"};
    QTest::newRow("a block and a part") << 200 << QStringList{"0", "63", "100"};
}

void TestSerialUpgrade::progress()
{
    QFETCH(int, size);
    QFETCH(QStringList, values);
    fx->sim.setBootNegotiation(false);
    handOver(image(size));
    upgrade(&Task_Bms::task_upgradeFirm);
    QStringList expected;
    for (const QString &v : values)
        expected << QString("sig_setUpgradePlan(%1)").arg(v);
    QCOMPARE(only(fx->events(), "sig_setUpgradePlan"), expected);
}

void TestSerialUpgrade::blockSizeRefused_data()
{
    QTest::addColumn<int>("blockUnits");
    QTest::newRow("zero") << 0;
    QTest::newRow("beyond the buffer") << 35;
    QTest::newRow("largest byte") << 255;
}

void TestSerialUpgrade::blockSizeRefused()
{
    QFETCH(int, blockUnits);
    fx->sim.setBootNegotiation(true, -1, blockUnits);
    handOver(image(600));
    upgrade(&Task_Bms::task_upgradeFirm);
    QCOMPARE(upgradeResults(fx->events()),
             QStringList({"sig_upgradeNg()", QString("sig_showInfomation(Boot返回的块大小无效(%1))").arg(blockUnits * 32)}));
    QVERIFY(fx->sim.bootImage().isEmpty());
}

// Blocks are numbered in 16 bits: an image needing more than 65,536 blocks of
// the negotiated size is refused before a block goes out.
void TestSerialUpgrade::imageBeyondTheBlockNumbers()
{
    fx->sim.setBootNegotiation(true, -1, 1);
    handOver(image(65536 * 32 + 1));
    upgrade(&Task_Bms::task_upgradeFirm);
    QCOMPARE(upgradeResults(fx->events()),
             QStringList({"sig_upgradeNg()", "sig_showInfomation(固件过大：块大小 32 字节时需要 65537 块，最多 65536 块)"}));
    QVERIFY(fx->sim.bootImage().isEmpty());
}

void TestSerialUpgrade::jumpWithoutReply_data()
{
    QTest::addColumn<bool>("lineDead");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("boot loader jumps silently, application answers")
        << false << QStringList{"sig_upgradePass()", "sig_showInfomation(升级成功)"};
    QTest::newRow("dead line") << true << QStringList{"sig_upgradeNg()", "sig_showInfomation(升级失败(errorCode:-1))"};
}

void TestSerialUpgrade::jumpWithoutReply()
{
    QFETCH(bool, lineDead);
    QFETCH(QStringList, expected);
    fx->sim.setBootNegotiation(false);
    const QByteArray bytes = image(128 * 3);
    if (lineDead)
        fx->sim.silenceAfterBootFrames(1 + 3);  // the handshake and the blocks
    else
        fx->sim.setBootAnswersJump(false);
    handOver(bytes);
    upgrade(&Task_Bms::task_upgradeFirm);
    QCOMPARE(upgradeResults(fx->events()), expected);
}

void TestSerialUpgrade::jumpRefused()
{
    fx->sim.setBootNegotiation(false);
    const QByteArray bytes = image(500);
    FirmwareImage::handOver({bytes, 0x12345678});
    upgrade(&Task_Bms::task_upgradeFirm);
    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_upgradeNg()", "sig_showInfomation(升级失败(errorCode:3))"}));
    QVERIFY(fx->sim.flashedImage().isEmpty());
}

void TestSerialUpgrade::bootLoaderStopsMidWay()
{
    fx->sim.setBootNegotiation(true, -1, 4);
    fx->sim.silenceAfterBootFrames(1 + 3);
    handOver(image(128 * 10));
    upgrade(&Task_Bms::task_upgradeFirm);
    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_upgradeNg()", "sig_showInfomation(升级失败(errorCode:253))"}));
    QCOMPARE(fx->sim.bootImage().size(), 128 * 3);
    QCOMPARE(only(fx->events(), "sig_setUpgradePlan").last(), QString("sig_setUpgradePlan(0)"));
}

// The adapter pulled out during the blocks: the failure names the lost port,
// not an error code.
void TestSerialUpgrade::adapterPulledMidWay()
{
    fx->sim.setBootNegotiation(false);
    handOver(image(128 * 400));
    const QString port = fx->sim.portName();
    fx->post([this] { fx->engine()->task_upgradeFirm(); });
    QTRY_VERIFY_WITH_TIMEOUT(fx->sim.bootImage().size() >= 128 * 2, 10000);
    fx->sim.stop();
    QVERIFY(fx->waitIdle(30000));
    QCOMPARE(upgradeResults(fx->events()),
             QStringList({"sig_upgradeNg()", "sig_showInfomation(升级失败：串口" + port + "已断开，请检查适配器)"}));
}

void TestSerialUpgrade::forcedWithoutBootLoader_data()
{
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("lateCopyMs");  // the third handshake's copy comes back this late
    QTest::newRow("plain line") << false << 0;
    // The handshake's own copy must not pass for the boot loader's answer.
    QTest::newRow("echoing line") << true << 0;
    // Nor a copy handed back after the next handshake went out.
    QTest::newRow("echoing line, a copy late") << true << 150;
}

void TestSerialUpgrade::forcedWithoutBootLoader()
{
    QFETCH(bool, echo);
    QFETCH(int, lateCopyMs);
    fx->sim.setLineEcho(echo);
    if (lateCopyMs > 0)
        fx->sim.delayEcho(2, lateCopyMs);
    handOver(image(300));
    upgrade(&Task_Bms::task_forceUpgradeFirm);
    // A forced upgrade tells no text: it is repeated while a unit is powered up.
    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_upgradeNg()"}));
    // Every try of the handshake went out, and nothing after it.
    QCOMPARE(fx->sim.receivedCount(), kBootForcedHeadPlan.tries);
}

void TestSerialUpgrade::forcedWithBootLoaderLate_data()
{
    QTest::addColumn<int>("appearsMs");
    QTest::newRow("boot loader after 2 s") << 2000;
    QTest::newRow("boot loader after 3.5 s") << 3500;
}

// The forced upgrade sends its handshake every 100 ms while the unit is
// powered up, on a line passing bytes at 9600 baud. The boot loader's answer
// settles every handshake sent before: the first block follows it at once,
// as a boot loader that sees no block soon returns to its application. Had
// the earlier handshakes been owed answers as late as this one came, the
// block would wait about as long again as the boot loader took to appear.
void TestSerialUpgrade::forcedWithBootLoaderLate()
{
    QFETCH(int, appearsMs);
    g_config.upgradeBaudCode = 0;  // 9600
    fx->sim.setPacingBaud(9600, BmsSimulator::Pacing::Bytes);
    handOver(image(300));
    QTimer::singleShot(appearsMs, [this] { fx->sim.enterBootLoader(); });
    fx->post([this] { fx->engine()->task_forceUpgradeFirm(); });
    QTRY_VERIFY_WITH_TIMEOUT(!upgradeResults(fx->events()).isEmpty(), 20000);
    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_upgradePass()", "sig_showInfomation(升级成功)"}));
    QCOMPARE(fx->sim.flashedImage(), image(300));

    const QList<QByteArray> frames = fx->sim.receivedFrames();
    int firstBlock = 0;
    while (firstBlock < frames.size() && uint8_t(frames.at(firstBlock).at(1)) != BOOT_BLOCK)
        ++firstBlock;
    QVERIFY(firstBlock > 1 && firstBlock < frames.size());
    // The boot loader's answer is the first thing the bus sent.
    const auto answered = fx->sim.replyEnds().first();
    const auto blockSent = fx->sim.receivedTimes().at(firstBlock);
    const qint64 afterMs = std::chrono::duration_cast<std::chrono::milliseconds>(blockSent - answered).count();
    QVERIFY2(afterMs < appearsMs / 2,
             qPrintable(QString("the first block went out %1 ms after the answer").arg(afterMs)));
}

void TestSerialUpgrade::askedToGiveUp()
{
    fx->sim.setBootNegotiation(false);
    handOver(image(128 * 400));
    fx->post([this] { fx->engine()->task_upgradeFirm(); });
    QTRY_VERIFY_WITH_TIMEOUT(fx->sim.bootImage().size() >= 128 * 2, 10000);
    g_config.linkState = LINK_ABORT;
    QTRY_VERIFY_WITH_TIMEOUT(g_config.linkState.load() == LINK_IDLE, 10000);
    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_upgradeNg()", "sig_showInfomation(升级已中断)"}));
    QVERIFY(fx->sim.flashedImage().isEmpty());
}

void TestSerialUpgrade::droppedWhenTheBusIsBusy()
{
    handOver(image(300));
    g_config.linkState = LINK_BUSY;
    upgrade(&Task_Bms::task_upgradeFirm);
    g_config.linkState = LINK_IDLE;
    QCOMPARE(upgradeResults(fx->events()), QStringList({"sig_showCritical(串口被占用)", "sig_upgradeNg()"}));
}

// A raw console frame queued while an upgrade runs never reaches the line.
void TestSerialUpgrade::consoleFramesRefusedMeanwhile()
{
    fx->sim.setBootNegotiation(false);
    handOver(image(128 * 200));
    const QByteArray console = BmsSimulator::frame(0, ORDER_READ, 0x2810, 0x2840, QByteArray());
    Serial_BMS *serial = fx->engine()->serial();
    fx->post([this] { fx->engine()->task_upgradeFirm(); });
    QTRY_VERIFY_WITH_TIMEOUT(fx->sim.bootImage().size() >= 128, 10000);
    fx->post([serial, console] { serial->sendData(console); });
    // Both of the upgrade's results: they come one after the other.
    QTRY_COMPARE_WITH_TIMEOUT(upgradeResults(fx->events()),
                              QStringList({"sig_upgradePass()", "sig_showInfomation(升级成功)"}), 20000);
    QVERIFY(fx->waitIdle());
    QVERIFY(!fx->sim.receivedFrames().contains(console));
}

QTEST_GUILESS_MAIN(TestSerialUpgrade)
#include "tst_serial_upgrade.moc"
