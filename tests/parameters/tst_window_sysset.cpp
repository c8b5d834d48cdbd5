/*
 * Drives the module settings page by its buttons and fields and checks the outcome in the
 * simulator's registers and received frames. A click goes from the page to the engine, for a read
 * directly and for a Set through the write relay; read data comes back by signal and fills the
 * fields. Each test builds its own fixture, page and message box answerer, and starts with a read,
 * because a Set is expected to return bytes the user did not touch as they were read. Requests run
 * one at a time: the helpers wait for the engine to be idle before they return.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/writerelay.h"
#include "parameters/window_sysset.h"
#include "protocol/bms_records.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/typing.h"
#include "tools/bmssim/simdevice.h"

namespace {

constexpr int kUnit = 1;
constexpr int kFrameHeader = 8;  // address, order, start, end, length
constexpr int kGuard = 4;        // version byte and the firmware's tag

// At namespace scope because a Qt message handler is a plain function and cannot reach the test
// object. It keeps growing until a test clears it.
QStringList logged;

// Stores the message instead of printing it, so nothing appears on the console while this handler
// is installed.
void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged.append(message);
}

} // namespace

// The module settings page against the simulator, wired as the main window
// wires it.
class TestWindowSysSet : public QObject
{
    Q_OBJECT
private slots:
    // Runs once. init() and cleanup() run around each data row as well as each test, so register
    // changes do not carry over from one row to the next.
    void initTestCase();
    void init();
    void cleanup();

    void readShowsTheBlock();
    void readThenSetLeavesTheBmsUnchanged_data();
    void readThenSetLeavesTheBmsUnchanged();
    void writeFrames_data();
    void writeFrames();
    void typedValuesReachTheirRegisters();
    void badValueIsRefusedAndNothingSent_data();
    void badValueIsRefusedAndNothingSent();
    void passwordMaskedAndNeverLogged();

private:
    // Gives null for an unknown name, so a widget renamed in the page makes the test that uses it
    // crash or fail at that name.
    QLineEdit *edit(const char *name) const { return page->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(name); }
    // The whole module block, starting at 0x2400. An offset into it is the register address less
    // that start: 0x243C is at 0x3C.
    QByteArray moduleBlock() const { return f->sim.registers(kUnit, RegisterMap::module.start, RegisterMap::module.length()); }
    // The whole pack block, starting at 0x1C00, so the Bluetooth name at 0x1C58 is at offset 0x58.
    QByteArray packBlock() const { return f->sim.registers(kUnit, RegisterMap::pack.start, RegisterMap::pack.length()); }
    void readAll();
    // Clicks a Set button and returns the frame it sent once it has landed.
    QByteArray set(const char *name);
    void waitIdle();

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_SysSet> page;
    std::unique_ptr<MessageBoxAnswerer> boxes;
};

void TestWindowSysSet::initTestCase()
{
    // A queued connection can pass an argument only if its type is registered under the name used
    // in the signal.
    qRegisterMetaType<uint8_t>("uint8_t");
    DeviceProfile::reload();
}

void TestWindowSysSet::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    // Comes before the registers are set below, so that nothing it installs can replace them. The
    // 18 bytes from 0x241E lie inside the range a network Set writes, 0x2412 to 0x2439.
    SimDevice::install(f->sim, kUnit);
    // Reserved bytes that are not zero must survive a network Set.
    f->sim.setRegisters(kUnit, 0x241E, QByteArray::fromHex("0102030405060708090A0B0C0D0E0F101112"));
    g_config.curAddr = kUnit;
    boxes.reset(new MessageBoxAnswerer);
    page.reset(new Window_SysSet);
    Task_Bms *engine = f->engine();
    connect(engine, &Task_Bms::sig_setBmsPackArgData, page.get(), &Window_SysSet::setBlueThData);
    // One module answer feeds three slots, so reading any of the three groups fills them all.
    connect(engine, &Task_Bms::sig_setBmsModuleData, page.get(), &Window_SysSet::setWifiData);
    connect(engine, &Task_Bms::sig_setBmsModuleData, page.get(), &Window_SysSet::setNetData);
    connect(engine, &Task_Bms::sig_setBmsModuleData, page.get(), &Window_SysSet::setGyroData);
    connect(page.get(), &Window_SysSet::sig_getWifi, engine, &Task_Bms::task_getBmsModuleData);
    connect(page.get(), &Window_SysSet::sig_getNet, engine, &Task_Bms::task_getBmsModuleData);
    connect(page.get(), &Window_SysSet::sig_getGyro, engine, &Task_Bms::task_getBmsModuleData);
    connect(page.get(), &Window_SysSet::sig_getBlueTh, engine, &Task_Bms::task_getBmsPackArgData);
    connect(page.get(), &Window_SysSet::sig_setArg, &f->writes(), &WriteRelay::setArg);
}

void TestWindowSysSet::cleanup()
{
    // The page goes first, while the engine it is connected to still exists. The answerer goes
    // last and so stays in place during the teardown.
    page.reset();
    f.reset();
    boxes.reset();
    dataInit();
}

void TestWindowSysSet::waitIdle()
{
    QVERIFY(f->waitIdle());
}

// Reads both blocks with two requests. The gyroscope button stands for the Wi-Fi and network ones
// too, since their signals lead to the same engine task.
void TestWindowSysSet::readAll()
{
    // The spies are created before the clicks, so an answer cannot arrive unobserved.
    QSignalSpy module(f->engine(), &Task_Bms::sig_setBmsModuleData);
    QSignalSpy pack(f->engine(), &Task_Bms::sig_setBmsPackArgData);
    button("btn_readGyro")->click();
    QVERIFY(module.wait(10000));
    waitIdle();
    button("btn_readBlueTh")->click();
    QVERIFY(pack.wait(10000));
    waitIdle();
}

// Use it only where a frame is expected; a refused Set sends none and would run into the timeout.
// Callers that test a refusal click the button themselves.
QByteArray TestWindowSysSet::set(const char *name)
{
    // The count before the click is also the index of the next frame to arrive, which is how it is
    // picked out at the end.
    const int before = f->sim.receivedCount();
    button(name)->click();
    // QTRY_VERIFY returns without a value when it fails, which a function returning a QByteArray
    // cannot do. The lambda takes that return.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(f->sim.receivedCount() > before, 10000); }();
    waitIdle();
    // value() gives an empty array when no frame came, where indexing would go out of range.
    return f->sim.receivedFrames().value(before);
}

void TestWindowSysSet::readShowsTheBlock()
{
    readAll();
    // Byte groups in the record's order: the address reads as written.
    const QStringList wifi = {"f6", "e5", "d4", "c3", "b2", "a1"};
    // Fields are numbered from 1 and the list from 0. The block starts with a1, so edit_wifi1
    // shows the sixth byte, f6.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(edit(qPrintable(QString("edit_wifi%1").arg(i + 1)))->text(), wifi[i]);
    const QList<QPair<const char *, QString>> shown = {
        {"edit_server1", "192"}, {"edit_server4", "100"}, {"edit_serverPort1", "31"}, {"edit_serverPort2", "80"},
        {"edit_ip4", "20"}, {"edit_subMask1", "255"}, {"edit_subMask4", "0"}, {"edit_serverName4", "1"},
        {"edit_snmp4", "10"}, {"edit_netMac1", "0c"}, {"edit_netMac6", "66"}, {"edit_mac1", "44"},
        {"edit_WLFD_delay", "30"}, {"edit_TXFD_delay", "10"}, {"edit_gyro_x", "12"}, {"edit_gyro_y", "-7"},
        {"edit_gyro_z", "980"}, {"edit_degree", "2"}, {"edit_gyroPassword", "123456"},
        {"edit_bluetooth", "BT-PACK-1"},
    };
    // Passes the widget's name as the message, since a bare comparison in a loop would not tell
    // which field differs.
    for (const auto &s : shown)
        QVERIFY2(edit(s.first)->text() == s.second, s.first);
    QVERIFY(page->findChild<QCheckBox *>("chk_WLFD")->isChecked());
    QVERIFY(!page->findChild<QCheckBox *>("chk_TXFD")->isChecked());
}

void TestWindowSysSet::readThenSetLeavesTheBmsUnchanged_data()
{
    QTest::addColumn<QByteArray>("password"); // at 0x243C; empty: as installed
    QTest::addColumn<QByteArray>("name");     // at 0x1C58; empty: as installed
    QTest::addColumn<QString>("shown");       // the password field
    QTest::newRow("as installed") << QByteArray() << QByteArray() << "123456";
    // The page's own Set writes "12" so; it reads back as "12".
    QTest::newRow("short password") << QByteArray::fromHex("313200000000") << QByteArray() << "12";
    // Bytes after a zero, and bytes that are no UTF-8, go back as they were.
    QTest::newRow("bytes after a zero, no UTF-8")
        << QByteArray::fromHex("410042ff0000") << QByteArray::fromHex("53cf4e0031ff") + QByteArray(24, '\x7e')
        << "A";
}

// Sends each group back without an edit and expects identical registers. In the last data row the
// field shows only "A", so the bytes behind it survive only if the Set does not rebuild them from
// the text.
void TestWindowSysSet::readThenSetLeavesTheBmsUnchanged()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    if (!password.isEmpty())
        f->sim.setRegisters(kUnit, 0x243C, password);
    if (!name.isEmpty())
        f->sim.setRegisters(kUnit, 0x1C58, name);
    readAll();
    QCOMPARE(edit("edit_gyroPassword")->text(), shown);
    // Taken after the reads and before the first Set, so both comparisons cover all five writes
    // together.
    const QByteArray module = moduleBlock();
    const QByteArray pack = packBlock();
    for (const char *name : {"btn_setWifi", "btn_setModule", "btn_setGyro", "btn_unlock", "btn_setBlueTh"})
        QVERIFY2(!set(name).isEmpty(), name);
    // Two reads and one write for each button. An extra read or a repeated frame would raise the
    // count.
    QCOMPARE(f->sim.receivedCount(), 2 + 5);
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(moduleBlock().toHex(), module.toHex());
    QCOMPARE(packBlock().toHex(), pack.toHex());
    QCOMPARE(f->events().count("sig_showInfomation(设置成功)"), 5);

    // A gyroscope Set that changes a delay leaves the password as it was.
    typeInto(edit("edit_WLFD_delay"), "31");
    set("btn_setGyro");
    QCOMPARE(moduleBlock().mid(0x3C, 6).toHex(), module.mid(0x3C, 6).toHex());
    // The delay at 0x2442 did change, 31 being 0x001f with the high byte first, which shows that
    // the Set really wrote.
    QCOMPARE(moduleBlock().mid(0x42, 2).toHex(), QByteArray("001f"));
}

// The first three ranges adjoin: 0x2400 + 18 = 0x2412, and 0x2412 + 40 = 0x243A. The unlock writes
// only the six password bytes inside the gyroscope's range.
void TestWindowSysSet::writeFrames_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("wifi") << "btn_setWifi" << 0x2400 << 18;
    QTest::newRow("network, MAC whole") << "btn_setModule" << 0x2412 << 40;
    QTest::newRow("gyroscope") << "btn_setGyro" << 0x243A << 20;
    QTest::newRow("unlock") << "btn_unlock" << 0x243C << 6;
    QTest::newRow("bluetooth name") << "btn_setBlueTh" << 0x1C58 << 30;
}

void TestWindowSysSet::writeFrames()
{
    QFETCH(QString, button);
    QFETCH(int, start);
    QFETCH(int, length);
    readAll();
    // Set after the reads, so nothing they do can replace it before the frame is built.
    verInfo.dealVer = 0x0023;
    const QByteArray frame = set(qPrintable(button));
    const auto *p = bytesOf(frame);
    // Two more bytes follow the data. For the Wi-Fi group that makes 8 + 4 + 18 + 2 = 32.
    QCOMPARE(frame.size(), kFrameHeader + kGuard + length + 2);
    // The frame counts units from 0, the configuration from 1.
    QCOMPARE(int(p[0]), kUnit - 1);
    QCOMPARE(int(p[1]), 0x79);
    QCOMPARE(int(get16be(p + 2)), start);
    // The end is the first address after the data, 0x2412 for the Wi-Fi group, and does not
    // include the guard bytes.
    QCOMPARE(int(get16be(p + 4)), start + length);
    // The length does include them: 4 + 18 = 22 for the same group.
    QCOMPARE(int(get16be(p + 6)), kGuard + length);
    QCOMPARE(int(p[8]), 0x23);  // the BMS protocol version's low byte
    QCOMPARE(frame.mid(9, 3), DeviceProfile::current().writeTag);
}

void TestWindowSysSet::typedValuesReachTheirRegisters()
{
    readAll();
    const QList<QPair<const char *, const char *>> typed = {
        {"edit_server1", "10"}, {"edit_server2", "0"}, {"edit_server3", "0"}, {"edit_server4", "1"},
        {"edit_wifi1", "0A"}, {"edit_wifi6", "ff"},
    };
    for (const auto &t : typed)
        typeInto(edit(t.first), t.second);
    set("btn_setWifi");
    QCOMPARE(moduleBlock().mid(0x0C, 4).toHex(), QByteArray("0100000a"));
    // Only the two typed bytes differ from what was read. edit_wifi6 is the first byte and
    // edit_wifi1 the last.
    QCOMPARE(moduleBlock().mid(0, 6).toHex(), QByteArray("ffb2c3d4e50a"));

    typeInto(edit("edit_gyro_x"), "-3");
    typeInto(edit("edit_WLFD_delay"), "65535");
    typeInto(edit("edit_gyroPassword"), "ab");
    // The read leaves chk_WLFD checked and chk_TXFD clear, so the two clicks swap them.
    page->findChild<QCheckBox *>("chk_TXFD")->click();
    page->findChild<QCheckBox *>("chk_WLFD")->click();
    set("btn_setGyro");
    // Starts at 0x243A: the password is at offset 2, the first delay at 8 and the X axis at 12.
    const QByteArray gyro = moduleBlock().mid(0x3A, 20);
    QCOMPARE(gyro.left(2).toHex(), QByteArray("5500"));
    // A text: its first character at the lowest register.
    QCOMPARE(gyro.mid(2, 6).toHex(), QByteArray("616200000000"));
    QCOMPARE(gyro.mid(8, 2).toHex(), QByteArray("ffff"));
    // -3 as a signed 16-bit value, high byte first.
    QCOMPARE(gyro.mid(12, 2).toHex(), QByteArray("fffd"));

    // A name longer than its 30 bytes is refused with its size, never cut.
    const QString name = QString(10, QChar('n')) + QString::fromUtf8("名字名字名字名字");  // 10 + 24 bytes
    typeInto(edit("edit_bluetooth"), name);
    // Clicked directly, because no frame will follow for set() to wait for.
    button("btn_setBlueTh")->click();
    QTRY_COMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes[0].text, QString("“蓝牙模块 蓝牙名称”的文字“%1”太长：18 个字符共 34 字节（UTF-8），最多 30 字节").arg(name));
    QCOMPARE(packBlock().mid(0x58, 9), QByteArray("BT-PACK-1"));
    // Ten letters and six characters of three bytes each make 28 bytes. The remaining two of the
    // 30 must be filled with zeros, or the end of the old name could stay behind.
    typeInto(edit("edit_bluetooth"), name.left(16));
    set("btn_setBlueTh");
    QCOMPARE(packBlock().mid(0x58, 30), name.left(16).toUtf8() + QByteArray(2, '\0'));

    readAll();
    QCOMPARE(edit("edit_bluetooth")->text(), name.left(16));
    QCOMPARE(edit("edit_gyroPassword")->text(), QString("ab"));
    // Typed as "0A", shown in lower case after the read.
    QCOMPARE(edit("edit_wifi1")->text(), QString("0a"));
}

// The full message is expected, so each row also fixes the group, the field and the range it
// names. Byte ranges are given in the notation of the field, 0 to 255 or 00 to ff.
void TestWindowSysSet::badValueIsRefusedAndNothingSent_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("decimal byte too big") << "edit_ip2" << "300" << "btn_setModule"
                                          << "“模块参数 IP地址 2”的值“300”无效：不是数字或超出范围（0 至 255）";
    QTest::newRow("negative byte") << "edit_server1" << "-1" << "btn_setWifi"
                                   << "“WIFI模块配置 服务器地址 1”的值“-1”无效：不是数字或超出范围（0 至 255）";
    // The two MAC addresses are told apart by their groups.
    QTest::newRow("hex byte too big") << "edit_netMac3" << "1ff" << "btn_setModule"
                                      << "“模块参数 MAC地址 3”的值“1ff”无效：不是数字或超出范围（00 至 ff）";
    QTest::newRow("not hex") << "edit_mac2" << "zz" << "btn_setWifi"
                             << "“WIFI模块配置 MAC地址 2”的值“zz”无效：不是数字或超出范围（00 至 ff）";
    QTest::newRow("axis out of range") << "edit_gyro_z" << "70000" << "btn_setGyro"
                                       << "“陀螺仪模块 Z轴”的值“70000”无效：不是数字或超出范围（-32768 至 32767）";
    QTest::newRow("delay negative") << "edit_TXFD_delay" << "-5" << "btn_setGyro"
                                    << "“陀螺仪模块 通信防盗延时”的值“-5”无效：不是数字或超出范围（0 至 65535）";
}

void TestWindowSysSet::badValueIsRefusedAndNothingSent()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, refusal);
    readAll();
    const int before = f->sim.receivedCount();
    typeInto(edit(qPrintable(field)), typed);
    // this-> is needed because the fetched column named button hides the method.
    this->button(qPrintable(button))->click();
    QTRY_COMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes->boxes[0].text, refusal);
    // Waits before counting, so that a frame sent late would still be noticed.
    waitIdle();
    QCOMPARE(f->sim.receivedCount(), before);
    // The refusal must leave the button usable, so the user can correct the value and try again.
    QVERIFY(this->button(qPrintable(button))->isEnabled());
}

void TestWindowSysSet::passwordMaskedAndNeverLogged()
{
    logged.clear();
    // Installed before the read, so the password that arrives from the BMS is covered as well as
    // the one typed later.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    readAll();
    QLineEdit *password = edit("edit_gyroPassword");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    auto *reveal = page->findChild<QToolButton *>("btn_showPassword");
    QVERIFY(reveal);
    reveal->click();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    reveal->click();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // Differs from the installed password, so the checks below can tell the written value from the
    // read one. Both buttons that follow send it.
    typeInto(password, "907153");
    set("btn_unlock");
    set("btn_setGyro");
    // Restored before the checks, so that their own output is neither collected nor lost.
    qInstallMessageHandler(previous);
    QCOMPARE(moduleBlock().mid(0x3C, 6), QByteArray("907153"));
    for (const QString &line : qAsConst(logged)) {
        QVERIFY2(!line.contains("123456") && !line.contains("907153"), qPrintable(line));
        // The same password as it would look in a hex dump of a frame: '9' is 39, '0' is 30 and so
        // on.
        QVERIFY2(!line.contains("393037313533", Qt::CaseInsensitive), qPrintable(line));
    }
}

// The page consists of widgets, which need a full QApplication.
QTEST_MAIN(TestWindowSysSet)
#include "tst_window_sysset.moc"
