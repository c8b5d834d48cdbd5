// Register writes and device commands sent by the engine in its own thread to a
// simulated unit: the exact frames, the guard, what lands in the unit's registers,
// the result texts, and the writes that must never be sent.
#include <QFile>
#include <QtTest>
#include <memory>

#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "mainwindow/writerelay.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/register_images.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tools/bmssim/blockwriter.h"
#include "tools/bmssim/simdevice.h"

namespace {

// A register image seen as bytes. It borrows one of the engine's global arrays and owns nothing,
// so writing through it changes what a later write request will pick up.
struct Image {
    uint8_t *bytes;
    int size;
};

// Indexed by RegBlock.
const Image images[] = {
    {regAddress_startAt0x1800, 256}, {regAddress_startAt0x1C00, 256}, {regAddress_startAt0x2000, 128},
    {regAddress_startAt0x2400, 128}, {regAddress_startAt0x2800, 32},  {regAddress_startAt0x2810, 128},
    {regAddress_startAt0x2900, 128}, {regAddress_startAt0x3000, 16},  {regAddress_startAt0x3800, 16},
    {regAddress_startAt0x2900, 128},
};

// Every image byte tells its image and position apart.
void fillImages()
{
    // Image k of the table starts at 37 * (k + 1), cut to eight bits: the first begins with 37,
    // 38, 39, the second with 74. A slice taken from the wrong image or offset therefore shows up
    // as wrong bytes.
    int seed = 1;
    for (const Image &image : images) {
        for (int i = 0; i < image.size; ++i)
            image.bytes[i] = uint8_t(seed * 37 + i);
        // The image at 0x2900 stands in the table twice, at index 6 and 9. The later pass wins, so
        // its first byte ends up as 370 - 256 = 114 and not as 259 - 256 = 3.
        ++seed;
    }
    // The calibration image has no RegBlock index and is filled apart from the table. It starts at
    // 0x80, and adj() reads its expected slices from it.
    for (int i = 0; i < int(sizeof(regAddress_startAt0x2100)); ++i)
        regAddress_startAt0x2100[i] = uint8_t(0x80 + i);
}

// Makes a deep copy, so a slice taken before a request keeps its bytes even when the image is
// changed afterwards.
QByteArray bytesOf(const uint8_t *p, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

// Builds the eight frame bytes ahead of the version byte: 00 79, the start register, the register
// after the last one written, and the count of bytes that follow. That count is the data plus
// four, for one version byte and three tag bytes. A write of 2 bytes to 0x1806 gives the words
// 0x1806, 0x1808 and 6.
QByteArray header(int start, int len)
{
    return BlockWriter().bytes(QByteArray::fromHex("0079")).words({start, start + len, len + 4}).result();
}

// The event expected first whenever unit 1 has acknowledged a request; an unanswered one gives the
// same signal with false.
const QString kLinkOk = "sig_setBmsLinkStatus(1,true)";

} // namespace

// Each test builds the expected frame by itself from header(), version byte, tag and data, then
// compares it with what the simulated unit received. Registers and events are checked besides,
// because a correct frame alone does not show that the unit took it or that the user was told.
class TestRegisterWrites : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setArg_data();
    void setArg();
    void adj_data();
    void adj();
    void commands_data();
    void commands();
    void resetNotAnsweredMarksNothing();
    void protocolWrites_data();
    void protocolWrites();
    void wrongTagLeavesUnitUnchanged();
    void valuesFromDeviceProfile();
    void unusableProfileValuesSendNothing_data();
    void unusableProfileValuesSendNothing();
    void nothingSentOutsideImage_data();
    void nothingSentOutsideImage();
    void laterEditDoesNotChangeWrite_data();
    void laterEditDoesNotChangeWrite();

private:
    // Lives from init() to cleanup(), so a test function may use it without a null check. It is
    // made anew for each data row, which is why frame counts and event lists can be compared as
    // exact values.
    std::unique_ptr<EngineFixture> f;
};

// Qt Test runs this before each data row. A failed QVERIFY leaves the function at once, and the
// row is then not run against an engine that did not start.
void TestRegisterWrites::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    // The images are globals that outlive the fixture, and laterEditDoesNotChangeWrite() inverts
    // bytes in them. Filling them again for each row keeps the rows independent of their order.
    fillImages();
}

// Destroys the fixture before the next init() builds another, so two engines do not work on the
// same global records at once.
void TestRegisterWrites::cleanup()
{
    f.reset();
}

// For most rows the source is the start register less the block's base: 0x1806 - 0x1800 = 6, or
// 0x243C - 0x2400 = 0x3C. The DV and DP rows differ.
void TestRegisterWrites::setArg_data()
{
    QTest::addColumn<int>("ver");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("source");  // image byte the slice starts at
    QTest::addColumn<QString>("text");

    const QString ok = "sig_showInfomation(设置成功)";
    QTest::newRow("protection word") << 0x12 << 0x1806 << 2 << int(RegBlock_Protect) << 6 << ok;
    // The version travels as one byte: 0x0123 & 0xFF leaves 0x23 on the line.
    QTest::newRow("version byte is the low byte of ver") << 0x0123 << 0x1800 << 2 << int(RegBlock_Protect) << 0 << ok;
    QTest::newRow("Bluetooth name") << 0x11 << 0x1C58 << 30 << int(RegBlock_Pack) << 0x58 << ok;
    QTest::newRow("capacity total") << 0x11 << 0x2010 << 4 << int(RegBlock_Capacity) << 0x10 << ok;
    QTest::newRow("network group") << 0x11 << 0x2412 << 38 << int(RegBlock_Module) << 0x12 << ok;
    QTest::newRow("gyroscope group") << 0x11 << 0x243C << 6 << int(RegBlock_Module) << 0x3C << ok;
    QTest::newRow("clock") << 0x11 << 0x2800 << 12 << int(RegBlock_Time) << 0 << ok;
    QTest::newRow("version record") << 0x11 << 0x2810 << 44 << int(RegBlock_Version) << 0 << ok;
    QTest::newRow("debug block") << 0x11 << 0x2900 << 44 << int(RegBlock_Debug) << 0 << ok;
    QTest::newRow("one debug word") << 0x11 << 0x2906 << 2 << int(RegBlock_Debug) << 6 << ok;
    // A DV or DP value is taken from the start of its image whatever register it goes to. The
    // source is 0 here although 0x3005 lies five above the base, and the same holds for 0x3810
    // below.
    QTest::newRow("DV value to 0x3005") << 0x11 << 0x3005 << 2 << int(RegBlock_DV) << 0 << ok;
    QTest::newRow("DP value to 0x3810") << 0x11 << 0x3810 << 2 << int(RegBlock_DP) << 0 << ok;
    // This flag shares the 0x2900 image with RegBlock_Debug, hence source 0x2914 - 0x2900 = 20.
    // What sets it apart is the outcome: the write is acknowledged without a success text.
    QTest::newRow("calibration mode word: no text") << 0x11 << 0x2914 << 2 << int(RegBlock_AdjMode) << 20
                                                    << QString();
}

// Goes the way a page does: the relay gets registers, length and block flag but no data, and takes
// the bytes from the image. The test computes the same slice on its own and looks for it in the
// frame and in the unit.
void TestRegisterWrites::setArg()
{
    QFETCH(int, ver);
    QFETCH(int, start);
    QFETCH(int, len);
    QFETCH(int, flag);
    QFETCH(int, source);
    QFETCH(QString, text);

    const QByteArray slice = bytesOf(images[flag].bytes + source, len);
    f->writes().setArg(ver, start, len, uint8_t(flag));
    // The write runs in the engine's thread. Frames, registers and events may be read here only
    // once the engine has settled.
    f->settle();

    // The tag a5 5a c3 is written out and not taken from the device profile, so a changed default
    // would fail this test.
    const QByteArray expected = header(start, len) + char(ver & 0xFF) + QByteArray::fromHex("a55ac3") + slice;
    // The frame goes on after the data, so it is cut to the expected length. What follows the data
    // is not checked here.
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim.registers(1, start, len), slice);
    QCOMPARE(f->events(), (text.isEmpty() ? QStringList{kLinkOk} : QStringList{kLinkOk, text}));
}

// The source is the start register less 0x2100. The slices adjoin: three single words at 0, 2 and
// 4, the cell voltages from 6 to 37, and the temperatures from 38 to 57.
void TestRegisterWrites::adj_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("source");

    QTest::newRow("cell voltages") << int(AdjItem_CellVol) << 0x2106 << 32 << 6;
    QTest::newRow("temperatures") << int(AdjItem_Temp) << 0x2126 << 20 << 38;
    QTest::newRow("zero current") << int(AdjItem_CurStatic) << 0x2100 << 2 << 0;
    QTest::newRow("charge current") << int(AdjItem_ChgCur) << 0x2102 << 2 << 2;
    QTest::newRow("discharge current") << int(AdjItem_DsgCur) << 0x2104 << 2 << 4;
}

// The counterpart of setArg() for calibration. The frame has the same form, but the data comes
// from the image at 0x2100, which is chosen by item and not by block, and the success text is
// another.
void TestRegisterWrites::adj()
{
    QFETCH(int, item);
    QFETCH(int, start);
    QFETCH(int, len);
    QFETCH(int, source);

    const QByteArray slice = bytesOf(regAddress_startAt0x2100 + source, len);
    f->writes().adj(0x23, start, len, uint8_t(item));
    f->settle();

    const QByteArray expected = header(start, len) + QByteArray::fromHex("23a55ac3") + slice;
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim.registers(1, start, len), slice);
    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_showInfomation(校准成功)"}));
}

// A dealVer of 0 means that no version is read before the command; the frame then carries 0x11.
// Otherwise it carries the low byte of the version read, so 0x0123 gives 0x23.
void TestRegisterWrites::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("dealVer");
    QTest::addColumn<int>("versionByte");

    QTest::newRow("restore defaults, no version read") << "default" << 0x290C << 0 << 0x11;
    QTest::newRow("factory reset, version 0") << "factory" << 0x290E << 0 << 0x11;
    QTest::newRow("factory reset, version 0x0123") << "factory" << 0x290E << 0x0123 << 0x23;
    QTest::newRow("clear history") << "history" << 0x2910 << 0x0023 << 0x23;
    QTest::newRow("restart") << "restart" << 0x2912 << 0x0023 << 0x23;
}

// A command is a write of one word to its own register, so it is checked like a parameter write.
// Its side effects are checked too: the history is emptied by one command, and the pack parameters
// are marked by the two resets.
void TestRegisterWrites::commands()
{
    QFETCH(QString, command);
    QFETCH(int, reg);
    QFETCH(int, dealVer);
    QFETCH(int, versionByte);

    if (dealVer) {
        // 0x281A is the sixth word of the version block at 0x2810, the one decoded into dealVer.
        // The engine has to learn it through a real read, since the command requests take no
        // version argument.
        f->sim.setRegisters(1, 0x281A, BlockWriter().word(dealVer).result());
        f->run([this] { f->engine()->task_getBmsVersionData(); });
        // Drops the events of the version read, so that the list compared below belongs to the
        // command alone.
        f->clearEvents();
    }
    const DeviceProfile &profile = DeviceProfile::current();
    const QMap<QString, QByteArray> words = {{"default", profile.cmdRestoreDefault},
                                             {"factory", profile.cmdFactoryReset},
                                             {"history", profile.cmdClearHistory},
                                             {"restart", profile.cmdRestart}};
    Task_Bms *engine = f->engine();
    // The keys must match the command names of the data table. QMap::value() returns an empty
    // function for an unknown key, and calling that throws.
    const QMap<QString, std::function<void()>> requests = {{"default", [engine] { engine->task_leaveDefault(); }},
                                                           {"factory", [engine] { engine->task_leaveFactory(); }},
                                                           {"history", [engine] { engine->task_clearhistory(); }},
                                                           {"restart", [engine] { engine->task_resSys(); }}};
    // Without a record to begin with, the check that the other commands leave the history alone
    // would fail, and the one for clearing it would prove nothing.
    QVERIFY(f->sim.historyCount(1) > 0);
    // Gives the model a block read from unit 1. There has to be something at 0x1C00 for a reset to
    // mark.
    ParameterModel::pack().setRead(SimDevice::packBlock(1), 1);
    f->run(requests.value(command));

    const QByteArray word = words.value(command);
    const QByteArray expected = header(reg, 2) + char(versionByte) + QByteArray::fromHex("a55ac3") + word;
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim.registers(1, reg, 2), word);
    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_showInfomation(操作成功)"}));
    // Checks both directions: the clear command empties the history, and the other commands must
    // not.
    QCOMPARE(f->sim.historyCount(1) == 0, command == "history");
    // The unit's parameters are others after a reset: what was read from it is marked.
    QCOMPARE(ParameterModel::pack().origin(0x1C00).beforeReset, command == "default" || command == "factory");
}

// The unit carries out the reset but its acknowledgement does not come. The engine cannot know
// that the parameters changed, so it neither marks them nor reports success.
void TestRegisterWrites::resetNotAnsweredMarksNothing()
{
    f->shortenRequestPlan();
    ParameterModel::pack().setRead(SimDevice::packBlock(1), 1);
    // Ten silences outlast the request: an unanswered parameter write is seen to give up after
    // three frames in wrongTagLeavesUnitUnchanged().
    f->sim.injectFault(BmsSimulator::Fault::Silence, 10);
    f->run([this] { f->engine()->task_leaveFactory(); });
    // Shows that the command did reach the unit, so the missing mark below comes from the missing
    // reply and not from a frame that was not sent.
    QCOMPARE(f->sim.registers(1, 0x290E, 2), DeviceProfile::current().cmdFactoryReset);
    QVERIFY(!ParameterModel::pack().origin(0x1C00).beforeReset);
    QVERIFY(!f->events().contains("sig_showInfomation(操作成功)"));
}

// Both registers belong to the pack block at 0x1C00. They lie 126 and 118 bytes into it, where a
// pack read finds deal485Type and dealType.
void TestRegisterWrites::protocolWrites_data()
{
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("reg");
    QTest::newRow("RS485 protocol 5") << true << 5 << 0x1C7E;
    QTest::newRow("CAN protocol 15") << false << 15 << 0x1C76;
}

void TestRegisterWrites::protocolWrites()
{
    QFETCH(bool, rs485);
    QFETCH(int, index);
    QFETCH(int, reg);
    // The change count is read before the request is handed over and captured by value, so the
    // engine gets the count that held when the index was chosen.
    const quint64 madeAt = ParameterModel::changes();
    f->run([=] {
        rs485 ? f->engine()->task_set485Deal(index, madeAt) : f->engine()->task_setCanDeal(index, madeAt);
    });

    const QByteArray value = BlockWriter().word(index).result();
    // No version has been read in this test, so the version byte is 0x11.
    const QByteArray expected = header(reg, 2) + QByteArray::fromHex("11a55ac3") + value;
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim.registers(1, reg, 2), value);
    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_showInfomation(设置成功)"}));
}

// The unit now expects another tag than the engine sends, so it ignores the write and gives no
// reply. For the engine that looks like a lost acknowledgement, and it sends the frame three times
// before it gives up.
void TestRegisterWrites::wrongTagLeavesUnitUnchanged()
{
    f->sim.setWriteTag(QByteArray::fromHex("112233"));
    // The whole 256-byte block is compared, 48 bytes more than the 208 the write covers, so a
    // change behind the slice would be noticed as well.
    const QByteArray before = f->sim.registers(1, 0x1800, 256);
    f->writes().setArg(0x11, 0x1800, 208, RegBlock_Protect);
    f->settle();

    QCOMPARE(f->sim.registers(1, 0x1800, 256), before);
    QCOMPARE(f->sim.receivedCount(), 3);
    // The unit may have taken it, for all the tool can tell: the user hears so.
    QCOMPARE(f->events(), (QStringList{"sig_setBmsLinkStatus(1,false)",
                                       "sig_showCritical(设置未确认：BMS00 没有应答。\n它可能已经收到这次设置，也可能没有。请读取参数，看它现在的值。)"}));
}

// The tag and command words are the device profile's, read from config/device.json.
void TestRegisterWrites::valuesFromDeviceProfile()
{
    const QString path = DeviceProfile::filePath();
    {
        // The inner scope closes the file, which writes its buffer out. reload() after it would
        // otherwise find an empty or partial file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"writeTag": "01 02 03", "cmdRestart": "BE EF"})");
    }
    DeviceProfile::reload();
    f->run([this] { f->engine()->task_resSys(); });
    // Removed and reloaded before the first comparison. A failing QCOMPARE leaves the function,
    // and the file would then stay behind for the tests that follow.
    QFile::remove(path);
    DeviceProfile::reload();

    // Skips the eight header bytes and takes version, tag and command word in one piece.
    QCOMPARE(f->sim.receivedFrames().last().mid(8, 6).toHex(' '), QByteArray("11 01 02 03 be ef"));
    QCOMPARE(f->sim.registers(1, 0x2912, 2), QByteArray::fromHex("beef"));
    QCOMPARE(f->events(), (QStringList{kLinkOk, "sig_showInfomation(操作成功)"}));
}

// Each row pairs a profile file with one request. A malformed value is refused only where the
// request needs it, and keys missing from a valid file are not refused: the restart row names
// cmdRestart but not writeTag.
void TestRegisterWrites::unusableProfileValuesSendNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("refused");  // the values the refusal names
    QTest::addColumn<QString>("ended");    // how the request's end is told, besides

    // JSON allows no comma before the closing brace, so the file as a whole cannot be parsed. Each
    // value a request needs then counts as unusable, even one spelled correctly or not listed at
    // all, as in the forced upgrade row.
    const QByteArray strayComma = R"({"writeTag": "A5 5A C3", "cmdFactoryReset": "5A 02",})";
    QTest::newRow("factory reset, stray comma") << strayComma << "factory" << "writeTag、cmdFactoryReset" << "";
    QTest::newRow("restart, word of three bytes")
        << QByteArray(R"({"cmdRestart": "5A 04 00"})") << "restart" << "cmdRestart" << "";
    QTest::newRow("clear history, word not text")
        << QByteArray(R"({"cmdClearHistory": 23043})") << "history" << "cmdClearHistory" << "";
    QTest::newRow("a parameter write, tag of two bytes")
        << QByteArray(R"({"writeTag": "A5 5A"})") << "write" << "writeTag" << "";
    // QByteArray::fromHex() skips characters that are no hex digits. Here it would still give
    // three bytes, 0a 55 ac, so a check of the length alone would let this tag pass.
    QTest::newRow("a calibration write, tag not hex")
        << QByteArray(R"({"writeTag": "A5 5A CG"})") << "calibration" << "writeTag" << "";
    QTest::newRow("protocol index, stray comma") << strayComma << "protocol" << "writeTag" << "";
    // Requests that have an end signal of their own must send it after a refusal too. This row and
    // the upgrade rows expect it behind the message.
    QTest::newRow("write-all, tag of four bytes")
        << QByteArray(R"({"writeTag": "A5 5A C3 00"})") << "write-all" << "writeTag" << "sig_setAllArgEnded()";
    QTest::newRow("serial upgrade, enter-boot code empty")
        << QByteArray(R"({"enterBootCode": ""})") << "upgrade" << "enterBootCode" << "sig_upgradeNg()";
    QTest::newRow("forced upgrade, stray comma")
        << strayComma << "forced upgrade" << "bootHandshake、jumpGuard" << "sig_upgradeNg()";
    QTest::newRow("CAN upgrade, key of seven bytes")
        << QByteArray(R"({"canEnterBootKey": "5A A5 C3 3C 0F F0 69"})") << "CAN upgrade" << "canEnterBootKey"
        << "sig_upgradeNg()";
}

// Whatever page asked, the engine puts no default of the device profile on
// the line that the user has not let go: the request is refused, naming the
// values, and ends as it ends otherwise.
void TestRegisterWrites::unusableProfileValuesSendNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, request);
    QFETCH(QString, refused);
    QFETCH(QString, ended);
    {
        // Scoped for the same reason as above: the file has to be closed before the profile is
        // read again.
        QFile profile(DeviceProfile::filePath());
        QVERIFY(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        profile.write(file);
    }
    DeviceProfile::reload();
    Task_Bms *engine = f->engine();
    const QMap<QString, std::function<void()>> requests = {
        {"factory", [engine] { engine->task_leaveFactory(); }},
        {"restart", [engine] { engine->task_resSys(); }},
        {"history", [engine] { engine->task_clearhistory(); }},
        {"write", [engine] { engine->task_setArg(0x11, 0x1800, QByteArray(2, 'x'), 0); }},
        {"calibration", [engine] { engine->task_adj(0x11, 0x2100, QByteArray(2, 'x')); }},
        {"protocol", [engine] { engine->task_set485Deal(3, ParameterModel::changes()); }},
        {"write-all", [engine] { engine->task_setAllArg(1, WriteAllPlan()); }},
        {"upgrade", [engine] { engine->task_upgradeFirm(); }},
        {"forced upgrade", [engine] { engine->task_forceUpgradeFirm(); }},
        {"CAN upgrade", [engine] { engine->task_canUpgradeFirm(); }},
    };
    f->run(requests.value(request));
    // The profile goes back to its defaults before any comparison can leave the function. The
    // refusal was already composed while the bad file was loaded.
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();

    QCOMPARE(f->sim.receivedCount(), 0);
    // The two-argument arg() fills both places in one pass, so a percent sign in the path is not
    // taken for a placeholder.
    QStringList events{
        QString("sig_showCritical(未发送：设备配置文件 %1 中的 %2 不可用)").arg(DeviceProfile::filePath(), refused)};
    if (!ended.isEmpty())
        events << ended;
    QCOMPARE(f->events(), events);
}

// The rows sit at the edges of the checks. Flag 10 is one past the last image index, 9. Start
// 0x18FF with 2 bytes ends at offset 257 of an image of 256, 0x17FE lies 2 below its base, and 18
// bytes exceed the DV image of 16.
void TestRegisterWrites::nothingSentOutsideImage_data()
{
    QTest::addColumn<bool>("calibration");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("flag");

    QTest::newRow("unknown block") << false << 0x1800 << 2 << 10;
    QTest::newRow("slice past the image end") << false << 0x18FF << 2 << int(RegBlock_Protect);
    QTest::newRow("start below the block base") << false << 0x17FE << 2 << int(RegBlock_Protect);
    QTest::newRow("no bytes") << false << 0x1800 << 0 << int(RegBlock_Protect);
    QTest::newRow("negative length") << false << 0x1800 << -2 << int(RegBlock_Protect);
    QTest::newRow("DV value longer than its image") << false << 0x3000 << 18 << int(RegBlock_DV);
    QTest::newRow("unknown calibration item") << true << 0x2100 << 2 << 5;
    QTest::newRow("calibration slice past the image") << true << 0x2106 << 60 << int(AdjItem_CellVol);
    QTest::newRow("calibration without bytes") << true << 0x2100 << 0 << int(AdjItem_CurStatic);
    // Here start carries the protocol index and the flag -1 selects the protocol request; the
    // length is unused.
    QTest::newRow("RS485 protocol -1 (no selection)") << false << -1 << 0 << -1;
}

// A request that does not fit its image is dropped without a frame and without an event. The page
// hears nothing of it, in contrast to the refusals caused by the device profile.
void TestRegisterWrites::nothingSentOutsideImage()
{
    QFETCH(bool, calibration);
    QFETCH(int, start);
    QFETCH(int, len);
    QFETCH(int, flag);
    Task_Bms *engine = f->engine();
    if (flag < 0)
        f->run([=] { engine->task_set485Deal(start, ParameterModel::changes()); });
    else if (calibration)
        f->writes().adj(0x11, start, len, uint8_t(flag));
    else
        f->writes().setArg(0x11, start, len, uint8_t(flag));
    // Gives a wrongly accepted request the time to reach the unit; without it the count below
    // could be zero merely because the engine had not run yet.
    f->settle();

    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(f->events(), QStringList());
    // The link must not even have been taken into use, as it would be by a request that was
    // started and then abandoned.
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
}

void TestRegisterWrites::laterEditDoesNotChangeWrite_data()
{
    QTest::addColumn<bool>("calibration");
    QTest::newRow("parameter write") << false;
    QTest::newRow("calibration write") << true;
}

// The page's slice is copied when it asks; the worker, busy meanwhile, sends
// that copy however the image changes before the request runs.
void TestRegisterWrites::laterEditDoesNotChangeWrite()
{
    QFETCH(bool, calibration);
    // The offsets follow from the registers written below: 0x2102 - 0x2100 = 2 and 0x1806 - 0x1800
    // = 6.
    uint8_t *image = calibration ? regAddress_startAt0x2100 + 2 : regAddress_startAt0x1800 + 6;
    const QByteArray asked = bytesOf(image, 2);
    // The posted job holds a reference to this local. Until release() and settle() are done the
    // function must not return, so no QCOMPARE or QVERIFY may stand in between.
    QSemaphore gate;
    // Keeps the engine's thread waiting, so the write asked for next is queued and cannot run
    // before the image has been changed.
    f->post([&gate] { gate.acquire(); });
    if (calibration)
        f->writes().adj(0x11, 0x2102, 2, AdjItem_ChgCur);
    else
        f->writes().setArg(0x11, 0x1806, 2, RegBlock_Protect);
    // Inverting guarantees that both bytes differ from the copy, whatever they were.
    image[0] = uint8_t(~image[0]);
    image[1] = uint8_t(~image[1]);
    gate.release();
    f->settle();

    // The data starts at byte 12: eight of header, one of version, three of tag.
    QCOMPARE(f->sim.receivedFrames().last().mid(12, 2).toHex(' '), asked.toHex(' '));
    QCOMPARE(f->sim.registers(1, calibration ? 0x2102 : 0x1806, 2), asked);
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestRegisterWrites)
#include "tst_register_writes.moc"
