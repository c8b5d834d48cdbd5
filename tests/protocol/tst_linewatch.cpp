// The watch of the line: where register frames end in what the line brings,
// and when it is quiet enough for the next frame.
#include <QtTest>

#include "core/bytes.h"
#include "protocol/linewatch.h"
#include "tools/bmssim/bmssimulator.h"

namespace {

// The places (1-based byte counts) at which feed() said a frame ended.
QList<int> endsIn(LineWatch &line, const QByteArray &bytes, qint64 now = 0)
{
    QList<int> ends;
    for (int i = 0; i < bytes.size(); ++i) {
        if (line.feed(uint8_t(bytes[i]), now))
            ends << i + 1;
    }
    return ends;
}

// The link's request `frame` begins and goes out at `at`, its try until `until`.
void sendTry(LineWatch &line, const QByteArray &frame, OwedAnswers::Kind kind, qint64 at, qint64 until)
{
    line.owed().begin(OwedAnswers::keyOf(bytesOf(frame)), frame, kind);
    line.sent(bytesOf(frame), frame.size(), at);
    line.owed().sent(at, until);
}

// The question asked at `at`, its try 600 ms, while the request that ran
// waits: what that request waits with.
OwedAnswers::Running askWhileWaiting(LineWatch &line, const QByteArray &question, qint64 at)
{
    const OwedAnswers::Running waiting = line.owed().suspend();
    sendTry(line, question, OwedAnswers::Kind::Question, at, at + 600000);
    return waiting;
}

const QByteArray kReply = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray::fromHex("07ea000c000f"));
const QByteArray kOther = BmsSimulator::frame(4, 0x78, 0x1000, 0x10A0, QByteArray(160, 0));
// A whole frame with a valid check, and a reply whose data hold it (as a
// reading may happen to make one).
const QByteArray kInner = BmsSimulator::frame(5, 0x78, 0x2800, 0x2801, QByteArray(1, 0x33));
const QByteArray kHolding = BmsSimulator::frame(0, 0x78, 0x1000, 0x1010, QByteArray(5, 0x11) + kInner);

} // namespace

Q_DECLARE_METATYPE(OwedAnswers::Meanwhile)

class TestLineWatch : public QObject
{
    Q_OBJECT
private slots:
    void frameEnds_data();
    void frameEnds();
    void innerFrameOfBytesThatStopped();
    void bytesThatStoppedAreNoise();
    void replyHoldingAFrameAfterNoise();
    void outermostFrameJudgedFirst_data();
    void outermostFrameJudgedFirst();
    void noFrameSpansTheHold_data();
    void noFrameSpansTheHold();
    void cutCopyJudgedOnce();
    void gapAtTheRate_data();
    void gapAtTheRate();
    void ownCopyIsNoAnswer();
    void owedAnswer();
    void spoiltAnswer_data();
    void spoiltAnswer();
    void noiseWhileAQuestionSettles_data();
    void noiseWhileAQuestionSettles();
    void staleBytesBeforeASpoiltAnswer_data();
    void staleBytesBeforeASpoiltAnswer();
    void listenedToAfterOpening();
    void longestFrameAfterARateChange();
    void slowerRateWhileItsFramesAreOwed();
};

void TestLineWatch::frameEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("ends");
    const int r = kReply.size(), o = kOther.size();
    QTest::newRow("one reply") << kReply << QList<int>{r};
    QTest::newRow("two frames in one chunk") << kOther + kReply << QList<int>{o, o + r};
    QTest::newRow("noise, then a reply") << QByteArray::fromHex("00ff3a") + kReply << QList<int>{3 + r};
    QByteArray spoilt = kOther;
    spoilt[20] = char(spoilt[20] ^ 0x01);
    QTest::newRow("a frame with a bad CRC, then a reply") << spoilt + kReply << QList<int>{o + r};
    QTest::newRow("a reply cut short") << kReply.left(r - 1) << QList<int>{};
    QTest::newRow("a reply whose data hold a whole frame") << kHolding << QList<int>{kHolding.size()};
    QTest::newRow("noise whose bytes seem to open a long frame, then a reply")
        << QByteArray::fromHex("00ff3a") + kReply << QList<int>{3 + r};
    // The frame the line began with fails its check at its end: the frame
    // inside it is judged there.
    QByteArray spoiltHolding = kHolding;
    spoiltHolding[spoiltHolding.size() - 1] = char(spoiltHolding.back() ^ 0x01);
    QTest::newRow("a spoilt reply whose data hold a whole frame")
        << spoiltHolding + kReply << QList<int>{spoiltHolding.size(), spoiltHolding.size() + r};
}

void TestLineWatch::frameEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, ends);
    LineWatch line;
    QCOMPARE(endsIn(line, bytes), ends);
}

// Bytes that open a frame of the register protocol and stop short of it can
// no longer complete it once they stopped for the hold: the frame inside
// them is judged then, not before.
void TestLineWatch::innerFrameOfBytesThatStopped()
{
    LineWatch line;
    line.setRate(115200);
    const QByteArray cut = kHolding.left(kHolding.size() - 2);
    QCOMPARE(endsIn(line, cut, 1000000), QList<int>{});
    QVERIFY(!line.flush(1000000 + LineWatch::kHoldUs - 1));
    QVERIFY(line.flush(1000000 + LineWatch::kHoldUs));
    QCOMPARE(line.endedFrame(), kInner);
    QVERIFY(!line.flush(1000000 + 2 * LineWatch::kHoldUs));
    QCOMPARE(endsIn(line, kReply, 1200000), QList<int>{kReply.size()});
}

// A reply holding a whole frame, after a byte that stopped for the hold
// (the tail of a reply spoilt before): the reply is judged, not its inner
// frame.
void TestLineWatch::replyHoldingAFrameAfterNoise()
{
    LineWatch line;
    line.setRate(115200);
    QCOMPARE(endsIn(line, QByteArray(1, char(0x5a)), 1000000), QList<int>{});
    QVERIFY(!line.flush(1000000 + LineWatch::kHoldUs));
    QCOMPARE(endsIn(line, kHolding, 1500000), QList<int>{kHolding.size()});
    QCOMPARE(line.endedFrame(), kHolding);
}

// Whole frames held inside bytes that may still end a longer frame are
// judged outermost first once it cannot: a reply holding a frame is judged,
// and its inner frame passes as its data (the inner one, found first, used to
// be judged and the reply lost as noise).
void TestLineWatch::outermostFrameJudgedFirst_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("frames");
    // Unit 0 reads 256 bytes from 0x1000: a frame of 266 bytes would end far on.
    const QByteArray opening = QByteArray::fromHex("0078100010a00100");
    QTest::newRow("inside bytes that stopped short of a longer frame")
        << opening + kHolding << QList<QByteArray>{kHolding};
    QTest::newRow("inside bytes that stopped short of a longer frame, a reply after it")
        << opening + kHolding + kReply << QList<QByteArray>{kHolding, kReply};
    QByteArray spoilt = BmsSimulator::frame(0, 0x78, 0x1000, 0x1020, kHolding);
    spoilt[spoilt.size() - 1] = char(spoilt.back() ^ 0x01);
    QTest::newRow("inside a longer frame that failed its check")
        << spoilt + kReply << QList<QByteArray>{kHolding, kReply};
}

void TestLineWatch::outermostFrameJudgedFirst()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, frames);
    LineWatch line;
    line.setRate(115200);
    QList<QByteArray> judged;
    for (int i = 0; i < bytes.size(); ++i) {
        if (line.feed(uint8_t(bytes[i]), 1000000))
            judged << line.endedFrame();
    }
    for (qint64 at = 1000000 + LineWatch::kHoldUs; line.flush(at); at += 1000)
        judged << line.endedFrame();
    QCOMPARE(judged, frames);
}

// Bytes that seem to open a long frame (a unit, an order, a length), then
// stop for the hold: no frame spans that quiet, so a reply after it is
// judged at its end, not held for the frame they seemed to open (its data
// may still be coming). So with the opening's length in the reply's bytes.
void TestLineWatch::noFrameSpansTheHold_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("the opening whole before the quiet") << QByteArray::fromHex("0078100010a0010033") << kReply;
    QTest::newRow("the opening's length after the quiet") << QByteArray::fromHex("007810001000") << kReply;
    QTest::newRow("a reply whose data hold a frame") << QByteArray::fromHex("0078100010a0010033") << kHolding;
}

void TestLineWatch::noFrameSpansTheHold()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    LineWatch line;
    line.setRate(9600);
    QCOMPARE(endsIn(line, before, 1000000), QList<int>{});
    QVERIFY(!line.flush(1000000 + LineWatch::kHoldUs));
    QCOMPARE(endsIn(line, after, 1500000), QList<int>{after.size()});
    QCOMPARE(line.endedFrame(), after);
}

// The line's copy of the link's frame cut at its start, seen once its bytes
// stopped, is no noise when the next frame ends after it either.
void TestLineWatch::cutCopyJudgedOnce()
{
    const QByteArray command = BmsSimulator::frame(0, 0x79, 0x2910, 0x2912, QByteArray::fromHex("a55ac35a03"));
    const QByteArray question = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray());
    LineWatch line;
    line.setRate(9600);
    sendTry(line, command, OwedAnswers::Kind::Alike, 1000000, 1450000);
    endsIn(line, command.mid(1), 1020000);
    line.flush(1200000);
    line.owed().ranOut(1450000);
    const OwedAnswers::Running waiting = askWhileWaiting(line, question, 1500000);
    endsIn(line, kReply, 1600000);
    QCOMPARE(line.endedVerdict(), OwedAnswers::Verdict::Answer);
    line.answered();
    line.owed().end();
    QCOMPARE(line.owed().resume(waiting), OwedAnswers::Meanwhile::Nothing);
    QVERIFY(!line.owed().noiseSince(1));
}

// Bytes that make no frame are noise once they stopped for the hold, not
// only when a frame ends after them: another master's request heard spoilt
// may have been among them, whose answer comes before anything asked later.
void TestLineWatch::bytesThatStoppedAreNoise()
{
    LineWatch line;
    line.setRate(115200);
    QByteArray request = BmsSimulator::frame(1, 0x78, 0x2800, 0x280F, QByteArray());
    request[7] = char(request[7] ^ 0x21);
    endsIn(line, request, 1000000);
    QVERIFY(!line.owed().noiseSince(1));
    line.flush(1000000 + LineWatch::kHoldUs - 1);
    QVERIFY(!line.owed().noiseSince(1));
    line.flush(1000000 + LineWatch::kHoldUs);
    QVERIFY(line.owed().noiseSince(1));
}

void TestLineWatch::gapAtTheRate_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("gapUs");
    QTest::newRow("1200") << 1200 << 29167;
    QTest::newRow("2400") << 2400 << 14584;
    QTest::newRow("9600") << 9600 << 3646;
    QTest::newRow("19200: still 3.5 characters") << 19200 << 1823;
    QTest::newRow("38400: 1.75 ms") << 38400 << 1750;
    QTest::newRow("115200: 1.75 ms") << 115200 << 1750;
}

// After a reply the line is free once it has been quiet for 3.5 characters
// (1.75 ms above 19200 baud), to the microsecond; after bytes that end no
// frame, for the hold.
void TestLineWatch::gapAtTheRate()
{
    QFETCH(int, baud);
    QFETCH(int, gapUs);
    LineWatch line;
    line.setRate(baud);
    endsIn(line, kReply, 1000000);
    QCOMPARE(line.freeAt(), 1000000 + gapUs);
    endsIn(line, kReply.left(5), 2000000);
    QCOMPARE(line.freeAt(), 2000000 + LineWatch::kHoldUs);
}

// The line's copy of the frame just sent ends a frame, but the answer is
// still to come: the line stays held as after the frame itself.
void TestLineWatch::ownCopyIsNoAnswer()
{
    const QByteArray request = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray());
    LineWatch line;
    line.setRate(9600);
    line.sent(reinterpret_cast<const uint8_t *>(request.constData()), request.size(), 1000000);
    QCOMPARE(line.freeAt(), 1000000 + line.wireUs(request.size()) + LineWatch::kHoldUs);
    QCOMPARE(endsIn(line, request, 1020000), QList<int>{request.size()});
    QCOMPARE(line.freeAt(), 1020000 + LineWatch::kHoldUs);
    endsIn(line, kReply, 1100000);
    QCOMPARE(line.freeAt(), 1100000 + line.gapUs());
}

// The try holds the line until its answer has come or its time is up; the
// line's copy of the link's own frame is not its answer, nor is another
// unit's frame. Once it has come the line is free after the gap.
void TestLineWatch::owedAnswer()
{
    const QByteArray request = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray());
    LineWatch line;
    line.setRate(9600);
    sendTry(line, request, OwedAnswers::Kind::Read, 1000000, 3000000);
    QCOMPARE(line.freeAt(), 3000000);
    endsIn(line, request, 1010000);
    QCOMPARE(line.endedVerdict(), OwedAnswers::Verdict::Echo);
    QCOMPARE(line.freeAt(), 3000000);
    endsIn(line, kOther, 1200000);
    QCOMPARE(line.endedVerdict(), OwedAnswers::Verdict::Free);
    QCOMPARE(line.freeAt(), 3000000);
    endsIn(line, kReply, 1300000);
    QCOMPARE(line.endedVerdict(), OwedAnswers::Verdict::Answer);
    line.answered();
    line.owed().end();
    QCOMPARE(line.freeAt(), 1300000 + line.gapUs());
    QCOMPARE(line.owedUntil(), 0);
}

void TestLineWatch::spoiltAnswer_data()
{
    QTest::addColumn<QByteArray>("first");  // what the line brings in the first try
    QTest::addColumn<QString>("retry");     // what the retry makes of its answer
    QTest::addColumn<QString>("later");     // what a later request makes of an answer of the same key
    QByteArray spoilt = kReply;
    spoilt[spoilt.size() - 1] = char(spoilt[spoilt.size() - 1] ^ 0x5A);
    // The first try's answer came spoilt, or a copy: the try may still be
    // answered, and the next request passes over what may be that answer.
    QTest::newRow("answer with a bad CRC") << spoilt << "answer" << "passed";
    // Bytes before it make no frame: they may have held another master's
    // request, answered before the retry's: the retry's answer is in doubt.
    QTest::newRow("noise, then the answer with a bad CRC") << QByteArray(1, '\x33') + spoilt << "passed" << "";
}

// A frame that fails its check in a try's time may have been the try's
// answer, or not: the try runs out and is remembered.
void TestLineWatch::spoiltAnswer()
{
    QFETCH(QByteArray, first);
    QFETCH(QString, retry);
    QFETCH(QString, later);
    const QByteArray request = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray());
    const OwedAnswers::Key key = OwedAnswers::keyOf(bytesOf(request));
    LineWatch line;
    line.setRate(9600);
    const auto verdict = [&line] {
        return line.endedVerdict() == OwedAnswers::Verdict::Answer ? QString("answer") : QString("passed");
    };
    line.owed().begin(key, request, OwedAnswers::Kind::Read);
    line.owed().sent(1000000, 2500000);
    endsIn(line, first, 1100000);
    line.owed().ranOut(2500000);
    line.owed().sent(2500000, 4000000);
    endsIn(line, kReply, 2600000);
    QCOMPARE(verdict(), retry);
    if (later.isEmpty())
        return;
    line.answered();
    line.owed().end();
    QCOMPARE(line.owedUntil(), 0);
    line.owed().begin(key, request, OwedAnswers::Kind::Read);
    line.owed().sent(2700000, 4200000);
    endsIn(line, kReply, 2800000);
    QCOMPARE(verdict(), later);
}

void TestLineWatch::noiseWhileAQuestionSettles_data()
{
    const QByteArray write = BmsSimulator::frame(0, 0x79, 0x2100, 0x2100, QByteArray::fromHex("0d5a"));
    const QByteArray question = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray());
    const QByteArray answer = BmsSimulator::frame(0, 0x79, 0x2100, 0x2100, QByteArray());
    QByteArray met;  // the write's late answer and the question, on the line at once
    for (int i = 0; i < std::max(answer.size(), question.size()); ++i)
        met += answer.mid(i, 1) + question.mid(i, 1);
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("meanwhile");  // before the question's answer
    QTest::addColumn<OwedAnswers::Meanwhile>("got");
    QTest::newRow("nothing") << write << question << QByteArray() << OwedAnswers::Meanwhile::Nothing;
    QTest::newRow("the write's answer") << write << question << answer << OwedAnswers::Meanwhile::Answered;
    QTest::newRow("the write's answer met by the question on the line")
        << write << question << met << OwedAnswers::Meanwhile::InDoubt;
    QTest::newRow("the line's copy of the question, cut short")
        << write << question << question.left(5) << OwedAnswers::Meanwhile::Nothing;
    QTest::newRow("the line's copy of the question, cut at its start")
        << write << question << question.mid(4) << OwedAnswers::Meanwhile::Nothing;
}

// The unit is asked a question after a write's try ran out: the write's
// answer may still come before the question's. Bytes that make no frame may
// have been that answer: the write is in doubt, neither done nor sent again.
// The question's own answer is taken: nothing standing can be confused with it.
void TestLineWatch::noiseWhileAQuestionSettles()
{
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, meanwhile);
    QFETCH(OwedAnswers::Meanwhile, got);
    LineWatch line;
    line.setRate(115200);
    sendTry(line, write, OwedAnswers::Kind::Read, 1000000, 1600000);
    line.owed().ranOut(1600000);
    const OwedAnswers::Running waiting = askWhileWaiting(line, question, 1600000);
    endsIn(line, meanwhile, 1600500);
    endsIn(line, kReply, 1700000);
    // Bytes met on the line may seem to open a longer frame still under way:
    // the answer inside them is judged once they stopped for the hold.
    line.flush(1700000 + LineWatch::kHoldUs);
    QCOMPARE(line.endedVerdict(), OwedAnswers::Verdict::Answer);
    line.answered();
    line.owed().end();
    QCOMPARE(line.owed().resume(waiting), got);
}

void TestLineWatch::staleBytesBeforeASpoiltAnswer_data()
{
    const QByteArray command = BmsSimulator::frame(0, 0x79, 0x290E, 0x290E, QByteArray::fromHex("5a02"));
    QTest::addColumn<QByteArray>("stale");  // held as the command goes out
    QTest::addColumn<QByteArray>("copy");   // the line's copy of the command
    QTest::addColumn<bool>("echoes");       // the line hands the question back too
    // The tail of a frame cut at its start, left in a port just opened.
    QTest::newRow("the tail of a frame") << command.mid(3) << QByteArray() << false;
    // A frame cut at its end, whose count runs past the command's copy (cut
    // at its start) and its spoilt answer into the question's copy: checked
    // there, it fails, and takes what it spans for one frame spoilt on the
    // line; the question's copy ending inside it shows it was none.
    QByteArray cut = BmsSimulator::frame(0, 0x01, 0x000B, 0x000B, QByteArray(28, 0x55)).left(15);
    QTest::newRow("a frame cut at its end, counting into the question's copy")
        << cut << command.mid(4) << true;
    // The same of a clock answer cut at its end, of the question's own
    // block: failing its check where the question's copy runs on, it is
    // taken for the question's answer spoilt; the question's copy, begun
    // inside it and ending past it, shows it was none.
    QByteArray cutClock = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray(28, 0x55)).left(15);
    QTest::newRow("a clock answer cut at its end, counting into the question's copy")
        << cutClock << command.mid(4) << true;
}

// Stale bytes lie before a command's answer, which comes spoilt: nothing
// makes a frame until the question's, and bytes came on after the command
// was out, so its answer may have been among them: it is neither done nor
// sent again.
void TestLineWatch::staleBytesBeforeASpoiltAnswer()
{
    QFETCH(QByteArray, stale);
    QFETCH(QByteArray, copy);
    QFETCH(bool, echoes);
    const QByteArray command = BmsSimulator::frame(0, 0x79, 0x290E, 0x290E, QByteArray::fromHex("5a02"));
    const QByteArray question = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray());
    QByteArray spoilt = BmsSimulator::frame(0, 0x79, 0x290E, 0x290E, QByteArray());
    spoilt[spoilt.size() - 1] = char(spoilt[spoilt.size() - 1] ^ 0x5A);
    LineWatch line;
    line.setRate(115200);
    endsIn(line, stale, 900000);
    sendTry(line, command, OwedAnswers::Kind::Read, 1000000, 1600000);
    endsIn(line, copy, 1001500);
    endsIn(line, spoilt, 1100000);
    line.owed().ranOut(1600000);
    const OwedAnswers::Running waiting = askWhileWaiting(line, question, 1600000);
    if (echoes)
        endsIn(line, question, 1601500);
    endsIn(line, kReply, 1700000);
    QCOMPARE(line.endedVerdict(), OwedAnswers::Verdict::Answer);
    line.answered();
    line.owed().end();
    QCOMPARE(line.owed().resume(waiting), OwedAnswers::Meanwhile::InDoubt);
}

// Before the first frame on a port just opened, the line is listened to for
// the gap from the opening: another master's frame may be on it. A byte
// heard since is what counts then; a port opened without a word is listened
// to from the first look. One closed as a frame came is held after as any
// line whose last bytes ended no frame.
void TestLineWatch::listenedToAfterOpening()
{
    LineWatch line;
    line.setRate(9600);
    line.opened(1000000);
    line.listen(1002000);
    QCOMPARE(line.freeAt(), 1000000 + line.gapUs());
    line.restart();
    endsIn(line, kReply.left(3), 3000000);
    line.listen(3050000);
    QCOMPARE(line.freeAt(), 3000000 + LineWatch::kHoldUs);
    line.restart();
    line.listen(4000000);
    QCOMPARE(line.freeAt(), 4000000 + line.gapUs());
    line.listen(4500000);
    QCOMPARE(line.freeAt(), 4000000 + line.gapUs());
    // Closed on a frame under way and opened again at once: it goes on.
    endsIn(line, kReply.left(3), 5000000);
    line.restart();
    line.opened(5005000);
    QCOMPARE(line.freeAt(), 5005000 + LineWatch::kHoldUs);
    endsIn(line, kReply.mid(3), 5010000);
    QCOMPARE(line.freeAt(), 5010000 + LineWatch::kHoldUs);
}

// A frame sent at the slower rate before may still be under way after the
// rate went up, for as long as the longest frame takes at that rate.
void TestLineWatch::longestFrameAfterARateChange()
{
    LineWatch line;
    line.setRate(9600, 0);
    const qint64 slow = line.longestFrameUs(0);
    QCOMPARE(slow, qint64(1562500));  // 1500 bytes at 9600 baud
    line.setRate(115200, 1000000);
    QCOMPARE(line.longestFrameUs(1000000), slow);
    QCOMPARE(line.longestFrameUs(1000000 + slow - 1), slow);
    const qint64 fast = line.longestFrameUs(1000000 + slow);
    QCOMPARE(fast, line.wireUs(1500));
    // Meanwhile the line is quiet after the gap at the slower rate: its bytes
    // come further apart than the gap at the new one.
    line.opened(1000000);
    QCOMPARE(line.freeAt(), 1000000 + 3646);
    line.opened(1000000 + slow);
    QCOMPARE(line.freeAt(), 1000000 + slow + line.gapUs());
    // Going down, the slower rate is the rate.
    line.setRate(2400, 5000000);
    QCOMPARE(line.longestFrameUs(5000000), line.wireUs(1500));
}

// A unit answers a frame sent at the slower rate at that rate, however late:
// until it has, or answered a later frame, its frame may be under way.
void TestLineWatch::slowerRateWhileItsFramesAreOwed()
{
    const QByteArray request = BmsSimulator::frame(0, 0x78, 0x2800, 0x280F, QByteArray());
    LineWatch line;
    line.setRate(9600, 0);
    const qint64 slow = line.longestFrameUs(0);
    sendTry(line, request, OwedAnswers::Kind::Read, 0, 1500000);
    line.owed().ranOut(1500000);
    line.owed().end();
    line.setRate(115200, 2000000);
    const qint64 later = 2000000 + 10 * slow;
    QCOMPARE(line.longestFrameUs(later), slow);
    line.opened(later);
    QCOMPARE(line.freeAt(), later + 3646);
    // Its answer came: nothing sent at 9600 may come any more.
    endsIn(line, kReply, later + 100000);
    QCOMPARE(line.endedVerdict(), OwedAnswers::Verdict::Passed);
    QCOMPARE(line.longestFrameUs(later + 200000), line.wireUs(1500));
    QCOMPARE(line.freeAt(), later + 100000 + line.gapUs());
}

QTEST_GUILESS_MAIN(TestLineWatch)
#include "tst_linewatch.moc"
