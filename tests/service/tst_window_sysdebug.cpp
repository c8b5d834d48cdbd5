// The system debug page against a simulated BMS through the request engine in
// its own thread: every output, balancing, LED, mode and command frame, the
// read-back, toggles that fall back, DV/DP reads and writes, the access code
// and the levels.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "core/bytes.h"
#include "core/catalogue.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "mainwindow/writerelay.h"
#include "protocol/register_images.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "service/window_sysdebug.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/writewatch.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"

// QtTest runs init() and cleanup() around every test function and every data row, so each row
// starts with a fresh simulator, engine, page and set of recorders. A typical test clicks a
// control, takes the register bytes the simulator received from the write watch, then waits for
// the engine's answer to reach the page.
class TestWindowSysDebug : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toggleFrames_data();
    void toggleFrames();
    void modeAndSleepFrames_data();
    void modeAndSleepFrames();
    void writeAllSendsTheDebugWordsOnly();
    void tripIsAPulse();
    void readBack();
    void toggleFallsBack_data();
    void toggleFallsBack();
    void dvdpRead_data();
    void dvdpRead();
    void dvdpRefused_data();
    void dvdpRefused();
    void dvdpWrite();
    void unansweredWriteNamesThePagesRead_data();
    void unansweredWriteNamesThePagesRead();
    void commands_data();
    void commands();
    void levels();

private:
    // The name is the widget's object name. findChild() returns null when nothing matches and the
    // callers use the result directly, so names in the data rows have to follow the page's.
    QAbstractButton *control(const QString &name) const { return page->findChild<QAbstractButton *>(name); }
    QLineEdit *edit(const QString &name) const { return page->findChild<QLineEdit *>(name); }
    void waitIdle();
    void answerCode(const QString &code);

    // The watch works on this fixture's simulator and the page is connected to its engine and
    // relay, so cleanup() resets both before it.
    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_SysDebug> page;
    std::unique_ptr<MessageBoxAnswerer> boxes;
    std::unique_ptr<WriteWatch> writes;
};

void TestWindowSysDebug::initTestCase()
{
    // Removing the file before the reload keeps a profile saved by an earlier run from changing
    // the marks that modeAndSleepFrames_data() reads.
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestWindowSysDebug::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    // Must be the address the simulated unit was installed under, because the tests look up
    // registers and commands of unit 1.
    g_config.curAddr = 1;
    boxes.reset(new MessageBoxAnswerer);
    page.reset(new Window_SysDebug);
    // click() does nothing on a disabled button, so the tests need a level that enables the write
    // controls; level 0 disables many of them, as levels() checks.
    page->logIn(1);
    // As the main window wires the page.
    Task_Bms *engine = f->engine();
    // The engine lives in another thread, so these connections are queued: a click returns before
    // the request has run, and its result arrives only once the event loop turns. That is why the
    // tests wait instead of checking straight after a click.
    connect(page.get(), &Window_SysDebug::sig_getBmsDebugData, engine, &Task_Bms::task_getBmsDebugData);
    connect(page.get(), &Window_SysDebug::sig_getDV, engine, &Task_Bms::task_getBmsDV);
    connect(page.get(), &Window_SysDebug::sig_getDP, engine, &Task_Bms::task_getBmsDP);
    // Register writes pass through the relay, unlike reads and commands, which go to the engine
    // directly; the outcome still returns through the engine's sig_setArgResult.
    connect(page.get(), &Window_SysDebug::sig_setArg, &f->writes(), &WriteRelay::setArg);
    connect(page.get(), &Window_SysDebug::sig_HFCC, engine, &Task_Bms::task_leaveFactory);
    connect(page.get(), &Window_SysDebug::sig_HFMR, engine, &Task_Bms::task_leaveDefault);
    connect(page.get(), &Window_SysDebug::sig_CCXT, engine, &Task_Bms::task_resSys);
    connect(engine, &Task_Bms::sig_setBmsDebugData, page.get(), &Window_SysDebug::setBmsDebugData);
    connect(engine, &Task_Bms::sig_setDVData, page.get(), &Window_SysDebug::setDVData);
    connect(engine, &Task_Bms::sig_setDPData, page.get(), &Window_SysDebug::setDPData);
    connect(engine, &Task_Bms::sig_setArgResult, page.get(), &Window_SysDebug::setArgResult);
    writes.reset(new WriteWatch(f->sim));
}

void TestWindowSysDebug::cleanup()
{
    // The text answerer is set statically and would otherwise stay in force for the next test.
    FileDialogs::setText(nullptr);
    writes.reset();
    page.reset();
    f.reset();
    boxes.reset();
    // The link state is global. toggleFallsBack() sets it to busy by hand, and a check failing
    // there returns early, which would leave the bus busy for later tests.
    g_config.linkState = LINK_IDLE;
}


// The first pause lets a queued request start; without it the link could still be idle from before
// and the check would pass too early. The second pause gives results already on their way time to
// reach the page.
void TestWindowSysDebug::waitIdle()
{
    QTest::qWait(20);
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
    QTest::qWait(20);
}

// Gives the code only when title, label and password echo are as expected. Any other prompt gets
// "?", which is a wrong code, so a changed dialog makes the calling test fail. The lambda holds
// its own copy of the code because it outlives this call.
void TestWindowSysDebug::answerCode(const QString &code)
{
    FileDialogs::setText([code](QWidget *, const QString &title, const QString &label, QLineEdit::EchoMode echo) {
        return title == "重要操作" && label == "请输入密令 5917" && echo == QLineEdit::Password ? code : QString("?");
    });
}

void TestWindowSysDebug::toggleFrames_data()
{
    // Toggles in alreadyOn are on before the click, and word is the whole 16-bit register expected
    // afterwards. Addresses count bytes, so neighbouring words are two apart.
    QTest::addColumn<QStringList>("alreadyOn");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("word");

    // Discharge is bit 1 and charge bit 0, so the click has to send 0x0003; 0x0001 would switch
    // the discharge MOS off.
    QTest::newRow("MOS word carries all its toggles") << QStringList{"radDsgMos"} << "radChgMos" << 0x2902
                                                      << QByteArray("00 03");
    QTest::newRow("current limit") << QStringList{} << "radLimit" << 0x2902 << QByteArray("00 20");
    QTest::newRow("dry contact 2") << QStringList{"radAddrOut"} << "radDry2" << 0x2904 << QByteArray("00 06");
    // Channel n is bit n-1: channel 16 gives 0x8000 and channel 1 gives 0x0001, together 0x8001.
    QTest::newRow("balancing channel 16") << QStringList{"chkChannel1"} << "chkChannel16" << 0x2906
                                          << QByteArray("80 01");
    QTest::newRow("LED 6") << QStringList{} << "radLed6" << 0x290A << QByteArray("00 40");
    QTest::newRow("MOS LED") << QStringList{"radLedRun"} << "radLedMos" << 0x290A << QByteArray("02 80");
    // Clicking a toggle that is already on clears only its own bit: 0x0101 becomes 0x0100.
    QTest::newRow("switching off") << QStringList{"radLedAlm", "radLed0"} << "radLed0" << 0x290A
                                   << QByteArray("01 00");
}

void TestWindowSysDebug::toggleFrames()
{
    QFETCH(QStringList, alreadyOn);
    QFETCH(QString, clicked);
    QFETCH(int, start);
    QFETCH(QByteArray, word);

    // setChecked() does not emit clicked(), so this prepares the page without acting as a user's
    // click.
    for (const QString &name : alreadyOn)
        control(name)->setChecked(true);
    QSignalSpy shown(f->engine(), &Task_Bms::sig_showInfomation);
    control(clicked)->click();
    QCOMPARE(writes->next(uint16_t(start)).toHex(' '), word);
    // The success message shows that the write was answered, so the simulator's registers can be
    // read below without a race.
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
    QCOMPARE(shown.first().first().toString(), QString("设置成功"));
    QCOMPARE(f->sim.registers(1, start, 2).toHex(' '), word);
}

void TestWindowSysDebug::modeAndSleepFrames_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("word");

    // Taken from the profile so that the expected words follow it. The mark forms the high byte
    // and the low byte selects the mode, which needs a mark of one byte; normal mode is plain zero
    // without a mark.
    const QByteArray debugMark = DeviceProfile::current().debugModeMark.toHex();
    const QByteArray sleepMark = DeviceProfile::current().sleepModeMark.toHex();
    QTest::newRow("tooling mode") << "btnGZMode" << 0x2900 << QByteArray(debugMark + " 01");
    QTest::newRow("DV/DP mode") << "btnDvDpMode" << 0x2900 << QByteArray(debugMark + " 02");
    QTest::newRow("normal mode") << "btnNormalMode" << 0x2900 << QByteArray("00 00");
    QTest::newRow("standby sleep") << "btnDJSleep" << 0x2908 << QByteArray(sleepMark + " 01");
    QTest::newRow("deep sleep") << "btnSDSleep" << 0x2908 << QByteArray(sleepMark + " 02");
}

void TestWindowSysDebug::modeAndSleepFrames()
{
    QFETCH(QString, clicked);
    QFETCH(int, start);
    QFETCH(QByteArray, word);

    control(clicked)->click();
    QCOMPARE(writes->next(uint16_t(start)).toHex(' '), word);
}

void TestWindowSysDebug::writeAllSendsTheDebugWordsOnly()
{
    // Commands and the calibration-mode word after the debug words stay as the BMS has them.
    const QByteArray after = QByteArray::fromHex("11 22 33 44 55 66 77 88 a5 01");
    // The six debug words fill 0x2900 to 0x290B, so these ten bytes start right behind them. Their
    // nonzero values make a write that runs too far visible.
    f->sim.setRegisters(1, 0x290C, after);
    control("btnDJSleep")->click();
    // Takes the sleep button's own frame off the watch, and waitIdle() then frees the bus, since a
    // click on a busy bus is refused.
    writes->next(0x2908);
    waitIdle();
    control("radDsgMos")->setChecked(true);
    control("chkChannel3")->setChecked(true);
    control("btn_setDebug")->click();
    const QByteArray sleep = DeviceProfile::current().sleepModeMark.toHex() + " 01";
    // In order: mode 0, MOS 0x0002, dry contacts 0, balancing 0x0004 for channel 3, the sleep word
    // and LEDs 0. The sleep word shows that the page keeps the last sleep button pressed and sends
    // it again.
    QCOMPARE(writes->next(0x2900).toHex(' '), QByteArray("00 00 00 02 00 00 00 04 " + sleep + " 00 00"));
    waitIdle();
    QCOMPARE(f->sim.registers(1, 0x290C, after.size()), after);
    QVERIFY(f->sim.commands(1).isEmpty());
}

void TestWindowSysDebug::tripIsAPulse()
{
    control("radTrip")->click();
    QCOMPARE(writes->next(0x2904).toHex(' '), QByteArray("00 08"));
    // The button releases itself after sending bit 3. The next dry contact write must then be
    // 0x0001; 0x0009 would mean that the trip was sent a second time.
    QTRY_VERIFY(!control("radTrip")->isChecked());
    waitIdle();
    control("radDry1")->click();
    QCOMPARE(writes->next(0x2904).toHex(' '), QByteArray("00 01"));
}

void TestWindowSysDebug::readBack()
{
    // mode, MOS, dry (bits 2 and 3 set), balancing, sleep, switches (bit 5, not bit 2)
    f->sim.setRegisters(1, 0x2900, QByteArray::fromHex("0000 0021 000e 8001 0000 0020"));
    // Preset against the image: trip and address output are off although their bits are set, and
    // LED 2 is on although its bit is clear. The checks below can thus tell a kept state from one
    // that was read.
    control("radTrip")->setChecked(false);
    control("radAddrOut")->setChecked(false);
    control("radLed2")->setChecked(true);
    QSignalSpy read(f->engine(), &Task_Bms::sig_setBmsDebugData);
    control("btn_readDebug")->click();
    QVERIFY(read.wait(5000));
    // The spy can record the signal before the page's queued slot has run, so the first check
    // retries; once it holds, the others can be checked directly.
    QTRY_VERIFY(control("radChgMos")->isChecked());
    QVERIFY(control("radLimit")->isChecked());
    QVERIFY(!control("radDsgMos")->isChecked());
    QVERIFY(control("radDry2")->isChecked());
    QVERIFY(!control("radDry1")->isChecked());
    QVERIFY(!control("radAddrOut")->isChecked());  // kept
    QVERIFY(!control("radTrip")->isChecked());     // kept
    QVERIFY(control("chkChannel1")->isChecked());
    QVERIFY(control("chkChannel16")->isChecked());
    QVERIFY(!control("radLed2")->isChecked());
    QVERIFY(control("radLed5")->isChecked());
}

void TestWindowSysDebug::toggleFallsBack_data()
{
    QTest::addColumn<bool>("busBusy");
    QTest::newRow("not answered") << false;
    QTest::newRow("bus busy") << true;
}

void TestWindowSysDebug::toggleFallsBack()
{
    QFETCH(bool, busBusy);

    // The BMS has the discharge MOS on.
    f->sim.setRegisters(1, 0x2902, QByteArray::fromHex("0002"));
    // This read gives the page a known state to fall back to: discharge on, charge off.
    QSignalSpy read(f->engine(), &Task_Bms::sig_setBmsDebugData);
    control("btn_readDebug")->click();
    QVERIFY(read.wait(5000));
    waitIdle();
    QTRY_VERIFY(control("radDsgMos")->isChecked());

    QSignalSpy result(f->engine(), &Task_Bms::sig_setArgResult);
    // With the bus busy the page refuses the click itself. Otherwise the request goes out and the
    // simulator stays silent until the engine reports failure.
    if (busBusy)
        g_config.linkState = LINK_BUSY;
    else
        f->sim.injectFault(BmsSimulator::Fault::Silence, 3);
    control("radChgMos")->click();
    if (busBusy) {
        // The box is already there when click() returns, so no wait is needed.
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes.first().text, QString("串口被占用"));
        g_config.linkState = LINK_IDLE;
    } else {
        QVERIFY(result.wait(10000));
        // The second argument of the result signal tells whether the write succeeded.
        QCOMPARE(result.first().at(1).toBool(), false);
    }
    // Only the clicked toggle goes back. Discharge stays on, so the page returns to the state it
    // read instead of clearing the whole word.
    QTRY_VERIFY(!control("radChgMos")->isChecked());
    QVERIFY(control("radDsgMos")->isChecked());
}

void TestWindowSysDebug::dvdpRead_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("base");
    QTest::newRow("DV") << "dv" << 0x3000;
    QTest::newRow("DP") << "dp" << 0x3800;
}

void TestWindowSysDebug::dvdpRead()
{
    QFETCH(QString, prefix);
    QFETCH(int, base);

    // Offset 16 is added to the base, 0x3010 for DV. 0xEA60 is 60000, above 32767, so a value
    // shown as signed would fail.
    f->sim.setRegisters(1, base + 16, QByteArray::fromHex("ea60"));
    edit("edit_" + prefix + "Address")->setText("16");
    control("btn_read" + prefix.toUpper())->click();
    QTRY_COMPARE(edit("edit_" + prefix + "Data")->text(), QString("60000"));
    QCOMPARE(edit("edit_" + prefix + "Address")->text(), QString("16"));
}

void TestWindowSysDebug::dvdpRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("value");

    QTest::newRow("hex offset") << "btn_readDV" << "0x10" << "";
    QTest::newRow("empty offset") << "btn_readDP" << "" << "";
    QTest::newRow("negative offset") << "btn_readDV" << "-2" << "";
    // The DV and DP bases are 0x800 (2048) bytes apart, so a two-byte value at offset 2047 would
    // reach into the DP area.
    QTest::newRow("DV offset past its area") << "btn_readDV" << "2047" << "";
    QTest::newRow("DP offset past its area") << "btn_readDP" << "2047" << "";
    // 53248 is 0xD000, and 0x3000 + 0xD000 is 0x10000, which becomes 0 in 16 bits. The offset has
    // to be checked before the sum is cut down.
    QTest::newRow("offset wrapping below the area") << "btn_readDV" << "53248" << "";
    QTest::newRow("write offset past its area") << "btn_setDV" << "4096" << "1";
    // Cut to 16 bits, 70000 would become 4464, a value that dvdpWrite() sends as valid.
    QTest::newRow("value above 65535") << "btn_setDV" << "2" << "70000";
    QTest::newRow("value not a number") << "btn_setDP" << "2" << "0x10";
    QTest::newRow("value empty") << "btn_setDP" << "2" << "";
}

void TestWindowSysDebug::dvdpRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, offset);
    QFETCH(QString, value);

    // The last two letters of the button name pick the edits: btn_readDV gives "dv".
    const QString kind = button.right(2).toLower();
    edit("edit_" + kind + "Address")->setText(offset);
    edit("edit_" + kind + "Data")->setText(value);
    // The right code is supplied so that a refusal can only come from the offset or the value.
    answerCode("5917");
    QSignalSpy dv(page.get(), &Window_SysDebug::sig_getDV);
    QSignalSpy dp(page.get(), &Window_SysDebug::sig_getDP);
    QSignalSpy set(page.get(), &Window_SysDebug::sig_setArg);
    control(button)->click();
    // Nothing may leave the page, exactly one box explains why, and the button stays usable for
    // another try.
    QCOMPARE(dv.count() + dp.count() + set.count(), 0);
    QCOMPARE(boxes->boxes.size(), 1);
    QVERIFY(control(button)->isEnabled());
}

void TestWindowSysDebug::dvdpWrite()
{
    answerCode("5917");
    edit("edit_dvAddress")->setText("6");
    edit("edit_dvData")->setText("4464");
    control("btn_setDV")->click();
    // 4464 is 0x1170, sent high byte first.
    QCOMPARE(writes->next(0x3006).toHex(' '), QByteArray("11 70"));
    waitIdle();
    edit("edit_dpAddress")->setText("2044");
    edit("edit_dpData")->setText("65535");
    control("btn_setDP")->click();
    // An offset near the end of the area, at 0x3FFC, with the largest value 16 bits can hold.
    QCOMPARE(writes->next(0x3800 + 2044).toHex(' '), QByteArray("ff ff"));
    QVERIFY(boxes->boxes.isEmpty());
}

void TestWindowSysDebug::unansweredWriteNamesThePagesRead_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("group");   // whose read button shows the value written
    QTest::addColumn<QString>("check");   // the box's last line
    const char *const languages[] = {"simplified", "traditional", "English"};
    // These lists are indexed by the language number also passed to cataloguePath(), so their
    // order must match it. The English sentence ends in a space because another follows; the
    // Chinese ones need none.
    const QStringList mayHave{"它可能已经收到这次设置，也可能没有。", "它可能已經收到這次設置，也可能沒有。",
                              "It may or may not have taken the setting. "};
    const QStringList clickRead{"请点击“%1”中的“%2”，看它现在的值。", "請點擊“%1”中的“%2”，看它現在的值。",
                                "Click “%2” under “%1” to see the value it holds now."};
    const QStringList debugGroup{"调试信息", "調試信息", "Debugging information"};
    const QStringList read{"读取", "讀取", "Reading"};
    for (int l = 0; l < 3; ++l) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QString("%1, %2").arg(name, languages[l])));
        };
        // Mode and balancing writes both point to the debug group's read button, while DV and DP
        // each point to their own. Numbered placeholders let English name the button before the
        // group with the same argument order.
        row("mode switch") << l << "btnGZMode" << "groupBox_10"
                           << mayHave[l] + clickRead[l].arg(debugGroup[l], read[l]);
        row("balancing channel") << l << "chkChannel3" << "groupBox_10"
                                 << mayHave[l] + clickRead[l].arg(debugGroup[l], read[l]);
        row("DV value") << l << "btn_setDV" << "groupBox_20" << mayHave[l] + clickRead[l].arg("DV", read[l]);
        row("DP value") << l << "btn_setDP" << "groupBox_19" << mayHave[l] + clickRead[l].arg("DP", read[l]);
    }
}

// The page has no "读取参数": a write of it the unit does not answer says
// which of the page's own read buttons shows the value now, as the page names
// the button and its group, in the page's language.
void TestWindowSysDebug::unansweredWriteNamesThePagesRead()
{
    QFETCH(int, language);
    QFETCH(QString, clicked);
    QFETCH(QString, group);
    QFETCH(QString, check);
    QTranslator catalogue;
    QVERIFY(catalogue.load(cataloguePath(language)));
    // The translator must be installed before refLanguage(), which then sets the texts of the
    // already built page again.
    QCoreApplication::installTranslator(&catalogue);
    page->refLanguage();
    // The code asked for in the page's language.
    FileDialogs::setText([](QWidget *, const QString &, const QString &, QLineEdit::EchoMode) { return QString("5917"); });
    edit("edit_dvAddress")->setText("6");
    edit("edit_dvData")->setText("4464");
    edit("edit_dpAddress")->setText("2");
    edit("edit_dpData")->setText("7");
    // A count this high keeps the unit silent through any repeats; the fault is cleared once the
    // message has arrived.
    f->sim.injectFault(BmsSimulator::Fault::Silence, 1000);
    f->clearEvents();
    control(clicked)->click();
    // Finds the first critical message since clearEvents(), or an empty string while there is
    // none, which is what the wait below polls.
    const auto told = [this] { return f->events().filter("sig_showCritical(").value(0); };
    QTRY_VERIFY_WITH_TIMEOUT(!told().isEmpty(), 15000);
    f->sim.clearFaults();
    // Drops the final character of the recorded event and keeps what follows the last line break,
    // the line naming the button to press.
    const QString lastLine = told().chopped(1).section('\n', -1);
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(lastLine, check);
    auto *shown = page->findChild<QGroupBox *>(group);
    // The expected sentence is fixed text, so the message is also compared with the labels the
    // page really shows. Renaming the button or the group without changing the message fails here.
    const QString button = shown->findChildren<QPushButton *>(QRegularExpression("^btn_read")).value(0)->text();
    QVERIFY2(lastLine.contains("“" + button + "”"), qPrintable(button));
    QVERIFY2(lastLine.contains("“" + shown->title() + "”"), qPrintable(shown->title()));
}

void TestWindowSysDebug::commands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("code");
    // An empty command marks a row in which the page must refuse and nothing may reach the unit.
    QTest::addColumn<QString>("command");

    QTest::newRow("factory reset") << "btn_HFCC" << "5917" << "cmdFactoryReset";
    QTest::newRow("default parameters") << "btn_HFMR" << "5917" << "cmdRestoreDefault";
    QTest::newRow("restart") << "btn_CCXT" << "5917" << "cmdRestart";
    QTest::newRow("wrong code") << "btn_HFCC" << "5918" << "";
    // A cancelled prompt returns an empty text and ends in the same error box as a wrong code.
    QTest::newRow("cancelled") << "btn_CCXT" << "" << "";
}

void TestWindowSysDebug::commands()
{
    QFETCH(QString, button);
    QFETCH(QString, code);
    QFETCH(QString, command);

    answerCode(code);
    QSignalSpy shown(f->engine(), &Task_Bms::sig_showInfomation);
    control(button)->click();
    if (command.isEmpty()) {
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes.first().title + boxes->boxes.first().text, QString("错误密令错误"));
        // Leaves time for a command sent by mistake to arrive before the list is checked for being
        // empty.
        QTest::qWait(200);
        QVERIFY(f->sim.commands(1).isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
    QCOMPARE(shown.first().first().toString(), QString("操作成功"));
    // Comparing the whole list also catches a command sent twice.
    QCOMPARE(f->sim.commands(1), QStringList{command});
}

void TestWindowSysDebug::levels()
{
    // init() logged in at level 1, so this also checks that going down a level disables controls
    // again. Reading and restarting remain available at level 0.
    page->logIn(0);
    for (const char *name : {"btn_setDebug", "btn_setDV", "btn_setDP", "btn_HFMR", "btn_HFCC", "btnGZMode",
                             "btnSDSleep", "radChgMos", "radTrip", "chkChannel9", "radLedMos"})
        QVERIFY2(!control(name)->isEnabled(), name);
    for (const char *name : {"btn_CCXT", "btn_readDebug", "btn_readDV", "btn_readDP"})
        QVERIFY2(control(name)->isEnabled(), name);
    QVERIFY(edit("edit_dvAddress")->isEnabled());
    page->logIn(2);
    for (const char *name : {"btn_setDebug", "btn_HFCC", "btnGZMode", "radChgMos", "chkChannel9"})
        QVERIFY2(control(name)->isEnabled(), name);
}

// Creates the QApplication that the page's widgets need.
QTEST_MAIN(TestWindowSysDebug)
#include "tst_window_sysdebug.moc"
