// The configuration page against a simulated unit, a view of the pack and
// capacity models: the read of both blocks, typing into the models,
// one slice per Set click behind the guard (asked about first when a value of
// it is nobody's), refused entries, combo boxes, option words and texts that
// keep what was read, and the access levels.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "mainwindow/writerelay.h"
#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "parameters/window_xtcs.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/register_images.h"
#include "protocol/register_map.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/typing.h"
#include "tools/bmssim/blockwriter.h"
#include "tools/bmssim/simdevice.h"

namespace {

QByteArray writeFrameStart(int start, int len)
{
    return BlockWriter().bytes(QByteArray::fromHex("0079")).words({start, start + len, len + 4}).result()
           + char(0x11) + DeviceProfile::current().writeTag;
}

const QString kWritten = "sig_showInfomation(设置成功)";
const QString kPackRead = "sig_showInfomation(读取PACK参数成功)";
const QString kCapacityRead = "sig_showInfomation(读取校准信息成功)";

// Blocks as a unit holds them, read from unit 1.
void readPack(const QByteArray &pack = SimDevice::packBlock(1))
{
    ParameterModel::pack().setRead(pack, 1);
}

void readCapacity(const QByteArray &capacity = SimDevice::capacityBlock())
{
    ParameterModel::capacity().setRead(capacity, 1);
}

QByteArray word(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

QStringList setButtons()
{
    QStringList names;
    for (int i = 0; i < PackTable::kFields; ++i)
        if (PackTable::field(i).button)
            names << PackTable::field(i).button;
    for (int i = 0; i < CapacityTable::kFields; ++i)
        names << CapacityTable::field(i).button;
    return names;
}

} // namespace

class TestWindowXtcs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsLoggedOut();
    void levels();
    void readShowsBothBlocks();
    void failedPackReadReadsNoCapacity();
    void openingThePageReadsNothing();
    void setWritesItsSlice_data();
    void setWritesItsSlice();
    void comboWithoutSelectionKeepsTheValueRead();
    void optionWordsKeepWhatNoBoxShows_data();
    void optionWordsKeepWhatNoBoxShows();
    void optionWordTickedInPartAsksFirst();
    void textLongerThanItsFieldIsRefused_data();
    void textLongerThanItsFieldIsRefused();
    void refusedEntrySendsNothing_data();
    void refusedEntrySendsNothing();
    void busyBusSendsNothing();
    void typedValueSentDespiteRefreshAndLogout();
    void textLeftAsShownGoesBackAsRead_data();
    void textLeftAsShownGoesBackAsRead();
    void totalsKeepEveryDigit();
    void everyFieldRoundTripsThroughItsWidget();
    void refusedTextKeepsTheValue();
    void languageSwitchKeepsValues();

private:
    void wire();
    template <class W>
    W *w(const char *name) const { return page->findChild<W *>(name); }
    QLineEdit *edit(const char *name) const { return w<QLineEdit>(name); }
    void settleWorker() { f->settle(); }

    struct Block {
        const ConfigField &(*field)(int);
        int fields;
    };

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_XTCS> page;
};

void TestWindowXtcs::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    std::memset(&verInfo, 0, sizeof verInfo);
    std::memset(regAddress_startAt0x1C00, 0, sizeof regAddress_startAt0x1C00);
    std::memset(regAddress_startAt0x2000, 0, sizeof regAddress_startAt0x2000);
    page.reset(new Window_XTCS);
    page->logIn(1);
}

void TestWindowXtcs::cleanup()
{
    page.reset();
    f.reset();
    g_config.linkState = LINK_IDLE;
}

// As the main window wires the page.
void TestWindowXtcs::wire()
{
    Task_Bms *engine = f->engine();
    connect(page.get(), &Window_XTCS::sig_getBmsPackData, engine, &Task_Bms::task_getBmsPackAndAdjData);
    connect(page.get(), &Window_XTCS::sig_setArg, &f->writes(), &WriteRelay::setArg);
    connect(engine, &Task_Bms::sig_setBmsPackArgData, page.get(), &Window_XTCS::showPackArg);
    connect(engine, &Task_Bms::sig_setBmsAdjData, page.get(), &Window_XTCS::showAdjArg);
}

void TestWindowXtcs::startsLoggedOut()
{
    Window_XTCS fresh;
    fresh.logIn(0);
    const QStringList buttons = setButtons();
    QCOMPARE(buttons.size(), 53);
    for (const QString &name : buttons)
        QVERIFY2(!fresh.findChild<QPushButton *>(name)->isEnabled(), qPrintable(name));
    QVERIFY(fresh.findChild<QGroupBox *>("groupBox_acp")->isHidden());
    QVERIFY(fresh.findChild<QGroupBox *>("groupBox_OCV")->isHidden());
    QVERIFY(fresh.findChild<QGroupBox *>("groupBox_set")->isHidden());
    QVERIFY(fresh.findChild<QPushButton *>("btn_readArg")->isHidden());
}

void TestWindowXtcs::levels()
{
    auto *advanced = w<QGroupBox>("groupBox_acp");
    auto enabledCount = [this] {
        int n = 0;
        for (const QString &name : setButtons())
            n += page->findChild<QPushButton *>(name)->isEnabled();
        return n;
    };
    page->logIn(0);
    QCOMPARE(enabledCount(), 0);
    QVERIFY(advanced->isHidden());
    page->logIn(1);
    QCOMPARE(enabledCount(), 53);
    QVERIFY(advanced->isHidden());
    page->logIn(2);
    QCOMPARE(enabledCount(), 53);
    QVERIFY(!advanced->isHidden());
    QVERIFY(!w<QLineEdit>("edit_bunch")->isHidden());
    QVERIFY(!w<QLineEdit>("edit_RsNs")->isHidden());
    QCOMPARE(advanced->styleSheet(), QString("background-color: #55aaff;"));
    // Level 1 after level 2: the advanced settings go away again.
    page->logIn(1);
    QVERIFY(advanced->isHidden());
    QVERIFY(w<QLineEdit>("edit_bunch")->isHidden());
    page->logIn(0);
    QCOMPARE(enabledCount(), 0);
    QVERIFY(advanced->isHidden());
}

void TestWindowXtcs::readShowsBothBlocks()
{
    wire();
    MessageBoxAnswerer boxes;
    page->readArg();
    QTRY_VERIFY(f->events().contains(kCapacityRead));
    QTRY_COMPARE(edit("editCapNom")->text(), QString("100"));
    const QStringList events = f->events();
    QVERIFY(events.indexOf(kPackRead) < events.indexOf(kCapacityRead));
    QCOMPARE(f->sim.receivedCount(), 2);

    QCOMPARE(edit("editVolOpenBalance")->text(), QString("3400"));
    QCOMPARE(edit("editTempHotOpen")->text(), QString("5.0"));
    QCOMPARE(edit("editVolFullAdj")->text(), QString("57.6"));
    QCOMPARE(edit("editBmsBarCode")->text(), QString("BMS00240001"));
    QCOMPARE(edit("editBmsYear")->text(), QString("2024"));
    QCOMPARE(edit("editFactoryCode")->text(), QString("BT-PACK-1"));
    QCOMPARE(w<QComboBox>("comDealConfig")->currentIndex(), 3);
    QCOMPARE(w<QComboBox>("com485DealConfig")->currentIndex(), 5);
    QCOMPARE(w<QComboBox>("comPackFirm")->currentIndex(), 1);
    QCOMPARE(edit("editSleepCur")->text(), QString("0.5"));
    QCOMPARE(edit("editStaticSleepDelay")->text(), QString("2880"));
    QCOMPARE(edit("editBMSSoftAdd")->text(), QString("1"));
    QCOMPARE(edit("editSoc")->text(), QString("86.5"));
    QCOMPARE(edit("editCapAllChg")->text(), QString("12345.6"));
    QCOMPARE(edit("edit_chgNeedVol")->text(), QString("56"));
    QCOMPARE(edit("edit_RsNs")->text(), QString("0.5"));
    QCOMPARE(edit("editOCVadjVol1")->text(), QString("3300"));  // hidden group, filled all the same
    // socCfg 0x0055, functionCfg 0x0155.
    QVERIFY(w<QCheckBox>("chk_capStuby")->isChecked());
    QVERIFY(w<QCheckBox>("chk_socCurve")->isChecked());
    for (const char *box : {"chk_heat", "chk_beep", "chk_VTD", "chk_location", "chk_res1"})
        QVERIFY2(w<QCheckBox>(box)->isChecked(), box);
    for (const char *box : {"chk_res2", "chk_res3", "chk_res4"})
        QVERIFY2(!w<QCheckBox>(box)->isChecked(), box);
    QCOMPARE(boxes.boxes.size(), 0);
}

// A pack read that got no answer asks for no capacity block, then or later:
// a later refresh of the pack block (another page's read) reads nothing more.
void TestWindowXtcs::failedPackReadReadsNoCapacity()
{
    wire();
    MessageBoxAnswerer boxes;
    f->sim.injectFault(BmsSimulator::Fault::Silence, 3);
    page->readArg();
    QTRY_VERIFY_WITH_TIMEOUT(f->events().contains("sig_setBmsLinkStatus(1,false)"), 10000);
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 3);  // the three tries of the pack block
    f->clearEvents();
    f->sim.clearReceived();
    f->run([this] { f->engine()->task_getBmsPackArgData(); });
    QTRY_COMPARE(edit("editVolOpenBalance")->text(), QString("3400"));
    settleWorker();
    // The unit's clock first, as the failed read's answers may still come;
    // then the pack block alone.
    QCOMPARE(f->sim.receivedCount(), 2);
    QCOMPARE(get16be(reinterpret_cast<const uint8_t *>(f->sim.receivedFrames().at(1).constData()) + 2),
             RegisterMap::pack.start);
    QVERIFY(!f->events().contains(kCapacityRead));
}

// Opening the page (or an import) shows the records and asks for nothing, even
// with a page read outstanding.
void TestWindowXtcs::openingThePageReadsNothing()
{
    wire();
    MessageBoxAnswerer boxes;
    f->sim.injectFault(BmsSimulator::Fault::Silence, 3);
    page->readArg();
    page->showPackArg();
    page->showAdjArg();
    QTRY_VERIFY_WITH_TIMEOUT(f->events().contains("sig_setBmsLinkStatus(1,false)"), 10000);
    page->showPackArg();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 3);  // the three tries of the pack read only
    // Nothing known yet: no value shows as 0, -50.0 or the first item.
    QCOMPARE(edit("editTempHotOpen")->text(), QString());
    QCOMPARE(edit("editCapNom")->text(), QString());
    QCOMPARE(w<QComboBox>("comPackType")->currentIndex(), -1);
}

void TestWindowXtcs::setWritesItsSlice_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("typed");  // widget=text pairs
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("full-charge voltage") << "btnSetVolFullAdj" << QStringList{"editVolFullAdj=3.65"} << 0x1C0C
                                         << QByteArray::fromHex("016D");
    QTest::newRow("heating below zero") << "btnSetTempHotOpen" << QStringList{"editTempHotOpen=-10"} << 0x1C08
                                        << QByteArray::fromHex("0190");
    QTest::newRow("date, all three") << "btnSetBmsData"
                                     << QStringList{"editBmsYear=2025", "editBmsMonth=1", "editBmsDay=9"} << 0x1C2E
                                     << QByteArray::fromHex("07E900010009");
    QTest::newRow("text") << "btnSetBmsBarCode" << QStringList{"editBmsBarCode=ABC"} << 0x1C10
                          << QByteArray("ABC").append(QByteArray(27, '\0'));
    QTest::newRow("sleep current") << "btnSetSleepCur" << QStringList{"editSleepCur=2.5"} << 0x1C84
                                   << QByteArray::fromHex("0019");
    QTest::newRow("software address, no key") << "btnSetBMSSoftAdd" << QStringList{"editBMSSoftAdd=7"} << 0x1C88
                                              << QByteArray::fromHex("0007");
    QTest::newRow("total, 4 bytes") << "btnSetCapAllChg" << QStringList{"editCapAllChg=100"} << 0x2010
                                    << QByteArray::fromHex("000003E8");
    QTest::newRow("SOC") << "btnSetSoc" << QStringList{"editSoc=86.5"} << 0x2006 << QByteArray::fromHex("21CA");
    QTest::newRow("sense resistor") << "btn_RsNs" << QStringList{"edit_RsNs=0.25"} << 0x2034
                                    << QByteArray::fromHex("00FA");
    QTest::newRow("hidden OCV point") << "btnSetOCVadjSoc4" << QStringList{"editOCVadjSoc4=15"} << 0x2028
                                      << QByteArray::fromHex("000F");
}

void TestWindowXtcs::setWritesItsSlice()
{
    QFETCH(QString, button);
    QFETCH(QStringList, typed);
    QFETCH(int, address);
    QFETCH(QByteArray, bytes);
    wire();
    MessageBoxAnswerer boxes;
    for (const QString &pair : typed)
        typeInto(edit(pair.section('=', 0, 0).toUtf8()), pair.section('=', 1));
    // Another field's bad text takes no part in this write.
    typeInto(edit(button == "btnSetSleepVol" ? "editSoh" : "editSleepVol"), "bad");
    const QByteArray after = f->sim.registers(1, address + bytes.size(), 2);
    w<QPushButton>(button.toUtf8())->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    const QByteArray expected = writeFrameStart(address, bytes.size()) + bytes;
    QCOMPARE(f->sim.receivedFrames().last().left(expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(f->sim.registers(1, address, bytes.size()), bytes);
    QCOMPARE(f->sim.registers(1, address + bytes.size(), 2), after);
    QVERIFY(w<QPushButton>(button.toUtf8())->isEnabled());
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestWindowXtcs::comboWithoutSelectionKeepsTheValueRead()
{
    wire();
    MessageBoxAnswerer boxes;
    readPack(SimDevice::packBlock(1).replace(0x76, 2, word(20)));
    // No item stands for it: it shows as its number, after the list's items.
    QCOMPARE(w<QComboBox>("comDealConfig")->currentText(), QString("20"));
    QCOMPARE(w<QComboBox>("comDealConfig")->currentIndex(), 16);
    w<QPushButton>("btnSetDealConfig")->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, 0x1C76, 2), QByteArray::fromHex("0014"));
    QCOMPARE(packInfo.dealType, uint16_t(20));
    // A choice made afterwards is what the model holds, and the number read
    // stays to be chosen back.
    auto *combo = w<QComboBox>("comDealConfig");
    combo->setCurrentIndex(4);
    emit combo->activated(4);
    QCOMPARE(packInfo.dealType, uint16_t(4));
    QCOMPARE(ParameterModel::pack().origin(0x1C76).kind, ParameterModel::Origin::Typed);
    QCOMPARE(combo->count(), 17);
    ParameterModel::pack().setTyped(0x1C00, word(3));
    QCOMPARE(combo->currentIndex(), 4);
    QCOMPARE(combo->count(), 17);
    combo->setCurrentIndex(16);
    emit combo->activated(16);
    QCOMPARE(packInfo.dealType, uint16_t(20));
    // A read of a protocol the list holds (3): the number goes.
    readPack();
    QCOMPARE(combo->count(), 16);
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestWindowXtcs::optionWordsKeepWhatNoBoxShows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("clicked"); // boxes the user clicks
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("bytes");

    // socCfg 0x8A40: high byte shown by no box, the SOC-curve field holding 4 (shown off).
    QTest::newRow("socCfg untouched") << "btn_capMode" << QStringList() << 0x203C << QByteArray::fromHex("8A40");
    QTest::newRow("socCfg, one box ticked") << "btn_capMode" << QStringList{"chk_capStuby"} << 0x203C
                                            << QByteArray::fromHex("8A45");
    // A box the user clicked sets its field, also back to off.
    QTest::newRow("socCfg, ticked and unticked") << "btn_capMode" << QStringList{"chk_socCurve", "chk_socCurve"}
                                                 << 0x203C << QByteArray::fromHex("8A00");
    // functionCfg 0x19CD: the beep, location and res2 fields hold values no box shows.
    QTest::newRow("functionCfg untouched") << "btn_function" << QStringList() << 0x203E
                                           << QByteArray::fromHex("19CD");
    QTest::newRow("functionCfg, heat off, beep on") << "btn_function" << QStringList{"chk_heat", "chk_beep"}
                                                    << 0x203E << QByteArray::fromHex("19C4");
}

// What no check box shows goes back as read; a box the user changed sets its field.
void TestWindowXtcs::optionWordsKeepWhatNoBoxShows()
{
    QFETCH(QString, button);
    QFETCH(QStringList, clicked);
    QFETCH(int, address);
    QFETCH(QByteArray, bytes);
    wire();
    MessageBoxAnswerer boxes;
    readCapacity(SimDevice::capacityBlock().replace(0x3C, 4, QByteArray::fromHex("8A4019CD")));
    for (const QString &box : clicked)
        w<QCheckBox>(box.toUtf8())->click();
    QCOMPARE(ParameterModel::capacity().bytes(address, 2).toHex(), bytes.toHex());
    w<QPushButton>(button.toUtf8())->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, address, 2).toHex(), bytes.toHex());
    QCOMPARE(boxes.boxes.size(), 0);
}

// A box ticked on an option word nobody supplied sets its field only: the
// word is no value, its Set names it before anything goes out.
void TestWindowXtcs::optionWordTickedInPartAsksFirst()
{
    wire();
    MessageBoxAnswerer boxes;
    w<QCheckBox>("chk_heat")->click();
    QVERIFY(w<QCheckBox>("chk_heat")->isChecked());
    QVERIFY(!ParameterModel::capacity().supplied(0x203E, 2));
    page->showAdjArg();
    QVERIFY(w<QCheckBox>("chk_heat")->isChecked());
    QVERIFY(!w<QCheckBox>("chk_beep")->isChecked());
    boxes.whileOpen = &MessageBoxAnswerer::cancel;
    w<QPushButton>("btn_function")->click();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("设置容量参数"));
    QCOMPARE(boxes.boxes[0].text, QString("1 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入）：\n"
                                          "功能配置\n确定写入吗？"));
    QCOMPARE(f->sim.registers(1, 0x203E, 2), QByteArray::fromHex("0155"));
    // Every box of the word set: the user has given it whole.
    for (const char *box : {"chk_beep", "chk_beep", "chk_VTD", "chk_VTD", "chk_location", "chk_location",
                            "chk_res1", "chk_res1", "chk_res2", "chk_res3", "chk_res4", "chk_res4"})
        w<QCheckBox>(box)->click();
    QVERIFY(ParameterModel::capacity().supplied(0x203E, 2));
    boxes.whileOpen = nullptr;
    w<QPushButton>("btn_function")->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(f->sim.registers(1, 0x203E, 2), QByteArray::fromHex("1401"));
}

void TestWindowXtcs::textLongerThanItsFieldIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("bytes");
    QTest::newRow("31 ASCII") << QString(31, 'A') << 31 << 31;
    QTest::newRow("35 ASCII") << QString(35, 'B') << 35 << 35;
    QTest::newRow("a character past the end") << QString(29, 'C') + QString::fromUtf8("é") << 30 << 31;
}

// Nothing is cut in silence: a text its field cannot hold is refused with
// the field's size, and nothing goes out.
void TestWindowXtcs::textLongerThanItsFieldIsRefused()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(int, bytes);
    wire();
    MessageBoxAnswerer boxes;
    readPack();
    typeInto(edit("editBmsBarCode"), text);
    QCOMPARE(edit("editBmsBarCode")->text(), text);
    w<QPushButton>("btnSetBmsBarCode")->click();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text,
             QString("“BMS SN码”的文字“%1”太长：%2 个字符共 %3 字节（UTF-8），最多 30 字节").arg(text).arg(characters).arg(bytes));
    QCOMPARE(page->refusalAt(0x1C20), boxes.boxes[0].text);
    // The 30 bytes it holds go out whole.
    QTest::keyClick(edit("editBmsBarCode"), Qt::Key_Backspace);
    if (bytes > 31)
        typeInto(edit("editBmsBarCode"), text.left(30));
    w<QPushButton>("btnSetBmsBarCode")->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, 0x1C10, 30), edit("editBmsBarCode")->text().toUtf8().leftJustified(30, '\0'));
}

void TestWindowXtcs::refusedEntrySendsNothing_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("row");

    QTest::newRow("not a number") << "editSleepVol" << "abc" << "btnSetSleepVol" << "设置PACK参数" << "待机休眠电压";
    QTest::newRow("negative") << "editSoc" << "-1" << "btnSetSoc" << "设置容量参数" << "SOC";
    QTest::newRow("beyond 16 bits") << "editVolOpenBalance" << "70000" << "btnSetVolOpenBalance" << "设置PACK参数"
                                    << "均衡开启电压";
    QTest::newRow("date month") << "editPackMonth" << "1x" << "btnSetPackData" << "设置PACK参数" << "Pack出厂日期";
    QTest::newRow("total past 32 bits") << "editCapAllChg" << "429496730" << "btnSetCapAllChg" << "设置容量参数"
                                        << "累计充电容量";
}

void TestWindowXtcs::refusedEntrySendsNothing()
{
    QFETCH(QString, editName);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, row);
    wire();
    MessageBoxAnswerer boxes;
    readPack();
    readCapacity();
    typeInto(edit(editName.toUtf8()), typed);
    w<QPushButton>(button.toUtf8())->click();
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, title);
    QVERIFY2(boxes.boxes[0].text.contains(row), qPrintable(boxes.boxes[0].text));
    QVERIFY(w<QPushButton>(button.toUtf8())->isEnabled());
}

void TestWindowXtcs::busyBusSendsNothing()
{
    wire();
    MessageBoxAnswerer boxes;
    typeInto(edit("editCapNom"), "100");
    g_config.linkState = LINK_ABORT;
    w<QPushButton>("btnSetCapNom")->click();
    page->readArg();
    g_config.linkState = LINK_IDLE;
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 0);
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[0].title, QString("设置容量参数"));
    QCOMPARE(boxes.boxes[0].text, QString("串口被占用"));
    QCOMPARE(boxes.boxes[1].title, QString("读取PACK参数"));
    // The read never started: a later pack refresh reads nothing more.
    f->run([this] { f->engine()->task_getBmsPackArgData(); });
    QTRY_COMPARE(edit("editVolOpenBalance")->text(), QString("3400"));
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 1);
}

// A refresh during the take-over wait does not change what the click sends, and a
// logout meanwhile leaves the button disabled.
void TestWindowXtcs::typedValueSentDespiteRefreshAndLogout()
{
    wire();
    MessageBoxAnswerer boxes;
    typeInto(edit("editSleepVol"), "3100");
    g_config.linkState = LINK_BUSY;
    QTimer::singleShot(150, this, [this] {
        readPack(SimDevice::packBlock(1).replace(0x78, 2, word(2500)));
        page->logIn(0);
        g_config.linkState = LINK_IDLE;
    });
    w<QPushButton>("btnSetSleepVol")->click();
    QCOMPARE(edit("editSleepVol")->text(), QString("2500"));
    QVERIFY(!w<QPushButton>("btnSetSleepVol")->isEnabled());
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, 0x1C78, 2), QByteArray::fromHex("0C1C"));
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestWindowXtcs::textLeftAsShownGoesBackAsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QByteArray name = QString::fromUtf8("电池组-é").toUtf8();
    QTest::newRow("UTF-8") << name + QByteArray(30 - name.size(), '\0') << QString::fromUtf8("电池组-é");
    QTest::newRow("no UTF-8") << QByteArray("S\xE9rie-7").append(QByteArray(23, '\0')) << QString::fromUtf8("S\uFFFDrie-7");
    QTest::newRow("bytes after a zero") << QByteArray("AB\0CD", 5).append(QByteArray(25, '\x7E')) << "AB";
}

// A text the user did not edit writes back the bytes read; an edited one its own.
void TestWindowXtcs::textLeftAsShownGoesBackAsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    wire();
    MessageBoxAnswerer boxes;
    f->sim.setRegisters(1, 0x1C34, bytes);
    page->readArg();
    QTRY_COMPARE(edit("editSNCode")->text(), shown);
    f->sim.setRegisters(1, 0x1C34, QByteArray(30, '\0'));
    w<QPushButton>("btnSetSNCode")->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, 0x1C34, 30).toHex(), bytes.toHex());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(packInfo.snCode), 30).toHex(), bytes.toHex());

    f->clearEvents();
    typeInto(edit("editSNCode"), shown + "1");
    w<QPushButton>("btnSetSNCode")->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    const QByteArray typed = (shown + "1").toUtf8();
    QCOMPARE(f->sim.registers(1, 0x1C34, 30).toHex(), (typed + QByteArray(30 - typed.size(), '\0')).toHex());
}

void TestWindowXtcs::totalsKeepEveryDigit()
{
    // 1234567, and 2^31: unsigned, not negative.
    readCapacity(SimDevice::capacityBlock().replace(0x10, 8, QByteArray::fromHex("0012D68780000000")));
    QCOMPARE(edit("editCapAllChg")->text(), QString("123456.7"));
    QCOMPARE(edit("editCapAllDsg")->text(), QString("214748364.8"));
    typeInto(edit("editCapAllChg"), edit("editCapAllChg")->text());
    typeInto(edit("editCapAllDsg"), edit("editCapAllDsg")->text());
    QCOMPARE(adjInfo.allChg_H, uint16_t(0x0012));
    QCOMPARE(adjInfo.allChg_L, uint16_t(0xD687));
    QCOMPARE(adjInfo.allDsg_H, uint16_t(0x8000));
    QCOMPARE(adjInfo.allDsg_L, uint16_t(0));
}

// Every field shown from a read and typed again as it shows gives the same
// words, with the extremes of every word, a combo value beyond its list and
// full-width texts.
void TestWindowXtcs::everyFieldRoundTripsThroughItsWidget()
{
    for (int extreme : {0x0000, 0xFFFF, 0x7FFF}) {
        QByteArray pack = SimDevice::packBlock(1).left(138);
        for (int i = 0; i < PackTable::kFields; ++i) {
            const ConfigField &f = PackTable::field(i);
            if (f.kind != ConfigKind::Text)
                pack.replace(f.address - 0x1C00, 2, word(extreme));
        }
        pack.replace(0x58, 30, QByteArray(30, 'W'));
        readPack(pack);
        readCapacity(word(extreme).repeated(32));
        const QByteArray packBefore = ParameterModel::pack().bytes();
        const QByteArray capacityBefore = ParameterModel::capacity().bytes();
        for (const Block &block : {Block{&PackTable::field, PackTable::kFields}, Block{&CapacityTable::field, CapacityTable::kFields}}) {
            for (int i = 0; i < block.fields; ++i) {
                const ConfigField &f = block.field(i);
                if (f.kind == ConfigKind::Number || f.kind == ConfigKind::Text) {
                    typeInto(edit(f.widget), edit(f.widget)->text());
                } else if (f.kind == ConfigKind::Choice) {
                    auto *combo = w<QComboBox>(f.widget);
                    if (combo->currentIndex() >= 0)
                        emit combo->activated(combo->currentIndex());
                }
            }
        }
        QCOMPARE(ParameterModel::pack().bytes().toHex(), packBefore.toHex());
        QCOMPARE(ParameterModel::capacity().bytes().toHex(), capacityBefore.toHex());
        QCOMPARE(ParameterModel::pack().origin(0x1C04).kind, ParameterModel::Origin::Typed);
    }
}

// A text that is no value is kept as typed, names the field with what it
// takes, and leaves the word it stands on no value.
void TestWindowXtcs::refusedTextKeepsTheValue()
{
    readPack();
    readCapacity();
    typeInto(edit("editVolOpenBalance"), "3,4");
    typeInto(edit("edit_scDelay"), "99999");
    page->showPackArg();
    page->showAdjArg();
    QCOMPARE(edit("editVolOpenBalance")->text(), QString("3,4"));
    QCOMPARE(page->refusalAt(0x1C04), QString("“均衡开启电压”的值“3,4”无效：不是数字或超出范围（0 至 65535）"));
    QCOMPARE(page->refusalAt(0x203A), QString("“短路延时档位”的值“99999”无效：不是数字或超出范围（0 至 65535）"));
    QCOMPARE(page->refusalAt(0x1C06), QString());
    QVERIFY(!ParameterModel::pack().supplied(0x1C04, 2));
}

void TestWindowXtcs::languageSwitchKeepsValues()
{
    page->logIn(2);
    typeInto(edit("editCapNom"), "12.5");
    w<QComboBox>("comDealConfig")->setCurrentIndex(5);
    emit w<QComboBox>("comDealConfig")->activated(5);
    w<QCheckBox>("chk_beep")->click();
    page->refLanguage();
    QCOMPARE(edit("editCapNom")->text(), QString("12.5"));
    QCOMPARE(w<QComboBox>("comDealConfig")->currentIndex(), 5);
    QVERIFY(w<QCheckBox>("chk_beep")->isChecked());
    QCOMPARE(w<QGroupBox>("groupBox_acp")->styleSheet(), QString("background-color: #55aaff;"));
}

QTEST_MAIN(TestWindowXtcs)
#include "tst_window_xtcs.moc"
