// The line's account of the answers its frames may still bring: which frame
// answers the running request, what a try that ran out leaves behind, what
// ends a doubt (only the unit's answer to a later frame, or another line),
// what the line's copies are, what another master's frames leave, which
// blocks may be asked to settle a doubt, and how long the line is held. Each
// row is a script of what went out and came in, with what must follow;
// times in milliseconds.
#include <QtTest>

#include "core/bytes.h"
#include "protocol/owedanswers.h"
#include "protocol/receivemachine.h"

namespace {

// The register frames of the scripts: unit 1's protection block read and
// written, its live block, clock, version, capacity block and history
// record; unit 2's live block.
struct FrameKey {
    uint8_t unit;
    uint8_t order;
    uint16_t start;
};

FrameKey keyNamed(const QString &name)
{
    static const QMap<QString, FrameKey> keys = {
        {"prot", {0, ORDER_READ, 0x1800}},   {"wprot", {0, ORDER_WRITE, 0x1800}}, {"live1", {0, ORDER_READ, 0x1000}},
        {"clock1", {0, ORDER_READ, 0x2800}}, {"version1", {0, ORDER_READ, 0x2810}}, {"cap1", {0, ORDER_READ, 0x2000}},
        {"history", {0, ORDER_READ, 0x4000}}, {"live2", {1, ORDER_READ, 0x1000}}};
    return keys.value(name);
}

OwedAnswers::Key key(const QString &name)
{
    if (name == "boot")
        return OwedAnswers::kBoot;
    const FrameKey k = keyNamed(name);
    return OwedAnswers::keyOf(k.unit, k.order, k.start);
}

// What a request of the key is: a write's and a history record's answers
// are alike; a read asked to settle a doubt is a question.
OwedAnswers::Kind kindOf(const QString &name, const QString &text = QString())
{
    if (text == "question")
        return OwedAnswers::Kind::Question;
    return name == "wprot" || name == "history" ? OwedAnswers::Kind::Alike : OwedAnswers::Kind::Read;
}

// A frame of the key with its header and check: a request (a write carries its tag and
// `text`, a history read two bytes of it, any other read nothing) or an
// answer (a read's carries data, a write's `text` alone, mostly nothing).
QByteArray frameOf(const QString &name, const QString &text, bool request)
{
    const FrameKey k = keyNamed(name);
    QByteArray data = text.toLatin1();
    if (request)
        data = k.order == ORDER_WRITE ? "TAG" + data : name == "history" ? data.left(2) : QByteArray();
    else if (k.order != ORDER_WRITE)
        data = "answer" + data;
    QByteArray frame(8, 0);
    auto *bytes = reinterpret_cast<uint8_t *>(frame.data());
    bytes[0] = k.unit;
    bytes[1] = k.order;
    put16be(bytes + 2, k.start);
    put16be(bytes + 4, uint16_t(k.start + data.size()));
    put16be(bytes + 6, uint16_t(data.size()));
    // Two bytes stand for its check, which the account does not judge.
    return frame + data + "cc";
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

} // namespace

class TestOwedAnswers : public QObject
{
    Q_OBJECT
private slots:
    void script_data();
    void script();
};

// Steps, each "what => expected":
//   begin <key> <text> [handshake]       a request begins: it sends the key's frame carrying the text
//                                        (a read whose text is "question" is one)
//   sent <at> <until>                    one of its tries went out
//   ranout <at> / extend <until>         its open try ran out; others' traffic lets its answer come until then
//   frame <key> <begun> <at> [copy|<text>] => answer|passed|echo|free
//                                        a frame on the line: the copy of the running
//                                        request's frame, or an answer carrying text
//   request <key> <at> => free           another master's request of the key (not in the tool's bytes)
//   spoilt <key> <begun> [copy|badcopy|request]
//                                        one that failed its check: an answer's, or in the
//                                        length and header of the running request's frame
//                                        (badcopy: its sixth byte spoilt), or another master's request's
//   noise <ended> [bytes <n>]            bytes that made no frame (10 unless given), the last of them then
//   taken / end / forget                 the answer taken; the request over; another line
//   taken after others                   the answer taken, other bytes having come before it
//   purge <now> [held <since>]           given-up requests whose time is over
//   suspend / resume => yes|no|doubt     another request runs meanwhile; whether the waiting one was answered
//                                        (doubt: a frame came that may be its answer or another's)
//   doubt <key> => yes|no                an answer of the key to a request sent now may be no answer to it
//   question <key> => fit|unfit          a read of the key would prove what was sent before over
//   maybe => yes|no                      a frame came that may have been the running request's answer
//   indoubt => yes|no                    of them, a whole frame of its key that may be its answer or another's
//   other => yes|no                      another master was heard
//   noisy <unit> => yes|no               bytes that made no frame came since the unit last answered beyond doubt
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
    // A read answered, and the same block asked again.
    const QStringList askedAgain = {"begin clock1 read", "sent 0 1500", "frame clock1 20 30 x => answer", "taken",
                                    "end", "begin clock1 read", "sent 2000 3500"};

    QTest::newRow("answered at once: nothing more owed, no doubt after")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end", "owed => 0",
                       "doubt prot => no", "standing prot => 0"};
    QTest::newRow("a try that ran out is lost: the retry's answer settles the request, nothing owed")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "owed => 0", "sent 1500 3000",
                       "frame prot 1520 1530 => answer", "taken", "end", "owed => 0"};
    QTest::newRow("an answer that comes as the request waits to go out again is its own")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "frame prot 1550 1560 => answer"};
    // The port may hand bytes over faster than the set rate: when a frame
    // began says nothing of what it answers.
    QTest::newRow("an answer that came as soon as its frame went out is taken")
        << QStringList{"begin prot read", "sent 100 1600", "frame prot 100 100 => answer"};
    // The answer taken may have been the first try's: the retry's own may
    // still come, and no clock ends that.
    QTest::newRow("the retry's own answer may still come: its key is in doubt, whatever the time")
        << lateTwice + QStringList{"standing wprot => 1", "doubt wprot => yes", "purge 100000000",
                                   "doubt wprot => yes", "owed => 0"};
    QTest::newRow("a stray of another request is passed over, the request's own answer taken")
        << lateTwice + QStringList{"begin wprot 800", "sent 4000 5500", "frame wprot 4100 4110 b => passed",
                                   "standing wprot => 1", "frame wprot 4200 4210 c => answer"};
    // A write's answers are alike in every byte: the same bytes again may be
    // the stray's answer or a copy of the one taken, which the unit may
    // still send (its count would hide the lost first try).
    QTest::newRow("the same bytes again settle no stray: the key is in doubt until the unit answers past them")
        << lateTwice + QStringList{"frame wprot 2100 2110 => passed", "doubt wprot => yes", "standing wprot => 1",
                                   "begin clock1 read", "sent 2200 3700", "frame clock1 2300 2310 => answer",
                                   "taken", "end", "doubt wprot => no", "standing wprot => 0"};
    // A read's answer carries what it asked for: a copy of the one before
    // shows the same values. A pack at rest answers so every time.
    QTest::newRow("a read's answer in the bytes of the one before is taken")
        << askedAgain + QStringList{"frame clock1 2000 2010 x => answer", "taken", "end", "doubt clock1 => no"};
    QTest::newRow("a read's retries in the bytes of the answer before are taken")
        << askedAgain + QStringList{"ranout 3500", "sent 3500 5000", "frame clock1 3600 3610 x => answer"};
    QTest::newRow("a read's answer in other bytes than the one before is its answer")
        << askedAgain + QStringList{"frame clock1 2000 2010 y => answer"};
    // Two history records may be alike: a record in the bytes of the one
    // before may be its copy, so the next is asked only once the unit
    // answered a later frame.
    QTest::newRow("a history record answered: the next waits for an answer to a later frame")
        << QStringList{"begin history next", "sent 0 1500", "frame history 20 30 r3 => answer", "taken", "end",
                       "doubt history => yes", "begin clock1 read", "sent 40 1540", "frame clock1 50 60 => answer",
                       "taken", "end", "doubt history => no", "begin history next", "sent 70 1570",
                       "frame history 80 90 r3 => answer"};
    QTest::newRow("a history record in the bytes of the one before, asked at once, is in doubt")
        << QStringList{"begin history next", "sent 0 1500", "frame history 20 30 r3 => answer", "taken", "end",
                       "begin history next", "sent 40 1540", "frame history 45 60 r3 => passed", "maybe => yes",
                       "indoubt => yes", "doubt history => yes", "frame history 70 80 r4 => answer"};
    QTest::newRow("a history record in other bytes is the answer however soon it came")
        << QStringList{"begin history next", "sent 0 1500", "frame history 20 30 r3 => answer", "taken", "end",
                       "begin history next", "sent 40 1540", "frame history 40 41 r9 => answer"};
    // A write's answer carries no value: a copy of it cannot be told from the
    // answer of the next write of the register.
    QTest::newRow("a write answered: the register is written again only once the unit answered a later frame")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 20 30 => answer", "taken", "end",
                       "doubt wprot => yes", "begin live1 read", "sent 40 1540", "frame live1 50 60 => answer",
                       "taken", "end", "doubt wprot => no", "begin wprot 800", "sent 70 1570",
                       "frame wprot 80 90 => answer"};
    QTest::newRow("a write's answer in the bytes of the one before, asked at once, is in doubt")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 20 30 => answer", "taken", "end",
                       "begin wprot 800", "sent 40 1540", "frame wprot 50 60 => passed", "maybe => yes",
                       "indoubt => yes"};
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
    // What failed its check may have been the try's answer, or a copy: the
    // try's own answer may still come after the retry's.
    QTest::newRow("a frame spoilt in a try's time leaves the try possible")
        << QStringList{"begin wprot 700", "sent 0 1500", "spoilt wprot 20", "maybe => yes", "indoubt => no",
                       "ranout 1500", "sent 1500 3000", "frame wprot 1520 1530 => answer", "taken", "end",
                       "standing wprot => 1"};
    // Its header may be what was spoilt: it may have been any frame's answer.
    QTest::newRow("a spoilt frame of a key nothing owes may have answered the running try")
        << QStringList{"begin wprot cmd", "sent 0 1500", "spoilt live2 20", "maybe => yes", "noisy 1 => yes"};
    // A read's answer carries data, so the request's own length and header
    // tell its copy, and it settles no stray.
    QTest::newRow("a read's copy spoilt is its copy: no stray settled")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "begin prot read", "sent 2000 3500",
                       "spoilt prot 2030 copy", "standing prot => 2", "maybe => no", "spoilt prot 2040",
                       "standing prot => 1"};
    // Its answer would be longer: the copy settles no stray and proves the
    // unit late for none (a try held for it would be owed till 4030).
    QTest::newRow("a read's copy spoilt in its header is its copy: no stray settled, no unit late")
        << QStringList{"begin clock1 read", "sent 0 1500", "ranout 1500", "end", "begin clock1 read",
                       "sent 2000 3500", "spoilt clock1 2030 badcopy", "standing clock1 => 2", "maybe => no",
                       "ranout 3500", "owed => 0"};
    QTest::newRow("a spoilt answer settles the oldest frame of its key")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "begin prot read", "sent 2000 3500",
                       "spoilt prot 2100", "standing prot => 1", "doubt prot => no", "frame prot 2200 2210 => answer"};
    // Shaped as a request on a line that does not echo, it may have been
    // another master's, answered before anything the unit is asked after
    // it: the question's answer, to a frame sent before it, proves nothing
    // of it.
    QTest::newRow("a spoilt request of a key owed may have been another master's")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end",
                       "begin clock1 question", "sent 100 1600", "spoilt clock1 400 request", "maybe => yes",
                       "frame clock1 900 910 t => answer", "taken", "end", "noisy 1 => yes", "doubt clock1 => yes"};
    QTest::newRow("a spoilt frame that may be a copy of the key's last settles nothing")
        << lateTwice + QStringList{"spoilt wprot 3100", "standing wprot => 1"};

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
        << QStringList{"begin wprot cmd", "sent 100 1600", "ranout 1600", "suspend", "begin clock1 question",
                       "sent 1700 3200", "noise 1705", "frame clock1 1720 1730 => answer", "taken", "end",
                       "resume => doubt"};
    // They may as well have held another master's request, answered before
    // the write's own where the write's frame was lost.
    QTest::newRow("bytes that made no frame in a write's time may have answered it, and put its answer in doubt")
        << QStringList{"begin wprot 700", "sent 1000 2500", "noise 1030", "maybe => yes", "indoubt => no",
                       "frame wprot 1040 1050 => passed", "indoubt => yes"};
    QTest::newRow("a read too")
        << QStringList{"begin prot read", "sent 1000 2500", "noise 1030", "frame prot 1040 1050 => passed",
                       "indoubt => yes"};
    // Fewer than a frame's bytes hold no request.
    QTest::newRow("bytes too few for a frame put no answer in doubt")
        << QStringList{"noisy 1 => no", "begin prot read", "sent 1000 2500", "noise 1030 bytes 9", "noisy 1 => no",
                       "frame prot 1040 1050 => answer"};
    // An answer to a request its unit took after the question went out
    // proves what the question's own does.
    QTest::newRow("a question takes its answer after bytes that made no frame, or another master's request")
        << QStringList{"begin clock1 question", "sent 1000 2500", "noise 1030", "request clock1 1035 => free",
                       "frame clock1 1040 1050 => answer"};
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

    // What may settle a doubt: a read of a block nothing stands on.
    QTest::newRow("a block with a frame standing, or whose answer may be copied, settles nothing")
        << QStringList{"question clock1 => fit", "begin clock1 read", "sent 0 1500", "ranout 1500", "end",
                       "question clock1 => unfit", "question version1 => fit", "begin version1 read",
                       "sent 1600 3100", "frame version1 1610 1620 v => answer", "taken", "end",
                       "question clock1 => fit", "question version1 => unfit", "begin cap1 read", "sent 3200 4700",
                       "frame cap1 3210 3220 c => answer", "taken", "end", "question version1 => fit"};
    // A unit gone while asked its clock and version: both stand; a block it
    // was never asked settles them.
    QTest::newRow("a unit back after strays on the clock and version blocks: another block may be asked")
        << QStringList{"begin clock1 read", "sent 0 1500", "ranout 1500", "end", "begin version1 read",
                       "sent 1600 3100", "ranout 3100", "end", "question clock1 => unfit", "question version1 => unfit",
                       "question cap1 => fit", "begin cap1 read", "sent 3200 4700", "frame clock1 3210 3220 t => passed",
                       "frame version1 3230 3240 v => passed", "frame cap1 3250 3260 c => answer", "taken", "end",
                       "question clock1 => fit", "standing version1 => 0"};

    // Another master on the line.
    QTest::newRow("another master's request stands for its key until its answer")
        << QStringList{"other => no", "request clock1 100 => free", "other => yes", "doubt clock1 => yes",
                       "question clock1 => unfit", "frame clock1 200 210 t => passed", "doubt clock1 => no",
                       "standing clock1 => 0"};
    QTest::newRow("another master's request answered before the tool's, the tool's answer taken after it")
        << QStringList{"request clock1 100 => free", "begin clock1 read", "sent 150 1650",
                       "frame clock1 200 210 t => passed", "frame clock1 220 230 u => answer"};
    // Its own frame may have been lost, and the answer be the other's.
    QTest::newRow("a write met by another master's request of its register in its time is in doubt")
        << QStringList{"begin wprot 700", "sent 0 1500", "request wprot 100 => free",
                       "frame wprot 200 210 => passed", "maybe => yes", "indoubt => yes"};
    QTest::newRow("a read met by another master's request of its block in its time is in doubt too")
        << QStringList{"begin clock1 read", "sent 0 1500", "request clock1 100 => free",
                       "frame clock1 200 210 t => passed", "indoubt => yes"};
    QTest::newRow("a read met by another master's request of another block takes its answer")
        << QStringList{"begin clock1 read", "sent 0 1500", "request version1 100 => free",
                       "frame version1 150 160 v => passed", "frame clock1 200 210 t => answer"};
    QTest::newRow("an answer nothing owed, in other bytes, is another master's")
        << QStringList{"frame clock1 100 110 t => free", "other => yes", "doubt clock1 => yes"};
    QTest::newRow("bytes that made no frame may have held another master's request, until the unit answers")
        << QStringList{"noisy 1 => no", "noise 100", "noisy 1 => yes", "noisy 2 => yes", "begin clock1 read",
                       "sent 200 1700", "frame clock1 210 220 => answer", "taken", "end", "noisy 1 => no",
                       "noisy 2 => yes"};

    // The line's copies.
    QTest::newRow("a read's copy is always the line's, and tells that the line echoes")
        << QStringList{"echo => unknown", "begin prot read", "sent 0 1500", "frame prot 50 60 copy => echo",
                       "echo => yes", "frame prot 70 80 => answer"};
    QTest::newRow("on a line not known yet, a write's first copy is the line's, a second its answer in its bytes")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 2 8 copy => echo", "echo => unknown",
                       "frame wprot 20 30 copy => answer", "echo => unknown"};
    QTest::newRow("a write's copy followed by an answer in other bytes shows the line echoes")
        << QStringList{"begin wprot 700", "sent 0 1500", "frame wprot 2 8 copy => echo", "echo => unknown",
                       "frame wprot 20 30 => answer", "echo => yes"};
    QTest::newRow("on a line that echoes, the first copy of a write after it went out is the line's")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 2 8 copy => echo", "frame prot 20 30 => answer",
                       "taken", "end", "begin wprot 700", "sent 100 1600", "frame wprot 130 140 copy => echo",
                       "frame wprot 150 160 copy => answer"};
    // Told by order alone, the copy may have been the answer: a command is
    // then not sent again.
    QTest::newRow("on a line that echoes, a write's copy told only by order may have been its answer")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 2 8 copy => echo", "frame prot 20 30 => answer",
                       "taken", "end", "begin wprot 700", "sent 100 1600", "maybe => no",
                       "frame wprot 130 140 copy => echo", "maybe => yes", "indoubt => no", "ranout 1600", "end",
                       "begin wprot 800", "sent 1700 3200", "maybe => no"};
    QTest::newRow("on a line that echoes, a write's spoilt copy is its copy")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 2 8 copy => echo", "frame prot 20 30 => answer",
                       "taken", "end", "begin wprot 700", "sent 100 1600", "spoilt wprot 102 copy",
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
    // Its copy may be late, or lost and the frame another master's request
    // in its bytes: that request's answer would come first.
    QTest::newRow("a read's copy due of a frame before the last, in other bytes, may be another master's request")
        << QStringList{"begin clock1 read", "sent 0 1500", "frame clock1 20 30 => answer", "taken after others", "end",
                       "begin prot read", "sent 100 1600", "frame prot 120 130 => answer", "taken after others",
                       "end", "frame clock1 140 150 sent => free", "standing clock1 => 1", "doubt clock1 => yes",
                       "frame clock1 160 170 sent => free", "standing clock1 => 2"};
    // The adapter copies the write late, after the question's copy: it is
    // still the write's copy, no answer to it.
    QTest::newRow("a write's copy that comes after the next frame's copy is the line's")
        << QStringList{"begin wprot 700", "sent 0 1500", "ranout 1500", "end", "begin clock1 read", "sent 1500 3000",
                       "frame clock1 1510 1520 copy => echo", "frame wprot 1600 1610 sent 700 => echo",
                       "standing wprot => 1"};
    QTest::newRow("a read's copy that comes once nothing is owed for it is still the line's")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken after others", "end",
                       "frame prot 40 50 copy => echo", "other => no", "echo => yes"};
    // There it is another master's request in the very bytes of the tool's.
    QTest::newRow("on a line that does not echo, a read's exact copy is another master's request")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end",
                       "echo => no", "frame prot 40 50 copy => free", "other => yes", "standing prot => 1",
                       "doubt prot => yes"};
    QTest::newRow("on a line that does not echo, a read's copy spoilt may hide another master's request")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end",
                       "noisy 1 => no", "spoilt prot 40 copy", "noisy 1 => yes"};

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
    QString sendingKey;
    for (const QString &step : steps) {
        const QStringList parts = step.split(" => ");
        const QStringList w = parts.first().split(' ');
        const QString expected = parts.value(1);
        QString got;
        if (w[0] == "begin") {
            sendingKey = w[1];
            sending = w[1] == "boot" ? w[2].toLatin1() : frameOf(w[1], w[2], true);
            const OwedAnswers::Kind kind
                = w.value(3) == "handshake" ? OwedAnswers::Kind::Handshake : kindOf(w[1], w[2]);
            owed.begin(key(w[1]), sending, kind);
        } else if (w[0] == "sent") {
            owed.wrote(sending);
            owed.sent(us(w[1]), us(w[2]));
        } else if (w[0] == "ranout") {
            owed.ranOut(us(w[1]));
        } else if (w[0] == "extend") {
            owed.extend(us(w[1]));
        } else if (w[0] == "frame") {
            // "copy": of the frame being sent; "sent [value]": of the key's
            // request as the tool sends it (a read, or a write of the value).
            const QByteArray frame = w.value(4) == "copy"   ? sending
                                     : w.value(4) == "sent" ? frameOf(w[1], w.value(5, "read"), true)
                                                            : frameOf(w[1], w.value(4), false);
            got = verdictName(owed.frame(key(w[1]), bytesOf(frame), frame.size(), false, us(w[2]), us(w[3])));
        } else if (w[0] == "request") {
            // Asking for more than the tool does, it is no copy of the tool's.
            QByteArray frame = frameOf(w[1], "other", true);
            put16be(reinterpret_cast<uint8_t *>(frame.data()) + 4, uint16_t(keyNamed(w[1]).start + 100));
            got = verdictName(owed.frame(key(w[1]), bytesOf(frame), frame.size(), false, us(w[2]), us(w[2])));
        } else if (w[0] == "noise") {
            owed.noise(us(w[1]), w.value(2) == "bytes" ? w[3].toInt() : OwedAnswers::kShortestFrame);
        } else if (w[0] == "spoilt") {
            QByteArray frame = w.value(3).endsWith("copy") ? sending
                               : w.value(3) == "request" ? frameOf(w[1], "other", true)
                                                         : frameOf(w[1], QString(), false);
            if (w.value(3) == "badcopy")
                frame[5] = char(frame.at(5) ^ 0x21);
            owed.spoilt(key(w[1]), frame.size(), us(w[2]), us(w[2]) + 10000);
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
        } else if (w[0] == "indoubt") {
            got = yes(owed.answeredInDoubt());
        } else if (w[0] == "doubt") {
            got = yes(owed.doubtFor(key(w[1]), kindOf(w[1])));
        } else if (w[0] == "question") {
            got = owed.unfitQuestion(key(w[1])) ? "unfit" : "fit";
        } else if (w[0] == "other") {
            got = yes(owed.otherMasterSince(0));
        } else if (w[0] == "noisy") {
            got = yes(owed.noiseSince(uint8_t(w[1].toInt() - 1)));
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
