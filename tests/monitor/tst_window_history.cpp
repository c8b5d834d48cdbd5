// The history page against a simulated BMS through the request engine in its
// own thread: the record-by-record read, its ends, stop, retry and
// interruption, the export and the clear behind the access code.
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTextCodec>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "monitor/window_history.h"
#include "protocol/register_map.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/bustakeover.h"
#include "widgets/filedialogs.h"

namespace {

const QString kInterrupted = "历史记录读取中断，表中的记录不完整，请重新读取";

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QTextCodec::codecForLocale()->toUnicode(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

QStringList texts(const QList<MessageBoxAnswerer::Box> &boxes)
{
    QStringList list;
    for (const auto &b : boxes)
        list << b.title + ": " + b.text;
    return list;
}

} // namespace

class TestWindowHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readStopsAt500Rows();
    void noMoreRecords();
    void stopEndsAfterRecordInFlight();
    void recordThatDoesNotCome_data();
    void recordThatDoesNotCome();
    void droppedRequestIsRetried();
    void lateUnit_data();
    void lateUnit();
    void nextRecordLostIsNotAskedAgain();
    void unitLaterThanEveryTry();
    void readCutByAnotherPage();
    void readClickedAgainMidway();
    void readClickedAgainAsTheNextIsQueued();
    void busStaysBusy();
    void exportLeavesOutEmptyLastRow();
    void clear_data();
    void clear();
    void clearDuringReadStopsIt();

private:
    QTableWidget *table() const { return page->findChild<QTableWidget *>("tabHistory"); }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(name); }
    // Clicks Read and waits until the read has ended: no request runs or is
    // under way from the page.
    void readAll(int timeoutMs = 60000);
    // Waits until the read under way has ended.
    void readEnds(int timeoutMs = 60000);
    void waitIdle();
    // Runs `action` (in the GUI thread) when the page is about to show record `n` (from 1).
    void atRecord(int n, std::function<void()> action);
    // Clicks Stop once the next request has gone out: queued behind what the
    // worker reported before, ahead of what it reports after.
    void stopWhenSent();
    QString exportTable();
    QStringList cellsOfRow(int row) const;
    // The table holds records 1 to `rows` of the simulated history, in order.
    void rowsInOrder(int rows);
    // The requests for a record that went out (the first or the next), and
    // for the next alone: each of those moves the unit on.
    int recordRequests() const;
    int nextRecordRequests() const;
    // The next record's request gets `fault`, not the question asked before it.
    void faultOnRecord(BmsSimulator::Fault fault, int times = 1, int param = 0);
    // The line passes the unit's bytes one by one at `baud`, and loses a
    // frame sent over a reply.
    void pace(int baud);

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<Window_History> page;
    std::unique_ptr<MessageBoxAnswerer> boxes;
    QTemporaryDir dir;
    int recordsSeen = 0;
    QMap<int, std::function<void()>> actions;
};

void TestWindowHistory::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    f->shortenRequestPlan();
    SimDevice::install(f->sim, 1);
    g_config.curAddr = 1;
    boxes.reset(new MessageBoxAnswerer);
    recordsSeen = 0;
    actions.clear();
    // Counted, and the test's actions run, ahead of the page's own slot.
    connect(f->engine(), &Task_Bms::sig_setHistory, this, [this] {
        ++recordsSeen;
        if (actions.contains(recordsSeen))
            actions.take(recordsSeen)();
    });

    page.reset(new Window_History);
    page->logIn(1);
    // As the main window wires the page.
    connect(f->engine(), &Task_Bms::sig_setHistory, page.get(), &Window_History::setHistory);
    connect(f->engine(), &Task_Bms::sig_historyMissed, page.get(), &Window_History::historyMissed);
    connect(page.get(), &Window_History::sig_getHistory, f->engine(), &Task_Bms::task_getHistory);
    connect(page.get(), &Window_History::sig_clearHistory, f->engine(), &Task_Bms::task_clearhistory);
}

void TestWindowHistory::cleanup()
{
    FileDialogs::setSaveFileName(nullptr);
    FileDialogs::setText(nullptr);
    page.reset();
    f.reset();
    boxes.reset();
}

void TestWindowHistory::waitIdle()
{
    QVERIFY(f->waitIdle());
}

void TestWindowHistory::readAll(int timeoutMs)
{
    const int before = f->sim.receivedCount();
    button("btnReadHistory")->click();
    QTRY_VERIFY_WITH_TIMEOUT(f->sim.receivedCount() > before, 5000);
    readEnds(timeoutMs);
}

void TestWindowHistory::readEnds(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    int last = -1;
    // Ended when nothing new went out over two idle checks.
    while (clock.elapsed() < timeoutMs) {
        waitIdle();
        if (f->sim.receivedCount() == last)
            return;
        last = f->sim.receivedCount();
    }
    QFAIL("the read did not end");
}

void TestWindowHistory::atRecord(int n, std::function<void()> action)
{
    actions.insert(n, std::move(action));
}

void TestWindowHistory::stopWhenSent()
{
    auto sent = std::make_shared<QMetaObject::Connection>();
    *sent = connect(
        f->engine()->serial(), &Serial_BMS::sig_isSend, button("btnStop"),
        [this, sent] {
            QObject::disconnect(*sent);
            button("btnStop")->click();
        },
        Qt::QueuedConnection);
}

QString TestWindowHistory::exportTable()
{
    const QString path = dir.path() + QString("/history-%1.csv").arg(QDateTime::currentMSecsSinceEpoch());
    FileDialogs::setSaveFileName([path](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    });
    button("btnExHistory")->click();
    return path;
}

QStringList TestWindowHistory::cellsOfRow(int row) const
{
    QStringList cells;
    for (int col = 0; col < table()->columnCount(); ++col)
        cells << (table()->item(row, col) ? table()->item(row, col)->text() : QString());
    return cells;
}

void TestWindowHistory::rowsInOrder(int rows)
{
    for (int row = 0; row < rows; ++row)
        QCOMPARE(table()->item(row, 2)->text(), QString("2024/5/7 %1:3:5").arg(9 + row));
}

int TestWindowHistory::recordRequests() const
{
    int count = 0;
    for (const QByteArray &frame : f->sim.receivedFrames())
        count += get16be(reinterpret_cast<const uint8_t *>(frame.constData()) + 2) == RegisterMap::history.start;
    return count;
}

// The unit is asked a question (its clock) before each next record: a fault
// meant for the record is injected behind an answer on time.
void TestWindowHistory::faultOnRecord(BmsSimulator::Fault fault, int times, int param)
{
    f->sim.injectFault(BmsSimulator::Fault::Slow, 1, 0);
    f->sim.injectFault(fault, times, param);
}

int TestWindowHistory::nextRecordRequests() const
{
    int count = 0;
    for (const QByteArray &frame : f->sim.receivedFrames()) {
        const auto *p = reinterpret_cast<const uint8_t *>(frame.constData());
        count += get16be(p + 2) == RegisterMap::history.start && frame.mid(8, 2) != QByteArray(2, 0);
    }
    return count;
}

void TestWindowHistory::pace(int baud)
{
    f->sim.setPacingBaud(baud, BmsSimulator::Pacing::Bytes);
    f->sim.setTwoWire(true);
    f->run([this, baud] { f->engine()->serial()->setPortSettings(f->sim.portName(), QString::number(baud)); });
}

void TestWindowHistory::readStopsAt500Rows()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 600));
    readAll(180000);
    QCOMPARE(table()->rowCount(), Window_History::kMaxRows);
    QCOMPARE(recordRequests(), Window_History::kMaxRows);
    QCOMPARE(table()->item(499, 0)->text(), QString("500"));
    // Record 499 (from 0) is 499 hours after the first, 2024-05-07 09:03:05.
    QCOMPARE(table()->item(499, 2)->text(), QString("2024/5/28 4:3:5"));
    QCOMPARE(texts(boxes->boxes), QStringList());

    const QStringList lines = fileLines(exportTable());
    QCOMPARE(lines.size(), 1 + 500);
    QCOMPARE(lines.first().count(','), 57);
    QVERIFY(lines.first().startsWith("序号,BMS地址,时间,事件名称,"));
    QCOMPARE(lines.last(), cellsOfRow(499).join(',') + ",");
}

void TestWindowHistory::noMoreRecords()
{
    // Each next record is asked for before the row of the last is laid out.
    QList<int> rowsWhenAsked;
    connect(page.get(), &Window_History::sig_getHistory, this, [&] { rowsWhenAsked << table()->rowCount(); });
    readAll();
    QCOMPARE(rowsWhenAsked, (QList<int>{0, 0, 1, 2, 3, 4}));
    // Five records, then the reply with status 0 adds a row with its number only.
    QCOMPARE(table()->rowCount(), 6);
    QCOMPARE(cellsOfRow(5).first(), QString("6"));
    QCOMPARE(cellsOfRow(5).mid(1).join(""), QString());
    QCOMPARE(recordRequests(), 6);
    QCOMPARE(texts(boxes->boxes), QStringList{"提示: 无记录"});
    const QStringList events = {"1-系统启动", "33-单体过压告警", "65-单体过压保护", "37-充电过流告警", "9-满充校准"};
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(cellsOfRow(row).at(0), QString::number(row + 1));
        QCOMPARE(cellsOfRow(row).at(3), events.at(row));
    }

    // The page's cell access: the row text as the export writes its cells, and
    // nothing read or made where the table has no item.
    QCOMPARE(page->getTabOneRowData(1), cellsOfRow(1).join(',') + ",\n");
    QCOMPARE(page->getTabOneCellData(1, 3), events.at(1));
    QCOMPARE(page->getTabOneCellData(9, 0), QString());
    page->setTabOneCell(9, 0, "x");
    QCOMPARE(table()->rowCount(), 6);
    page->setTabOneCell(0, 1, "x");
    QCOMPARE(table()->item(0, 1)->text(), QString("x"));
}

void TestWindowHistory::stopEndsAfterRecordInFlight()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 50));
    atRecord(3, [this] { button("btnStop")->click(); });
    readAll();
    QCOMPARE(table()->rowCount(), 3);
    QCOMPARE(recordRequests(), 3);
    QCOMPARE(texts(boxes->boxes), QStringList());
}

void TestWindowHistory::recordThatDoesNotCome_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QStringList>("shown");

    // Three records, then the fourth asked for once: the unit may have moved on.
    QTest::newRow("silent BMS") << false << 3 + 1 << QStringList{"读取记录: " + kInterrupted};
    QTest::newRow("stopped meanwhile") << true << 3 + 1 << QStringList();
}

// A partial history is never left looking complete: the read that loses its
// record tells the user; a stopped read ends silently.
void TestWindowHistory::recordThatDoesNotCome()
{
    QFETCH(bool, stop);
    QFETCH(int, frames);
    QFETCH(QStringList, shown);
    f->sim.setHistory(1, SimDevice::historyRecords(1, 20));
    atRecord(3, [this, stop] {
        faultOnRecord(BmsSimulator::Fault::Silence, 100);
        if (stop)
            stopWhenSent();
    });
    readAll(30000);
    QCOMPARE(table()->rowCount(), 3);
    QCOMPARE(recordRequests(), frames);
    QCOMPARE(texts(boxes->boxes), shown);
}

// A request the worker drops while another runs is sent again, taking the bus,
// and the read goes on without a gap or a repeated record.
void TestWindowHistory::droppedRequestIsRetried()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 8));
    atRecord(2, [this] {
        // A read of a unit that does not answer starts in the worker just
        // before the page asks for record 3.
        f->sim.injectFault(BmsSimulator::Fault::Silence, 1);
        f->post([this] { f->engine()->task_getBmsProArgData(); });
    });
    readAll();
    QCOMPARE(table()->rowCount(), 9);
    rowsInOrder(8);
    QCOMPARE(texts(boxes->boxes), QStringList{"提示: 无记录"});
    QVERIFY(f->events().contains("sig_historyMissed(false)"));
    QVERIFY(!f->events().contains("sig_setBmsProArgData()"));  // given up for the page
}

void TestWindowHistory::lateUnit_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("2400") << 2400;
    QTest::newRow("9600") << 9600;
    QTest::newRow("19200") << 19200;
    QTest::newRow("115200") << 115200;
}

// A unit that begins every answer later than a try's time, on a 2-wire line
// passing bytes at its rate: the first record's request goes out again once
// its try is over, and the answer to the second is awaited and passed over;
// each request for the next record goes out once and its answer is awaited
// as long as the tries would take. Each record is shown once, in order, and
// nothing goes out over an answer.
void TestWindowHistory::lateUnit()
{
    QFETCH(int, baud);
    // Beyond the shortened try of 600 ms.
    constexpr int kLateMs = 900;
    f->sim.setHistory(1, SimDevice::historyRecords(1, 5));
    pace(baud);
    f->sim.injectFault(BmsSimulator::Fault::Slow, 100, kLateMs);
    readAll();

    QCOMPARE(table()->rowCount(), 6);
    rowsInOrder(5);
    QCOMPARE(texts(boxes->boxes), QStringList{"提示: 无记录"});
    QCOMPARE(nextRecordRequests(), 5);
    QCOMPARE(f->sim.framesOverReplies(), QList<QByteArray>());
}

// The answer to a request for the next record is lost: the unit may have
// moved on, so the request is not sent again (that could pass over a record);
// the read ends with the user told the table is incomplete.
void TestWindowHistory::nextRecordLostIsNotAskedAgain()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 5));
    atRecord(2, [this] { faultOnRecord(BmsSimulator::Fault::BadCrc); });
    readAll();
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(recordRequests(), 3);
    QCOMPARE(texts(boxes->boxes), QStringList{"读取记录: " + kInterrupted});
}

// The unit answers the request for record 3 later than the request waits
// (three shortened tries, 1.8 s): the read ends there and says so. Read again
// at once, the late answer comes while the first record is asked for: it is
// passed over, every record shows once, in order, and each request for the
// next record goes out once. The late answer is held back until the first
// record's request went out: one already in the port when a worker busy past
// the next record's wait judges it would rightly be taken for the record.
void TestWindowHistory::unitLaterThanEveryTry()
{
    const QList<QByteArray> records = SimDevice::historyRecords(1, 5);
    f->sim.setHistory(1, records);
    pace(9600);
    // The unit moves on to record 3, its answer not yet on the line.
    atRecord(2, [this] { faultOnRecord(BmsSimulator::Fault::Silence); });
    readAll();
    QCOMPARE(table()->rowCount(), 2);
    rowsInOrder(2);
    QCOMPARE(texts(boxes->boxes), QStringList{"读取记录: " + kInterrupted});

    const QByteArray record3 = records.at(2).leftJustified(RegisterMap::historyRecordBytes, 0, true);
    f->sim.injectBeforeReply(
        BmsSimulator::frame(0, ORDER_READ, RegisterMap::history.start, RegisterMap::history.end, record3));
    readAll();
    QCOMPARE(table()->rowCount(), 6);
    rowsInOrder(5);
    QCOMPARE(texts(boxes->boxes), (QStringList{"读取记录: " + kInterrupted, "提示: 无记录"}));
    QCOMPARE(nextRecordRequests(), 2 + 5);
    QCOMPARE(f->sim.framesOverReplies(), QList<QByteArray>());
}

// Another page takes the bus over as the request for record 3 goes out, its
// answer late (at 2400 baud): the read ends with two records, and says it
// was cut; the page's read goes out once that answer has passed.
void TestWindowHistory::readCutByAnotherPage()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 5));
    pace(2400);
    atRecord(2, [this] { faultOnRecord(BmsSimulator::Fault::Slow, 1, 700); });
    // In the worker, as the frame goes out: what a take-over asks of the
    // request (the fifth frame: the first record, then a question before
    // each next one).
    auto sent = std::make_shared<std::atomic<int>>(0);
    connect(f->engine()->serial(), &Serial_BMS::sig_isSend, f->engine()->serial(), [sent] {
        uint16_t busy = LINK_BUSY;
        if (++*sent == 5 && g_config.linkState.compare_exchange_strong(busy, LINK_ABORT))
            g_config.takeovers.fetch_add(1);
    }, Qt::DirectConnection);
    button("btnReadHistory")->click();
    QTRY_COMPARE_WITH_TIMEOUT(texts(boxes->boxes), QStringList{"读取记录: " + kInterrupted}, 10000);
    QVERIFY(BusTakeover::takeBus());
    f->post([this] { f->engine()->task_getBmsProArgData(); });
    QTRY_VERIFY_WITH_TIMEOUT(f->events().contains("sig_setBmsProArgData()"), 10000);
    waitIdle();

    QCOMPARE(table()->rowCount(), 2);
    rowsInOrder(2);
    QCOMPARE(texts(boxes->boxes), QStringList{"读取记录: " + kInterrupted});
    QCOMPARE(f->sim.receivedCount(), 6);
    QVERIFY(f->sim.receivedTimes().last() > f->sim.replyEnds().at(4));
    QCOMPARE(f->sim.framesOverReplies(), QList<QByteArray>());
}

// Read clicked again while a record's answer is on its way: the read begun
// anew is not told of the one it replaced, and shows every record once.
void TestWindowHistory::readClickedAgainMidway()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 5));
    atRecord(2, [this] { faultOnRecord(BmsSimulator::Fault::Slow, 1, 300); });
    button("btnReadHistory")->click();
    QTRY_COMPARE_WITH_TIMEOUT(recordRequests(), 3, 10000);
    readAll();
    QCOMPARE(table()->rowCount(), 6);
    rowsInOrder(5);
    QCOMPARE(texts(boxes->boxes), QStringList{"提示: 无记录"});
}

// Read clicked again while the page's request for the next record waits in
// the worker's queue: the bus is idle, so the new read is asked for at once,
// and would run inside the old request's wait and be dropped, its drop taken
// for the old request's result and the old record for the new read's first.
// The new read starts once the old request's result is in.
void TestWindowHistory::readClickedAgainAsTheNextIsQueued()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 5));
    pace(9600);
    auto hold = std::make_shared<std::atomic<bool>>(true);
    atRecord(2, [this, hold] {
        // The worker kept busy, not holding the bus, until the click is in.
        f->post([hold] {
            while (*hold)
                QThread::msleep(1);
        });
        QTimer::singleShot(0, this, [this, hold] {
            button("btnReadHistory")->click();
            *hold = false;
        });
    });
    button("btnReadHistory")->click();
    QTRY_COMPARE_WITH_TIMEOUT(*hold, false, 5000);
    readEnds();
    QCOMPARE(table()->rowCount(), 6);
    rowsInOrder(5);
    QCOMPARE(texts(boxes->boxes), QStringList{"提示: 无记录"});
    QVERIFY(!f->events().contains("sig_historyMissed(false)"));
}

void TestWindowHistory::busStaysBusy()
{
    readAll();
    const int rows = table()->rowCount();
    const int frames = f->sim.receivedCount();
    g_config.linkState = LINK_BUSY;  // a request that never ends
    button("btnReadHistory")->click();
    g_config.linkState = LINK_IDLE;
    QCOMPARE(texts(boxes->boxes).last(), QString("读取记录: 串口被占用"));
    QVERIFY(button("btnReadHistory")->isEnabled());
    QCOMPARE(table()->rowCount(), rows);
    waitIdle();
    QCOMPARE(f->sim.receivedCount(), frames);
}

void TestWindowHistory::exportLeavesOutEmptyLastRow()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 2));
    readAll();
    QCOMPARE(table()->rowCount(), 3);
    const QStringList lines = fileLines(exportTable());
    QCOMPARE(lines.size(), 1 + 2);
    QCOMPARE(lines.at(1), cellsOfRow(0).join(',') + ",");
    QCOMPARE(lines.at(2), cellsOfRow(1).join(',') + ",");

    // An empty history: the header line alone.
    f->sim.setHistory(1, {});
    readAll();
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(fileLines(exportTable()).size(), 1);
}

void TestWindowHistory::clear_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("typed");  // empty: the dialog was cancelled
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QStringList>("shown");

    const QStringList wrong = {"错误: 密令错误"};
    QTest::newRow("level 0: button off") << 0 << "5917" << false << QStringList();
    QTest::newRow("level 1, wrong code") << 1 << "5918" << false << wrong;
    QTest::newRow("level 1, code with a space") << 1 << "5917 " << false << wrong;
    QTest::newRow("level 1, cancelled") << 1 << "" << false << wrong;
    QTest::newRow("level 1, right code") << 1 << "5917" << true << QStringList();
    QTest::newRow("level 2, wrong code") << 2 << "1234" << false << wrong;
    QTest::newRow("level 2, right code") << 2 << "5917" << true << QStringList();
}

void TestWindowHistory::clear()
{
    QFETCH(int, level);
    QFETCH(QString, typed);
    QFETCH(bool, cleared);
    QFETCH(QStringList, shown);
    QStringList asked;
    FileDialogs::setText([&asked, typed](QWidget *, const QString &title, const QString &label,
                                         QLineEdit::EchoMode echo) {
        asked << title << label << QString::number(int(echo));
        return typed;
    });
    page->logIn(uint8_t(level));
    QCOMPARE(button("btnClearHis")->isEnabled(), level != 0);
    button("btnClearHis")->click();
    waitIdle();

    QCOMPARE(f->sim.historyCount(1) == 0, cleared);
    QCOMPARE(f->sim.receivedCount(), cleared ? 1 : 0);
    QCOMPARE(texts(boxes->boxes), shown);
    if (level != 0)
        QCOMPARE(asked, (QStringList{"重要操作", "请输入密令 5917", QString::number(int(QLineEdit::Password))}));
    if (cleared)
        QVERIFY(f->events().contains("sig_showInfomation(操作成功)"));
}

void TestWindowHistory::clearDuringReadStopsIt()
{
    f->sim.setHistory(1, SimDevice::historyRecords(1, 50));
    FileDialogs::setText([](QWidget *, const QString &, const QString &, QLineEdit::EchoMode) { return QString(); });
    atRecord(2, [this] { button("btnClearHis")->click(); });
    readAll();
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(recordRequests(), 2);
    QCOMPARE(texts(boxes->boxes), QStringList{"错误: 密令错误"});
    QCOMPARE(f->sim.historyCount(1), 50);
}

QTEST_MAIN(TestWindowHistory)
#include "tst_window_history.moc"
