// The line's account of the answers its frames may still bring: which frame
// may answer the running request, what a try that ran out leaves behind,
// when an answer is in doubt, and how long the line is held. Each row is a
// script of what went out and came in, with what must follow; times in
// milliseconds.
#include <QtTest>

#include "protocol/owedanswers.h"

namespace {

// The register frames of the scripts: unit 1's protection block, live block
// and history record, unit 2's live block.
OwedAnswers::Key keyNamed(const QString &name)
{
    static const QMap<QString, QPair<uint8_t, uint16_t>> frames = {
        {"prot", {0, 0x1800}}, {"live1", {0, 0x1000}}, {"history", {0, 0x4000}}, {"live2", {1, 0x1000}}};
    if (name == "boot")
        return OwedAnswers::kBoot;
    const auto f = frames.value(name);
    const uint8_t frame[4] = {f.first, 0x78, uint8_t(f.second >> 8), uint8_t(f.second)};
    return OwedAnswers::keyOf(frame);
}

OwedAnswers::Kind kindNamed(const QString &name)
{
    static const QMap<QString, OwedAnswers::Kind> kinds = {{"firstofmany", OwedAnswers::Kind::FirstOfMany},
                                                          {"readback", OwedAnswers::Kind::ReadBack},
                                                          {"handshake", OwedAnswers::Kind::Handshake}};
    return kinds.value(name, OwedAnswers::Kind::Ordinary);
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

// Every frame of the scripts takes 10 ms on the line; a try that ran out is
// remembered as long as the request's tries may take.
constexpr qint64 kWireUs = 10000;
constexpr qint64 kStrayUs = 4500000;

} // namespace

class TestOwedAnswers : public QObject
{
    Q_OBJECT
private slots:
    void script_data();
    void script();
};

// Steps, each "what => expected":
//   begin <key> <question> [firstofmany|readback|handshake]   a request begins
//   sent <at> <until>                   one of its tries went out (10 ms on the line)
//   ranout <at>                         its open try ran out with nothing taken
//   frame <key> <begun> <at> [copy] => answer|passed|echo|free
//                                       a frame of key (a copy of the frame sent) on the line
//   spoilt <key> <begun>                one that failed its check
//   taken / passedover <at>             the answer taken / not the request's by its content
//   purge <now> [held <since>]          requests given up whose time is over
//   end / forget
//   doubt => yes|no                     the last answer may be another request's
//   owed => <until>                     the latest an owed answer may begin, 0: none
void TestOwedAnswers::script_data()
{
    QTest::addColumn<QStringList>("steps");
    // A unit answers a write 2 s late on both tries (each 1.5 s): the first
    // try's answer comes in the retry's time.
    const QStringList lateTwice = {"begin prot write700", "sent 0 1500", "ranout 1500", "sent 1500 3000",
                                   "frame prot 2000 2010 => answer", "doubt => no", "taken", "end"};

    QTest::newRow("answered at once: nothing more owed")
        << QStringList{"begin prot read", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end",
                       "owed => 0"};
    QTest::newRow("a try that ran out is lost: the retry's answer settles the request, nothing owed")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "owed => 0", "sent 1500 3000",
                       "frame prot 1520 1530 => answer", "taken", "end", "owed => 0"};
    QTest::newRow("an answer that comes as the request waits to go out again is its own")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "frame prot 1550 1560 => answer"};
    // The line's copy of the frame begins before the frame is off the line.
    QTest::newRow("an echo is no answer, the unit's answer in the same bytes is")
        << QStringList{"begin prot write700", "sent 0 1500", "frame prot 2 8 copy => echo",
                       "frame prot 20 30 copy => answer"};
    QTest::newRow("a copy while no try is open is an echo")
        << QStringList{"begin prot write700", "sent 0 1500", "ranout 1500", "frame prot 1600 1610 copy => echo"};
    QTest::newRow("late on both tries: the unit never seen late holds nothing")
        << lateTwice + QStringList{"owed => 0"};
    QTest::newRow("late on both tries: the next write to the register is in doubt")
        << lateTwice + QStringList{"begin prot write800", "sent 2020 3520", "frame prot 3500 3510 => answer",
                                   "doubt => yes"};
    // The answer taken may have been the first try's: the retry's is
    // remembered in its stead, and comes 500 ms after its try.
    QTest::newRow("the retry's answer, come as a stray, marks the unit late: its lost tries hold the line")
        << lateTwice + QStringList{"frame prot 3500 3510 => passed", "begin prot read", "sent 4000 5500",
                                   "ranout 5500", "owed => 6000"};
    // Its stray is remembered from the end of the retry's time, not of the
    // first try's: a write after the request's own strays have gone still
    // passes the retry's late answer over.
    QTest::newRow("answered while an earlier try of the request strays: the try's own answer may still come")
        << lateTwice + QStringList{"begin prot write800", "sent 5600 7100", "ranout 7100", "purge 7150",
                                   "frame prot 7200 7210 => passed", "frame prot 7300 7310 => answer"};
    QTest::newRow("a stray seen after a failed request: the lateness seen, no longer than a try")
        << QStringList{"begin prot read", "sent 0 1500", "ranout 1500", "end", "frame prot 2000 2010 => passed",
                       "owed => 0", "begin prot read", "sent 3000 4500", "ranout 4500", "owed => 5000",
                       "forget", "begin prot read", "sent 0 1500", "ranout 1500", "end",
                       "frame prot 4500 4510 => passed", "begin live1 read", "sent 5000 6500", "ranout 6500",
                       "owed => 8000"};
    QTest::newRow("writes answered in turn are beyond doubt")
        << QStringList{"begin prot write700", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end",
                       "begin prot write800", "sent 40 1540", "frame prot 60 70 => answer", "doubt => no"};
    QTest::newRow("given up: its try owns the line until its time, and its answer passes")
        << QStringList{"begin prot read", "sent 0 1500", "end", "owed => 1500", "begin live2 read",
                       "frame prot 400 410 => passed", "owed => 0"};
    QTest::newRow("given up and unanswered in its time: the next write to the register is in doubt")
        << QStringList{"begin prot write12", "sent 0 1500", "end", "purge 1600", "owed => 0",
                       "begin prot write13", "sent 1600 3100", "frame prot 1700 1710 => answer", "doubt => yes"};
    QTest::newRow("given up: an answer under way at its time's end is awaited")
        << QStringList{"begin prot read", "sent 0 1500", "end", "purge 1550 held 1490", "owed => 1500",
                       "begin live2 read", "frame prot 1490 1560 => passed"};
    QTest::newRow("others' traffic delays the answer: the try's time runs on")
        << QStringList{"begin prot read", "sent 0 1500", "extend 2500", "end", "owed => 2500"};
    // A unit answers in the order it received.
    QTest::newRow("an answer to a later frame ends the unit's earlier strays")
        << QStringList{"begin prot write700", "sent 0 1500", "ranout 1500", "end", "begin live1 read",
                       "sent 1600 3100", "frame live1 1610 1620 => answer", "taken", "end",
                       "begin prot write800", "sent 1700 3200", "frame prot 1710 1720 => answer", "doubt => no"};
    QTest::newRow("another unit's answer ends nothing")
        << QStringList{"begin prot write700", "sent 0 1500", "ranout 1500", "end", "begin live2 read",
                       "sent 1600 3100", "frame live2 1610 1620 => answer", "taken", "end",
                       "begin prot write800", "sent 1700 3200", "frame prot 1710 1720 => answer", "doubt => yes"};
    QTest::newRow("a unit that answered twice puts its next answers in doubt")
        << QStringList{"begin prot write700", "sent 0 1500", "frame prot 20 30 => answer", "taken", "end",
                       "frame prot 40 50 => free", "begin prot write800", "sent 100 1600",
                       "frame prot 120 130 => answer", "doubt => yes"};
    QTest::newRow("another unit's frame is no answer")
        << QStringList{"begin prot read", "sent 0 1500", "frame live2 50 60 => free", "frame prot 60 70 => answer"};
    QTest::newRow("an answer spoilt is lost: nothing strays after it")
        << QStringList{"begin prot write700", "sent 0 1500", "spoilt prot 20", "ranout 1500", "sent 1500 3000",
                       "frame prot 1520 1530 => answer", "taken", "end", "begin prot write800",
                       "sent 1600 3100", "frame prot 1610 1620 => answer", "doubt => no"};
    // The history's next record is asked once, awaited as long as 3 tries.
    QTest::newRow("the first of many passes over what may answer another question")
        << QStringList{"begin history next", "sent 0 4500", "ranout 4500", "end", "begin history first firstofmany",
                       "sent 4600 6100", "frame history 5000 5010 => passed", "frame history 5020 5030 => answer"};
    QTest::newRow("the first of many takes what may answer the same question")
        << QStringList{"begin history first firstofmany", "sent 0 1500", "ranout 1500", "end",
                       "begin history first firstofmany", "sent 1600 3100", "frame history 1610 1620 => answer"};
    QTest::newRow("a stray passed over by its content: the request's answer is still to come")
        << QStringList{"begin history first", "sent 0 1500", "ranout 1500", "end", "begin history next",
                       "sent 1600 6100", "frame history 1610 1620 => answer", "doubt => yes", "passedover 1620",
                       "frame history 1700 1710 => answer", "doubt => no"};
    QTest::newRow("a read-back passes over what may answer any other request of its key")
        << QStringList{"begin prot readback readback", "sent 0 1500", "ranout 1500", "end",
                       "begin prot readback readback", "sent 1600 3100", "frame prot 1610 1620 => passed",
                       "frame prot 1630 1640 => answer"};
    QTest::newRow("strays are remembered for a few tries' time only")
        << QStringList{"begin prot write700", "sent 0 1500", "ranout 1500", "end", "purge 6100",
                       "begin prot write800", "sent 6200 7700", "frame prot 6210 6220 => answer", "doubt => no"};
    // The forced upgrade's handshake goes out every 100 ms while the unit is
    // powered up: its boot loader answers the last one it heard.
    QTest::newRow("the boot loader's answer settles every handshake")
        << QStringList{"begin boot head handshake", "sent 0 100", "ranout 100", "sent 100 200", "ranout 200",
                       "sent 200 300", "taken", "end", "owed => 0", "begin boot block0", "sent 330 1330",
                       "taken", "end", "owed => 0"};
    QTest::newRow("another line owes nothing")
        << lateTwice + QStringList{"frame prot 3500 3510 => passed", "forget", "begin prot read", "sent 4000 5500",
                                   "ranout 5500", "owed => 0", "end", "forget", "begin prot write800",
                                   "sent 6000 7500", "frame prot 6010 6020 => answer", "doubt => no"};
}

void TestOwedAnswers::script()
{
    QFETCH(QStringList, steps);
    OwedAnswers owed;
    for (const QString &step : steps) {
        const QStringList parts = step.split(" => ");
        const QStringList w = parts.first().split(' ');
        const QString expected = parts.value(1);
        QString got;
        if (w[0] == "begin") {
            owed.begin(keyNamed(w[1]), w[2].toLatin1(), kindNamed(w.value(3)), kStrayUs);
        } else if (w[0] == "sent") {
            owed.sent(us(w[1]), kWireUs, us(w[2]));
        } else if (w[0] == "ranout") {
            owed.ranOut(us(w[1]));
        } else if (w[0] == "extend") {
            owed.extend(us(w[1]));
        } else if (w[0] == "frame") {
            got = verdictName(owed.frame(keyNamed(w[1]), w.value(4) == "copy", us(w[2]), us(w[3])));
        } else if (w[0] == "spoilt") {
            owed.spoilt(keyNamed(w[1]), us(w[2]));
        } else if (w[0] == "taken") {
            owed.taken();
        } else if (w[0] == "passedover") {
            owed.passedOver(us(w[1]));
        } else if (w[0] == "purge") {
            owed.purge(us(w[1]), w.value(2) == "held" ? us(w[3]) : 0);
        } else if (w[0] == "end") {
            owed.end();
        } else if (w[0] == "forget") {
            owed.forget();
        } else if (w[0] == "doubt") {
            got = owed.answerInDoubt() ? "yes" : "no";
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
