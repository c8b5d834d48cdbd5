// The calibration page against a simulated BMS through the request engine in
// its own thread: every calibration frame with its bytes, the calibration
// mode, leaving the page while the bus is busy, the live display and levels.
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "core/catalogue.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "mainwindow/writerelay.h"
#include "protocol/bms_records.h"
#include "protocol/register_images.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "service/window_adj.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/writewatch.h"
#include "tools/bmssim/simdevice.h"

using Fields = QMap<QString, QString>;
// Registers the map with QMetaType so that addColumn<Fields>() and QFETCH can carry it. The alias
// is needed because the comma in QMap<QString, QString> would split the macro's argument.
Q_DECLARE_METATYPE(Fields)

class TestWindowAdj : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and
    // each data row, so no row inherits the page or simulator of another.
    void initTestCase();
    void init();
    void cleanup();

    void calibrationFrames_data();
    void calibrationFrames();
    void refusedReference_data();
    void refusedReference();
    void englishBoxTitles_data();
    void englishBoxTitles();
    void clockIsThePcClock();
    void modeWordsComeFromTheProfile();
    void leavingThePage();
    void leavingWhileBusyRetriesWhenFree();
    void leavingWhileBusyTellsTheUser();
    void leavingDuringUpgradeDoesNotAbortIt();
    void liveDisplay_data();
    void liveDisplay();
    void liveDisplayFromTheBms();
    void levels();

private:
    // Widgets are found by object name. The name must exist on the page, because callers use the
    // returned pointer directly.
    QPushButton *button(const QString &name) const { return page->findChild<QPushButton *>(name); }
    QLineEdit *edit(const QString &name) const { return page->findChild<QLineEdit *>(name); }
    void enterMode();

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_Adj> page;
    std::unique_ptr<MessageBoxAnswerer> boxes;
    std::unique_ptr<WriteWatch> writes;
};

// A profile file left on disk would replace the mode words for the whole run.
// modeWordsComeFromTheProfile() writes one and returns before its own removal if a check fails.
// The reload makes the profile in memory match the missing file.
void TestWindowAdj::initTestCase()
{
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

void TestWindowAdj::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    // Must be the unit installed in the simulator just above, since the checks ask the simulator
    // about unit 1.
    g_config.curAddr = 1;
    g_config.f_upgradeWinOpen = 0;
    boxes.reset(new MessageBoxAnswerer);
    page.reset(new Window_Adj);
    // At level 0 the single calibration buttons are disabled, see levels(), and click() on a
    // disabled button does nothing.
    page->logIn(1);
    // As the main window wires the page.
    connect(page.get(), &Window_Adj::sig_adj, &f->writes(), &WriteRelay::adj);
    // The engine runs in another thread, so these connections queue their calls. A click therefore
    // returns before the request has run, and the tests have to wait for its effects.
    connect(page.get(), &Window_Adj::sig_getBmsTimeData, f->engine(), &Task_Bms::task_getBmsTimeData);
    connect(page.get(), &Window_Adj::sig_setArg, &f->writes(), &WriteRelay::setArg);
    connect(f->engine(), &Task_Bms::sig_setBmsTimeData, page.get(), &Window_Adj::setBmsTimeData);
    writes.reset(new WriteWatch(f->sim));
}

void TestWindowAdj::cleanup()
{
    // The watch is built on f->sim, so it goes before the fixture. The box answerer goes last, so
    // it still stands while the page and the engine are torn down.
    writes.reset();
    page.reset();
    f.reset();
    boxes.reset();
    // g_config is global and outlives the fixture. A test that stops early with the link set busy
    // would otherwise hand that state to the next one.
    g_config.f_upgradeWinOpen = 0;
    g_config.linkState = LINK_IDLE;
}



// Brings page and simulator into calibration mode, which the calibration buttons need because
// their groups are disabled outside it.
void TestWindowAdj::enterMode()
{
    button("btnEnterAdj")->click();
    // Takes the enter word out of the watch, so a later next(0x2914) returns the exit word.
    QCOMPARE(writes->next(0x2914).toHex(' '), DeviceProfile::current().cmdAdjModeEnter.toHex(' '));
    QTRY_VERIFY(f->sim.adjMode(1));
    // The simulator changes mode before the engine has finished the request. A click made in
    // between would find the link busy and raise a box instead of sending.
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
}

// The payload is the hex text that toHex(' ') gives. Voltages are whole mV; temperatures go as
// (degC + 50) * 10, so 25 becomes 750 = 02 ee, -10.5 becomes 395 = 01 8b and -60 becomes -100 = ff
// 9c. Currents are signed tenths of an ampere.
void TestWindowAdj::calibrationFrames_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("payload");

    // The word for a field without a reference. Its trailing blank lets repeats join, and a row
    // that ends with it is trimmed. In the first row 3301.5 loses its fraction and goes as 0c e5
    // (3301), while 0.9 falls to 0 and so counts as none.
    const QByteArray none = "ff ff ";
    // A voltage of 0 is no reference: the cell is skipped, not calibrated to 0 mV.
    QTest::newRow("cells one by one; 17 to 24 never sent; 0 is none")
        << "btnAdjVol"
        << Fields{{"edit_adjCell1", "3300"}, {"edit_adjCell16", "3301.5"}, {"edit_adjCell17", "4000"},
                  {"edit_adjCell8", "0"}, {"edit_adjCell9", "0.9"}}
        << 0x2106 << QByteArray("0c e4 " + none.repeated(14) + "0c e5");
    QTest::newRow("one voltage for all cells")
        << "btnAdjVolAll" << Fields{{"edit_allCellVol", "3300"}} << 0x2106
        << QByteArray("0c e4 ").repeated(16).trimmed();
    QTest::newRow("one voltage of 0 for all cells is none")
        << "btnAdjVolAll" << Fields{{"edit_allCellVol", "0"}} << 0x2106 << none.repeated(16).trimmed();
    // Below -50 degC the word goes negative: -60 is ff 9c.
    QTest::newRow("temperatures; 0 degC is a reference, -60 one too")
        << "btnAdjTemp"
        << Fields{{"edit_adjNtc1", "25"}, {"edit_adjNtc2", "0"}, {"edit_adjNtc3", "25.3"},
                  {"edit_adjNtc4", "-10.5"}, {"edit_adjNtc5", "-60"}, {"edit_adjAir", "-50"}}
        << 0x2126 << QByteArray("02 ee 01 f4 02 f1 01 8b ff 9c " + none.repeated(3) + "00 00 ff ff");
    // The text "abc" would be refused as a charge current; here it shows that the zero calibration
    // sends 0 whatever the field holds.
    QTest::newRow("zero current") << "btnAdjCurStatic" << Fields{{"edit_adjChgCur", "abc"}} << 0x2100
                                  << QByteArray("00 00");
    QTest::newRow("charge current") << "btnAdjChgCur" << Fields{{"edit_adjChgCur", "10.3"}} << 0x2102
                                    << QByteArray("00 67");
    QTest::newRow("charge current below 0.1 A is none") << "btnAdjChgCur" << Fields{{"edit_adjChgCur", "0.05"}}
                                                        << 0x2102 << QByteArray("ff ff");
    QTest::newRow("discharge current 0 is none") << "btnAdjDsgCur" << Fields{{"edit_adjDsgCur", "0"}} << 0x2104
                                                 << QByteArray("ff ff");
    // -20 A is -200 tenths, in two's complement ff 38.
    QTest::newRow("discharge current keeps its sign") << "btnAdjDsgCur" << Fields{{"edit_adjDsgCur", "-20"}}
                                                      << 0x2104 << QByteArray("ff 38");
    QTest::newRow("discharge current not typed") << "btnAdjDsgCur" << Fields{} << 0x2104 << QByteArray("ff ff");
}

void TestWindowAdj::calibrationFrames()
{
    QFETCH(QString, button);
    QFETCH(Fields, fields);
    QFETCH(int, start);
    QFETCH(QByteArray, payload);

    enterMode();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        edit(it.key())->setText(it.value());
    QSignalSpy shown(f->engine(), &Task_Bms::sig_showInfomation);
    // QFETCH declares a local named button that hides the member function, hence this->.
    this->button(button)->click();
    QCOMPARE(writes->next(uint16_t(start)).toHex(' '), payload);
    // The frame is seen on the bus before its reply has been handled, so the success message needs
    // its own wait.
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
    QCOMPARE(shown.first().first().toString(), QString("校准成功"));
    QVERIFY(boxes->boxes.isEmpty());
}

void TestWindowAdj::refusedReference_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mark");  // refused as the not-typed mark, not as out of range

    QTest::newRow("cell above 16 bits") << "btnAdjVol" << "edit_adjCell3" << "70000" << false;
    QTest::newRow("cell not a number") << "btnAdjVol" << "edit_adjCell1" << "abc" << false;
    // 65535 fits 16 bits, but as ff ff it would read as a field left empty.
    QTest::newRow("cell is the not-typed mark") << "btnAdjVol" << "edit_adjCell2" << "65535" << true;
    // A comma is not taken as a decimal point.
    QTest::newRow("all cells not a number") << "btnAdjVolAll" << "edit_allCellVol" << "3,3" << false;
    // (-50.1 + 50) * 10 = -1, which is ff ff. The neighbouring -50 gives 0 and is accepted.
    QTest::newRow("temperature -50.1 is the mark") << "btnAdjTemp" << "edit_adjNtc5" << "-50.1" << true;
    // (-3400 + 50) * 10 = -33500, below the -32768 a signed word can hold.
    QTest::newRow("temperature past the word") << "btnAdjTemp" << "edit_adjNtc6" << "-3400" << false;
    QTest::newRow("MOS temperature not a number") << "btnAdjTemp" << "edit_adjMos" << "hot" << false;
    // -0.1 A is -1 tenth, again ff ff.
    QTest::newRow("current -0.1 is the mark") << "btnAdjDsgCur" << "edit_adjDsgCur" << "-0.1" << true;
    // 4000 A is 40000 tenths, above the signed limit of 32767.
    QTest::newRow("current too large") << "btnAdjChgCur" << "edit_adjChgCur" << "4000" << false;
}

void TestWindowAdj::refusedReference()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, mark);

    enterMode();
    // Taken after enterMode(), so the comparison at the end covers only the refused click. A
    // refused value must leave no trace in the shared register image, not even from fields handled
    // before it.
    uint8_t before[sizeof(regAddress_startAt0x2100)];
    std::memcpy(before, regAddress_startAt0x2100, sizeof(before));
    edit(field)->setText(text);
    QSignalSpy sent(page.get(), &Window_Adj::sig_adj);
    this->button(button)->click();
    // Can be checked at once: the page emits this signal itself, so no other thread has to be
    // waited for.
    QCOMPARE(sent.count(), 0);
    QCOMPARE(boxes->boxes.size(), 1);
    QVERIFY2(boxes->boxes.first().text.contains(text), qPrintable(boxes->boxes.first().text));
    // The user learns why a value the field can hold is still refused.
    QCOMPARE(boxes->boxes.first().text.contains("0xFFFF"), mark);
    QVERIFY(std::memcmp(before, regAddress_startAt0x2100, sizeof(before)) == 0);
}

// In English the boxes are titled in one line, though the buttons whose
// texts they share break theirs.
void TestWindowAdj::englishBoxTitles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::newRow("cells") << "btnAdjVol" << "edit_adjCell1" << "Calibration voltage";
    QTest::newRow("all cells") << "btnAdjVolAll" << "edit_allCellVol" << "One key calibration voltage";
    QTest::newRow("temperatures") << "btnAdjTemp" << "edit_adjNtc1" << "Calibration temperature";
}

void TestWindowAdj::englishBoxTitles()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, title);
    QTranslator english;
    QVERIFY(english.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&english);
    // Texts are set again only now that the translator is installed; the page was built in init()
    // without it.
    page->refLanguage();
    enterMode();
    // Refused by all three actions: as the mark for a voltage, and as a temperature because (65535
    // + 50) * 10 is far past a word.
    edit(field)->setText("65535");
    this->button(button)->click();
    // Refused ...
    edit(field)->clear();
    // With the field cleared there is nothing left to refuse, so the second click gets as far as
    // the busy link.
    g_config.linkState = LINK_BUSY;
    this->button(button)->click();
    // ... and busy: both boxes carry the action's title.
    g_config.linkState = LINK_IDLE;
    // Link and translator are put back before the comparisons, which return from the test when
    // they fail.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(boxes->boxes.size(), 2);
    QCOMPARE(boxes->boxes[0].title, title);
    QCOMPARE(boxes->boxes[1].title, title);
    QVERIFY(this->button(button)->text().contains('\n'));
}

// A typed year of 1999 must not be sent: setting the time takes the PC's clock, not the fields.
void TestWindowAdj::clockIsThePcClock()
{
    enterMode();
    edit("edit_year")->setText("1999");
    const QDateTime before = QDateTime::currentDateTime();
    button("btn_setTime")->click();
    const QByteArray payload = writes->next(0x2800);
    // Six big-endian words: year, month, day, hour, minute, second.
    QCOMPARE(payload.size(), 12);
    const auto *p = bytesOf(payload);
    const QDateTime sent(QDate(get16be(p), get16be(p + 2), get16be(p + 4)),
                         QTime(get16be(p + 6), get16be(p + 8), get16be(p + 10)));
    // The click comes after the reading, so the clock may have passed into the next second; two
    // seconds of difference are allowed.
    QVERIFY2(qAbs(before.secsTo(sent)) <= 2, qPrintable(sent.toString()));

    // The BMS clock read back into the six fields.
    f->sim.setClock(1, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // The set-time request has to end first, or the read would meet a busy link.
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
    button("btn_readTime")->click();
    // Only the year needs a wait, because one reply fills the fields together.
    QTRY_COMPARE(edit("edit_year")->text(), QString("2024"));
    QCOMPARE(edit("edit_month")->text(), QString("3"));
    QCOMPARE(edit("edit_day")->text(), QString("5"));
    QCOMPARE(edit("edit_hour")->text(), QString("14"));
    QCOMPARE(edit("edit_minute")->text(), QString("7"));
}

void TestWindowAdj::modeWordsComeFromTheProfile()
{
    QFile file(DeviceProfile::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"cmdAdjModeEnter": "12 34", "cmdAdjModeExit": "56 78"})");
    file.close();
    // The page was built before this file existed, so the test also shows that the words are
    // looked up at the click and not kept from construction.
    DeviceProfile::reload();

    button("btnEnterAdj")->click();
    QCOMPARE(writes->next(0x2914).toHex(' '), QByteArray("12 34"));
    QTRY_VERIFY(f->sim.adjMode(1));
    QVERIFY(page->findChild<QGroupBox *>("groupBox_1")->isEnabled());
    QTRY_COMPARE(g_config.linkState.load(), uint16_t(LINK_IDLE));
    button("btnExitAdj")->click();
    QCOMPARE(writes->next(0x2914).toHex(' '), QByteArray("56 78"));
    QTRY_VERIFY(!f->sim.adjMode(1));
    QVERIFY(!page->findChild<QGroupBox *>("groupBox_3")->isEnabled());
    QVERIFY(boxes->boxes.isEmpty());  // the mode words succeed silently

    // The profile is shared by the whole process, so the later tests need the file gone and the
    // default words loaded again.
    QFile::remove(DeviceProfile::filePath());
    DeviceProfile::reload();
}

// The exit word must go out even though enAdj(false) has already disabled the groups.
void TestWindowAdj::leavingThePage()
{
    enterMode();
    page->enAdj(false);
    page->exitAdjUi();
    QCOMPARE(writes->next(0x2914).toHex(' '), DeviceProfile::current().cmdAdjModeExit.toHex(' '));
    QTRY_VERIFY(!f->sim.adjMode(1));
    QVERIFY(boxes->boxes.isEmpty());
}

// No real request stands behind this busy state, so it lasts until the test clears it. The exit
// word has to wait for that instead of being lost or forced out.
void TestWindowAdj::leavingWhileBusyRetriesWhenFree()
{
    enterMode();
    // A request of someone else that does not give up within the take-over.
    g_config.linkState = LINK_BUSY;
    page->exitAdjUi();
    // The take-over gave up and left the request as it was.
    QCOMPARE(g_config.linkState.load(), uint16_t(LINK_BUSY));
    // The one write counted is the enter word from enterMode(); the exit word has not gone out.
    QCOMPARE(writes->count(0x2914), 1);
    // Long enough for several retries, each of which must find the link busy and send nothing.
    QTest::qWait(3 * Window_Adj::kExitRetryStepMs);
    QCOMPARE(writes->count(0x2914), 1);
    g_config.linkState = LINK_IDLE;
    QCOMPARE(writes->next(0x2914).toHex(' '), DeviceProfile::current().cmdAdjModeExit.toHex(' '));
    QTRY_VERIFY(!f->sim.adjMode(1));
    QVERIFY(boxes->boxes.isEmpty());
}

// When the link stays busy for the whole of kExitRetryMs the page gives up, and one box tells the
// user.
void TestWindowAdj::leavingWhileBusyTellsTheUser()
{
    enterMode();
    g_config.linkState = LINK_BUSY;
    page->exitAdjUi();
    QTRY_COMPARE_WITH_TIMEOUT(boxes->boxes.size(), 1, Window_Adj::kExitRetryMs + 5000);
    QCOMPARE(boxes->boxes.first().title, QString("退出校准模式"));
    g_config.linkState = LINK_IDLE;
    // After giving up no retry may be left running: the link is free now, yet the count stays at
    // the enter word and the unit stays in calibration mode.
    QTest::qWait(3 * Window_Adj::kExitRetryStepMs);
    QCOMPARE(writes->count(0x2914), 1);
    QVERIFY(f->sim.adjMode(1));
}

// During an upgrade the busy link belongs to the upgrade, so leaving the page must not take it
// over.
void TestWindowAdj::leavingDuringUpgradeDoesNotAbortIt()
{
    enterMode();
    g_config.f_upgradeWinOpen = 1;
    g_config.linkState = LINK_BUSY;
    page->exitAdjUi();
    QTest::qWait(3 * Window_Adj::kExitRetryStepMs);
    QCOMPARE(g_config.linkState.load(), uint16_t(LINK_BUSY));
    // The flag for the upgrade window is still set here; a free link alone is enough for the
    // waiting exit word to go.
    g_config.linkState = LINK_IDLE;
    QCOMPARE(writes->next(0x2914).toHex(' '), DeviceProfile::current().cmdAdjModeExit.toHex(' '));
}

void TestWindowAdj::liveDisplay_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("sensors");
    QTest::addColumn<quint32>("current");
    QTest::addColumn<QStringList>("expected");  // cell5, cell6, cell24, ntc3, ntc4, air, cur

    // The current is stored in hundredths of an ampere with an offset of 300000, so a raw 0 shows
    // as -3000.00. Air temperature and current have no count to blank them and show even for an
    // empty record.
    QTest::newRow("empty record") << 0 << 0 << quint32(0)
                                  << QStringList{"", "", "", "", "", "-50.0", "-3000.00"};
    // (301234 - 300000) / 100 = 12.34. Cell 5 holds 3301 + 4 = 3305, and a raw 750 shows as 750 /
    // 10 - 50 = 25.0.
    QTest::newRow("5 cells, 3 sensors") << 5 << 3 << quint32(301234)
                                        << QStringList{"3305", "", "", "25.0", "", "-25.0", "12.34"};
    // Counts of 30 and 9 exceed the 24 cell and 8 sensor fields; the display must stop at its last
    // field.
    QTest::newRow("count above the fields") << 30 << 9 << quint32(299000)
                                            << QStringList{"3305", "3306", "3324", "25.0", "25.0", "-25.0", "-10.00"};
}

void TestWindowAdj::liveDisplay()
{
    QFETCH(int, cells);
    QFETCH(int, sensors);
    QFETCH(quint32, current);
    QFETCH(QStringList, expected);

    // bmsInfo is global, so values of the row before have to be cleared.
    bmsInfo = BmsBasicInfo{};
    if (cells > 0 || sensors > 0) {
        bmsInfo.cellNum = uint16_t(cells);
        // All 24 cells are filled whatever the count, so an empty field proves that the count is
        // obeyed and not that the value was 0.
        for (int k = 0; k < 24; ++k)
            bmsInfo.cellVoltage[k] = uint16_t(3301 + k);
        bmsInfo.tempNum = uint16_t(sensors);
        for (int k = 0; k < 8; ++k)
            bmsInfo.temperature[k] = 750;
        bmsInfo.tempAir = 250;
    }
    // High word first: 301234 is 0x000498B2, stored as 0x0004 and 0x98B2.
    bmsInfo.packCur[0] = uint16_t(current >> 16);
    bmsInfo.packCur[1] = uint16_t(current);
    page->setCurrentData();
    const QStringList shown = {edit("edit_cell5")->text(), edit("edit_cell6")->text(), edit("edit_cell24")->text(),
                               edit("edit_ntc3")->text(),  edit("edit_ntc4")->text(),  edit("edit_air")->text(),
                               edit("edit_cur")->text()};
    QCOMPARE(shown, expected);
    QVERIFY(!edit("edit_cell1")->isEnabled());
    QVERIFY(!edit("edit_cur")->isEnabled());
}

void TestWindowAdj::liveDisplayFromTheBms()
{
    // The real-time page's road: a live read decodes into bmsInfo, the timer
    // tick refreshes the page from it.
    QSignalSpy live(f->engine(), &Task_Bms::sig_setBmsBasicInfo);
    f->post([this] { f->engine()->task_getBasicData(); });
    QVERIFY(live.wait(5000));
    page->setCurrentData();
    QCOMPARE(edit("edit_cell1")->text(), QString::number(bmsInfo.cellVoltage[0]));
    QVERIFY(!edit("edit_cell1")->text().isEmpty());
    QVERIFY(edit("edit_cell17")->text().isEmpty());  // the simulated pack has 16 cells
    // Uses the shared conversion, so the test does not depend on the current the simulator happens
    // to report; liveDisplay() checks the conversion against fixed numbers.
    QCOMPARE(edit("edit_cur")->text(), QString::number(basicCurrentAmps(bmsInfo.packCur), 'f', 2));
}

// Runs inside calibration mode so that a disabled button can only come from the level; the mode
// itself is tested at the end.
void TestWindowAdj::levels()
{
    enterMode();
    page->logIn(0);
    for (const char *name : {"btnAdjVol", "btnAdjTemp", "btnAdjCurStatic", "btnAdjChgCur", "btnAdjDsgCur", "btn_setTime"})
        QVERIFY2(!button(name)->isEnabled(), name);
    // These four do not depend on the level.
    for (const char *name : {"btnAdjVolAll", "btn_readTime", "btnEnterAdj", "btnExitAdj"})
        QVERIFY2(button(name)->isEnabled(), name);
    page->logIn(2);
    for (const char *name : {"btnAdjVol", "btnAdjTemp", "btnAdjCurStatic", "btnAdjChgCur", "btnAdjDsgCur", "btn_setTime"})
        QVERIFY2(button(name)->isEnabled(), name);
    // Outside calibration mode nothing inside the groups can be clicked.
    page->enAdj(false);
    // This button was enabled even at level 0, so here it can only be disabled through its group.
    QVERIFY(!button("btnAdjVolAll")->isEnabled());
    QSignalSpy sent(page.get(), &Window_Adj::sig_adj);
    button("btnAdjVolAll")->click();
    QCOMPARE(sent.count(), 0);
}

QTEST_MAIN(TestWindowAdj)
#include "tst_window_adj.moc"
