// The parallel test page against a simulated parallel system (a master and
// slaves with values of their own) through the request engine in its own
// thread: master and slave reads, the slave poll, the table, its export and
// the recording lines.
#include <QCheckBox>
#include <QLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <memory>

#include "core/global_function.h"
#include "core/globalconfig.h"
#include "parallel/paralleldatafile.h"
#include "parallel/polldatatable.h"
#include "parallel/window_polltest.h"
#include "protocol/bms_records.h"
#include "protocol/receivemachine.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"

namespace {

// These units sit beside the master at address 1. Their simulated values carry the address: the
// pack voltage is 53.00 plus the address in hundredths, so 3 reads 53.03 and 20 reads 53.20, which
// lets a test tell whose reply it is looking at. Address 20 is there because it lies above 16, the
// last address the master's summary has a record for.
const QList<int> kSlaves = {2, 3, 5, 20};

// Address a sets bit a modulo 64, which keeps the shift inside the 64-bit word; 64 would land on
// bit 0. The list {1, 2, 3, 4, 5, 20} gives 0x10003E.
uint64_t maskOf(const QList<int> &addresses)
{
    uint64_t mask = 0;
    for (int a : addresses)
        mask |= uint64_t(1) << (a % 64);
    return mask;
}

// A file that cannot be opened gives an empty list, the same as one without lines. The caller
// names the line end because the recording is split at \n and the export at \r\n. Skipping empty
// parts drops the piece after the last line end.
QStringList fileLines(const QString &path, const char *lineEnd)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QTextCodec::codecForLocale()->toUnicode(f.readAll()).split(lineEnd, Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs init and cleanup around every test and every data row, so each starts with a new
// fixture, page and recording. The page stands alone here, without a main window to connect it to
// the engine, so init does that.
class TestWindowPollTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void masterRead();
    void masterReadAboveSixteen();
    void slaveReadLabelsAndRecordsTheReplyingUnit();
    void pollPassAddsOneRowPerSlave();
    void tableNeedsItsBox();
    void addressChangeDoesNotRecordAgain();
    void export__data();
    void export_();
    void continuousReadRepeatsOnTheTimer();
    void leavingThePageUnchecksBoth();
    void busyBusMessage_data();
    void busyBusMessage();

private:
    template <class T>
    T *child(const char *name) const
    {
        return page->findChild<T *>(name);
    }
    QString text(const char *edit) const { return child<QLineEdit>(edit)->text(); }
    QStringList visibleBadges(const char *box) const;
    // Clicks the button and waits for the refresh signal of its reply.
    void readAndWait(const char *button, const char *refresh);
    // Drops the header line, so a recording that has taken no reply yet gives an empty list.
    QStringList recordedLines() const { return fileLines(savePollFile, "\n").mid(1); }

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_PollTest> page;
    QTemporaryDir dir;
};

void TestWindowPollTest::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    SimDevice::installParallel(f->sim, 1, kSlaves);
    g_config.curAddr = 1;
    g_config.f_savePoll = 1;
    // The temporary directory is shared by the tests of this object, so the time in milliseconds
    // keeps their recordings apart. The path has to be set before buildPollFile runs.
    savePollPath = dir.path() + QString("/dataPoll-%1").arg(QDateTime::currentMSecsSinceEpoch());
    buildPollFile();
    QVERIFY(QFile::exists(savePollFile));

    page.reset(new Window_PollTest);
    // As the main window wires the page.
    connect(page.get(), &Window_PollTest::sig_getRQMasterData, f->engine(), &Task_Bms::task_getRQMasterData);
    connect(page.get(), &Window_PollTest::sig_getRQSlaveData, f->engine(), &Task_Bms::task_getRQSlaveData);
    connect(page.get(), &Window_PollTest::sig_pollRQSlaveData, f->engine(), &Task_Bms::task_pollRQSlaveData);
    connect(f->engine(), &Task_Bms::sig_refUi_0x44, page.get(), &Window_PollTest::setMasterInfo);
    connect(f->engine(), &Task_Bms::sig_refUi_0x45, page.get(), &Window_PollTest::setSlaveInfo);
    connect(f->engine(), &Task_Bms::sig_getSubDataRight, page.get(), &Window_PollTest::setPollTabData);
}

void TestWindowPollTest::cleanup()
{
    // The hook set by export_ captures that test's local variables by reference, so it must not
    // outlive the test.
    FileDialogs::setSaveFileName(nullptr);
    // Reverse order of creation: the page goes while the engine it is connected to still exists.
    page.reset();
    f.reset();
}

QStringList TestWindowPollTest::visibleBadges(const char *box) const
{
    // In the order the flow layout holds them.
    QStringList shown;
    QLayout *flow = child<QWidget>(box)->layout();
    for (int i = 0; i < flow->count(); ++i) {
        auto *badge = qobject_cast<QLabel *>(flow->itemAt(i)->widget());
        // isHidden tells whether the badge itself was hidden. isVisible would be false for every
        // badge, because the page is never shown in these tests. Layout items that are not labels
        // give a null pointer and are skipped.
        if (badge && !badge->isHidden())
            shown << badge->text();
    }
    return shown;
}

void TestWindowPollTest::readAndWait(const char *button, const char *refresh)
{
    // The spy has to exist before the click, or a quick reply could be missed.
    QSignalSpy spy(f->engine(), refresh);
    child<QPushButton>(button)->click();
    QVERIFY(spy.wait(5000));
    // The spy can see the signal before the page does, since the page's slots are queued from the
    // engine's thread. Handling the pending events lets the page take the reply before the caller
    // checks it.
    QCoreApplication::processEvents();
}

void TestWindowPollTest::masterRead()
{
    // The current address picks which record of the master's summary fills the editS fields. The
    // editM fields show the master's own values whatever the address is.
    g_config.curAddr = 3;
    readAndWait("btnReadMaster", SIGNAL(sig_refUi_0x44()));

    QCOMPARE(text("editMPollNum"), QString("4"));
    QCOMPARE(text("editMPackVol"), QString("53.00"));
    QCOMPARE(text("editMPackCur"), QString("25.00"));
    QCOMPARE(text("editMTempMax"), QString("26.00"));
    QCOMPARE(visibleBadges("widget_link"), (QStringList{"Slave_2", "Slave_3", "Slave_5"}));
    QCOMPARE(visibleBadges("widget_pro"), QStringList{"Slave_3"});

    // The record of address 3 in the summary: capacities in mAh as whole Ah.
    QCOMPARE(text("editSPackVol"), QString("53.03"));
    QCOMPARE(text("editSPackCur"), QString("12.80"));
    QCOMPARE(text("editSTempMax"), QString("26.50"));
    QCOMPARE(text("editSCapAll"), QString("28.00"));
    QCOMPARE(text("editSCycNum"), QString("15"));
    QCOMPARE(visibleBadges("widget_volPro"), (QStringList{"单体过压保护", "总压过压保护"}));
    QCOMPARE(visibleBadges("widget_ala"), QStringList());
    QCOMPARE(text("editSBarCode"), QString());
    QCOMPARE(child<QLabel>("labSoure")->text(), QString("0x44"));
    QCOMPARE(child<QLabel>("labSlaveNum")->text(), QString("BMS03"));
    // A master summary is not a slave reply: nothing recorded, no row.
    QCOMPARE(recordedLines(), QStringList());
}

void TestWindowPollTest::masterReadAboveSixteen()
{
    // Fills the panel from record 3 first, so that there is something to clear. setUI is then
    // called with address 20 and no new read, and the master's own 53.00 V has to survive it.
    g_config.curAddr = 3;
    readAndWait("btnReadMaster", SIGNAL(sig_refUi_0x44()));
    g_config.curAddr = 20;
    page->setUI();
    // No record exists past address 16: nothing of address 3 stays on the panel.
    QCOMPARE(text("editSPackVol"), QString());
    QCOMPARE(text("eidtSCell1"), QString());
    QCOMPARE(visibleBadges("widget_volPro"), QStringList());
    QCOMPARE(child<QLabel>("labSlaveNum")->text(), QString("BMS20"));
    QCOMPARE(text("editMPackVol"), QString("53.00"));
}

void TestWindowPollTest::slaveReadLabelsAndRecordsTheReplyingUnit()
{
    // Rows enter the table only while this box is ticked; the recording does not depend on it.
    child<QCheckBox>("chkPoll")->setChecked(true);
    g_config.curAddr = 20;
    readAndWait("btnReadSlave", SIGNAL(sig_getSubDataRight(int)));

    QCOMPARE(child<QLabel>("labSoure")->text(), QString("0x45"));
    QCOMPARE(child<QLabel>("labSlaveNum")->text(), QString("BMS20"));
    // Address 20: discharging, capacities above 40000 in 0.001 Ah, two alarms.
    QCOMPARE(text("editSPackCur"), QString("-40.00"));
    QCOMPARE(text("editSCapAll"), QString("45.02"));
    QCOMPARE(text("editSBarCode"), QString("SL00240020"));
    QCOMPARE(text("editSSofVer"), QString("22"));
    QCOMPARE(visibleBadges("widget_tempPro"), QStringList{"充电过温保护"});
    QCOMPARE(visibleBadges("widget_ala"), (QStringList{"单体过压告警", "SOC告警"}));
    QCOMPARE(visibleBadges("widget_fet"), (QStringList{"放电FET", "充电FET", "放电状态"}));

    // The table and the recording carry the full address, not 16.
    QCOMPARE(page->getPollTabOneCellData(0, 2), QString("20"));
    const QStringList lines = recordedLines();
    QCOMPARE(lines.size(), 1);
    // A line ends with a comma, so its 36 values split into 37 fields with the last one empty. The
    // line has no row number, so table column n is field n - 1: the pack voltage is column 22 in
    // the table and field 21 here.
    const QStringList fields = lines.first().split(',');
    QCOMPARE(fields.size(), 37);
    QCOMPARE(fields.last(), QString());
    QCOMPARE(fields.at(1), QString("20"));
    QCOMPARE(fields.mid(21, 6), (QStringList{"53.20", "-40.00", "35.00", "26.00", "45.02", "42.02"}));
    // Several names in one cell are joined with a dash, and a dash also follows the last one.
    QCOMPARE(fields.at(33), QString("单体过压告警-SOC告警-"));
    // The line holds what the table row holds, less the row number.
    QCOMPARE(fields.mid(1, 35), page->pollTable()->rowCells(0).mid(2));
}

void TestWindowPollTest::pollPassAddsOneRowPerSlave()
{
    child<QCheckBox>("chkPoll")->setChecked(true);
    child<QRadioButton>("radStartPoll")->click();
    QCOMPARE(int(g_config.f_pollRQSlave), 1);
    // The mask has to be in place before the click that starts the pass. It names six addresses,
    // and with no unit at 4 the pass yields five rows.
    g_config.pollMask = maskOf({1, 2, 3, 4, 5, 20});
    QSignalSpy rows(f->engine(), SIGNAL(sig_getSubDataRight(int)));
    child<QPushButton>("btnReadSlave")->click();
    // The master (1) answers the slave order too; 4 is absent.
    QTRY_COMPARE_WITH_TIMEOUT(page->pollTable()->rowCount(), 5, 15000);

    QStringList addresses;
    for (int r = 0; r < 5; ++r)
        addresses << page->getPollTabOneCellData(r, 2);
    // The table puts the newest reply on top while the numbers in column 0 count up from the
    // oldest, so address 20, answered last, is row 0 with number 5. The recording below appends,
    // so there the same replies read 1, 2, 3, 5, 20.
    QCOMPARE(addresses, (QStringList{"20", "5", "3", "2", "1"}));
    QCOMPARE(page->getPollTabOneCellData(0, 0), QString("5"));
    QCOMPARE(page->getPollTabOneCellData(4, 0), QString("1"));
    // Each row pairs the address with that unit's own values.
    QCOMPARE(page->getPollTabOneCellData(2, 22), QString("53.03"));
    QCOMPARE(page->getPollTabOneCellData(1, 22), QString("53.05"));
    QCOMPARE(page->getPollTabOneCellData(2, 31), QString("单体过压保护-总压过压保护-"));
    QCOMPARE(page->getPollTabOneCellData(1, 31), QString());

    QStringList recorded;
    for (const QString &line : recordedLines())
        recorded << line.section(',', 1, 1);
    QCOMPARE(recorded, (QStringList{"1", "2", "3", "5", "20"}));
    QCOMPARE(child<QLabel>("labSlaveNum")->text(), QString("BMS20"));
}

void TestWindowPollTest::tableNeedsItsBox()
{
    // The current address is still 1 from init, so the master's unit answers these slave reads.
    readAndWait("btnReadSlave", SIGNAL(sig_getSubDataRight(int)));
    QCOMPARE(page->pollTable()->rowCount(), 0);
    // Recorded all the same.
    QCOMPARE(recordedLines().size(), 1);

    child<QCheckBox>("chkPoll")->setChecked(true);
    for (int i = 0; i < 3; ++i)
        readAndWait("btnReadSlave", SIGNAL(sig_getSubDataRight(int)));
    // Three reads with the box ticked give number 3: the earlier read without it was not counted.
    // Clearing the table starts the numbering again at 1.
    QCOMPARE(page->getPollTabOneCellData(0, 0), QString("3"));
    child<QPushButton>("btnClearPoll")->click();
    QCOMPARE(page->pollTable()->rowCount(), 0);
    readAndWait("btnReadSlave", SIGNAL(sig_getSubDataRight(int)));
    QCOMPARE(page->getPollTabOneCellData(0, 0), QString("1"));
}

void TestWindowPollTest::addressChangeDoesNotRecordAgain()
{
    g_config.curAddr = 5;
    readAndWait("btnReadSlave", SIGNAL(sig_getSubDataRight(int)));
    QCOMPARE(recordedLines().size(), 1);

    g_config.curAddr = 2;
    // setUI redraws without a new request. Recording belongs to the arrival of a reply, so this
    // redraw must not add a second line for unit 5.
    page->setUI();
    // The reply of 5 is shown again under its own address, and recorded once.
    QCOMPARE(child<QLabel>("labSlaveNum")->text(), QString("BMS05"));
    QCOMPARE(text("editSPackVol"), QString("53.05"));
    QCOMPARE(recordedLines().size(), 1);
}

// Qt Test pairs a test with the slot of the same name plus _data, hence the double underscore. The
// test is called export_ because export is a C++ keyword.
void TestWindowPollTest::export__data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("barCode"); // of the first slave; empty: its own
    QTest::newRow("empty table: the header only") << 0 << QByteArray();
    QTest::newRow("two rows, newest first") << 2 << QByteArray();
    // The field is quoted, so the row stays one line of the same fields.
    QTest::newRow("bar code with a comma and a line break") << 1 << QByteArray("AB,C\nD");
}

void TestWindowPollTest::export_()
{
    QFETCH(int, rows);
    QFETCH(QByteArray, barCode);
    if (!barCode.isEmpty()) {
        QByteArray reply = SimDevice::slaveReply(kSlaves.first());
        // The bar code field has a fixed length, so the shorter text is padded with zero bytes.
        // That keeps the reply's length and the position of whatever follows the field.
        reply.replace(kSlaveWords * 2, int(sizeof SlaveInfo::barCode),
                      barCode + QByteArray(int(sizeof SlaveInfo::barCode) - barCode.size(), '\0'));
        f->sim.setOrderReply(kSlaves.first(), ORDER_SLAVE, reply);
    }
    child<QCheckBox>("chkPoll")->setChecked(true);
    for (int i = 0; i < rows; ++i) {
        g_config.curAddr = uint8_t(kSlaves.at(i));
        readAndWait("btnReadSlave", SIGNAL(sig_getSubDataRight(int)));
    }
    const QString path = dir.path() + "/export.csv";
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // An export that appended would leave this line at the top and fail the checks of the line
    // count and the header.
    old.write("an older file\r\n");
    old.close();
    QString proposed;
    FileDialogs::setSaveFileName([&](QWidget *, const QString &, const QString &name, const QString &filter) {
        proposed = name;
        // An empty name counts as a cancelled dialog, so a request with another filter would write
        // nothing and the old content would fail the checks below.
        return filter == "*.csv" ? path : QString();
    });
    child<QPushButton>("btnExPoll")->click();

    QVERIFY2(QRegularExpression("^并机数据-\\d{14}$").match(proposed).hasMatch(), qPrintable(proposed));
    // Splitting at \r\n leaves the lone \n inside the quoted bar code alone, so that row still
    // counts as one line.
    const QStringList lines = fileLines(path, "\r\n");
    QCOMPARE(lines.size(), 1 + rows);
    QVERIFY(lines.first().startsWith("序号,当前时间,BMS地址,电池串数,cell1(mV),"));
    QVERIFY(lines.first().endsWith("从机序列号,软件版本号,"));
    QCOMPARE(lines.first().count(','), 37);
    // The row text has one more character at its end than the line in the file, hence chopped(1).
    for (int r = 0; r < rows; ++r)
        QCOMPARE(lines.at(1 + r), page->getPollTabOneRowData(r).chopped(1));
    // Newest first: with two rows the units 2 and 3 were read in that order, so the first data
    // line belongs to 3.
    if (rows)
        QCOMPARE(lines.at(1).section(',', 2, 2), QString::number(kSlaves.at(rows - 1)));
    if (!barCode.isEmpty())
        QVERIFY2(lines.at(1).endsWith(QStringLiteral(",\"AB,C\nD\",22,")), qPrintable(lines.at(1)));
}

void TestWindowPollTest::continuousReadRepeatsOnTheTimer()
{
    QSignalSpy replies(f->engine(), SIGNAL(sig_refUi_0x45()));
    child<QRadioButton>("radContRead")->click();
    // One click has to produce two replies; the second can only come from the repeat.
    QVERIFY(replies.wait(3000));
    QVERIFY(replies.wait(3000));
    // A second click switches the reading off, which works because the button is not
    // auto-exclusive as radio buttons are by default.
    child<QRadioButton>("radContRead")->click();
    QVERIFY(!child<QRadioButton>("radContRead")->isChecked());
}

void TestWindowPollTest::leavingThePageUnchecksBoth()
{
    auto *cont = child<QRadioButton>("radContRead");
    auto *poll = child<QRadioButton>("radStartPoll");
    cont->click();
    poll->click();
    // Independent switches: one does not turn the other off.
    QVERIFY(cont->isChecked() && poll->isChecked());
    QCOMPARE(int(g_config.f_pollRQSlave), 1);
    // These two calls stand in for leaving the page. setPollStatus has to clear the global polling
    // flag along with its button.
    page->setContStatus(0);
    page->setPollStatus(0);
    QVERIFY(!cont->isChecked());
    QVERIFY(!poll->isChecked());
    QCOMPARE(int(g_config.f_pollRQSlave), 0);
}

void TestWindowPollTest::busyBusMessage_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("polling");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("master read") << QByteArray("btnReadMaster") << false << QStringList{"读取主机数据: 串口被占用"};
    QTest::newRow("slave read") << QByteArray("btnReadSlave") << false << QStringList{"读取从机数据: 串口被占用"};
    // While polling is on, a busy bus is passed over without a message box.
    QTest::newRow("slave read while polling") << QByteArray("btnReadSlave") << true << QStringList();
}

void TestWindowPollTest::busyBusMessage()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, polling);
    QFETCH(QStringList, shown);
    // Has to exist before the click, because a modal box would otherwise hold up the test.
    MessageBoxAnswerer boxes;
    if (polling)
        child<QRadioButton>("radStartPoll")->click();
    // A request that never gives up the bus.
    g_config.linkState = LINK_BUSY;
    QTimer keepBusy;
    // Whenever the waiting request asks for the bus by setting LINK_ABORT, the state goes back to
    // LINK_BUSY. The exchange touches no other state. On a mismatch it writes the actual state
    // into abort, so that variable is set afresh on each tick.
    connect(&keepBusy, &QTimer::timeout, [] {
        uint16_t abort = LINK_ABORT;
        g_config.linkState.compare_exchange_strong(abort, LINK_BUSY);
    });
    keepBusy.start(10);
    const int sent = f->sim.receivedCount();
    child<QPushButton>(button.constData())->click();
    keepBusy.stop();
    g_config.linkState = LINK_IDLE;

    QStringList texts;
    for (const auto &b : boxes.boxes)
        texts << b.title + ": " + b.text;
    QCOMPARE(texts, shown);
    // Giving up must leave the button usable, and the simulator must have received no request.
    QVERIFY(child<QPushButton>(button.constData())->isEnabled());
    f->run([] {});
    QCOMPARE(f->sim.receivedCount(), sent);
}

// The page is a widget, so the test needs the full application object that this macro creates.
QTEST_MAIN(TestWindowPollTest)
#include "tst_window_polltest.moc"
