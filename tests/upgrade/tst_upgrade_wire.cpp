#include <QtTest>
#include <memory>

#include "core/deviceprofile.h"
#include "core/firmwareimage.h"
#include "core/globalconfig.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/firmwarefixtures.h"
#include "tools/bmssim/simdevice.h"

namespace {

using Frames = QList<QByteArray>;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The image 01 02 03 as one block: its number 0000, the bytes, 0xFF to 128.
QByteArray block(const char *head, const char *tail)
{
    return hex(head) + QByteArray(125, char(0xFF)) + hex(tail);
}

// Every frame below is written out byte by byte, its sum or CRC worked out by
// hand from the frame layouts, for the device profile's defaults: enter-boot
// code B5, handshake 55, jump guard A5 5A; bus address 1 (wire address 00),
// rate code 6.
const QByteArray kNegotiation = hex("DD 00 5A 02 02 B5 06 FE E7 77");
// Accepted; rate index 6, block size 4 x 32 bytes.
const QByteArray kNegotiated = hex("DD 00 02 00 02 06 04 FF F2 77");
const QByteArray kHandshake = hex("BB 3A 01 55 62 90 CC");
const QByteArray kStatus0 = hex("BB 3A 01 00 5D 50 CC");
const QByteArray kStatusFF = hex("BB 3A 01 FF 1D 10 CC");
const QByteArray kStatus3 = hex("BB 3A 01 03 5C 10 CC");
// A well-formed boot-loader frame that is no reply: it carries the jump's command.
const QByteArray kOtherCommand = hex("BB 3B 01 00 9D 01 CC");
const QByteArray kBlockNegotiated = block("BB 30 04 00 00 01 02 03", "BF 17 CC");
const QByteArray kBlockLegacy = block("BB 30 82 00 00 01 02 03", "63 00 CC");
const QByteArray kBlock0Taken = hex("BB 3A 03 00 00 00 41 FC CC");
// Length 3, CRC-32 of 01 02 03 (55BC801D).
const QByteArray kJump = hex("BB 3B 0A A5 5A 00 00 00 03 55 BC 80 1D 91 41 CC");

} // namespace

// Whole serial upgrades against a boot loader whose replies are written out
// here, not built by the project's frame code the simulator shares: a misread
// layout fails here even where both sides of the simulated bus agree.
class TestUpgradeWire : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void upgrades_data();
    void upgrades();
};

void TestUpgradeWire::initTestCase()
{
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestUpgradeWire::upgrades_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<Frames>("replies");
    QTest::addColumn<Frames>("sent");
    QTest::addColumn<QStringList>("results");
    const QStringList passed{"sig_upgradePass()", "sig_showInfomation(升级成功)"};
    for (bool echo : {false, true}) {
        const QString line = echo ? ", echoing line" : "";
        // The boot loader reports a started application with 0xFF as well as 0.
        QTest::addRow("negotiated, jump status FF%s", qPrintable(line))
            << false << echo << Frames{kNegotiated, kStatus0, kBlock0Taken, kStatusFF}
            << Frames{kNegotiation, kHandshake, kBlockNegotiated, kJump} << passed;
        QTest::addRow("negotiated, jump status 3%s", qPrintable(line))
            << false << echo << Frames{kNegotiated, kStatus0, kBlock0Taken, kStatus3}
            << Frames{kNegotiation, kHandshake, kBlockNegotiated, kJump}
            << QStringList{"sig_upgradeNg()", "sig_showInfomation(升级失败(errorCode:3))"};
        // Only a reply with the handshake's command answers it: the first
        // try ends, the second is answered.
        QTest::addRow("forced, a frame of another command first%s", qPrintable(line))
            << true << echo << Frames{kOtherCommand, kStatus0, kBlock0Taken, kStatus0}
            << Frames{kHandshake, kHandshake, kBlockLegacy, kJump} << passed;
    }
}

void TestUpgradeWire::upgrades()
{
    QFETCH(bool, forced);
    QFETCH(bool, echo);
    QFETCH(Frames, replies);
    QFETCH(Frames, sent);
    QFETCH(QStringList, results);
    EngineFixture fx;
    QVERIFY(fx.started());
    SimDevice::install(fx.sim, 1);
    fx.sim.setLineEcho(echo);
    if (forced)
        fx.sim.enterBootLoader();
    for (const QByteArray &reply : replies)
        fx.sim.injectRawReply(reply);
    g_config.curAddr = 1;
    g_config.upgradeBaudCode = 6;
    FirmwareImage::handOver({hex("01 02 03"), 0x55BC801D});
    Task_Bms *engine = fx.engine();
    fx.run([engine, forced] { forced ? engine->task_forceUpgradeFirm() : engine->task_upgradeFirm(); });

    QCOMPARE(fx.sim.receivedFrames(), sent);
    QCOMPARE(FirmwareFixtures::upgradeResults(fx.events()), results);
}

QTEST_GUILESS_MAIN(TestUpgradeWire)
#include "tst_upgrade_wire.moc"
