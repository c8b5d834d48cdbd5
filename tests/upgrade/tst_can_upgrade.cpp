/*
 * Drives complete CAN firmware upgrades and checks what the engine reports against what a
 * simulated boot loader received and flashed. Before each test or data row, init() saves the bus
 * settings, starts an engine and attaches the simulator to the same virtual interface.
 * runUpgrade() hands over an image, posts the upgrade to the engine's worker and returns the
 * progress and result events in order. The tests share g_config: it selects adapter, rate and
 * channel, and its linkState both shows when the engine is done and carries the request to abort.
 */
#include <QCanBus>
#include <QtTest>
#include <memory>

#include "core/checksum.h"
#include "core/deviceprofile.h"
#include "core/firmwareimage.h"
#include "core/globalconfig.h"
#include "platform/canadapter.h"
#include "protocol/canbootframe.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/firmwarefixtures.h"
#include "tools/bmssim/canbootsimulator.h"

namespace {

using namespace FirmwareFixtures;

QStringList with(const QStringList &events, const QString &prefix)
{
    return startingWith(events, prefix);
}

} // namespace

// Whole CAN firmware upgrades through the engine on the virtual bus, against
// the simulated boot loader (which answers while this thread runs its events).
class TestCanUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void upgrade_data();
    void upgrade();
    void lostFrameIsRecovered();
    void bootLoaderStopsMidWay();
    void adapterMissing();
    void askedToGiveUp();

private:
    // Runs the CAN upgrade in the worker and waits for its result.
    QStringList runUpgrade(const QByteArray &bytes, int timeoutMs);

    std::unique_ptr<EngineFixture> fx;
    std::unique_ptr<CanBootSimulator> m_sim;
};

void TestCanUpgrade::initTestCase()
{
    // A failure here keeps Qt Test from running the test functions at all.
    QVERIFY(QCanBus::instance()->plugins().contains("virtualcan"));
    // Removed before the reload, so that a profile left on disk cannot influence the tests.
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestCanUpgrade::init()
{
    CanBusSettings settings;
    settings.plugin = "virtualcan";
    settings.interfaces[0] = CanBootSimulator::virtualInterface(0);
    settings.interfaces[1] = CanBootSimulator::virtualInterface(1);
    QVERIFY(settings.save());
    fx = std::make_unique<EngineFixture>();
    QVERIFY(fx->started());
    g_config.canDevType = 4;
    // Must differ from 7, the index upgrade() expects afterwards, or that check would prove
    // nothing.
    g_config.canBaudIdx = 3;
    g_config.canChannel = 0;
    m_sim = std::make_unique<CanBootSimulator>();
    QVERIFY(m_sim->start("virtualcan", CanBootSimulator::virtualInterface(0)));
}

void TestCanUpgrade::cleanup()
{
    // The engine goes first, while its peer on the bus still exists. The members' own destruction
    // would take m_sim first, as it is declared last.
    fx.reset();
    m_sim.reset();
}

QStringList TestCanUpgrade::runUpgrade(const QByteArray &bytes, int timeoutMs)
{
    handOver(bytes);
    // Posted so that this thread is free to process events in qWaitFor; the simulator needs them
    // to answer.
    fx->post([this] { fx->engine()->task_canUpgradeFirm(); });
    // The result signal alone is not the end: the message follows it, so the events are read only
    // once the link is idle again. A timeout yields a list that matches no expectation.
    if (!QTest::qWaitFor([this] { return !with(fx->events(), "sig_upgrade").isEmpty(); }, timeoutMs)
        || !QTest::qWaitFor([] { return g_config.linkState.load() == LINK_IDLE; }, 2000))
        return {"no result in time"};
    QStringList out;
    for (const QString &e : fx->events()) {
        if (e.startsWith("sig_upgrade") || e.startsWith("sig_show") || e.startsWith("sig_setUpgradePlan"))
            out << e;
    }
    return out;
}

void TestCanUpgrade::upgrade_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("progress");
    // The steps fit 99 * bytes sent / size, rounded down: 128 of 200 gives 63. The partial last
    // block adds no step before 100.
    QTest::newRow("a block and a part") << 200 << QStringList{"0", "63", "100"};
    QTest::newRow("whole blocks") << 384 << QStringList{"0", "33", "66", "99", "100"};
}

void TestCanUpgrade::upgrade()
{
    QFETCH(int, size);
    QFETCH(QStringList, progress);
    const QByteArray bytes = image(size);
    const QStringList events = runUpgrade(bytes, 20000);
    QStringList expected;
    for (const QString &p : progress)
        expected << QString("sig_setUpgradePlan(%1)").arg(p);
    expected << "sig_upgradePass()" << "sig_showInfomation(升级成功)";
    QCOMPARE(events, expected);
    QCOMPARE(m_sim->enterRequests(), 3);
    // The flashed image excludes the filler: 200 bytes arrive as 256, 56 of them filler, while 384
    // bytes need none.
    QCOMPARE(m_sim->flashedImage(), bytes);
    // The last block is padded to 128 bytes with 0xFF.
    QCOMPARE(m_sim->receivedImage(), bytes + QByteArray((128 - size % 128) % 128, char(0xFF)));
    // The boot loader's rate stays chosen.
    QCOMPARE(g_config.canBaudIdx.load(), 7);
    QCOMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
}

// A data frame of block 9 lost on the bus: the boot loader refuses the block
// end, the end asked again gets the same answer, and the block sent again
// whole is taken; the image arrives whole.
void TestCanUpgrade::lostFrameIsRecovered()
{
    constexpr int kBlockFrames = 18;  // head, 16 pieces, end
    constexpr int kFramesBefore = 3 + 1 + 9 * kBlockFrames;  // enter-boot, handshake, blocks 0-8
    // Frames count from 1: 3 + 1 + 9 * 18 = 166 come before block 9, its head is 167 and its third
    // piece 170.
    m_sim->loseFrame(kFramesBefore + 1 + 3);  // block 9's third piece
    const QByteArray bytes = image(128 * 12);
    const QStringList events = runUpgrade(bytes, 60000);
    QCOMPARE(with(events, "sig_upgrade") + with(events, "sig_show"),
             QStringList({"sig_upgradePass()", "sig_showInfomation(升级成功)"}));
    QCOMPARE(m_sim->flashedImage(), bytes);
    // The head's payload starts with the block number, high byte first; two heads for block 9 mean
    // exactly one resend.
    int heads = 0;
    for (const QCanBusFrame &frame : m_sim->receivedFrames())
        heads += frame.frameId() == CAN_ID_BLOCK_HEAD && frame.payload().startsWith(QByteArray::fromHex("0009"));
    QCOMPARE(heads, 2);
}

void TestCanUpgrade::bootLoaderStopsMidWay()
{
    m_sim->silenceAfterBlocks(2);
    const QStringList events = runUpgrade(image(128 * 6), 60000);
    QCOMPARE(with(events, "sig_upgrade") + with(events, "sig_show"),
             QStringList({"sig_upgradeNg()", "sig_showInfomation(升级失败)"}));
    // The last two events are the result and its message, so the third from the end shows progress
    // falling back to 0.
    QCOMPARE(events.at(events.size() - 3), QString("sig_setUpgradePlan(0)"));
    QCOMPARE(m_sim->receivedImage().size(), 128 * 2);
    QVERIFY(m_sim->flashedImage().isEmpty());
}

void TestCanUpgrade::adapterMissing()
{
    g_config.canDevType = 9;
    const QStringList events = runUpgrade(image(300), 10000);
    // Progress is set to 0 at the start and again on failure; no enter-boot request reaches the
    // bus.
    QCOMPARE(events, QStringList({"sig_setUpgradePlan(0)", "sig_setUpgradePlan(0)", "sig_upgradeNg()",
                                  "sig_showInfomation(升级失败)"}));
    QCOMPARE(m_sim->enterRequests(), 0);
}

void TestCanUpgrade::askedToGiveUp()
{
    // 300 blocks keep the transfer running well past the second block, where the abort is
    // requested.
    FirmwareImage::handOver({image(128 * 300), 0});
    fx->post([this] { fx->engine()->task_canUpgradeFirm(); });
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->receivedImage().size() >= 128 * 2, 20000);
    g_config.linkState = LINK_ABORT;
    QTRY_VERIFY_WITH_TIMEOUT(!with(fx->events(), "sig_upgrade").isEmpty(), 10000);
    QTRY_VERIFY(g_config.linkState.load() == LINK_IDLE);
    QCOMPARE(with(fx->events(), "sig_upgrade") + with(fx->events(), "sig_show"),
             QStringList({"sig_upgradeNg()", "sig_showInfomation(升级已中断)"}));
}

QTEST_GUILESS_MAIN(TestCanUpgrade)
#include "tst_can_upgrade.moc"
