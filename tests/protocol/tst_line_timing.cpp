// The line's timing, case by case, in one table: units that answer late
// (once or on every try), lose a frame, spoil an answer or sit behind an
// echoing adapter; requests in flight of every kind (reads, writes to one
// register, history reads, take-overs, the forced upgrade's handshake, port
// and rate changes); and what must follow: the frames on the line in their
// order, what was taken, what the user is told, and the time, where it says
// something, bounded with room for a loaded machine. One interpreter runs
// every row's script against the simulated bus through the request engine.
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTableWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "monitor/window_history.h"
#include "protocol/parametermodel.h"
#include "protocol/register_map.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/firmwarefixtures.h"
#include "tests/support/framename.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/simdevice.h"

namespace {

using Clock = BmsSimulator::Clock;

// Whether frame `name` is `expected`, where "R<unit>:question" stands for the
// question the engine asks before a request in doubt: a read of any block of
// the unit but `own`, the block of the request it settles (which block it
// reads turns on what stands on each).
bool namedAs(const QString &name, const QString &expected, const QString &own = QString())
{
    if (!expected.endsWith(":question"))
        return name == expected;
    const QString unit = expected.left(expected.indexOf(':') + 1);
    return name.startsWith(unit) && name != own;
}

// The frame a question at `at` of `expected` settles: the next one listed that is no question.
QString settledBy(const QStringList &expected, int at)
{
    for (int i = at + 1; i < expected.size(); ++i) {
        if (!expected[i].endsWith(":question"))
            return expected[i];
    }
    return QString();
}

// What the user is told matches `expected`, where a text ending in "*"
// stands for every text it begins, and "..." for any texts at all (what is
// told while a unit is gone, say).
bool toldAs(const QStringList &told, const QStringList &expected)
{
    if (expected.isEmpty())
        return told.isEmpty();
    const QString &e = expected.first();
    if (e == "...") {
        for (int skip = 0; skip <= told.size(); ++skip) {
            if (toldAs(told.mid(skip), expected.mid(1)))
                return true;
        }
        return false;
    }
    if (told.isEmpty() || (e.endsWith('*') ? !told.first().startsWith(e.chopped(1)) : told.first() != e))
        return false;
    return toldAs(told.mid(1), expected.mid(1));
}

// The faults, and whether each takes a number (the late ones' ms, the spoilt byte).
const QMap<QString, BmsSimulator::Fault> kFaults = {{"late", BmsSimulator::Fault::Slow},
                                                    {"silent", BmsSimulator::Fault::Silence},
                                                    {"badcrc", BmsSimulator::Fault::BadCrc},
                                                    {"unheard", BmsSimulator::Fault::Unheard},
                                                    {"doubled", BmsSimulator::Fault::TwoReplies},
                                                    {"readlate", BmsSimulator::Fault::ReadLate},
                                                    {"copied", BmsSimulator::Fault::LateCopy},
                                                    {"spoilt", BmsSimulator::Fault::SpoiltHeader}};
const QStringList kFaultsWithParam = {"late", "copied", "spoilt"};

// The blocks the rows read, and have another master read, by name.
const QMap<QString, RegisterBlock> kBlocks = {{"clock", RegisterMap::clock},
                                              {"version", RegisterMap::version},
                                              {"protection", RegisterMap::protection}};

// The key a fault is aimed at, by a frame's name: "W<register>" a write of
// unit 1, "R<unit>:<block>" a read; empty for a name it does not know.
QByteArray keyNamed(const QString &name)
{
    uint8_t key[4];
    const bool write = name.startsWith('W');
    const QString unit = name.mid(1).section(':', 0, 0);
    if (!write && !(name.startsWith('R') && kBlocks.contains(name.section(':', 1))))
        return QByteArray();
    key[0] = uint8_t(write ? 0 : unit.toInt() - 1);
    key[1] = write ? ORDER_WRITE : ORDER_READ;
    put16be(key + 2, write ? uint16_t(name.mid(1).toInt(nullptr, 16)) : kBlocks.value(name.section(':', 1)).start);
    return QByteArray(reinterpret_cast<const char *>(key), 4);
}

QList<RegisterBlock> blocksNamed(const QString &names)
{
    QList<RegisterBlock> blocks;
    for (const QString &name : names.split(','))
        blocks << kBlocks.value(name);
    return blocks;
}

// Whether the words of a request the worker runs name one it knows (see request()).
bool knownRequest(const QStringList &w)
{
    if (w[0] == "read" || w[0] == "cut")
        return w.size() == 3 && w[1].toInt() > 0 && kBlocks.contains(w[2]);
    if (w[0] == "poll")
        return w.size() == 2 && w[1].toInt() > 0;
    if (w[0] == "write")
        return w.size() == 3 || (w.size() == 6 && w[3] == "cut" && w[4] == "after" && w[5].toInt() > 0)
               || (w.size() == 7 && w[3] == "rate" && w[4].toInt() > 0 && w[5] == "after" && w[6].toInt() > 0);
    if (w[0] == "command")
        return w.size() == 2 && (w[1] == "clear" || w[1] == "restart");
    if (w[0] == "calibrate")
        return w.size() == 3;
    if (w[0] == "connection")
        return w.size() == 2 && (w[1] == "on" || w[1] == "off");
    if (w[0] == "rate" || w[0] == "pause")
        return w.size() == 2 && w[1].toInt() > 0;
    return w == QStringList{"foreign"};
}

qint64 msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

class TestLineTiming : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();

private:
    void setLine(const QString &line);
    void holdAfterWrites(int ms);
    void spinAfterWrites(int ms);
    void step(const QString &step);
    bool request(const QString &words, QString *failure);
    void inject(const QStringList &words);
    void history();
    void check(const QString &check);
    QStringList told() const;
    QString timeline() const;
    QList<QByteArray> frames() const { return f->sim.receivedFrames(); }
    int indexOf(const QString &name) const;
    const QTableWidget *historyTable() const;
    int historyRows() const;
    int historyColumns() const;
    QString cell(int row, int column, const QString &check) const;

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<MessageBoxAnswerer> boxes;
    std::unique_ptr<Window_History> page;
    int baud = 0;
    int recordsSeen = 0;
    QMap<int, QStringList> onRecord;
    QMap<int, QByteArray> before;  // each unit's registers as the row began
    // The frames sent and the texts told as the row's "mark" step ran.
    int markedFrames = 0;
    int markedTold = 0;
};

void TestLineTiming::init()
{
    f.reset(new EngineFixture);
    QVERIFY(f->started());
    boxes.reset(new MessageBoxAnswerer);
    g_config.curAddr = 1;
    recordsSeen = 0;
    onRecord.clear();
    before.clear();
    markedFrames = markedTold = 0;
    // Counted, and the row's faults injected, ahead of the page's own slot.
    connect(f->engine(), &Task_Bms::sig_setHistory, this, [this] {
        for (const QString &fault : onRecord.take(++recordsSeen))
            inject(fault.split(' '));
    });
}

void TestLineTiming::cleanup()
{
    if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("LINE_TIMELINE"))
        qWarning().noquote() << timeline();
    page.reset();
    f.reset();
    boxes.reset();
}

// Columns of a row:
//   line    "<baud> [two-wire] [echo] [units a,b] [try <ms>] [held|spun <ms>]
//           [paced <baud>|unpaced]": the rate the units answer at, byte by
//           byte (0: at once, at 115200), the requests' try (1500 ms unless
//           given), how long a busy machine holds the tool's thread after
//           each frame it writes (asleep, or running other work), and a
//           port faster than the tool's rate: the units answering at
//           another rate than the tool set, or with no wire time at all
//   script  steps run in turn (see step())
//   frames  every frame on the line, in order; empty: not counted
//   told    what the user is told: the engine's texts ("!" for a critical
//           one), "unit N red" when a unit is marked as not answering,
//           "upgraded" / "not upgraded"; then "box <title>: <text>" for the
//           history page's boxes ("<text>*": any text it begins; "...": any
//           texts)
//   checks  what else must hold (see check())
void TestLineTiming::rows_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("checks");

    const QString done = "设置成功";
    const QString clockRead = "读取时间信息成功";
    const QString readCut = "!读取时间信息被其他操作打断，这次读取的值没有显示，请重新读取";
    const QString unconfirmed = "!设置未确认：BMS00 没有应答。\n它可能已经收到这次设置，也可能没有。请读取参数，看它现在的值。";
    const QString noRecord = "box 提示: 无记录";
    const QString cut = "box 读取记录: 历史记录读取中断，表中的记录不完整，请重新读取";
    // The next record is asked once the unit answered a question: the
    // record before may be copied until then (two records may be alike).
    const auto nextRecords = [](int n) {
        QStringList frames;
        for (int i = 0; i < n; ++i)
            frames << "R1:clock" << "H1";
        return frames;
    };
    const QStringList sixRecords = QStringList{"R1:clock", "H0"} + nextRecords(5);

    // A unit that answers a write 2 s late (its try is 1.5 s) gets it twice
    // and answers both. The first answer comes in the retry's try: the
    // retry's own may still come, so before the next write to the register
    // the unit is asked its clock (lost on the line once, asked again); the
    // retry's answer comes meanwhile, and once the unit answered the clock,
    // nothing sent before can answer any more: the write goes out.
    for (int rate : {2400, 9600, 115200}) {
        QTest::addRow("write answered late on both tries, the next question lost, at %d", rate)
            << QString::number(rate) << QStringList{"late 2000 x2", "unheard x1", "write 1806 700 then write 1806 800"}
            << QStringList{"W1806=700", "W1806=700", "R1:clock", "R1:clock", "W1806=800"} << QStringList{done, done}
            << QStringList{"reg 1 1806 = 800", "frame 2 within 300 ms of reply 0", "frame 4 after reply 1"};
    }
    // The retry's answer comes a little sooner than the first try's: well
    // inside the clock question's try, which it holds up.
    QTest::newRow("write answered late on both tries, the next one answered")
        << "9600" << QStringList{"late 2000 x1", "late 1800 x1", "write 1806 700 then write 1806 800"}
        << QStringList{"W1806=700", "W1806=700", "R1:clock", "W1806=800"} << QStringList{done, done}
        << QStringList{"reg 1 1806 = 800", "frame 2 within 300 ms of reply 0", "frame 3 after reply 1"};
    // Lateness that grows from try to try, or shrinks: however the retry's
    // answer comes, the unit is asked its clock before the next write (lost
    // on the line once), and that write goes out once the unit answered it.
    for (int rate : {2400, 9600}) {
        QTest::addRow("write answered later on its retry, the next question lost, at %d", rate)
            << QString::number(rate)
            << QStringList{"late 1600 x1", "late 2100 x1", "unheard x1", "write 1806 12 then write 1806 13"}
            << QStringList{"W1806=12", "W1806=12", "R1:clock", "R1:clock", "W1806=13"} << QStringList{done, done}
            << QStringList{"reg 1 1806 = 13"};
        QTest::addRow("write answered sooner on its retry, the next question lost, at %d", rate)
            << QString::number(rate)
            << QStringList{"late 1900 x1", "late 1600 x1", "unheard x1", "write 1806 12 then write 1806 13"}
            << QStringList{"W1806=12", "W1806=12", "R1:clock", "R1:clock", "W1806=13"} << QStringList{done, done}
            << QStringList{"reg 1 1806 = 13"};
    }
    // The first try's answer comes in the retry's, which is answered 2 s
    // late, long after the first try's time. Every question before the next
    // write is lost on the line; the retry's answer comes in the last one's
    // try, where it answers nothing asked: the next write does not go out,
    // and the user hears so.
    QTest::newRow("write answered in its retry's try, every question before the next one lost")
        << "9600 try 600" << QStringList{"late 1000 x1", "late 2000 x1", "unheard x3", "write 1806 12 then write 1806 13"}
        << QStringList{"W1806=12", "W1806=12", "R1:clock", "R1:clock", "R1:clock"}
        << QStringList{done, "unit 1 red", "!设置没有发送到 BMS00：它没有应答"} << QStringList{"reg 1 1806 = 12"};
    // A second Set takes the bus 300 ms after the first went out: the first
    // write's try owns the line to its end, and its answer comes later still,
    // while the unit is asked its clock before the second (lost once). The
    // first Set is told as not confirmed.
    QTest::newRow("write given up after it went out, its answer before the next write")
        << "9600" << QStringList{"late 1700 x1", "unheard x1", "write 1806 12 cut after 300 then write 1806 13"}
        << QStringList{"W1806=12", "R1:clock", "R1:clock", "W1806=13"} << QStringList{unconfirmed, done}
        << QStringList{"reg 1 1806 = 13", "frame 1 after 1400 ms of frame 0"};
    // The first request on a port just opened: the adapter's copy of the
    // write, which no unit hears, begins before the write is off the line.
    QTest::newRow("echoing adapter, a write first on the port, no unit hears it")
        << "2400 echo try 600" << QStringList{"unheard x3", "write 1806 700"}
        << QStringList{"W1806=700", "W1806=700", "W1806=700"} << QStringList{"unit 1 red", unconfirmed}
        << QStringList{"reg 1 1806 = unchanged"};
    QTest::newRow("echoing adapter, a write first on the port, answered")
        << "2400 echo" << QStringList{"write 1806 700"} << QStringList{"W1806=700"} << QStringList{done}
        << QStringList{"reg 1 1806 = 700"};
    // Two tries unanswered, the third answered twice: the second copy is no
    // proof of a late unit, and the next request follows at once.
    QTest::newRow("write answered twice after two lost answers, then another unit's read")
        << "19200 two-wire units 1,2" << QStringList{"silent x2", "doubled x1", "write 1806 700 then read 2 clock"}
        << QStringList{"W1806=700", "W1806=700", "W1806=700", "R2:clock"} << QStringList{done, clockRead}
        << QStringList{"reg 1 1806 = 700", "frame 3 within 300 ms of reply 0", "nothing over a reply"};
    // A lost answer costs its try and the gap: the retry's answer settles the
    // read, and the next unit's request follows it at once.
    QTest::newRow("read's first answer lost, then another unit's")
        << "9600 two-wire units 1,2" << QStringList{"silent x1", "read 2 clock then read 1 clock"}
        << QStringList{"R2:clock", "R2:clock", "R1:clock"} << QStringList{clockRead, clockRead}
        << QStringList{"frame 1 after 1400 ms of frame 0", "frame 2 within 300 ms of reply 0", "nothing over a reply"};
    // A first answer that never came: it costs its try, the retry's answer
    // settles the write (bounds: a try or the gap, with room for a loaded
    // machine). Nothing tells a lost answer from a late one, so the retry's
    // own answer may still come: the unit is asked its clock, right after
    // the gap, before the next write to the register.
    QTest::newRow("write's first answer lost, then the next write")
        << "9600" << QStringList{"silent x1", "write 1806 700 then write 1806 800"}
        << QStringList{"W1806=700", "W1806=700", "R1:clock", "W1806=800"} << QStringList{done, done}
        << QStringList{"reg 1 1806 = 800", "frame 1 within 1800 ms of frame 0", "frame 2 within 300 ms of reply 0",
                       "frame 3 within 300 ms of reply 1"};
    // A unit never seen late costs nothing beyond its try: the next unit's
    // request follows the answer at once, and is answered before the second
    // answer comes.
    QTest::newRow("read answered late on both tries, then another unit's")
        << "9600 two-wire units 1,2" << QStringList{"late 2000 x2", "read 2 clock then read 1 clock"}
        << QStringList{"R2:clock", "R2:clock", "R1:clock"} << QStringList{clockRead, clockRead}
        << QStringList{"frame 2 within 300 ms of reply 0", "nothing over a reply"};
    // The handshake goes out every 100 ms while the unit is powered up.
    QTest::newRow("forced upgrade: the first block follows the boot loader's answer")
        << "9600" << QStringList{"boot after 2000", "upgrade forced"} << QStringList()
        << QStringList{"upgraded", "升级成功"}
        << QStringList{"first B within 1000 ms of reply 0"};
    QTest::newRow("forced upgrade: a copy handed back late is no answer")
        << "0 echo" << QStringList{"copy of frame 2 late 150", "upgrade forced"} << QStringList()
        << QStringList{"not upgraded"} << QStringList{"count HS = 50"};

    // History reads (tries of 600 ms, the next record awaited 1.8 s).
    // A lost or spoilt answer costs its try; the next record follows the retry's.
    // The unit is asked its clock before each next record.
    QTest::newRow("history: the first record's answer lost")
        << "9600 try 600" << QStringList{"silent x1", "history"}
        << QStringList{"H0", "H0"} + nextRecords(5) << QStringList{noRecord}
        << QStringList{"rows 6", "records 5", "frame 1 within 900 ms of frame 0", "frame 2 within 300 ms of reply 0",
                       "frame 3 within 300 ms of reply 1"};
    // The spoilt frame may not have been the first try's answer (the line's
    // copy read late looks the same): the first try may still be answered,
    // so the next record is asked once the unit answered its clock.
    QTest::newRow("history: the first record's answer spoilt")
        << "9600 try 600" << QStringList{"badcrc x1", "history"}
        << QStringList{"H0", "H0"} + nextRecords(5) << QStringList{noRecord}
        << QStringList{"rows 6", "records 5", "frame 1 within 900 ms of frame 0", "frame 2 within 300 ms of reply 1"};
    // A busy machine reads the second copy of the first record only once it
    // asked its clock, which is lost over that copy: the copy answers nothing
    // owed, the clock is asked again, and the read goes on.
    QTest::newRow("history: a record's copy read only once the question went out is no next record")
        << "9600 two-wire try 600" << QStringList{"readlate x1", "history"}
        << QStringList{"H0", "R1:clock"} + nextRecords(5) << QStringList{noRecord}
        << QStringList{"rows 6", "records 5"};
    QTest::newRow("history: a record's copy read late once the question went out is no next record")
        << "0 two-wire try 600 spun 60" << QStringList{"readlate x1", "history"}
        << QStringList{"H0"} + nextRecords(5) << QStringList{noRecord} << QStringList{"rows 6", "records 5"};
    QTest::newRow("history: read again after a lost answer, the port opened for each request")
        << "9600 try 600" << QStringList{"silent x1", "history", "history"}
        << QStringList{"H0", "H0"} + nextRecords(5) + sixRecords << QStringList{noRecord, noRecord}
        << QStringList{"rows 6", "records 5", "frame 2 within 300 ms of reply 0"};
    QTest::newRow("history: cut by a lost next record, read again")
        << "9600 try 600" << QStringList{"on record 2: late 0 x1 then silent x1", "history", "history"} << QStringList()
        << QStringList{"unit 1 red", cut, noRecord} << QStringList{"rows 6", "records 5", "count H1 = 7"};
    // The late answer comes while the first record is asked for again.
    QTest::newRow("history: a next record later than every try, read again")
        << "9600 two-wire try 600" << QStringList{"on record 2: late 0 x1 then late 2100 x1", "history", "history"}
        << QStringList() << QStringList{"unit 1 red", cut, noRecord}
        << QStringList{"rows 6", "records 5", "count H1 = 7", "nothing over a reply"};
    // The end of the records comes later than the request's wait: the read
    // is cut, and when it is read again the late end, which answers another
    // question, is not taken for the first record.
    QTest::newRow("history: the end of the records later than every try, read again")
        << "9600 two-wire try 600" << QStringList{"on record 5: late 0 x1 then late 2100 x1", "history", "history"}
        << QStringList() << QStringList{"unit 1 red", cut, noRecord}
        << QStringList{"rows 6", "records 5", "count H0 = 2", "nothing over a reply"};
    QTest::newRow("history: every answer later than a try")
        << "2400 two-wire try 600" << QStringList{"late 900 x100", "history"} << QStringList() << QStringList{noRecord}
        << QStringList{"rows 6", "records 5", "count H1 = 5", "nothing over a reply"};
    // Every answer comes after the try it answers: the first record's request
    // fails, and before it goes out again the unit is asked its clock, in
    // whose time the strays come: they answer nothing asked. Each record
    // after is asked once the unit answered its clock; the answers of the
    // clock's tries that ran out come in the record's wait, which runs from
    // the end of that traffic, so the record's own comes within it, beyond
    // doubt. Every record is shown once. How many frames go out turns on how
    // late a busy machine sent them: they are not counted.
    QTest::newRow("history: every answer later than all the tries of a request")
        << "9600 two-wire try 600" << QStringList{"late 2100 x100", "history"} << QStringList()
        << QStringList{"unit 1 red", noRecord}
        << QStringList{"rows 6", "records 5", "records distinct", "nothing over a reply"};
    QTest::newRow("history: taken over as the next record is asked for, its answer late")
        << "2400 two-wire try 600"
        << QStringList{"on record 2: late 0 x1 then late 700 x1", "take over at frame 5", "history",
                       "read 1 protection"}
        << QStringList{"H0"} + nextRecords(2) + QStringList{"R1:protection"} << QStringList{"读取保护参数成功", cut}
        << QStringList{"rows 2", "records 2", "frame 5 after reply 4", "frame 5 within 300 ms of reply 4",
                       "nothing over a reply"};

    // A command or calibration acts as it lands: a try that ran out goes out
    // again only once the unit answered its clock without having answered
    // the try. Answered 1.6 s late, the command's answer comes while the
    // clock is asked (itself answered 2.1 s late, so asked twice): it is
    // not sent again. Clicked again with every frame lost, it is told as
    // not confirmed, and the unit acted once. The port stays open: the
    // clock's second answer follows the first back to back, and a port
    // closed after the request would cut it (its tail, read at the next
    // click, made no frame, and the click would need a question first).
    const QString clearUnconfirmed = "!清除历史记录未确认：BMS00 没有应答。\n"
                                     "BMS 可能已经清除了历史记录，也可能没有。请读取历史记录查看。";
    QTest::newRow("clear history answered late, then clicked again with every frame lost")
        << "9600" << QStringList{"connection on", "late 1600 x1", "late 2100 x1", "command clear", "records 1 5", "unheard x10",
                                 "command clear"}
        << QStringList() << QStringList{"操作成功", "unit 1 red", clearUnconfirmed}
        << QStringList{"count R1:question = 5", "commands 1 = 1", "history 1 = 5", "nothing over a reply"};
    QTest::newRow("restart answered late, then clicked again with every frame lost")
        << "9600" << QStringList{"connection on", "late 1600 x1", "late 2100 x1", "command restart", "unheard x10", "command restart"}
        << QStringList() << QStringList{"操作成功", "unit 1 red",
                                        "!重启未确认：BMS00 没有应答。\nBMS 可能已经重启，也可能没有。请在 BMS 上查看。"}
        << QStringList{"count R1:question = 5", "commands 1 = 1"};
    QTest::newRow("calibration answered late, then done again with every frame lost")
        << "9600" << QStringList{"connection on", "late 1600 x1", "late 2100 x1", "calibrate 2100 1000", "unheard x10",
                                 "calibrate 2100 2000"}
        << QStringList{"W2100=1000", "R1:clock", "R1:clock", "W2100=2000", "R1:question", "R1:question",
                       "R1:question"}
        << QStringList{"校准成功", "unit 1 red",
                       "!校准未确认：BMS00 没有应答。\n它可能已经执行了这次校准，也可能没有。请看它现在的读数，需要时再校准。"}
        << QStringList{"reg 1 2100 = 1000"};
    // The second calibration's answer would be in the bytes of the first's,
    // which the unit may still copy: it goes out once the unit answered its
    // clock, and its answer, however late it is read, is beyond doubt.
    QTest::newRow("calibration answered in the bytes of the one before, read late")
        << "0 spun 20" << QStringList{"calibrate 2100 1000", "calibrate 2100 2000"}
        << QStringList{"W2100=1000", "R1:clock", "W2100=2000"} << QStringList{"校准成功", "校准成功"}
        << QStringList{"reg 1 2100 = 2000"};
    // The same of a Set.
    QTest::newRow("a write answered in the bytes of the one before, read late")
        << "0 spun 20" << QStringList{"write 1806 12", "write 1806 13"}
        << QStringList{"W1806=12", "R1:clock", "W1806=13"} << QStringList{done, done}
        << QStringList{"reg 1 1806 = 13"};
    // The calibration's frame is lost on the line: the unit answers the
    // question before its retry (twice), and that answer is no answer of
    // the calibration, which goes out again.
    QTest::newRow("calibration lost on the line, the question before its retry answered twice")
        << "9600" << QStringList{"unheard x1", "doubled x1", "calibrate 2100 1000"}
        << QStringList{"W2100=1000", "R1:clock", "W2100=1000"} << QStringList{"校准成功"}
        << QStringList{"reg 1 2100 = 1000", "nothing over a reply"};
    // The window hands a new rate to the worker as a queued call, which
    // lands while a write waits for its answer: the write goes on at the
    // old rate, and what it may still be answered stays owed once the port
    // switched. Its retry's answer comes while the unit is asked its clock
    // before the next write (lost once on the line, asked again).
    QTest::newRow("the rate changed during a write, its retry's answer late")
        << "9600" << QStringList{"late 1700 x2", "unheard x1", "write 1806 12 rate 115200 after 300 then write 1806 13"}
        << QStringList{"W1806=12", "W1806=12", "R1:clock", "R1:clock", "W1806=13"} << QStringList{done, done}
        << QStringList{"reg 1 1806 = 13", "nothing over a reply"};
    // A write whose every try is answered after the request is told not
    // confirmed; the next write to the register goes out once the unit
    // answered its clock, its late answers passed meanwhile, and is done;
    // a Set again whose every frame is lost on the line is told not
    // confirmed, and the unit holds the value before. (How often the clock
    // is asked depends on when its answer meets the late ones.)
    QTest::newRow("a write answered after all its tries, the next done, a Set again lost")
        << "9600 try 549"
        << QStringList{"late 1700 x1", "late 1600 x1", "late 1500 x1", "write 1806 11 then write 1806 12",
                       "late 0 x1", "unheard x3", "write 1806 13"}
        << QStringList()
        << QStringList{"unit 1 red", unconfirmed, done, "unit 1 red", unconfirmed}
        << QStringList{"count W1806=11 = 3", "count W1806=12 = 1", "count W1806=13 = 3", "reg 1 1806 = 12",
                       "nothing over a reply"};
    // A unit may log one event twice in a second: records alike in every
    // byte, each answered beyond doubt, are each shown, read after read.
    QTest::newRow("history: records alike, read twice")
        << "9600 try 600" << QStringList{"records 1 3 alike", "history", "history"}
        << QStringList{"H0"} + nextRecords(3) + QStringList{"R1:clock", "H0"} + nextRecords(3)
        << QStringList{noRecord, noRecord}
        << QStringList{"rows 4", "rows alike 3"};

    // Take-overs and other lines.
    QTest::newRow("taken over, the owed answer late: the next request waits for it")
        << "1200 two-wire units 1,2" << QStringList{"late 150 x1", "cut 2 clock then read 1 clock"}
        << QStringList{"R2:clock", "R1:clock"} << QStringList{readCut, clockRead}
        << QStringList{"frame 1 after reply 0", "frame 1 within 300 ms of reply 0", "nothing over a reply"};
    QTest::newRow("taken over: the next request follows the owed answer, not its try's end")
        << "2400 two-wire units 1,2 try 5000" << QStringList{"late 100 x1", "cut 2 clock then read 1 clock"}
        << QStringList{"R2:clock", "R1:clock"} << QStringList{readCut, clockRead}
        << QStringList{"frame 1 after reply 0", "frame 1 within 2500 ms of reply 0"};
    // A unit seen answering up to 560 ms after its tries ran out (a read it
    // answered only after every try) has the line held after the Set's try;
    // the Set is taken over during that hold, and its answer comes within
    // it: the answer in hand is taken, and the Set told done.
    QTest::newRow("taken over while the line is held for a late unit, the Set's answer in the hold")
        << "9600 try 600"
        << QStringList{"late 2300 x1", "read 1 clock then pause 1000", "late 800 x1", "write 1806 12 cut after 700"}
        << QStringList{"R1:clock", "R1:clock", "R1:clock", "W1806=12"} << QStringList{"unit 1 red", done}
        << QStringList{"reg 1 1806 = 12"};
    // The read's first answer comes in its retry's time, the retry's own
    // right behind it, as the connection is off: the port closes only once
    // that answer is read to its end. Cut, its rest would be read at the
    // next opening as bytes that made no frame, and the clock read would
    // need two questions first.
    QTest::newRow("connection off, a request's last answer followed by its retry's")
        << "115200 try 600" << QStringList{"late 700 x1", "read 1 protection then read 1 clock"}
        << QStringList{"R1:protection", "R1:protection", "R1:clock"}
        << QStringList{"读取保护参数成功", clockRead} << QStringList{"nothing over a reply"};
    // A page's write taking the bus from a poll whose answer is on the line
    // goes out once, after that answer.
    QTest::newRow("taken over as the poll's answer comes: the write goes out once")
        << "115200" << QStringList{"cut 1 clock then write 1806 700"}
        << QStringList{"R1:clock", "W1806=700"} << QStringList{readCut, done}
        << QStringList{"reg 1 1806 = 700", "frame 1 after reply 0", "frame 1 within 300 ms of reply 0"};
    QTest::newRow("owed answers stay with their line when the connection goes off")
        << "2400 two-wire units 1,2"
        << QStringList{"connection on", "late 300 x1", "cut 2 clock then connection off then read 1 clock"}
        << QStringList{"R2:clock", "R1:clock"} << QStringList{readCut, clockRead}
        << QStringList{"frame 1 after reply 0", "nothing over a reply"};
    // The tool held 80 ms after writing its frame, as a busy machine may:
    // its try still runs from the write, so another master's frame that
    // begins once the try is over does not stretch it.
    QTest::newRow("held after its write, another master's frame after its try")
        << "115200 try 400 held 80" << QStringList{"silent x1", "foreign after 430 bytes 20", "read 1 clock"}
        << QStringList{"R1:clock", "R1:clock"} << QStringList{clockRead}
        << QStringList{"frame 1 within 600 ms of frame 0"};
    // A request given up owns the line to the end of its try; another
    // master's frame that begins just before that end is awaited to its end.
    QTest::newRow("taken over, another master's frame under way as its try ends")
        << "115200 two-wire units 1,2"
        << QStringList{"silent x1", "foreign after 1450 bytes 1200", "cut 2 clock then read 1 clock"}
        << QStringList{"R2:clock", "R1:clock"} << QStringList{readCut, clockRead}
        << QStringList{"frame 1 after 1500 ms of frame 0", "nothing over a reply"};
    // The read's first answer comes late, in its retry's time; the retry's
    // own answer, at 9600 baud, is still on the line when the rate goes up
    // to 115200: the write waits for it to end.
    QTest::newRow("another rate: a frame at the rate before is awaited to its end")
        << "9600 two-wire try 600" << QStringList{"late 700 x1", "read 1 protection then rate 115200 then write 1806 700"}
        << QStringList{"R1:protection", "R1:protection", "W1806=700"} << QStringList{"读取保护参数成功", done}
        << QStringList{"reg 1 1806 = 700", "nothing over a reply"};
    // The read is answered twice at 1200 baud; as the rate goes up to 115200,
    // a moment after the read, the second copy is on the line, its bytes 8 ms
    // apart, much more than the gap at the new rate: the next request waits
    // for it to end. As the unit may send that copy again, its clock is read
    // only once it answered something else (its version).
    QTest::newRow("another rate: a copy at the rate before, its bytes far apart, is awaited")
        << "1200 two-wire try 600"
        << QStringList{"doubled x1", "read 1 clock then pause 100 then rate 115200 then read 1 clock"}
        << QStringList{"R1:clock", "R1:2810", "R1:clock"} << QStringList{clockRead, clockRead}
        << QStringList{"frame 1 after reply 0", "nothing over a reply"};
    QTest::newRow("another rate owes nothing")
        << "0 try 5000" << QStringList{"cut 5 clock then rate 57600 then read 1 clock"}
        << QStringList{"R5:clock", "R1:clock"} << QStringList{readCut, clockRead}
        << QStringList{"frame 1 within 2500 ms of frame 0"};
    // Bytes that end no frame wake no wait: the engine sees them only as it
    // looks again, an interval (here 500 ms) later. The try runs from when
    // they came, not from that look.
    QTest::newRow("a try met by bytes that end no frame runs from them, not from when they were seen")
        << "9600 interval 500" << QStringList{"silent x1", "noise after 100 bytes 4", "read 1 clock"}
        << QStringList{"R1:clock", "R1:clock"} << QStringList{clockRead}
        << QStringList{"frame 1 after 1550 ms of frame 0", "frame 1 within 1750 ms of frame 0"};
    // A Set's first answer comes with its address spoilt: bytes as many as
    // a frame that make none, which may have been another master's request
    // to the unit. The retry's answer, on time, may then be that request's:
    // it is in doubt. The last try goes out only once two questions proved
    // the unit past them; sent again at once, its answer would meet the
    // noisy first try still standing, and a Set answered would be told not
    // confirmed.
    QTest::newRow("a Set's first answer spoilt in its address, its retry's in doubt, the last try once the unit answered")
        << "9600" << QStringList{"spoilt 0 x1 on W1806", "write 1806 700"}
        << QStringList{"W1806=700", "W1806=700", "R1:question", "R1:question", "W1806=700"} << QStringList{done}
        << QStringList{"reg 1 1806 = 700", "nothing over a reply"};
    // The adapter's copy of the write, spoilt, read after the write was off
    // the line: it may have been the answer, or not. The first try's answer
    // comes in the retry's time; the retry's own, later, must not be taken
    // for the next write's, whose frames are lost on the line. The spoilt
    // copy may as well have been another master's request, taken after the
    // first write: the question's answer may be its, a second one proves.
    QTest::newRow("a copy spoilt and read late leaves the write's try owed")
        << "115200 echo try 600"
        << QStringList{"copy spoilt and late 3", "late 650 x1", "late 900 x1", "unheard x2",
                       "write 1806 700 then write 1806 800"}
        << QStringList{"W1806=700", "W1806=700", "R1:clock", "R1:clock", "R1:clock", "R1:2810", "W1806=800"}
        << QStringList{done, done} << QStringList{"reg 1 1806 = 800"};
    // The unit answers its version read, taken over as it goes out, 1.1 s
    // after that try's time: it is seen late, and the line is held that
    // long after each of its tries that runs out. The first answer to its
    // protection read is lost; as the hold after that try ends, another
    // master's long frame is on the line: the retry waits for its end.
    QTest::newRow("a late unit's hold ends while another master's frame is under way: the retry waits for its end")
        << "19200 try 1500"
        << QStringList{"late 2600 x1 on R1:version", "silent x1 on R1:protection", "foreign after 4850 bytes 1400",
                       "cut 1 version then read 1 clock then read 1 protection"}
        << QStringList{"R1:2810", "R1:clock", "R1:protection", "R1:protection"}
        << QStringList{"...", clockRead, "读取保护参数成功"}
        << QStringList{"frame 3 after reply 2", "nothing over a reply"};
    // The unit is seen late as above. Clear history's frame is lost on the
    // line; the clock, chosen to be asked before the retry, waits out the
    // hold after the command's try, and meanwhile another master asks the
    // unit's clock: the clock would prove nothing now, so the version is
    // asked instead, and the command goes out again and is done.
    QTest::newRow("the block chosen for the question asked by another master while the line is held: another is asked")
        << "19200 try 1500"
        << QStringList{"late 2600 x1 on R1:version", "lose W2910=23043 x1", "other master asks 1 clock after 4700",
                       "cut 1 version then read 1 protection then command clear"}
        << QStringList{"R1:2810", "R1:protection", "W2910=23043", "R1:2810", "W2910=23043"}
        << QStringList{"...", "读取保护参数成功", "操作成功"} << QStringList{"commands 1 = 1", "nothing over a reply"};
    QTest::newRow("another master's frame under way as the port opens")
        << "1200 two-wire" << QStringList{"foreign then read 1 clock"} << QStringList{"R1:clock"}
        << QStringList{clockRead}
        << QStringList{"frame 0 after reply 0", "frame 0 within 300 ms of reply 0", "nothing over a reply"};

    // Every true answer heard. A pack at rest answers every poll in the
    // bytes of the poll before; read late (the worker kept busy after each
    // frame it writes), each may look begun before its frame was off the
    // line. A read's answer carries its values: the first of its key after
    // its frame is taken, whatever bytes it repeats, and no unit that
    // answered is shown silent; eight polls take a fraction of what a
    // retry or a hold after each would cost. So is a command among the
    // polls told done.
    const QString protectionRead = "读取保护参数成功";
    const QString versionRead = "读取版本信息成功";
    const QString commandDone = "操作成功";
    QStringList eightPolls, eightReplies;
    for (int i = 0; i < 8; ++i) {
        eightPolls << "poll 1";
        eightReplies << "R1:1000";
    }
    for (const QString line : {"115200 spun 20", "0 spun 20"}) {
        QTest::addRow("a pack at rest polled back to back, read late, %s", qPrintable(line))
            << line << QStringList{eightPolls.join(" then ")} << eightReplies << QStringList()
            << QStringList{"frame 7 within 2500 ms of frame 0"};
        QTest::addRow("a pack at rest: its version read again and again, read late, %s", qPrintable(line))
            << line << QStringList{"read 1 version then read 1 version then read 1 version"}
            << QStringList{"R1:2810", "R1:2810", "R1:2810"} << QStringList{versionRead, versionRead, versionRead}
            << QStringList();
        QTest::addRow("a pack at rest: clear history among the polls, read late, %s", qPrintable(line))
            << line << QStringList{"poll 1 then poll 1 then command clear then poll 1"}
            << QStringList{"R1:1000", "R1:1000", "W2910=23043", "R1:1000"} << QStringList{commandDone}
            << QStringList{"commands 1 = 1"};
    }
    // A port faster than the rate the tool set (a unit's own USB port, a
    // network bridge, a program on a pseudo-terminal): answers come before
    // the tool's frame would be off a line at its rate. Every one is taken,
    // and a Set and a command are told done.
    for (const QString line : {"9600 paced 115200", "9600 unpaced", "0 unpaced"}) {
        QTest::addRow("a port faster than the set rate, %s", qPrintable(line))
            << line
            << QStringList{"poll 1 then read 1 protection then read 1 protection then read 1 clock then write 1806 700"}
            << QStringList{"R1:1000", "R1:protection", "R1:protection", "R1:clock", "W1806=700"}
            << QStringList{protectionRead, protectionRead, clockRead, done} << QStringList{"reg 1 1806 = 700"};
        QTest::addRow("a port faster than the set rate, clear history, %s", qPrintable(line))
            << line << QStringList{"command clear"} << QStringList{"W2910=23043"} << QStringList{commandDone}
            << QStringList{"commands 1 = 1"};
    }
    // A unit gone for three polls, back before the next: the tries that ran
    // out may still be answered, so the poll asks one question first (of a
    // block nothing stands on), then goes out, and both are answered at once.
    for (const QString line : {"9600 try 600", "115200 try 600"}) {
        QTest::addRow("a unit back after three polls unanswered, %s", qPrintable(line))
            << line << QStringList{"unit 1 gone", "poll 1 then poll 1 then poll 1", "unit 1 back", "mark",
                                   "poll 1 then poll 1"}
            << QStringList() << QStringList{"..."}
            << QStringList{"since mark frames R1:question R1:1000 R1:1000", "since mark told nothing"};
    }
    // Gone while asked its clock and its version: strays stand on both
    // question blocks. Back, its clock read is settled by a question of
    // another block, and answered.
    QTest::newRow("a unit back after its clock and version went unanswered")
        << "9600 try 600"
        << QStringList{"unit 1 gone", "read 1 clock then read 1 version", "unit 1 back", "mark", "read 1 clock"}
        << QStringList() << QStringList{"..."}
        << QStringList{"since mark frames R1:question R1:clock", "since mark count R1:2810 = 0",
                       "since mark told 读取时间信息成功"};
    // Gone for eight clock reads: from the second on, each read's question
    // takes a block nothing stands on yet, until strays stand on every block.
    // Back, its clock read is still asked: once, a block strays stand on (the
    // one asked last), whose answer settles the older blocks; then one of
    // those, which proves the rest over.
    QStringList eightReads;
    for (int i = 0; i < 8; ++i)
        eightReads << "read 1 clock";
    QTest::newRow("a unit back after strays stand on every block")
        << "115200 try 200"
        << QStringList{"unit 1 gone", eightReads.join(" then "), "unit 1 back", "mark", "read 1 clock"}
        << QStringList() << QStringList{"..."}
        << QStringList{"since mark frames R1:protection R1:2810 R1:clock", "since mark told 读取时间信息成功"};
    // Another master polls the unit's clock and version all along. A Set's
    // first answer is lost, its retry answered; a while later the register
    // is set again: the first try may still be answered, so the unit is
    // asked a question first, of a block the other master has not just
    // asked. Nothing is refused without a frame, both Sets are told done,
    // and the tool's own clock read is answered.
    for (const QString line : {"9600", "115200"}) {
        QTest::addRow("another master polling the clock and version, a Set's answer lost, another, a clock read, %s",
                      qPrintable(line))
            << line
            << QStringList{"other master polls 1 clock,version every 200 for 12000", "silent x1 on W1806",
                           "pause 600 then write 1806 12 then pause 600 then write 1806 13 then pause 600 then read 1 clock"}
            << QStringList() << QStringList{done, done, clockRead}
            << QStringList{"reg 1 1806 = 13", "count W1806=13 = 1"};
        QTest::addRow("another master polling the clock and version, the tool's clock read, %s", qPrintable(line))
            << line << QStringList{"other master polls 1 clock,version every 200 for 12000", "pause 600 then read 1 clock"}
            << QStringList() << QStringList{clockRead} << QStringList();
    }
    // A reply whose data hold a frame with a valid check, ending one byte
    // before the reply does: the reply, begun first, is judged first, and taken.
    for (const QString line : {"9600", "0"}) {
        QTest::addRow("a reply holding a valid frame inside it, %s", qPrintable(line))
            << line << QStringList{"frame inside 1 protection", "read 1 protection"} << QStringList{"R1:protection"}
            << QStringList{protectionRead} << QStringList();
    }
    // The last try's answer follows another unit's frame cut off after its
    // header, whose length runs far past it: the answer, found whole inside
    // what may still end that frame, is judged only once the line is quiet,
    // past the try's end. It is awaited, and taken.
    QTest::newRow("the last try's answer behind a frame cut off after its header")
        << "2400 try 600" << QStringList{"silent x2", "cut frame before reply", "read 1 protection"}
        << QStringList{"R1:protection", "R1:protection", "R1:protection"} << QStringList{protectionRead}
        << QStringList();
    // The unit answers a Set twice, the copy late; the same Set again, with
    // another value, is lost on the line. The copy may come until the unit
    // answers a later frame, and a write's answer carries no value: the
    // second Set goes out only once a question proved the unit past the
    // first, and its lost frames are never told done. The same of clear
    // history and of a calibration.
    const QString setUnconfirmed = "!设置未确认*";
    for (int copyMs : {300, 1000, 2500}) {
        QTest::addRow("a Set's answer copied %d ms late, the same Set again lost", copyMs)
            << "9600" << QStringList{QString("copied %1 x1 on W1806").arg(copyMs), "write 1806 12", "lose W1806=13 x3",
                                     "write 1806 13"}
            << QStringList() << QStringList{done, "...", setUnconfirmed}
            << QStringList{"reg 1 1806 = 12", "told 设置成功 = 1"};
    }
    // A command's or calibration's copy later than its next try's time is
    // passed over already: the question before the retry holds it up.
    for (int copyMs : {300, 1000}) {
        QTest::addRow("clear history's answer copied %d ms late, clicked again and lost", copyMs)
            << "9600" << QStringList{QString("copied %1 x1 on W2910").arg(copyMs), "command clear", "lose W2910=23043 x3",
                                     "command clear"}
            << QStringList() << QStringList{commandDone, "...", "!清除历史记录未确认*"}
            << QStringList{"commands 1 = 1", "told 操作成功 = 1"};
        QTest::addRow("a calibration's answer copied %d ms late, the same again lost", copyMs)
            << "9600" << QStringList{QString("copied %1 x1 on W2100").arg(copyMs), "calibrate 2100 1000", "lose W2100=2000 x3",
                                     "calibrate 2100 2000"}
            << QStringList() << QStringList{"校准成功", "...", "!校准未确认*"}
            << QStringList{"reg 1 2100 = 1000", "actions 1 = 1", "told 校准成功 = 1"};
    }
    // A command whose answer comes with its address, order or start
    // register spoilt: that frame may be its answer, so the command is not
    // sent again (the unit acted once) and is told not confirmed.
    const QStringList headerBytes = {"address", "order", "start register's first byte", "start register's second byte"};
    for (int byte = 0; byte < 4; ++byte) {
        QTest::addRow("clear history answered with its %s spoilt", qPrintable(headerBytes[byte]))
            << "9600" << QStringList{QString("spoilt %1 x1 on W2910").arg(byte), "command clear"} << QStringList()
            << QStringList{"...", "!清除历史记录未确认*"} << QStringList{"count W2910=23043 = 1", "commands 1 = 1"};
    }
    QTest::newRow("a calibration answered with its order spoilt")
        << "9600" << QStringList{"spoilt 1 x1 on W2100", "calibrate 2100 1000"} << QStringList()
        << QStringList{"...", "!校准未确认*"}
        << QStringList{"count W2100=1000 = 1", "actions 1 = 1", "reg 1 2100 = 1000"};
    // Clear history's answer is lost; the unit's answer to the clock asked
    // before the retry comes with its address spoilt: bytes that make no
    // frame, which may as well have been the command's answer, late. The
    // unit may have cleared: the command is told not confirmed, and not
    // sent again.
    QTest::newRow("clear history's answer lost, bytes that make no frame while the unit is asked its clock")
        << "9600" << QStringList{"silent x1 on W2910", "spoilt 0 x1 on R1:clock", "command clear"}
        << QStringList{"W2910=23043", "R1:clock", "R1:clock"} << QStringList{"...", "!清除历史记录未确认*"}
        << QStringList{"commands 1 = 1", "nothing over a reply"};
    // Another master asks the unit's clock just before the tool's Set; the
    // tool hears that request spoilt. Bytes that made no frame may have been
    // another master's request, whose answer comes first: the Set needs a
    // question before it. The unit, slow, answers that request 2.2 s later,
    // then the questions, all past their tries: the Set is not sent, and
    // the next Set of the register (lost on the line) is never told done.
    QTest::newRow("another master's clock request heard spoilt, a Set answered late, the next Set lost")
        << "9600 try 600"
        << QStringList{"other master asks 1 clock after 0 spoilt 0 answered after 2200", "late 3500 x1 on W1806",
                       "lose W1806=13 x3", "write 1806 12 then write 1806 13"}
        << QStringList() << QStringList{"..."}
        << QStringList{"reg 1 1806 = unchanged", "count W1806=12 = 0", "told 设置成功 = 0"};
    // Two history records alike in every byte, on a clean line with the
    // worker kept busy after each frame: both are shown.
    for (const QString line : {"115200 spun 20", "0 spun 20"}) {
        QTest::addRow("history: records alike, read late, %s", qPrintable(line))
            << line << QStringList{"records 1 3 alike", "history"} << QStringList() << QStringList{noRecord}
            << QStringList{"rows 4", "rows alike 3"};
    }
}

void TestLineTiming::rows()
{
    QFETCH(QString, line);
    QFETCH(QStringList, script);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, told);
    QFETCH(QStringList, checks);
    setLine(line);
    for (const QString &s : script) {
        if (QTest::currentTestFailed())
            return;
        step(s);
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f->waitIdle(60000));

    QStringList names;
    for (const QByteArray &frame : this->frames())
        names << FrameName::of(frame);
    for (int i = 0; i < names.size() && i < frames.size(); ++i) {
        if (namedAs(names[i], frames[i], settledBy(frames, i)))
            names[i] = frames[i];
    }
    // Joined, so that a mismatch prints both sequences whole.
    if (!frames.isEmpty())
        QCOMPARE(names.join(' '), frames.join(' '));
    QVERIFY2(toldAs(this->told(), told),
             qPrintable(QString("told: %1\nexpected: %2").arg(this->told().join(" / "), told.join(" / "))));
    for (const QString &c : checks)
        check(c);
}

// What the line carried, in ms from the first frame: for reading a row that
// failed on a busy machine.
QString TestLineTiming::timeline() const
{
    const QList<Clock::time_point> sent = f->sim.receivedTimes();
    const QList<QByteArray> received = frames();
    if (sent.isEmpty())
        return "nothing sent";
    // By the time each began; what began together in the order listed.
    std::multimap<qint64, QString> lines;
    for (int i = 0; i < received.size(); ++i)
        lines.emplace(msBetween(sent[0], sent[i]), QString("frame %1 %2").arg(i).arg(FrameName::of(received[i])));
    for (const BmsSimulator::LineFrame &l : f->sim.lineFrames()) {
        lines.emplace(msBetween(sent[0], l.start),
                      QString("%1 of frame %2, to %3 ms, read from %4 ms")
                          .arg(l.echo ? "copy" : l.answers < 0 ? "foreign" : "reply")
                          .arg(l.answers)
                          .arg(msBetween(sent[0], l.end))
                          .arg(l.firstWritten == Clock::time_point::max() ? -1 : msBetween(sent[0], l.firstWritten)));
    }
    QString text = "the line:";
    for (const auto &line : lines)
        text += QString("\n%1 %2").arg(line.first, 6).arg(line.second);
    return text;
}

// In the worker, as each frame goes out: the thread kept from running, as
// on a busy machine, before it waits for the answer.
void TestLineTiming::holdAfterWrites(int ms)
{
    connect(f->engine()->serial(), &Serial_BMS::sig_isSend, f->engine()->serial(),
            [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, Qt::DirectConnection);
}

// The same, the thread kept running other work: as the kernel counts it,
// the tool was kept from reading.
void TestLineTiming::spinAfterWrites(int ms)
{
    connect(f->engine()->serial(), &Serial_BMS::sig_isSend, f->engine()->serial(),
            [ms] {
                const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
                while (Clock::now() < until) {
                }
            },
            Qt::DirectConnection);
}

void TestLineTiming::setLine(const QString &line)
{
    const QStringList w = line.split(' ');
    baud = w.first().toInt();
    QStringList units{"1"};
    int tryMs = kRequestPlan.timeout;
    int interval = kRequestPlan.interval;
    int pacedAt = 0;
    bool unpaced = false;
    for (int i = 1; i < w.size(); ++i) {
        if (w[i] == "two-wire")
            f->sim.setTwoWire(true);
        else if (w[i] == "echo")
            f->sim.setLineEcho(true);
        else if (w[i] == "units")
            units = w[++i].split(',');
        else if (w[i] == "try")
            tryMs = w[++i].toInt();
        else if (w[i] == "interval")
            interval = w[++i].toInt();
        else if (w[i] == "held")
            holdAfterWrites(w[++i].toInt());
        else if (w[i] == "spun")
            spinAfterWrites(w[++i].toInt());
        else if (w[i] == "paced")
            pacedAt = w[++i].toInt();
        else if (w[i] == "unpaced")
            unpaced = true;
        else
            QFAIL(qPrintable("unknown word of a line: " + w[i]));
    }
    for (const QString &unit : units) {
        SimDevice::install(f->sim, unit.toInt());
        before[unit.toInt()] = f->sim.registers(unit.toInt(), 0, 0x10000);
    }
    f->run([this, tryMs, interval] { f->engine()->setRequestPlan({kRequestPlan.tries, tryMs, interval}); });
    if (baud > 0) {
        f->sim.setPacingBaud(baud, BmsSimulator::Pacing::Bytes);
        f->run([this] { f->engine()->serial()->setPortSettings(f->sim.portName(), QString::number(baud)); });
    }
    if (pacedAt > 0)
        f->sim.setPacingBaud(pacedAt, BmsSimulator::Pacing::Bytes);
    f->sim.setUnpaced(unpaced);
}

// Steps:
//   late <ms> x<n> | silent x<n> | badcrc x<n> | doubled x<n> | unheard x<n>
//       the next n answers begin late, do not come, fail their check, come
//       twice; the next n frames are lost on the line
//   copied <ms> x<n> | spoilt <byte> x<n>
//       the next n answers come again that long after they ended, have a
//       header byte spoilt (0 address, 1 order, 2-3 start register)
//   <fault> on W<register> | on R<unit>:<block>
//       the fault falls only on the answers to (unheard: the frames of) that
//       write of unit 1 or read, whatever the engine asks before them
//   other master polls <unit> <block,block> every <ms> for <ms>
//       another master's reads of the unit, its answers on the line
//   other master asks <unit> <block> after <ms> [spoilt <byte>] [answered after <ms>]
//       one such read, which the tool may hear with a byte spoilt, and
//       which the unit may answer late
//   frame inside <unit> <block>     the unit's answer to a read of the block
//       holds a frame with a valid check, ending one byte before it
//   cut frame before reply          the next answer follows at once the
//       header of another unit's long answer, cut off there
//   lose <name> x<n>                the next n frames of that name are lost on the line
//   unit <unit> gone|back           the unit leaves the line, or comes back as it was
//   mark                            where the "since mark" checks count from
//   on record <n>: <fault>[ then <fault>]   the faults, in turn, once record n is shown
//   copy of frame <i> late <ms>     the echo of frame i comes back late
//   copy spoilt and late <ms>       the echo of the next frame comes back spoilt, late
//   boot after <ms>                 the unit enters its boot loader then
//   foreign after <ms> bytes <n>    another master's frame of n bytes on the line then
//   noise after <ms> bytes <n>      n bytes that end no frame on the line then
//   take over at frame <n>          a page's take-over as frame n goes out
//   records <unit> <n> [alike]      the unit's history holds n records (each the same)
//   history                         the history page's Read, to its end
//   upgrade forced                  the forced upgrade, to its end
//   <request> then <request> ...    requests the worker runs in turn, each
//       as soon as the one before ended (see request())
void TestLineTiming::step(const QString &step)
{
    const QStringList w = step.split(' ');
    if (w.size() >= 5 && w[0] == "on" && w[1] == "record" && w[2].endsWith(':')) {
        QVERIFY2(kFaults.contains(w[3]), qPrintable("unknown fault: " + step));
        onRecord[w[2].chopped(1).toInt()] = w.mid(3).join(' ').split(" then ");
    } else if (w.size() == 6 && w[0] == "copy" && w[1] == "of" && w[4] == "late") {
        f->sim.delayEcho(w[3].toInt(), w[5].toInt());
    } else if (w.size() == 5 && w[0] == "copy" && w[1] == "spoilt" && w[3] == "late") {
        f->sim.injectEchoFault(BmsSimulator::EchoFault::SpoiltLate, w[4].toInt());
    } else if (w.size() == 5 && w[0] == "foreign" && w[1] == "after" && w[3] == "bytes") {
        const int data = w[4].toInt() - 10;
        f->sim.sendForeignFrame(
            BmsSimulator::frame(6, ORDER_READ, 0x1000, uint16_t(0x1000 + data), QByteArray(data, 0x55)), w[2].toInt());
    } else if (w.size() == 9 && w[0] == "other" && w[1] == "master" && w[2] == "polls" && w[5] == "every"
               && w[7] == "for") {
        f->sim.pollAsAnotherMaster(w[3].toInt(), blocksNamed(w[4]), w[6].toInt(), w[8].toInt());
    } else if (w.size() >= 7 && w[0] == "other" && w[1] == "master" && w[2] == "asks" && kBlocks.contains(w[4])
               && w[5] == "after") {
        const QString more = w.mid(7).join(' ');
        const int spoilt = more.startsWith("spoilt ") ? more.section(' ', 1, 1).toInt() : -1;
        const int late = more.contains("answered after ") ? more.section("answered after ", 1).toInt() : 0;
        QVERIFY2(more.isEmpty() || spoilt >= 0 || late > 0, qPrintable("unknown step: " + step));
        f->sim.sendForeignRequest(BmsSimulator::readRequest(w[3].toInt(), kBlocks.value(w[4])), w[6].toInt(),
                                  spoilt, late);
    } else if (w.size() == 3 && w[0] == "lose" && w[2].startsWith('x')) {
        const QString name = w[1];
        f->sim.loseFrames([name](const QByteArray &frame) { return FrameName::of(frame) == name; },
                          w[2].mid(1).toInt());
    } else if (w.size() == 3 && w[0] == "unit" && w[2] == "gone") {
        f->sim.removeUnit(w[1].toInt());
    } else if (w.size() == 3 && w[0] == "unit" && w[2] == "back") {
        SimDevice::install(f->sim, w[1].toInt());
    } else if (step == "mark") {
        QVERIFY(f->waitIdle(60000));
        markedFrames = f->sim.receivedCount();
        markedTold = told().size();
    } else if (w.size() == 4 && w[0] == "frame" && w[1] == "inside" && kBlocks.contains(w[3])) {
        QVERIFY(f->sim.setFrameInReply(w[2].toInt(), kBlocks.value(w[3])));
    } else if (step == "cut frame before reply") {
        const QByteArray data(1000, 0x55);
        f->sim.injectBeforeReply(BmsSimulator::frame(6, ORDER_READ, 0x1000, 0x1000 + data.size(), data).left(8));
    } else if (w.size() == 5 && w[0] == "noise" && w[1] == "after" && w[3] == "bytes") {
        f->sim.sendForeignFrame(QByteArray(w[4].toInt(), 0x55), w[2].toInt());
    } else if ((w.size() == 3 || (w.size() == 4 && w[3] == "alike")) && w[0] == "records") {
        QList<QByteArray> records = SimDevice::historyRecords(w[1].toInt(), w[2].toInt());
        for (QByteArray &record : records) {
            if (w.size() == 4)
                record = records.first();
        }
        f->sim.setHistory(w[1].toInt(), records);
    } else if (w.size() == 3 && w[0] == "boot" && w[1] == "after") {
        QTimer::singleShot(w[2].toInt(), this, [this] { f->sim.enterBootLoader(); });
    } else if (w.size() == 5 && w[0] == "take" && w[1] == "over" && w[3] == "frame") {
        const int at = w[4].toInt();
        auto sent = std::make_shared<std::atomic<int>>(0);
        // In the worker, as the frame goes out: what a take-over asks of the request.
        connect(f->engine()->serial(), &Serial_BMS::sig_isSend, f->engine()->serial(), [sent, at] {
            uint16_t busy = LINK_BUSY;
            if (++*sent == at && g_config.linkState.compare_exchange_strong(busy, LINK_ABORT))
                g_config.takeovers.fetch_add(1);
        }, Qt::DirectConnection);
    } else if (step == "history") {
        history();
    } else if (step == "upgrade forced") {
        FirmwareFixtures::handOver(FirmwareFixtures::image(300));
        g_config.upgradeBaudCode = 0;  // 9600
        f->post([this] { f->engine()->task_forceUpgradeFirm(); });
        QTRY_VERIFY_WITH_TIMEOUT(!FirmwareFixtures::upgradeResults(f->events()).isEmpty(), 30000);
    } else if (kFaults.contains(w[0])) {
        inject(w);
    } else {
        for (const QString &r : step.split(" then "))
            QVERIFY2(knownRequest(r.split(' ')), qPrintable("unknown step: " + step));
        QString failure;
        f->run([this, step, &failure] {
            for (const QString &r : step.split(" then ")) {
                if (!request(r, &failure))
                    return;
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

// In the worker:
//   read <unit> clock|version|protection, poll <unit> (the window's timer's
//   read of the live block), write <register> <value> [cut after <ms>]
//   (to unit 1; taken over that long after its frame went out),
//   write <register> <value> rate <baud> after <ms> (the window's rate
//   changed that long after its frame went out),
//   command clear|restart, calibrate <register> <value> (of unit 1),
//   cut <unit> clock (a read taken over as its frame goes out),
//   connection on|off, rate <baud>,
//   pause <ms> (the worker idle that long: it reads what the line brings),
//   foreign (another master's frame under way as the port next opens)
bool TestLineTiming::request(const QString &words, QString *failure)
{
    const QStringList w = words.split(' ');
    Task_Bms *engine = f->engine();
    Serial_BMS *serial = engine->serial();
    if (w[0] == "read" || w[0] == "cut") {
        g_config.curAddr = uint8_t(w[1].toInt());
        QMetaObject::Connection giveUp;
        if (w[0] == "cut") {
            giveUp = connect(serial, &Serial_BMS::sig_isSend, serial, [] {
                uint16_t busy = LINK_BUSY;
                g_config.linkState.compare_exchange_strong(busy, LINK_ABORT);
            }, Qt::DirectConnection);
        }
        if (w[2] == "clock")
            engine->task_getBmsTimeData();
        else if (w[2] == "version")
            engine->task_getBmsVersionData();
        else
            engine->task_getBmsProArgData();
        disconnect(giveUp);
        g_config.curAddr = 1;
    } else if (w[0] == "poll") {
        g_config.curAddr = uint8_t(w[1].toInt());
        engine->task_getBasicData();
        g_config.curAddr = 1;
    } else if (w[0] == "write") {
        uint8_t value[2];
        put16be(value, uint16_t(w[2].toInt()));
        // A second Set taking the bus that long after the write went out.
        QMetaObject::Connection giveUp;
        if (w.value(3) == "cut") {
            const int after = w.value(5).toInt();
            giveUp = connect(serial, &Serial_BMS::sig_isSend, serial, [serial, after] {
                QTimer::singleShot(after, serial, [] {
                    uint16_t busy = LINK_BUSY;
                    if (g_config.linkState.compare_exchange_strong(busy, LINK_ABORT))
                        g_config.takeovers.fetch_add(1);
                });
            }, Qt::DirectConnection);
        }
        // The window's rate box: a queued call that lands while the write
        // waits; the units follow at once, what they sent before stays on
        // the line at the old rate.
        if (w.value(3) == "rate") {
            const QString rate = w[4];
            const int after = w[6].toInt();
            auto first = std::make_shared<bool>(true);
            giveUp = connect(serial, &Serial_BMS::sig_isSend, serial, [this, serial, rate, after, first] {
                if (!std::exchange(*first, false))
                    return;
                QTimer::singleShot(after, serial, [this, serial, rate] {
                    f->sim.setPacingBaud(rate.toInt(), BmsSimulator::Pacing::Bytes);
                    QMetaObject::invokeMethod(serial, "setPortSettings", Qt::QueuedConnection,
                                              Q_ARG(QString, f->sim.portName()), Q_ARG(QString, rate));
                });
            }, Qt::DirectConnection);
        }
        engine->task_setArg(0x11, w[1].toInt(nullptr, 16), QByteArray(reinterpret_cast<char *>(value), 2),
                            ParameterModel::changes());
        disconnect(giveUp);
    } else if (w[0] == "command") {
        w[1] == "clear" ? engine->task_clearhistory() : engine->task_resSys();
    } else if (w[0] == "calibrate") {
        uint8_t value[2];
        put16be(value, uint16_t(w[2].toInt()));
        engine->task_adj(0x11, w[1].toInt(nullptr, 16), QByteArray(reinterpret_cast<char *>(value), 2));
    } else if (w[0] == "connection") {
        w[1] == "on" ? serial->openConnection() : serial->closeConnection();
    } else if (w[0] == "rate") {
        // The units answer at the new rate too; what they sent before stays
        // on the line at the old one.
        if (baud > 0)
            f->sim.setPacingBaud(w[1].toInt(), BmsSimulator::Pacing::Bytes);
        serial->setPortSettings(f->sim.portName(), w[1]);
    } else if (w[0] == "pause") {
        QEventLoop idle;
        QTimer::singleShot(w[1].toInt(), &idle, &QEventLoop::quit);
        idle.exec();
    } else if (w[0] == "foreign") {
        serial->closePort();
        f->sim.sendForeignFrame(BmsSimulator::frame(6, ORDER_READ, 0x1000, 0x1032, QByteArray(50, 0x55)));
        // Under way once the simulator has put it on the line, which it does at once.
        const QDeadlineTimer deadline(5000);
        while (f->sim.replyEnds().isEmpty() && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (f->sim.replyEnds().isEmpty())
            *failure = "the other master's frame never went on the line";
    } else {
        *failure = "unknown request: " + words;
    }
    return failure->isEmpty();
}

void TestLineTiming::inject(const QStringList &words)
{
    const bool aimed = words.size() > 2 && words[words.size() - 2] == "on";
    const QStringList w = aimed ? QStringList(words.mid(0, words.size() - 2)) : words;
    const QByteArray key = aimed ? keyNamed(words.last()) : QByteArray();
    const bool param = kFaultsWithParam.contains(w[0]);
    QVERIFY2(kFaults.contains(w[0]) && w.size() == (param ? 3 : 2) && w.last().startsWith('x')
                 && (!aimed || !key.isEmpty()),
             qPrintable("unknown fault: " + words.join(' ')));
    f->sim.injectFault(kFaults.value(w[0]), w.last().mid(1).toInt(), param ? w[1].toInt() : 0, key);
}

// The page wired as the main window wires it; Read clicked, and waited for
// until nothing more goes out.
void TestLineTiming::history()
{
    if (!page) {
        page.reset(new Window_History);
        connect(f->engine(), &Task_Bms::sig_setHistory, page.get(), &Window_History::setHistory);
        connect(f->engine(), &Task_Bms::sig_historyMissed, page.get(), &Window_History::historyMissed);
        connect(page.get(), &Window_History::sig_getHistory, f->engine(), &Task_Bms::task_getHistory);
    }
    const int before = f->sim.receivedCount();
    page->findChild<QPushButton *>("btnReadHistory")->click();
    QTRY_VERIFY_WITH_TIMEOUT(f->sim.receivedCount() > before, 5000);
    const QDeadlineTimer deadline(120000);
    for (int last = -1; last != f->sim.receivedCount();) {
        QVERIFY2(!deadline.hasExpired(), "the history read goes on for two minutes");
        last = f->sim.receivedCount();
        QVERIFY(f->waitIdle(30000));
    }
}

// Checks:
//   reg <unit> <register> = <value>|unchanged   what the unit holds
//   rows <n> / records <n>                   the history table's rows; its
//       first n rows are records 1..n in order
//   rows alike <n>                           its first n rows show the same
//   commands <unit> = <n>                    the device commands the unit took
//   actions <unit> = <n>                     the commands and calibrations it acted on
//   history <unit> = <n>                     the records the unit holds
//   frame <i> after reply <j>                frame i began after the bus's
//       j-th reply (counted from 0) ended
//   frame <i> within <ms> of reply|frame <j> and no later
//   frame <i> after <ms> ms of frame <j>     and no sooner
//   first <name> within <ms> of reply <j>
//   count <name> = <n>                       frames of that name
//   told <text> = <n>                        texts told that are this one
//   since mark frames <name> <name> ...      the frames sent after the mark
//   since mark told <text>|<text>|...        what the user was told after it ("nothing")
//   since mark count <name> = <n>            frames of that name sent after it
//   nothing over a reply                     no frame went out over a reply
void TestLineTiming::check(const QString &check)
{
    const QStringList w = check.split(' ');
    const QList<Clock::time_point> sent = f->sim.receivedTimes();
    const QList<Clock::time_point> ends = f->sim.replyEnds();
    if (w[0] == "reg") {
        const int unit = w[1].toInt(), reg = w[2].toInt(nullptr, 16);
        uint8_t value[2];
        put16be(value, uint16_t(w[4].toInt()));
        const QByteArray expected =
            w[4] == "unchanged" ? before.value(unit).mid(reg, 2) : QByteArray(reinterpret_cast<char *>(value), 2);
        QCOMPARE(f->sim.registers(unit, reg, 2), expected);
    } else if (w[0] == "rows" && w.size() == 2) {
        QCOMPARE(historyRows(), w[1].toInt());
    } else if (w[0] == "rows" && w.value(1) == "alike") {
        for (int row = 1; row < w[2].toInt(); ++row) {
            for (int column = 1; column < historyColumns(); ++column) {
                const QString shown = cell(row, column, check);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(shown, cell(0, column, check));
            }
        }
    } else if (w[0] == "commands") {
        QVERIFY2(f->sim.commands(w[1].toInt()).size() == w[3].toInt(),
                 qPrintable(check + ": " + f->sim.commands(w[1].toInt()).join(' ')));
    } else if (w[0] == "actions") {
        QStringList acted;
        for (const BmsSimulator::Action &action : f->sim.actions(w[1].toInt()))
            acted << QString("%1 (frame %2)").arg(action.name).arg(action.frame);
        QVERIFY2(acted.size() == w[3].toInt(), qPrintable(check + ": " + acted.join(", ")));
    } else if (w[0] == "history") {
        QCOMPARE(f->sim.historyCount(w[1].toInt()), w[3].toInt());
    } else if (check == "records distinct") {
        QStringList seen;
        for (int row = 0; row < historyRows(); ++row) {
            const QString time = cell(row, 2, check);
            QVERIFY2(time.isEmpty() || !seen.contains(time), qPrintable(time + " shown twice"));
            seen << time;
        }
    } else if (w[0] == "records") {
        for (int row = 0; row < w[1].toInt(); ++row) {
            const QString shown = cell(row, 2, check);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(shown, QString("2024/5/7 %1:3:5").arg(9 + row));
        }
    } else if (w[0] == "frame" && w[2] == "after" && w.value(4) == "ms") {
        const qint64 ms = msBetween(sent.value(w[7].toInt()), sent.value(w[1].toInt()));
        QVERIFY2(ms >= w[3].toInt(), qPrintable(QString("%1: %2 ms").arg(check).arg(ms)));
    } else if (w[0] == "frame" && w[2] == "after") {
        QVERIFY2(sent.value(w[1].toInt()) > ends.value(w[4].toInt()), qPrintable(check));
    } else if (w[0] == "frame" || w[0] == "first") {
        const int frame = w[0] == "first" ? indexOf(w[1]) : w[1].toInt();
        QVERIFY2(frame >= 0 && frame < sent.size(), qPrintable(check));
        const Clock::time_point from = w[6] == "reply" ? ends.value(w[7].toInt()) : sent.value(w[7].toInt());
        const qint64 ms = msBetween(from, sent.at(frame));
        QVERIFY2(ms >= 0 && ms < w[3].toInt(), qPrintable(QString("%1: %2 ms").arg(check).arg(ms)));
    } else if (w[0] == "count" || check.startsWith("since mark count ")) {
        const QStringList c = w[0] == "count" ? w : QStringList(w.mid(2));
        int n = 0;
        for (const QByteArray &frame : frames().mid(w[0] == "count" ? 0 : markedFrames))
            n += namedAs(FrameName::of(frame), c[1]);
        QVERIFY2(n == c[3].toInt(), qPrintable(QString("%1: %2").arg(check).arg(n)));
    } else if (w[0] == "told" && w.size() >= 3 && w[w.size() - 2] == "=") {
        const QString text = w.mid(1, w.size() - 3).join(' ');
        const int n = told().count(text);
        QVERIFY2(n == w.last().toInt(), qPrintable(QString("%1: %2 (%3)").arg(check).arg(n).arg(told().join(" / "))));
    } else if (check.startsWith("since mark frames ")) {
        const QStringList expected = w.mid(3);
        QStringList names;
        for (const QByteArray &frame : frames().mid(markedFrames))
            names << FrameName::of(frame);
        for (int i = 0; i < names.size() && i < expected.size(); ++i) {
            if (namedAs(names[i], expected[i], settledBy(expected, i)))
                names[i] = expected[i];
        }
        QCOMPARE(names.join(' '), expected.join(' '));
    } else if (check.startsWith("since mark told ")) {
        const QString list = check.mid(QString("since mark told ").size());
        const QStringList expected = list == "nothing" ? QStringList() : list.split('|');
        const QStringList since = told().mid(markedTold);
        QVERIFY2(toldAs(since, expected), qPrintable(QString("%1: told %2").arg(check, since.join(" / "))));
    } else if (check == "nothing over a reply") {
        QCOMPARE(f->sim.framesOverReplies(), QList<QByteArray>());
    } else {
        QFAIL(qPrintable("unknown check " + check));
    }
}

// The history page's table; none when the row never opened the page.
const QTableWidget *TestLineTiming::historyTable() const
{
    return page ? page->findChild<QTableWidget *>("tabHistory") : nullptr;
}

int TestLineTiming::historyRows() const
{
    return historyTable() ? historyTable()->rowCount() : 0;
}

int TestLineTiming::historyColumns() const
{
    return historyTable() ? historyTable()->columnCount() : 0;
}

// What the history table shows in a cell; a cell it lacks fails the row
// with `check`, not the whole table.
QString TestLineTiming::cell(int row, int column, const QString &check) const
{
    const QTableWidgetItem *item = historyTable() ? historyTable()->item(row, column) : nullptr;
    if (!item) {
        QTest::qFail(qPrintable(QString("%1: the history table has no row %2 (it has %3)")
                                    .arg(check)
                                    .arg(row + 1)
                                    .arg(historyRows())),
                     __FILE__, __LINE__);
        return QString();
    }
    return item->text();
}

int TestLineTiming::indexOf(const QString &name) const
{
    const QList<QByteArray> all = frames();
    for (int i = 0; i < all.size(); ++i) {
        if (FrameName::of(all.at(i)) == name)
            return i;
    }
    return -1;
}

QStringList TestLineTiming::told() const
{
    QStringList list;
    for (const QString &event : f->events()) {
        const QString arg = event.section('(', 1).chopped(1);
        if (event.startsWith("sig_showInfomation("))
            list << arg;
        else if (event.startsWith("sig_showCritical("))
            list << "!" + arg;
        else if (event.startsWith("sig_setBmsLinkStatus(") && arg.endsWith(",false"))
            list << "unit " + arg.section(',', 0, 0) + " red";
        else if (event == "sig_upgradePass()")
            list << "upgraded";
        else if (event == "sig_upgradeNg()")
            list << "not upgraded";
    }
    for (const MessageBoxAnswerer::Box &box : boxes->boxes)
        list << "box " + box.title + ": " + box.text;
    return list;
}

QTEST_MAIN(TestLineTiming)
#include "tst_line_timing.moc"
