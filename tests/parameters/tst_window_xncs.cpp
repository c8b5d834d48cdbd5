// The protection parameters page against a simulated unit: a view of the
// protection model. The read shows the unit's block and whose it is, typing
// goes into the model, a Set click writes exactly its word behind the guard
// and asks first when the word is not the selected unit's, refused entries
// send nothing, and the access level drives the Set buttons.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "mainwindow/writerelay.h"
#include "parameters/protectiontable.h"
#include "parameters/window_xncs.h"
#include "widgets/originnotice.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/register_images.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/typing.h"
#include "tools/bmssim/blockwriter.h"
#include "tools/bmssim/simdevice.h"

namespace {

// The expected beginning of a write frame: a fixed prefix, the start address, the address just
// past the data, the length plus 4, the version byte and the write tag. For start 0x1806, length 2
// and version 0x23 the three words are 0x1806, 0x1808 and 0x0006. The data is left for the caller
// to append, and the rest of the frame is not built, so callers compare a prefix of what arrived.
QByteArray writeFrameStart(int start, int len, uint8_t ver)
{
    return BlockWriter().bytes(QByteArray::fromHex("0079")).words({start, start + len, len + 4}).result()
           + char(ver) + DeviceProfile::current().writeTag;
}

// Entry in the fixture's event list once a write has succeeded. Tests wait for it before they look
// at the simulator's registers, because the write runs on after click() has returned.
const QString kWritten = "sig_showInfomation(设置成功)";

} // namespace

// Each test starts with its own simulated unit at address 1 and its own page logged in at level 1.
// Tests that need the bus call wire() first; the others work on the page and the model alone. The
// protection model, g_config and verInfo are global, so whatever a test changes there outlives its
// page.
class TestWindowXncs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsLoggedOutWithRowsHidden();
    void opensUnreadEmpty();
    void readShowsTheUnitsBlock();
    void typingGoesIntoTheModel();
    void readLandingWhileTypingLeavesTheText();
    void setWritesItsWord_data();
    void setWritesItsWord();
    void setUsesTheVersionByte();
    void refusedEntrySendsNothing_data();
    void refusedEntrySendsNothing();
    void emptiedRowAsksFirst();
    void anotherUnitsWordAsksFirst();
    void busyBusSendsNothing();
    void valueTypedAtClickIsSentDespiteRefresh();
    void levels_data();
    void levels();
    void setKeepsButtonDisabledAfterLogout();
    void languageSwitchKeepsValues();

private:
    void wire();
    // Takes a word index from 0 to 103, not an address: word 12 is the register at 0x1800 + 2 * 12
    // = 0x1818. The widget is found by its object name, so the form has to name its edits after
    // the table's fields.
    QLineEdit *edit(int word) const { return page->findChild<QLineEdit *>(QString("edit_") + ProtectionTable::word(word).field); }
    QString notice() const { return page->findChild<OriginNotice *>()->text(); }
    QPushButton *button(int word) const { return page->findChild<QPushButton *>(QString("btn_") + ProtectionTable::word(word).field); }
    // Tests that expect silence call this between the click and the count of received frames;
    // counting straight after the click could miss a frame still on its way.
    void settleWorker() { f->settle(); }

    // Declared before the page so that the page is destroyed first even without cleanup(): members
    // go in reverse order, and the page is wired to objects the fixture owns.
    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_XNCS> page;
};

void TestWindowXncs::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    // A version set by one test would otherwise show up in the frames of the next. With verInfo
    // zeroed, writes carry the version byte 0x11, which setWritesItsWord() relies on.
    std::memset(&verInfo, 0, sizeof verInfo);
    std::memset(regAddress_startAt0x1800, 0, sizeof regAddress_startAt0x1800);
    page.reset(new Window_XNCS);
    page->logIn(1);
}

void TestWindowXncs::cleanup()
{
    page.reset();
    f.reset();
    // A failed check returns from its test at once, skipping the line there that frees the bus.
    // Doing it here keeps a busy state from spreading to later tests.
    g_config.linkState = LINK_IDLE;
}

// As the main window wires the page.
void TestWindowXncs::wire()
{
    // A request goes from the page to the engine, a write from the page to the relay, and the
    // engine's signal makes the page refresh. showProArg() needs no arguments because the page
    // takes its values from the model, so tests can also call it directly to force a refresh.
    Task_Bms *engine = f->engine();
    connect(page.get(), &Window_XNCS::sig_getBmsProArgData, engine, &Task_Bms::task_getBmsProArgData);
    connect(page.get(), &Window_XNCS::sig_setArg, &f->writes(), &WriteRelay::setArg);
    connect(engine, &Task_Bms::sig_setBmsProArgData, page.get(), &Window_XNCS::showProArg);
}

void TestWindowXncs::startsLoggedOutWithRowsHidden()
{
    // A second page is needed because init() has already logged the fixture's page in.
    Window_XNCS fresh;
    fresh.logIn(0);
    int hiddenRows = 0;
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const QString field = ProtectionTable::word(i).field;
        auto *btn = fresh.findChild<QPushButton *>("btn_" + field);
        QVERIFY(!btn->isEnabled());
        // isHidden() tells whether the widget itself is hidden, so it works on a page that was
        // never shown; isVisible() would be false for every button here.
        const bool rowHidden = ProtectionTable::word(i).visibility == ProtectionVisibility::HiddenRow;
        QCOMPARE(btn->isHidden(), rowHidden);
        // Reads as "a hidden row must have a named unit label"; for other rows the check passes
        // whether or not the label has that name.
        QCOMPARE(fresh.findChild<QWidget *>("label_" + field + "_unit") != nullptr || !rowHidden, true);
        hiddenRows += rowHidden;
    }
    QCOMPARE(hiddenRows, 20);
    // These groups are hidden as whole boxes, which the row count above does not see, since a
    // child's isHidden() does not report its parent's state.
    QVERIFY(fresh.findChild<QWidget *>("box_tempDiff_alarmValue")->isHidden());
    QVERIFY(fresh.findChild<QWidget *>("box_airUT_alarmDelay")->isHidden());
    QVERIFY(!fresh.findChild<QWidget *>("groupBox_18")->isHidden());
}

// Nothing read: no value is shown as 0 or -50.0, and the page says so.
void TestWindowXncs::opensUnreadEmpty()
{
    page->showProArg();
    // A raw 0 is a valid word, and on a temperature row it would read as -50.0, so an unread word
    // can be told from a real one only by an empty field.
    for (int i = 0; i < ProtectionTable::kWords; ++i)
        QCOMPARE(edit(i)->text(), QString());
    // Units are named from zero on screen: address 1 is BMS00 and address 2 is BMS01.
    QCOMPARE(notice(), QString("未读取（当前选择 BMS00）"));
}

void TestWindowXncs::readShowsTheUnitsBlock()
{
    wire();
    MessageBoxAnswerer boxes;
    page->readProArg();
    // The answer arrives through the event loop, so the check has to keep retrying. Once the first
    // word is there, the whole block can be compared.
    QTRY_COMPARE(edit(0)->text(), QString("3600"));
    const QByteArray block = f->sim.registers(1, 0x1800, 208);
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const FieldScale scale = ProtectionTable::scale(i);
        // Words are two bytes each, high byte first, so 104 words fill the 208 bytes. Word 12 sits
        // at byte 24; its raw 5760 divided by 100 shows as 57.60.
        const uint16_t word = get16be(reinterpret_cast<const uint8_t *>(block.constData()) + 2 * i);
        QCOMPARE(edit(i)->text(), scale.toText(word));
    }
    // The loop takes its expected text from the same scale table as the page, so a wrong scale
    // would pass there. These literal values pin it down.
    QCOMPARE(edit(12)->text(), QString("57.60"));
    QCOMPARE(edit(44)->text(), QString("55.0"));
    QCOMPARE(edit(86)->text(), QString("15.0"));  // hidden group, filled all the same
    QCOMPARE(boxes.boxes.size(), 0);
    QVERIFY2(QRegularExpression("^参数读自 BMS00 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(notice()).hasMatch(),
             qPrintable(notice()));
    // An empty style means no warning colour: the block was read from the unit that is selected.
    QCOMPARE(page->findChild<OriginNotice *>()->styleSheet(), QString());
}

// Each key goes into the model at once, with the record; a text that is no
// value stays as typed through a refresh and makes the word no value.
void TestWindowXncs::typingGoesIntoTheModel()
{
    ParameterModel &model = ParameterModel::protection();
    typeInto(edit(12), "58.4");
    QCOMPARE(model.word(0x1818), uint16_t(5840));
    // The record is checked beside the model because typing has to reach both.
    QCOMPARE(bmsProInfo.packOV_alarmValue, uint16_t(5840));
    QCOMPARE(model.origin(0x1818).kind, ParameterModel::Origin::Typed);
    QVERIFY(model.supplied(0x1818, 2));
    QCOMPARE(edit(12)->text(), QString("58.4"));  // as typed, not as it shows back
    // One of the 104 words has been typed, which leaves 103 unread.
    QCOMPARE(notice(), QString("含输入的值；103 个值未读取（当前选择 BMS00）"));

    // The page is not shown in this test, so the field has no keyboard focus and the refresh
    // rewrites it in the row's own format, with two decimals.
    page->showProArg();
    QCOMPARE(edit(12)->text(), QString("58.40"));

    // Fills the model as a read from unit 1 would, without using the bus.
    model.setRead(SimDevice::protectionBlock().left(208), 1);
    QCOMPARE(edit(44)->text(), QString("55.0"));
    // Temperatures are stored as (value + 50) * 10, so -60 would need -100, which no unsigned word
    // can hold. The upper limit in the message below is 65535 / 10 - 50 = 6503.5.
    typeInto(edit(44), "-60");
    QVERIFY(!model.supplied(0x1858, 2));
    QVERIFY(model.refused(0x1858, 2));
    page->showProArg();
    QCOMPARE(edit(44)->text(), QString("-60"));
    QCOMPARE(page->refusalAt(0x1858), QString("“充电高温告警值”的值“-60”无效：不是数字或超出范围（-50.0 至 6503.5）"));
    QCOMPARE(page->refusalAt(0x1818), QString());
    // Ctrl+Z takes the typing back, and the model follows with the value as shown.
    QTest::keyClick(edit(44), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit(44)->text(), QString("55.0"));
    QVERIFY(!model.refused(0x1858, 2));
    QCOMPARE(model.word(0x1858), uint16_t(1050));
    QVERIFY(model.supplied(0x1858, 2));
    // Undo counts as typing: 1050 is the number the read delivered, yet the word is now the
    // user's.
    QCOMPARE(model.origin(0x1858).kind, ParameterModel::Origin::Typed);
}

// The user types "58." on the way to "58.4" while the page's read is on the
// line, and its answer lands: the field keeps what was typed under the
// cursor, so the next key makes 58.4 (never 584), and the word stays the
// user's; the rest of the page is the unit's.
void TestWindowXncs::readLandingWhileTypingLeavesTheText()
{
    wire();
    page->show();
    // Keyboard focus needs an active window; without it the setFocus() below would have no effect
    // and the field would be refreshed like the others.
    QApplication::setActiveWindow(page.get());
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    // Created before the request so that the answer cannot slip past uncounted.
    QSignalSpy landed(f->engine(), &Task_Bms::sig_setBmsProArgData);
    const int before = f->sim.receivedCount();
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 500);
    page->readProArg();
    // Typing starts only once the simulator has the request, which puts the keys between question
    // and answer. The delayed answer leaves time for that.
    QTRY_COMPARE(f->sim.receivedCount(), before + 1);
    edit(12)->setFocus();
    typeInto(edit(12), "58.");
    // Proves the text was typed before the answer landed; otherwise the test would say nothing
    // about the overlap.
    QCOMPARE(landed.count(), 0);
    QVERIFY(landed.wait(5000));
    QCOMPARE(edit(12)->text(), QString("58."));
    QTest::keyClick(edit(12), Qt::Key_4);
    QCOMPARE(edit(12)->text(), QString("58.4"));
    ParameterModel &model = ParameterModel::protection();
    QCOMPARE(model.word(0x1818), uint16_t(5840));
    QCOMPARE(model.origin(0x1818).kind, ParameterModel::Origin::Typed);
    QCOMPARE(edit(0)->text(), QString("3600"));
    QCOMPARE(model.origin(0x1800).kind, ParameterModel::Origin::Read);
}

void TestWindowXncs::setWritesItsWord_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");

    // The bytes are the typed value through the row's scale: 58.4 * 100 = 5840 = 0x16D0, and (-20
    // + 50) * 10 = 300 = 0x012C. 100.05 * 10 gives 1000.5 and is cut to 1000 = 0x03E8, not rounded
    // up. Word 103 is the last of the block and takes the largest raw value.
    QTest::newRow("word 0, mV") << 0 << "3700" << QByteArray::fromHex("0E74");
    QTest::newRow("V row") << 12 << "58.4" << QByteArray::fromHex("16D0");
    QTest::newRow("A row truncates") << 24 << "100.05" << QByteArray::fromHex("03E8");
    QTest::newRow("temperature below zero") << 50 << "-20" << QByteArray::fromHex("012C");
    QTest::newRow("hidden group row") << 89 << "25" << QByteArray::fromHex("00FA");
    QTest::newRow("word 103") << 103 << "65535" << QByteArray::fromHex("FFFF");
}

void TestWindowXncs::setWritesItsWord()
{
    QFETCH(int, word);
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    wire();
    MessageBoxAnswerer boxes;
    const int address = 0x1800 + 2 * word;
    // Kept to show that the write stops after one word. For word 103 this is 0x18D0, the first
    // address after the block.
    const QByteArray neighbour = f->sim.registers(1, address + 2, 2);
    typeInto(edit(word), typed);
    // Another row's text, good or bad, takes no part in this write.
    typeInto(edit(word == 0 ? 1 : 0), "not a number");
    button(word)->click();

    QTRY_VERIFY(f->events().contains(kWritten));
    const QByteArray expected = writeFrameStart(address, 2, 0x11) + bytes;
    // Compares only as many bytes as were built, so the tail of the frame is not checked. Hex text
    // makes a mismatch readable.
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim.registers(1, address, 2), bytes);
    QCOMPARE(f->sim.registers(1, address + 2, 2), neighbour);
    QVERIFY(button(word)->isEnabled());
    // A typed value meant for the selected unit needs no confirmation, and the bad text in the
    // other row raises no complaint either.
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestWindowXncs::setUsesTheVersionByte()
{
    wire();
    // Only the low byte goes into the frame: 0x0123 is sent as 0x23. The typed 3650 is 0x0E42.
    verInfo.dealVer = 0x0123;
    typeInto(edit(3), "3650");
    button(3)->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    const QByteArray expected = writeFrameStart(0x1806, 2, 0x23) + QByteArray::fromHex("0E42");
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
}

void TestWindowXncs::refusedEntrySendsNothing_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("range");
    // The range is what raw 0 and raw 65535 look like on that row: 0 / 10 - 50 = -50.0 and 65535 /
    // 10 - 50 = 6503.5 for word 44, 0.00 and 655.35 for word 12. The value 655.36 is one step too
    // far, since it would need 65536.
    QTest::newRow("not a number") << 0 << "3.6V" << "0 至 65535";
    QTest::newRow("beyond the word") << 0 << "70000" << "0 至 65535";
    QTest::newRow("negative") << 0 << "-1" << "0 至 65535";
    QTest::newRow("below the temperature offset") << 44 << "-60" << "-50.0 至 6503.5";
    QTest::newRow("V row too high") << 12 << "655.36" << "0.00 至 655.35";
}

void TestWindowXncs::refusedEntrySendsNothing()
{
    QFETCH(int, word);
    QFETCH(QString, typed);
    QFETCH(QString, range);
    wire();
    MessageBoxAnswerer boxes;
    const QByteArray before = f->sim.registers(1, 0x1800, 208);
    typeInto(edit(word), typed);
    button(word)->click();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(f->sim.registers(1, 0x1800, 208), before);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("写入告警保护参数"));
    // Passing all three texts to one arg() call fills the places in a single pass, so a percent
    // sign in a typed text could not be taken for a placeholder.
    QCOMPARE(boxes.boxes[0].text, QString("“%1”的值“%2”无效：不是数字或超出范围（%3）")
                                      .arg(ProtectionTable::word(word).label, typed, range));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(button(word)->isEnabled());
}

// An emptied row holds no value: its Set names it and sends nothing unless
// the user goes on.
void TestWindowXncs::emptiedRowAsksFirst()
{
    wire();
    MessageBoxAnswerer boxes;
    // Reading first supplies every word, so the message below counts just the one that is emptied.
    page->readProArg();
    QTRY_COMPARE(edit(0)->text(), QString("3600"));
    // Drops the read request, so that a count of 0 later means the Set sent nothing.
    f->sim.clearReceived();
    typeInto(edit(0), QString());
    QVERIFY(!ParameterModel::protection().supplied(0x1800, 2));
    boxes.whileOpen = &MessageBoxAnswerer::cancel;
    button(0)->click();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("写入告警保护参数"));
    QCOMPARE(boxes.boxes[0].text, QString("1 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入）：\n"
                                          "单体过压告警值\n确定写入吗？"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Question);
    QVERIFY(button(0)->isEnabled());
}

// Read from unit 1 and written to unit 2: the user says so first; Cancel
// sends nothing; once unit 2 has answered, the word is unit 2's.
void TestWindowXncs::anotherUnitsWordAsksFirst()
{
    wire();
    SimDevice::install(f->sim, 2);
    MessageBoxAnswerer boxes;
    page->readProArg();
    QTRY_COMPARE(edit(0)->text(), QString("3600"));
    // Changing the address behind the page's back does not update the notice, hence the explicit
    // refresh().
    g_config.curAddr = 2;
    page->findChild<OriginNotice *>()->refresh();
    QVERIFY2(notice().endsWith("（当前选择 BMS01）"), qPrintable(notice()));
    QCOMPARE(page->findChild<OriginNotice *>()->styleSheet(), QString("color: rgb(200, 0, 0);"));
    // Unit 2's block before any write, to compare with afterwards.
    const QByteArray unit2 = f->sim.registers(2, 0x1800, 208);
    f->sim.clearReceived();
    boxes.whileOpen = &MessageBoxAnswerer::cancel;
    button(3)->click();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QString("参数读自 BMS00，将写入 BMS01\n确定写入吗？"));

    // With no handler set, the answerer accepts the box, and this time the write goes out.
    boxes.whileOpen = nullptr;
    button(3)->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(f->sim.registers(2, 0x1806, 2), f->sim.registers(1, 0x1806, 2));
    // Word 3 occupies bytes 6 and 7, so what follows starts at byte 8 and is 208 - 8 = 200 bytes
    // long. It must still be what unit 2 held before.
    QCOMPARE(f->sim.registers(2, 0x1808, 200), unit2.mid(8));
    // Only the written word changes owner, which is why the next click on the same button goes
    // through without a box.
    QTRY_COMPARE(ParameterModel::protection().origin(0x1806).kind, ParameterModel::Origin::Written);
    QCOMPARE(ParameterModel::protection().origin(0x1806).unit, 2);
    button(3)->click();  // now unit 2's: nothing to ask
    QTRY_COMPARE(f->events().count(kWritten), 2);
    QCOMPARE(boxes.boxes.size(), 2);
    g_config.curAddr = 1;
}

void TestWindowXncs::busyBusSendsNothing()
{
    wire();
    MessageBoxAnswerer boxes;
    g_config.linkState = LINK_ABORT;  // a request that never gives the bus back
    typeInto(edit(0), "3700");
    button(0)->click();
    // Can be checked without waiting, because click() does not return until the page has given up
    // on the bus and the box has been answered.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("写入告警保护参数"));
    QCOMPARE(boxes.boxes[0].text, QString("串口被占用"));
    QVERIFY(button(0)->isEnabled());
    // The refused Set must leave the link state as it found it, since another request holds the
    // bus.
    QCOMPARE(g_config.linkState.load(), uint16_t(LINK_ABORT));
    g_config.linkState = LINK_IDLE;
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);

    // A read meets the same obstacle and reports it under its own title.
    g_config.linkState = LINK_BUSY;
    page->readProArg();
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[1].title, QString("读取告警保护参数"));
    g_config.linkState = LINK_IDLE;
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
}

void TestWindowXncs::valueTypedAtClickIsSentDespiteRefresh()
{
    wire();
    MessageBoxAnswerer boxes;
    typeInto(edit(0), "3777");
    // The bus is busy when the button is clicked; a read arrives during the wait.
    g_config.linkState = LINK_BUSY;
    // click() waits for the bus with the event loop running, so this timer fires inside it. It
    // must be started before the click, which would otherwise wait with nobody to free the bus.
    QTimer::singleShot(150, this, [] {
        ParameterModel::protection().setRead(QByteArray::fromHex("0C1C") + QByteArray(206, '\0'), 1);
        g_config.linkState = LINK_IDLE;
    });
    button(0)->click();
    // The field now shows the read's 0x0C1C = 3100, while the unit receives 3777 = 0x0EC1: the
    // value to send was taken at the click, before the wait.
    QCOMPARE(edit(0)->text(), QString("3100"));
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, 0x1800, 2), QByteArray::fromHex("0EC1"));
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestWindowXncs::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("logged out") << 0 << false;
    QTest::newRow("level 1") << 1 << true;
    QTest::newRow("level 2") << 2 << true;
}

void TestWindowXncs::levels()
{
    QFETCH(int, level);
    QFETCH(bool, enabled);
    page->logIn(uint8_t(level));
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        QCOMPARE(button(i)->isEnabled(), enabled);
        // The access level restricts writing to the unit, not typing, so the edits stay enabled
        // even when logged out.
        QVERIFY(edit(i)->isEnabled());
    }
}

// Logging out while a Set waits for the bus leaves its button disabled.
void TestWindowXncs::setKeepsButtonDisabledAfterLogout()
{
    wire();
    MessageBoxAnswerer boxes;
    typeInto(edit(0), "3700");
    g_config.linkState = LINK_BUSY;
    QTimer::singleShot(150, this, [this] {
        page->logIn(0);
        g_config.linkState = LINK_IDLE;
    });
    button(0)->click();
    // A finished Set normally gives its button back, as setWritesItsWord() checks. Here it has to
    // go by the level in force after the wait, not the one at the click.
    QVERIFY(!button(0)->isEnabled());
}

void TestWindowXncs::languageSwitchKeepsValues()
{
    // Two decimals are already the row's own format, so the text comes out the same whether it is
    // kept or written anew from the model.
    typeInto(edit(12), "12.34");
    page->refLanguage();
    QCOMPARE(edit(12)->text(), QString("12.34"));
    QCOMPARE(button(12)->text(), QString("设置"));
}

QTEST_MAIN(TestWindowXncs)
#include "tst_window_xncs.moc"
