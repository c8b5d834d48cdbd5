// What the units owe the link, try by try: which frame an answer settles,
// what stays owed and until when. Each row is a script of what went out and
// came in, with what must follow; times in milliseconds.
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
    return name == "once" ? OwedAnswers::Kind::Once
        : name == "handshake" ? OwedAnswers::Kind::Handshake
                              : OwedAnswers::Kind::Ordinary;
}

QString verdictName(OwedAnswers::Verdict v)
{
    switch (v) {
    case OwedAnswers::Verdict::Answer: return "answer";
    case OwedAnswers::Verdict::Passed: return "passed";
    case OwedAnswers::Verdict::Free: return "free";
    }
    return QString();
}

qint64 us(const QString &ms)
{
    return qint64(ms.toDouble() * 1000);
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
//   begin <key> <question> [once|handshake] <at>   a request begins
//   sent <at> <until>                              one of its tries went out
//   frame <key> <at> => answer|passed|free          a frame of key ended
//   spoilt <key> <at>                              one that failed its check
//   taken <at> [frame]                             its answer taken (brought by a frame that settled)
//   extend <until> / end <at> / forget
//   owed => <until>                                the latest an owed answer may come, 0: none
void TestOwedAnswers::script_data()
{
    QTest::addColumn<QStringList>("steps");
    const QStringList lateTwice = {"begin prot write700 0", "sent 0 1500", "sent 1500 3000",
                                   "frame prot 1600 => answer", "taken 1600 frame", "end 1600"};

    QTest::newRow("answered at once: nothing more owed")
        << QStringList{"begin prot read 0", "sent 0 1500", "frame prot 10 => answer", "taken 10 frame", "end 10",
                       "owed => 0"};
    // 1.6 s after the first try, while the retry waits: the retry's answer
    // may come as late, and a quarter more.
    QTest::newRow("late answer settles the first try, the retry's stays owed")
        << lateTwice + QStringList{"owed => 3500", "frame prot 3100 => passed", "owed => 0"};
    QTest::newRow("next write to the register is told done by its own answer only")
        << lateTwice + QStringList{"begin prot write800 3000", "sent 3000 4500", "frame prot 3100 => passed",
                                   "frame prot 3150 => answer"};
    QTest::newRow("retry's answer later than it was owed is taken by nobody earlier")
        << lateTwice + QStringList{"begin prot write800 3600", "sent 3600 5100", "frame prot 3700 => answer"};
    // Nothing tells a lost first answer from a late one: the retry's answer
    // settles the first try, and the retry's own may still follow.
    QTest::newRow("first try silent, retry answered")
        << QStringList{"begin prot read 0", "sent 0 1500", "sent 1500 3000", "frame prot 1510 => answer",
                       "taken 1510 frame", "end 1510", "owed => 3387"};
    QTest::newRow("first answer spoilt, retry answered: nothing owed")
        << QStringList{"begin prot read 0", "sent 0 1500", "spoilt prot 20", "sent 1500 3000",
                       "frame prot 1510 => answer", "taken 1510 frame", "end 1510", "owed => 0"};
    QTest::newRow("answer in the request's own bytes settles its try")
        << QStringList{"begin prot write700 0", "sent 0 1500", "taken 20", "end 20", "owed => 0"};
    QTest::newRow("a request that brought nothing leaves nothing owed")
        << QStringList{"begin prot read 0", "sent 0 1500", "sent 1500 3000", "sent 3000 4500", "end 4500",
                       "begin prot read 4600", "sent 4600 6100", "frame prot 4610 => answer"};
    QTest::newRow("given up: the try's answer owed until its time, others' traffic delaying it")
        << QStringList{"begin prot read 0", "sent 0 1500", "extend 2500", "end 100", "owed => 2500",
                       "begin live2 read 2300", "frame prot 2400 => passed"};
    QTest::newRow("another unit's frame is no answer")
        << QStringList{"begin prot read 0", "sent 0 1500", "frame live2 50 => free", "frame prot 60 => answer"};
    QTest::newRow("another line owes nothing")
        << lateTwice + QStringList{"forget", "owed => 0", "begin prot write800 1700", "sent 1700 3200",
                                   "frame prot 1800 => answer"};
    // The forced upgrade's handshake goes out every 100 ms while the unit is
    // powered up: its boot loader answers the last one it heard.
    QTest::newRow("boot loader's answer settles every handshake")
        << QStringList{"begin boot head handshake 0", "sent 0 100", "sent 100 200", "sent 200 300", "sent 300 400",
                       "frame boot 320 => answer", "taken 320 frame", "end 320", "owed => 0"};
    QTest::newRow("boot block acknowledged late: the retry's acknowledgement owed")
        << QStringList{"begin boot block0 0", "sent 0 1000", "sent 1000 2000", "frame boot 1100 => answer",
                       "taken 1100 frame", "end 1100", "owed => 2375", "begin boot block1 2200",
                       "frame boot 2300 => passed"};
    // The next record's request is sent once: its answer may come later.
    QTest::newRow("next record's answer later than its try, passed over by the first record's request")
        << QStringList{"begin history next once 0", "sent 0 4500", "end 4500", "begin history first 4600",
                       "sent 4600 6100", "frame history 5000 => passed", "frame history 5010 => answer"};
    QTest::newRow("passed over once: the next answer is the request's")
        << QStringList{"begin history next once 0", "sent 0 4500", "end 4500", "begin history first 4600",
                       "sent 4600 6100", "frame history 4700 => passed", "sent 6100 7600",
                       "frame history 6110 => answer"};
    QTest::newRow("next record's late answer to the same question is the answer")
        << QStringList{"begin history next once 0", "sent 0 4500", "end 4500", "begin history next once 4600",
                       "sent 4600 9100", "frame history 5000 => answer"};
    QTest::newRow("next record's answer awaited no longer than it waited again")
        << QStringList{"begin history next once 0", "sent 0 4500", "end 4500", "begin history first 9100",
                       "sent 9100 10600", "frame history 9110 => answer"};
    QTest::newRow("the unit answered past the silent request")
        << QStringList{"begin history next once 0", "sent 0 4500", "end 4500", "begin live1 read 4600",
                       "sent 4600 6100", "frame live1 4610 => answer", "taken 4610 frame", "end 4610",
                       "begin history first 4700", "sent 4700 6200", "frame history 4710 => answer"};
    QTest::newRow("next record's answer spoilt: not late, nothing passed over")
        << QStringList{"begin history next once 0", "sent 0 4500", "spoilt history 30", "end 4500",
                       "begin history first 4600", "sent 4600 6100", "frame history 4610 => answer"};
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
            const QString kind = w.size() > 4 ? w[3] : QString();
            owed.begin(keyNamed(w[1]), w[2].toLatin1(), kindNamed(kind), us(w.last()));
        } else if (w[0] == "sent") {
            owed.sent(us(w[1]), us(w[2]));
        } else if (w[0] == "extend") {
            owed.extend(us(w[1]));
        } else if (w[0] == "frame") {
            got = verdictName(owed.frame(keyNamed(w[1]), us(w[2])));
        } else if (w[0] == "spoilt") {
            owed.spoilt(keyNamed(w[1]), us(w[2]));
        } else if (w[0] == "taken") {
            owed.taken(us(w[1]), w.size() > 2);
        } else if (w[0] == "end") {
            owed.end(us(w[1]));
        } else if (w[0] == "forget") {
            owed.forget();
        } else if (w[0] == "owed") {
            got = QString::number(owed.owedUntil() / 1000);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
        if (!expected.isEmpty())
            QVERIFY2(got == expected, qPrintable(QString("%1: got %2").arg(step, got)));
    }
}

QTEST_GUILESS_MAIN(TestOwedAnswers)
#include "tst_owedanswers.moc"
