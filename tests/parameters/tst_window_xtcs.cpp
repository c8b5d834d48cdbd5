// The configuration page against a simulated unit: the chained read of both
// blocks, one slice per Set click behind the guard, refused entries, combo boxes
// and texts that keep what was read, and the access levels.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/deviceprofile.h"
#include "core/globalconfig.h"
#include "mainwindow/writerelay.h"
#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "parameters/window_xtcs.h"
#include "protocol/bms_records.h"
#include "protocol/record_decoder.h"
#include "protocol/register_images.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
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
    void chainedReadShowsBothBlocks();
    void failedPackReadLeavesNoChain();
    void openingThePageReadsNothing();
    void setWritesItsSlice_data();
    void setWritesItsSlice();
    void comboWithoutSelectionKeepsTheValueRead();
    void optionWordsKeepWhatNoBoxShows_data();
    void optionWordsKeepWhatNoBoxShows();
    void refusedEntrySendsNothing_data();
    void refusedEntrySendsNothing();
    void busyBusSendsNothing();
    void typedValueSentDespiteRefreshAndLogout();
    void textLeftAsShownGoesBackAsRead_data();
    void textLeftAsShownGoesBackAsRead();
    void totalsKeepEveryDigit();
    void everyFieldRoundTripsThroughItsWidget();
    void saveRefusesAndKeepsTheRecord();
    void languageSwitchKeepsValues();

private:
    void wire();
    template <class W>
    W *w(const char *name) const { return page->findChild<W *>(name); }
    QLineEdit *edit(const char *name) const { return w<QLineEdit>(name); }
    void settleWorker() { f->settle(); }

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_XTCS> page;
};

void TestWindowXtcs::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::install(f->sim, 1);
    std::memset(&packInfo, 0, sizeof packInfo);
    std::memset(&adjInfo, 0, sizeof adjInfo);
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
    connect(page.get(), &Window_XTCS::sig_getBmsPackData, engine, &Task_Bms::task_getBmsPackArgData);
    connect(page.get(), &Window_XTCS::sig_getBmsAdjData, engine, &Task_Bms::task_getBmsAdjData);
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

void TestWindowXtcs::chainedReadShowsBothBlocks()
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

// A pack read that got no answer leaves nothing behind: a later refresh of the
// pack block (another page's read) does not read the capacity block.
void TestWindowXtcs::failedPackReadLeavesNoChain()
{
    wire();
    MessageBoxAnswerer boxes;
    f->sim.injectFault(BmsSimulator::Fault::Silence, 3);
    QElapsedTimer sinceRead;
    sinceRead.start();
    page->readArg();
    QTRY_VERIFY_WITH_TIMEOUT(f->events().contains("sig_setBmsLinkStatus(1,false)"), 10000);
    // Past the time an answer to the page's read could take, however fast the tries failed.
    QTest::qWait(int(qMax<qint64>(1000, 5500 - sinceRead.elapsed())));
    f->clearEvents();
    f->sim.clearReceived();
    f->run([this] { f->engine()->task_getBmsPackArgData(); });
    QTRY_COMPARE(edit("editVolOpenBalance")->text(), QString("3400"));
    settleWorker();
    QCOMPARE(f->sim.receivedCount(), 1);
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
    QCOMPARE(edit("editTempHotOpen")->text(), QString("-50.0"));
    QCOMPARE(edit("editCapNom")->text(), QString("0"));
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
        edit(pair.section('=', 0, 0).toUtf8())->setText(pair.section('=', 1));
    // Another field's bad text takes no part in this write.
    edit(button == "btnSetSleepVol" ? "editSoh" : "editSleepVol")->setText("bad");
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
    packInfo.dealType = 20;
    page->showPackArg();
    QCOMPARE(w<QComboBox>("comDealConfig")->currentIndex(), -1);
    w<QPushButton>("btnSetDealConfig")->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, 0x1C76, 2), QByteArray::fromHex("0014"));
    QVERIFY(page->savePackArg());
    QCOMPARE(packInfo.dealType, uint16_t(20));
    // A choice made afterwards is what goes out.
    w<QComboBox>("comDealConfig")->setCurrentIndex(4);
    QVERIFY(page->savePackArg());
    QCOMPARE(packInfo.dealType, uint16_t(4));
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
    QTest::newRow("socCfg, ticked and unticked") << "btn_capMode" << QStringList{"chk_socCurve", "chk_socCurve"}
                                                 << 0x203C << QByteArray::fromHex("8A40");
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
    adjInfo.socCfg = 0x8A40;
    adjInfo.functionCfg = 0x19CD;
    page->showAdjArg();
    for (const QString &box : clicked)
        w<QCheckBox>(box.toUtf8())->click();
    w<QPushButton>(button.toUtf8())->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    QCOMPARE(f->sim.registers(1, address, 2).toHex(), bytes.toHex());
    QVERIFY(page->refAdjBuff());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(regAddress_startAt0x2000) + (address - 0x2000), 2).toHex(),
             bytes.toHex());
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
    QTest::newRow("empty") << "editSoh" << "" << "btnSetSoh" << "设置容量参数" << "SOH";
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
    page->showPackArg();
    page->showAdjArg();
    edit(editName.toUtf8())->setText(typed);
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
    page->showAdjArg();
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
    edit("editSleepVol")->setText("3100");
    g_config.linkState = LINK_BUSY;
    QTimer::singleShot(150, this, [this] {
        packInfo.sleepVol = 2500;
        page->showPackArg();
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
    QVERIFY(page->savePackArg());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(packInfo.snCode), 30).toHex(), bytes.toHex());

    f->clearEvents();
    edit("editSNCode")->setText(shown + "1");
    w<QPushButton>("btnSetSNCode")->click();
    QTRY_VERIFY(f->events().contains(kWritten));
    const QByteArray typed = (shown + "1").toUtf8();
    QCOMPARE(f->sim.registers(1, 0x1C34, 30).toHex(), (typed + QByteArray(30 - typed.size(), '\0')).toHex());
}

void TestWindowXtcs::totalsKeepEveryDigit()
{
    adjInfo.allChg_H = 0x0012;
    adjInfo.allChg_L = 0xD687;  // 1234567
    adjInfo.allDsg_H = 0x8000;  // 2^31: unsigned, not negative
    adjInfo.allDsg_L = 0x0000;
    page->showAdjArg();
    QCOMPARE(edit("editCapAllChg")->text(), QString("123456.7"));
    QCOMPARE(edit("editCapAllDsg")->text(), QString("214748364.8"));
    QVERIFY(page->saveAdjArg());
    QCOMPARE(adjInfo.allChg_H, uint16_t(0x0012));
    QCOMPARE(adjInfo.allChg_L, uint16_t(0xD687));
    QCOMPARE(adjInfo.allDsg_H, uint16_t(0x8000));
    QCOMPARE(adjInfo.allDsg_L, uint16_t(0));
}

// Every field shown from a record and saved back gives the same record, with
// the extremes of every word, a combo value beyond its list and full-width texts.
void TestWindowXtcs::everyFieldRoundTripsThroughItsWidget()
{
    const QByteArray pack = SimDevice::packBlock(1);
    QVERIFY(decodePackArg(packInfo, reinterpret_cast<const uint8_t *>(pack.constData()), pack.size())
            == Decoded::Whole);
    const QByteArray capacity = SimDevice::capacityBlock();
    QVERIFY(decodeWordBlock(&adjInfo, 32, 0, reinterpret_cast<const uint8_t *>(capacity.constData()), 64)
            == Decoded::Whole);
    for (int extreme : {0x0000, 0xFFFF, 0x7FFF}) {
        uint16_t packWords[69];
        std::memcpy(packWords, &packInfo, sizeof packInfo);
        for (int i = 0; i < PackTable::kFields; ++i) {
            const ConfigField &f = PackTable::field(i);
            if (f.kind != ConfigKind::Text)
                packWords[(f.address - 0x1C00) / 2] = uint16_t(extreme);
        }
        std::memcpy(&packInfo, packWords, sizeof packInfo);
        std::memcpy(packInfo.manuCode, QString(30, 'W').toUtf8().constData(), 30);
        uint16_t adjWords[32];
        for (int i = 0; i < 32; ++i)
            adjWords[i] = uint16_t(extreme);
        std::memcpy(&adjInfo, adjWords, sizeof adjInfo);

        const BmsPackArgData packBefore = packInfo;
        const BmsAdjData adjBefore = adjInfo;
        page->showPackArg();
        page->showAdjArg();
        std::memset(&packInfo, 0xA5, sizeof packInfo);
        std::memset(&adjInfo, 0xA5, sizeof adjInfo);
        // The option words start from the record: what no box shows is kept from it.
        adjInfo.socCfg = adjBefore.socCfg;
        adjInfo.functionCfg = adjBefore.functionCfg;
        QVERIFY(page->savePackArg());
        QVERIFY(page->saveAdjArg());
        QVERIFY2(std::memcmp(&packInfo, &packBefore, sizeof packInfo) == 0, qPrintable(QString::number(extreme)));
        QVERIFY2(std::memcmp(&adjInfo, &adjBefore, sizeof adjInfo) == 0, qPrintable(QString::number(extreme)));
    }
}

void TestWindowXtcs::saveRefusesAndKeepsTheRecord()
{
    MessageBoxAnswerer boxes;
    page->showPackArg();
    page->showAdjArg();
    packInfo.balanceVol = 1234;
    adjInfo.soh = 77;
    regAddress_startAt0x2000[8] = 0x12;
    edit("editVolOpenBalance")->setText("3,4");
    edit("edit_scDelay")->setText("99999");
    QVERIFY(!page->savePackArg());
    QVERIFY(!page->saveAdjArg());
    QCOMPARE(packInfo.balanceVol, uint16_t(1234));
    QCOMPARE(adjInfo.soh, uint16_t(77));
    QCOMPARE(regAddress_startAt0x2000[8], uint8_t(0x12));
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(boxes.boxes[0].text.contains("均衡开启电压"));
    QVERIFY(boxes.boxes[1].text.contains("短路延时档位"));
}

void TestWindowXtcs::languageSwitchKeepsValues()
{
    page->logIn(2);
    edit("editCapNom")->setText("12.5");
    w<QComboBox>("comDealConfig")->setCurrentIndex(5);
    w<QCheckBox>("chk_beep")->setChecked(true);
    page->refLanguage();
    QCOMPARE(edit("editCapNom")->text(), QString("12.5"));
    QCOMPARE(w<QComboBox>("comDealConfig")->currentIndex(), 5);
    QVERIFY(w<QCheckBox>("chk_beep")->isChecked());
    QCOMPARE(w<QGroupBox>("groupBox_acp")->styleSheet(), QString("background-color: #55aaff;"));
}

QTEST_MAIN(TestWindowXtcs)
#include "tst_window_xtcs.moc"
