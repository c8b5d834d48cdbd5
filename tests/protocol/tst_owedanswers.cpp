// The line's account of the answers its frames may still bring: which frame
// answers the running request, what a try that ran out leaves behind, what
// ends a doubt (only the unit's answer to a later frame, or another line),
// what the line's copies are, and how long the line is held. Each row is a
// script of what went out and came in, with what must follow; times in
// milliseconds.
#include <QtTest>

#include "core/bytes.h"
#include "protocol/owedanswers.h"
#include "protocol/receivemachine.h"

namespace {

// The register frames of the scripts: unit 1's protection block read and
// written, its live block, clock and history record; unit 2's live block.
struct FrameKey {
    uint8_t unit;
    uint8_t order;
    uint16_t start;
};

FrameKey keyNamed(const QString &name)
{
    static const QMap<QString, FrameKey> keys = {
        {"prot", {0, ORDER_READ, 0x1800}},   {"wprot", {0, ORDER_WRITE, 0x1800}}, {"live1", {0, ORDER_READ, 0x1000}},
        {"clock1", {0, ORDER_READ, 0x2800}}, {"history", {0, ORDER_READ, 0x4000}}, {"live2", {1, ORDER_READ, 0x1000}}};
    return keys.value(name);
}

OwedAnswers::Key key(const QString &name)
{
    if (name == "boot")
        return OwedAnswers::kBoot;
    const FrameKey k = keyNamed(name);
    return OwedAnswers::keyOf(k.unit, k.order, k.start);
}

// A frame of the key carrying `text`: what a request sends, or an answer.
QByteArray frameOf(const QString &name, const QString &text)
{
    const FrameKey k = keyNamed(name);
    QByteArray frame(4, 0);
    frame[0] = char(k.unit);
    frame[1] = char(k.order);
    put16be(reinterpret_cast<uint8_t *>(frame.data()) + 2, k.start);
    return frame + text.toLatin1();
}

QString verdictName(OwedAnswers::Verdict v)
{
    switch (v) {
    case OwedAnswers::Verdict::Answer: return "answer";
    case OwedAnswers::Verdict::Passed: return "passed";
    case OwedAnswers::Verdict::Echo: return "echo";
    case OwedAnswers::Verdict::Free: return "free";
    }
    return QString();
}

qint64 us(const QString &ms)
{
    return qint64(ms.toDouble() * 1000);
}

QString yes(bool b)
{
    return b ? "yes" : "no";
}

// Every frame of the scripts takes 10 ms on the line.
constexpr qint64 kWireUs = 10000;

} // namespace

class TestOwedAnswers : public QObject
{
    Q_OBJECT
private slots:
    void script_data();
    void script();
};

// Steps, each "what => expected":
//   begin <key> <question> [handshake]   a request begins: it sends the key's frame carrying the question
//   sent <at> <until>                    one of its tries went out (10 ms on the line)
//   ranout <at> / extend <until>         its open try ran out; others' traffic lets its answer come until then
//   frame <key> <begun> <at> [copy|<text>] [late <ms>] => answer|passed|echo|free
//                                        a frame on the line: the copy of the running
//                                        request's frame, or an answer carrying text
//                                        (read up to that long after it came)
//   spoilt <key> <begun> [copy|badcopy]  one that failed its check: an answer's, or
//                                        in the length and header of the running request's frame
//                                        (badcopy: its sixth byte spoilt)
//   noise <ended> [begun <at> read <at>] bytes that made no frame, the last of them then
//                                        (begun by their number then, the first read then)
//   taken / end / forget                 the answer taken; the request over; another line
//   taken after others                   the answer taken, other bytes having come before it
//   purge <now> [held <since>]           given-up requests whose time is over
//   suspend / resume => yes|no|doubt     another request runs meanwhile; whether the waiting one was answered
//                                        (doubt: a frame came that may be its answer or a copy)
//   doubt <key> => yes|no                an answer of the key to a request sent now may be no answer to it
//   maybe => yes|no                      a frame came that may have been the running request's answer
//   standing <key> => n                  frames of the key that may still be answered
//   echo => unknown|yes|no               what the line is known to do with copies
//   owed => <until>                      the latest an owed answer may begin, 0: none
void TestOwedAnswers::script_data()
{
    QTest::addColumn<QStringList>("steps");
    // A unit answers a write 2 s late on both tries (each 1.5 s): the first
    // try's answer comes in the retry's time.
    const QStringList lateTwice = {"begin wprot 700", "sent 0 1500", "ranout 1500", "sent 1500 3000",
                                   "frame wprot 2000 2010 => answer", "taken", "end"};

    QTest::newRow("answered at once: nothing more owed, no doubt after")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end", "owed => 0",
                       "doubt prot => no", "standing prot => 0"};
    QTest::newRow("a try that ran out is lost: the retry's answer settles the request, nothing owed")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "owed => 0", "sent 1500 3000",
                       "frame prot 1520 1530 => answer", "taken", "end", "owed => 0"};
    QTest::newRow("an answer that comes as the request waits to go out again is its own")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "frame prot 1550 1560 => answer"};
    // The answer taken may have been the first try's: the retry's own may
    // still come, and no clock ends that.
    QTest::newRow("the retry's own answer may still come: its key is in doubt, whatever the time")
        << lateTwice + QStringList{"standing wprot => 1", "doubt wprot => yes", "purge 100000000",
                                   "doubt wprot => yes", "owed => 0"};
    QTest::newRow("a stray of another request is passed over, the request's own answer taken")
        << lateTwice + QStringList{"begin wprot 800", "sent 4000 5500", "frame wprot 4100 4110 b => passed",
                                   "doubt wprot => no", "frame wprot 4200 4210 c => answer"};
    // A write's answers are alike in every byte: the same bytes again may be
    // the stray's answer or a copy of the one taken, which the unit may
    // still send (its count would hide the lost first try).
    QTest::newRow("the same bytes again settle no stray: the key is in doubt until the unit answers past them")
        << lateTwice + QStringList{"frame wprot 2100 2110 => passed", "doubt wprot => yes", "standing wprot => 1",
                                   "begin clock1 read", "sent 2200 3700", "frame clock1 2300 2310 => answer",
                                   "taken", "end", "doubt wprot => no", "standing wprot => 0"};
    // The first settled the stray, or the stray was lost and it was the
    // question's answer: the second may be its copy.
    QTest::newRow("the same bytes twice after a question went out: the second is no answer to it")
        << QStringList{"begin clock1 read", "sent 0 1500", "ranout 1500", "end", "begin clock1 read",
                       "sent 2000 3500", "frame clock1 2100 2110 x => passed", "frame clock1 2120 2130 x => passed",
                       "doubt clock1 => yes", "frame clock1 2200 2210 y => passed"};
    QTest::newRow("the same bytes as an answer before the question went out may answer it")
        << QStringList{"begin clock1 read", "sent 0 1500", "frame clock1 20 30 x => answer", "taken", "end",
                       "begin clock1 read", "sent 2000 3500", "frame clock1 2100 2110 x => answer"};
    // Read late, the same bytes may be the one before's copy, come back to
    // back with it as the next frame went out: they are in doubt, and so is
    // what follows of the key; read late by less, they began after the
    // frame was off the line.
    const QStringList readLateAfter = {"begin clock1 read", "sent 0 1500", "frame clock1 20 30 x => answer", "taken",
                                       "end", "begin clock1 read", "sent 2000 3500"};
    QTest::newRow("an answer in the bytes of the one before, read late enough to have begun before its frame was out")
        << readLateAfter + QStringList{"frame clock1 2100 2110 x late 95 => passed", "maybe => yes",
                                       "doubt clock1 => yes", "frame clock1 2120 2130 y => passed"};
    QTest::newRow("an answer in the bytes of the one before, read late, yet begun after its frame was out")
        << readLateAfter + QStringList{"frame clock1 2100 2110 x late 80 => answer"};
    QTest::newRow("an answer in other bytes than the one before, read late, is its answer")
        << readLateAfter + QStringList{"frame clock1 2100 2110 y late 95 => answer"};
    // A tool woken late reads a copy of the record before only once its next
    // question went out: its length on the line shows it began before.
    QTest::newRow("a frame begun before the try was off the line is no answer to it: its key is in doubt")
        << QStringList{"begin history next", "sent 0 1500", "frame history 20 30 r3 => answer", "taken", "end",
                       "begin history next", "sent 40 1540", "frame history 45 60 r3 => free",
                       "doubt history => yes", "frame history 70 80 r4 => passed"};
    QTest::newRow("a frame in other bytes begun before the try was off the line is no answer to it")
        << QStringList{"begin history next", "sent 0 1500", "frame history 20 30 r3 => answer", "taken", "end",
                       "begin history next", "sent 40 1540", "frame history 45 60 r9 => free",
                       "doubt history => yes"};
    QTest::newRow("a waiting action's frame in the bytes of the answer before: in doubt, not answered")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 20 30 => answer", "taken", "end",
                       "begin wprot 800", "sent 100 1600", "ranout 1600", "suspend", "begin clock1 read",
                       "sent 1700 3200", "frame wprot 1800 1810 => passed", "frame clock1 1900 1910 => answer",
                       "taken", "end", "resume => doubt"};
    QTest::newRow("a stray that came settles the unit's earlier frames, and proves the unit late")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "frame prot 2000 2010 => passed",
                       "owed => 0", "begin prot read", "sent 3000 4500", "ranout 4500", "owed => 5000", "end",
                       "forget", "begin prot read", "sent 0 1500", "ranout 1500", "end",
                       "frame prot 4500 4510 => passed", "begin live1 read", "sent 5000 6500", "ranout 6500",
                       "owed => 8000"};
    QTest::newRow("a late unit holds the line no longer than its try, however far others' traffic stretched it")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "frame prot 4000 4010 => passed",
                       "begin live1 read", "sent 5000 6500", "extend 8000", "ranout 8000", "owed => 9500"};
    // The retry's answer taken, its own may still come: it holds the line for
    // nobody, kept apart from a try of the request that ran out, which does.
    QTest::newRow("a late unit's try left by an answer holds the line no longer than the tries that ran out")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "frame prot 2000 2010 => passed",
                       "begin live1 read", "sent 3000 4500", "ranout 4500", "sent 4500 6000", "ranout 6000",
                       "sent 6000 7500", "frame live1 6010 6020 => answer", "taken", "end", "standing live1 => 2",
                       "owed => 6500"};
    QTest::newRow("a late unit's try met by a frame in doubt that may be its answer holds the line for nobody")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "frame prot 2000 2010 => passed",
                       "begin wprot 700", "sent 2100 3600", "frame wprot 2120 2130 => answer", "taken", "end",
                       "frame wprot 2140 2150 => free", "begin wprot 800", "sent 2200 3700",
                       "frame wprot 2220 2230 => passed", "ranout 3700", "owed => 0"};
    // The stray's answer, or, the stray lost, the try's own: the unit was
    // late for the stray only (its try would be held till 4100).
    QTest::newRow("a late unit's try met by a frame settling a stray of its key holds the line for nobody")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "begin prot read",
                       "sent 2000 3500", "frame prot 2100 2110 a => passed", "ranout 3500", "owed => 0"};
    // Its answers to what it still owes may follow each other back to back.
    QTest::newRow("a unit answering the frames it owes holds the line for an answer to begin after each")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "sent 1500 3000", "ranout 3000", "end",
                       "owed => 0", "frame prot 5000 5010 a => passed", "owed => 5110",
                       "frame prot 5020 5030 b => passed", "owed => 0"};
    QTest::newRow("a late unit's stray met by a frame in doubt that may be its answer holds the line for nobody")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "frame prot 2000 2010 => passed",
                       "begin clock1 read", "sent 2100 3600", "ranout 3600", "sent 3600 5100", "ranout 5100", "end",
                       "owed => 5600", "frame clock1 5200 5210 x => passed", "frame clock1 5220 5230 x => passed",
                       "standing clock1 => 1", "owed => 5310"};
    // A unit answers in the order it received.
    QTest::newRow("an answer to a later frame ends the unit's earlier strays")
        << QStringList{"begin wprot 700", "sent 0 1500", "ranout 1500", "end", "doubt wprot => yes",
                       "begin live1 read", "sent 1600 3100", "frame live1 1610 1620 => answer", "taken", "end",
                       "doubt wprot => no", "begin wprot 800", "sent 1700 3200", "frame wprot 1710 1720 => answer"};
    QTest::newRow("another unit's answer ends nothing")
        << QStringList{"begin wprot 700", "sent 0 1500", "ranout 1500", "end", "begin live2 read",
                       "sent 1600 3100", "frame live2 1610 1620 => answer", "taken", "end", "doubt wprot => yes"};
    QTest::newRow("writes answered in turn leave no doubt")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 20 30 => answer", "taken", "end",
                       "doubt wprot => no", "begin wprot 800", "sent 40 1540", "frame wprot 60 70 => answer"};
    // A copy may come until the unit answers a frame sent after it.
    QTest::newRow("a unit that answered twice: its key in doubt, a frame of it settles nothing, until a later answer")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 20 30 => answer", "taken", "end",
                       "frame wprot 40 50 => free", "doubt wprot => yes", "purge 100000000", "doubt wprot => yes",
                       "begin live1 read", "sent 60 1560", "frame live1 70 80 => answer", "taken", "end",
                       "doubt wprot => no"};
    QTest::newRow("a frame of a key in doubt for copies is passed over")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 20 30 => answer", "taken", "end",
                       "frame wprot 40 50 => free", "begin wprot 800", "sent 60 1560",
                       "frame wprot 70 80 => passed", "standing wprot => 1"};
    // A read's copy spoilt or cut short ends no frame: an answer after
    // other bytes does not show that the line does not echo.
    QTest::newRow("a read answered after other bytes leaves the echo unknown")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken after others",
                       "echo => unknown"};
    QTest::newRow("a read answered alone shows the line does not echo")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "echo => no"};
    QTest::newRow("another unit's frame is no answer")
        << QStringList{"begin prot read", "sent 0 1500", "frame live2 50 60 => free", "frame prot 60 70 => answer"};
    // What failed its check may have been the try's copy, read late, or
    // noise: the try's own answer may still come after the retry's.
    QTest::newRow("a frame spoilt in a try's time leaves the try possible")
        << QStringList{"begin wprot 700", "sent 0 1500", "spoilt wprot 20", "ranout 1500", "sent 1500 3000",
                       "frame wprot 1520 1530 => answer", "taken", "end", "doubt wprot => yes"};
    // A tool reading late sees the copy begin after the frame was out; a
    // read's answer carries data, so the request's own length and header
    // tell the copy, and it settles no stray.
    QTest::newRow("a read's copy spoilt, read late, is its copy: no stray settled")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "begin prot read", "sent 2000 3500",
                       "spoilt prot 2030 copy", "standing prot => 2", "maybe => no", "spoilt prot 2040",
                       "standing prot => 1"};
    // Its answer would be longer: the copy settles no stray and proves the
    // unit late for none (a try held for it would be owed till 4030).
    QTest::newRow("a read's copy spoilt in its header, read late, is its copy: no stray settled, no unit late")
        << QStringList{"begin clock1 read", "sent 0 1500", "ranout 1500", "end", "begin clock1 read",
                       "sent 2000 3500", "spoilt clock1 2030 badcopy", "standing clock1 => 2", "maybe => no",
                       "ranout 3500", "owed => 0"};
    QTest::newRow("a spoilt answer settles the oldest frame of its key")
        << lateTwice + QStringList{"begin wprot 800", "sent 4000 5500", "spoilt wprot 4100", "doubt wprot => no",
                                   "frame wprot 4200 4210 => answer"};

    // Requests given up for a take-over.
    QTest::newRow("given up: its try owns the line until its time, and its answer passes")
        << QStringList{"begin prot read", "sent 0 1500", "end", "owed => 1500", "begin live2 read",
                       "frame prot 400 410 => passed", "owed => 0", "doubt prot => no"};
    QTest::newRow("given up and unanswered in its time: it stays possible")
        << QStringList{"begin wprot 12", "sent 0 1500", "end", "purge 1600", "owed => 0", "doubt wprot => yes",
                       "begin wprot 13", "sent 1600 3100", "frame wprot 1700 1710 a => passed",
                       "frame wprot 1800 1810 b => answer"};
    // The unit is late, but a frame that may be the given-up try's answer
    // came in its time: nothing is owed past the hold after the unit's
    // answer at 2010 (a try held for a late unit would be owed till 4100).
    QTest::newRow("given up, its try met by a frame in doubt that may be its answer: it holds the line for nobody")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "frame prot 2000 2010 a => passed",
                       "begin prot read", "sent 2100 3600", "end", "frame prot 2200 2210 a => passed", "purge 3700",
                       "owed => 2110"};
    QTest::newRow("given up: an answer under way at its time's end is awaited")
        << QStringList{"begin prot read", "sent 0 1500", "end", "purge 1550 held 1490", "owed => 1500",
                       "begin live2 read", "frame prot 1490 1560 => passed"};

    // A request run while another waits (the question before an action's retry).
    QTest::newRow("the waiting request's try answered meanwhile")
        << QStringList{"begin wprot cmd", "sent 0 1500", "ranout 1500", "suspend", "begin clock1 read",
                       "sent 1600 3100", "frame wprot 1700 1710 => passed", "frame clock1 1720 1730 => answer",
                       "taken", "end", "resume => yes", "standing wprot => 0"};
    // Stale bytes read on a port just opened, then the action's answer
    // spoilt behind them: none made a frame until the question's answer
    // ended, and they came on after the action's frame was out.
    QTest::newRow("bytes that made no frame and came on after a try's frame was out may have answered it")
        << QStringList{"begin wprot cmd", "sent 100 1600", "ranout 1600", "suspend", "begin clock1 read",
                       "sent 1700 3200", "noise 1705", "frame clock1 1720 1730 => answer", "taken", "end",
                       "resume => doubt"};
    // Bytes read only once the write was out, too many to have begun after
    // it: a frame was on the line as it was written, maybe a copy of an
    // answer of its key, and the two spoilt each other.
    QTest::newRow("bytes that made no frame, read after a try's frame went out but begun before: its key in doubt")
        << QStringList{"begin wprot 700", "sent 1000 2500", "noise 1030 begun 990 read 1010",
                       "frame wprot 1040 1050 => passed"};
    // Stale bytes on a port just opened: read before the frame went out.
    QTest::newRow("bytes that made no frame, the first read before a try's frame went out: no doubt")
        << QStringList{"begin wprot 700", "sent 1000 2500", "noise 1030 begun 990 read 995",
                       "frame wprot 1040 1050 => answer"};
    QTest::newRow("bytes that made no frame and ended before a try's frame was out answered none of it")
        << QStringList{"begin wprot cmd", "sent 100 1600", "noise 90", "maybe => no"};
    QTest::newRow("the waiting request's try not answered: the unit's answer to the question settles it")
        << QStringList{"begin wprot cmd", "sent 0 1500", "ranout 1500", "suspend", "begin clock1 read",
                       "sent 1600 3100", "frame clock1 1620 1630 => answer", "taken", "end", "resume => no",
                       "standing wprot => 0"};
    // Tries of requests over that asked the same are one, counted: each
    // answer of the key settles one of them.
    QTest::newRow("strays of requests that asked the same stand one by one")
        << QStringList{"begin live1 read", "sent 0 1500", "ranout 1500", "sent 1500 3000", "ranout 3000", "end",
                       "begin live1 read", "sent 3000 4500", "ranout 4500", "end", "standing live1 => 3",
                       "begin live1 read", "sent 5000 6500", "frame live1 5010 5020 a => passed",
                       "frame live1 5030 5040 b => passed", "frame live1 5050 5060 c => passed",
                       "frame live1 5070 5080 d => answer"};
    QTest::newRow("the history's next record late: the first record of the next read passes it over")
        << QStringList{"begin history next", "sent 0 4500", "ranout 4500", "end", "begin history first",
                       "sent 4600 6100", "frame history 5000 5010 a => passed",
                       "frame history 5020 5030 b => answer"};

    // The line's copies.
    QTest::newRow("a read's copy is always the line's, and tells that the line echoes")
        << QStringList{"echo => unknown", "begin prot read", "sent 0 1500", "frame prot 50 60 copy => echo",
                       "echo => yes", "frame prot 70 80 => answer"};
    QTest::newRow("a write's copy begun before it was off the line is the line's")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 2 8 copy => echo", "echo => yes",
                       "frame wprot 20 30 copy => answer"};
    QTest::newRow("on a line that echoes, the first copy of a write after it went out is the line's")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 2 8 copy => echo", "frame prot 20 30 => answer",
                       "taken", "end", "begin wprot 700", "sent 100 1600", "frame wprot 130 140 copy => echo",
                       "frame wprot 150 160 copy => answer"};
    // Told by order alone, the copy may have been the answer: a command is
    // then not sent again.
    QTest::newRow("on a line that echoes, a write's copy told only by order may have been its answer")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 2 8 copy => echo", "frame prot 20 30 => answer",
                       "taken", "end", "begin wprot 700", "sent 100 1600", "maybe => no",
                       "frame wprot 130 140 copy => echo", "maybe => yes", "ranout 1600", "end",
                       "begin wprot 800", "sent 1700 3200", "maybe => no"};
    QTest::newRow("on a line that echoes, a spoilt copy begun before the write was off the line is its copy")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 2 8 copy => echo", "frame prot 20 30 => answer",
                       "taken", "end", "begin wprot 700", "sent 100 1600", "spoilt wprot 102",
                       "frame wprot 130 140 copy => answer", "maybe => no"};
    QTest::newRow("a frame that failed its check in a try's time may have been its answer")
        << QStringList{"begin wprot 700", "sent 0 1500", "maybe => no", "spoilt wprot 40", "maybe => yes",
                       "standing wprot => 1", "frame wprot 60 70 => answer"};
    QTest::newRow("on a line that does not echo, a write's copy is the unit's answer in its bytes")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end",
                       "echo => no", "begin wprot 700", "sent 100 1600", "frame wprot 130 140 copy => answer"};
    QTest::newRow("a copy of a try that ran out, come late, is the line's")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 2 8 copy => echo", "frame prot 20 30 => answer",
                       "taken", "end", "begin wprot 700", "sent 100 1600", "ranout 1600", "sent 1600 3100",
                       "frame wprot 1610 1620 copy => echo", "frame wprot 1630 1640 copy => echo",
                       "frame wprot 1650 1660 copy => answer"};

    // The forced upgrade's handshake goes out every 100 ms while the unit is
    // powered up: its boot loader answers the last one it heard.
    QTest::newRow("the boot loader's answer settles every handshake")
        << QStringList{"begin boot head handshake", "sent 0 100", "ranout 100", "sent 100 200", "ranout 200",
                       "sent 200 300", "taken", "end", "owed => 0", "begin boot block0", "sent 330 1330",
                       "taken", "end", "owed => 0"};
    QTest::newRow("another line owes nothing")
        << lateTwice + QStringList{"frame wprot 3500 3510 => passed", "forget", "begin prot read", "sent 4000 5500",
                                   "ranout 5500", "owed => 0", "end", "forget", "doubt prot => no",
                                   "begin wprot 800", "sent 6000 7500", "frame wprot 6010 6020 => answer"};
}

void TestOwedAnswers::script()
{
    QFETCH(QStringList, steps);
    OwedAnswers owed;
    OwedAnswers::Running waiting;
    QByteArray sending;
    for (const QString &step : steps) {
        const QStringList parts = step.split(" => ");
        const QStringList w = parts.first().split(' ');
        const QString expected = parts.value(1);
        QString got;
        if (w[0] == "begin") {
            sending = w[1] == "boot" ? w[2].toLatin1() : frameOf(w[1], w[2]);
            owed.begin(key(w[1]), sending,
                       w.value(3) == "handshake" ? OwedAnswers::Kind::Handshake : OwedAnswers::Kind::Ordinary);
        } else if (w[0] == "sent") {
            owed.sent(us(w[1]), kWireUs, us(w[2]));
        } else if (w[0] == "ranout") {
            owed.ranOut(us(w[1]));
        } else if (w[0] == "extend") {
            owed.extend(us(w[1]));
        } else if (w[0] == "frame") {
            const QByteArray frame = w.value(4) == "copy" ? sending : frameOf(w[1], "answer" + w.value(4));
            const qint64 late = w.value(5) == "late" ? us(w[6]) : 0;
            got = verdictName(
                owed.frame(key(w[1]), bytesOf(frame), frame.size(), false, us(w[2]), us(w[2]) - late, us(w[3])));
        } else if (w[0] == "noise") {
            const qint64 ended = us(w[1]);
            owed.noise(ended, w.value(2) == "begun" ? us(w[3]) : ended, w.value(4) == "read" ? us(w[5]) : ended);
        } else if (w[0] == "spoilt") {
            QByteArray frame = w.value(3).endsWith("copy") ? sending : frameOf(w[1], "answer");
            if (w.value(3) == "badcopy")
                frame[5] = char(frame.at(5) ^ 0x21);
            owed.spoilt(key(w[1]), bytesOf(frame), frame.size(), us(w[2]));
        } else if (w[0] == "taken") {
            owed.taken(w.size() == 1);
        } else if (w[0] == "purge") {
            owed.purge(us(w[1]), w.value(2) == "held" ? us(w[3]) : 0);
        } else if (w[0] == "end") {
            owed.end();
        } else if (w[0] == "forget") {
            owed.forget();
        } else if (w[0] == "suspend") {
            waiting = owed.suspend();
        } else if (w[0] == "resume") {
            const OwedAnswers::Meanwhile meanwhile = owed.resume(waiting);
            got = meanwhile == OwedAnswers::Meanwhile::InDoubt ? "doubt" : yes(meanwhile == OwedAnswers::Meanwhile::Answered);
        } else if (w[0] == "maybe") {
            got = yes(owed.maybeAnswered());
        } else if (w[0] == "doubt") {
            got = yes(owed.doubtFor(key(w[1])));
        } else if (w[0] == "standing") {
            got = QString::number(owed.standing(key(w[1])));
        } else if (w[0] == "echo") {
            got = owed.echoUnknown() ? "unknown" : yes(owed.lineEchoes());
        } else if (w[0] == "owed") {
            got = QString::number(owed.owedUntil() / 1000);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
        if (!expected.isEmpty())
            QVERIFY2(got == expected, qPrintable(QString("%1: got %2").arg(step, got)));
        else
            QVERIFY2(parts.size() == 1, qPrintable("nothing expected of " + step));
    }
}

QTEST_GUILESS_MAIN(TestOwedAnswers)
#include "tst_owedanswers.moc"
