// The protection parameters page against a simulated unit: the read shows the
// unit's block, a Set click writes exactly its word behind the guard, refused
// entries send nothing, and the access level drives the Set buttons.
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
#include "protocol/bms_records.h"
#include "protocol/register_images.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/blockwriter.h"
#include "tools/bmssim/simdevice.h"

namespace {

QByteArray writeFrameStart(int start, int len, uint8_t ver)
{
    return BlockWriter().bytes(QByteArray::fromHex("0079")).words({start, start + len, len + 4}).result()
           + char(ver) + DeviceProfile::current().writeTag;
}

const QString kWritten = "sig_showInfomation(设置成功)";

} // namespace

class TestWindowXncs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsLoggedOutWithRowsHidden();
    void opensWithZeroRecord();
    void readShowsTheUnitsBlock();
    void setWritesItsWord_data();
    void setWritesItsWord();
    void setUsesTheVersionByte();
    void refusedEntrySendsNothing_data();
    void refusedEntrySendsNothing();
    void busyBusSendsNothing();
    void valueTypedAtClickIsSentDespiteRefresh();
    void levels_data();
    void levels();
    void setKeepsButtonDisabledAfterLogout();
    void saveArgAndRefProBuff();
    void saveArgRefusesAndKeepsTheRecord();
    void languageSwitchKeepsValues();

private:
    void wire();
    QLineEdit *edit(int word) const { return page->findChild<QLineEdit *>(QString("edit_") + ProtectionTable::word(word).field); }
    QPushButton *button(int word) const { return page->findChild<QPushButton *>(QString("btn_") + ProtectionTable::word(word).field); }
    void settleWorker() { f->settle(); }

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_XNCS> page;
};

void TestWindowXncs::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    std::memset(&bmsProInfo, 0, sizeof bmsProInfo);
    std::memset(&verInfo, 0, sizeof verInfo);
    std::memset(regAddress_startAt0x1800, 0, sizeof regAddress_startAt0x1800);
    page.reset(new Window_XNCS);
    page->logIn(1);
}

void TestWindowXncs::cleanup()
{
    page.reset();
    f.reset();
    g_config.linkState = LINK_IDLE;
}

// As the main window wires the page.
void TestWindowXncs::wire()
{
    Task_Bms *engine = f->engine();
    connect(page.get(), &Window_XNCS::sig_getBmsProArgData, engine, &Task_Bms::task_getBmsProArgData);
    connect(page.get(), &Window_XNCS::sig_setArg, &f->writes(), &WriteRelay::setArg);
    connect(engine, &Task_Bms::sig_setBmsProArgData, page.get(), &Window_XNCS::showProArg);
}

void TestWindowXncs::startsLoggedOutWithRowsHidden()
{
    Window_XNCS fresh;
    fresh.logIn(0);
    int hiddenRows = 0;
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const QString field = ProtectionTable::word(i).field;
        auto *btn = fresh.findChild<QPushButton *>("btn_" + field);
        QVERIFY(!btn->isEnabled());
        const bool rowHidden = ProtectionTable::word(i).visibility == ProtectionVisibility::HiddenRow;
        QCOMPARE(btn->isHidden(), rowHidden);
        QCOMPARE(fresh.findChild<QWidget *>("label_" + field + "_unit") != nullptr || !rowHidden, true);
        hiddenRows += rowHidden;
    }
    QCOMPARE(hiddenRows, 20);
    QVERIFY(fresh.findChild<QWidget *>("box_tempDiff_alarmValue")->isHidden());
    QVERIFY(fresh.findChild<QWidget *>("box_airUT_alarmDelay")->isHidden());
    QVERIFY(!fresh.findChild<QWidget *>("groupBox_18")->isHidden());
}

void TestWindowXncs::opensWithZeroRecord()
{
    page->showProArg();
    QCOMPARE(edit(0)->text(), QString("0"));
    QCOMPARE(edit(12)->text(), QString("0.00"));
    QCOMPARE(edit(24)->text(), QString("0.00"));
    QCOMPARE(edit(44)->text(), QString("-50.0"));
    QCOMPARE(edit(86)->text(), QString("0.0"));
}

void TestWindowXncs::readShowsTheUnitsBlock()
{
    wire();
    MessageBoxAnswerer boxes;
    page->readProArg();
    QTRY_COMPARE(edit(0)->text(), QString("3600"));
    const QByteArray block = f->sim.registers(1, 0x1800, 208);
    for (int i = 0; i < ProtectionTable::kWords; ++i) {
        const FieldScale scale = ProtectionTable::scale(i);
        const uint16_t word = get16be(reinterpret_cast<const uint8_t *>(block.constData()) + 2 * i);
        QCOMPARE(edit(i)->text(), scale.toText(word));
    }
    QCOMPARE(edit(12)->text(), QString("57.60"));
    QCOMPARE(edit(44)->text(), QString("55.0"));
    QCOMPARE(edit(86)->text(), QString("15.0"));  // hidden group, filled all the same
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestWindowXncs::setWritesItsWord_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");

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
    const QByteArray neighbour = f->sim.registers(1, address + 2, 2);
    edit(word)->setText(typed);
    // Another row's text, good or bad, takes no part in this write.
    edit(word == 0 ? 1 : 0)->setText("not a number");
    button(word)->click();

    QTRY_VERIFY(f->events().contains(kWritten));
    const QByteArray expected = writeFrameStart(address, 2, 0x11) + bytes;
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim.registers(1, address, 2), bytes);
    QCOMPARE(f->sim.registers(1, address + 2, 2), neighbour);
    QVERIFY(button(word)->isEnabled());
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestWindowXncs::setUsesTheVersionByte()
{
    wire();
    verInfo.dealVer = 0x0123;
    edit(3)->setText("3650");
    button(3)->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    const QByteArray expected = writeFrameStart(0x1806, 2, 0x23) + QByteArray::fromHex("0E42");
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
}

void TestWindowXncs::refusedEntrySendsNothing_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("typed");
    QTest::newRow("not a number") << 0 << "3.6V";
    QTest::newRow("empty") << 44 << "";
    QTest::newRow("beyond the word") << 0 << "70000";
    QTest::newRow("negative") << 0 << "-1";
    QTest::newRow("below the temperature offset") << 44 << "-60";
    QTest::newRow("V row too high") << 12 << "655.36";
}

void TestWindowXncs::refusedEntrySendsNothing()
{
    QFETCH(int, word);
    QFETCH(QString, typed);
    wire();
    MessageBoxAnswerer boxes;
    const QByteArray before = f->sim.registers(1, 0x1800, 208);
    edit(word)->setText(typed);
    button(word)->click();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(f->sim.registers(1, 0x1800, 208), before);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("写入告警保护参数"));
    QVERIFY2(boxes.boxes[0].text.contains(ProtectionTable::word(word).label), qPrintable(boxes.boxes[0].text));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(button(word)->isEnabled());
}

void TestWindowXncs::busyBusSendsNothing()
{
    wire();
    MessageBoxAnswerer boxes;
    g_config.linkState = LINK_ABORT;  // a request that never gives the bus back
    edit(0)->setText("3700");
    button(0)->click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("写入告警保护参数"));
    QCOMPARE(boxes.boxes[0].text, QString("串口被占用"));
    QVERIFY(button(0)->isEnabled());
    QCOMPARE(g_config.linkState.load(), uint16_t(LINK_ABORT));
    g_config.linkState = LINK_IDLE;
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);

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
    edit(0)->setText("3777");
    // The bus is busy when the button is clicked; a refresh arrives during the wait.
    g_config.linkState = LINK_BUSY;
    QTimer::singleShot(150, this, [this] {
        bmsProInfo.cellOV_alarmValue = 3100;
        page->showProArg();
        g_config.linkState = LINK_IDLE;
    });
    button(0)->click();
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
        QVERIFY(edit(i)->isEnabled());
    }
}

// Logging out while a Set waits for the bus leaves its button disabled.
void TestWindowXncs::setKeepsButtonDisabledAfterLogout()
{
    wire();
    MessageBoxAnswerer boxes;
    edit(0)->setText("3700");
    g_config.linkState = LINK_BUSY;
    QTimer::singleShot(150, this, [this] {
        page->logIn(0);
        g_config.linkState = LINK_IDLE;
    });
    button(0)->click();
    QVERIFY(!button(0)->isEnabled());
}

void TestWindowXncs::saveArgAndRefProBuff()
{
    page->showProArg();
    edit(12)->setText("3.6");
    edit(0)->setText("3.6");
    edit(89)->setText("12.5");
    regAddress_startAt0x1800[250] = 0x5A;  // beyond the block: left alone
    QVERIFY(page->saveArg());
    QCOMPARE(bmsProInfo.packOV_alarmValue, uint16_t(360));
    QCOMPARE(bmsProInfo.cellOV_alarmValue, uint16_t(3));
    QCOMPARE(bmsProInfo.tempDiff_protectValue, uint16_t(125));
    QCOMPARE(bmsProInfo.chgOT_alarmValue, uint16_t(0));  // shown as -50.0
    QCOMPARE(regAddress_startAt0x1800[24], uint8_t(0x01));
    QCOMPARE(regAddress_startAt0x1800[25], uint8_t(0x68));
    QCOMPARE(regAddress_startAt0x1800[250], uint8_t(0x5A));
    page->showProArg();
    QCOMPARE(edit(12)->text(), QString("3.60"));
    QCOMPARE(edit(0)->text(), QString("3"));
}

void TestWindowXncs::saveArgRefusesAndKeepsTheRecord()
{
    MessageBoxAnswerer boxes;
    page->showProArg();
    edit(5)->setText("12,5");
    edit(0)->setText("3650");
    QVERIFY(!page->saveArg());
    QCOMPARE(bmsProInfo.cellOV_alarmValue, uint16_t(0));
    QCOMPARE(regAddress_startAt0x1800[0], uint8_t(0));
    QCOMPARE(regAddress_startAt0x1800[1], uint8_t(0));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.contains("单体过压保护延时"));
    QVERIFY(boxes.boxes[0].text.contains("12,5"));
}

void TestWindowXncs::languageSwitchKeepsValues()
{
    page->showProArg();
    edit(12)->setText("12.34");
    page->refLanguage();
    QCOMPARE(edit(12)->text(), QString("12.34"));
    QCOMPARE(button(12)->text(), QString("设置"));
}

QTEST_MAIN(TestWindowXncs)
#include "tst_window_xncs.moc"
