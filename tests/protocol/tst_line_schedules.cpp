// The neighbours of the line's timing cases, looked for rather than listed:
// each seed draws a schedule (the line, healthy or faulty, the units'
// behaviour reply by reply, 3-10 requests back to back, some of them a
// page's taking the bus, a change of the line clicked while a request runs),
// runs it against the request engine over the simulated bus, and judges what
// came of it by invariants that hold whatever the timing (LineInvariants,
// LineAnswers), what is false never told and what is true never lost:
//   a  told done ⇒ held: a write (a Set, a write-all item) told done is held
//      by the unit when it is told; a command or calibration told done was
//      acted on by the unit for that click;
//   b  a value shown is what the unit held when it formed the reply the
//      tool took: that reply (found where the tool read it in what its
//      terminal was handed; a reply knows the frame it answers) answers a
//      frame of the request, or of an earlier request of the same unit and
//      key where no request of that unit in between took a reply to its own
//      frame (a read may be one answer behind after a copy); the clock shown
//      is the one in it;
//   c  each history record shows once (two records of the same bytes both),
//      in order, and a read cut short says so and is owed to a fault on the line;
//   d  no frame starts over a frame under way on the line that the tool could have heard;
//   e  no idle line after a settled or lost request: after an answer, or a
//      try that ran out, the next frame follows;
//   f  every Set, command and calibration clicked is told: done, failed or
//      not confirmed, never silence;
//   g  a command or calibration acts once a click: it acts again only where
//      its answer was lost on the line, which nothing tells from a frame
//      lost on the way there (a spoilt one tells the unit may have acted);
//   h  on a step whose unit answered a try within its time (the reply
//      intact, once, handed to the tool within the try), with nothing of its
//      key standing (every earlier frame of that unit and key, the tool's or
//      another master's, was answered before the try's frame went out or the
//      unit answered a later frame before then; no copy of that unit's last
//      answer could still come where the request is a write, a command, a
//      calibration or a history record) and no other master on the line
//      during the step, the request is taken on that try (and a Set, command
//      or calibration told done); a unit that answered is never shown silent
//      nor told "它没有应答"/"没有应答"; a request is refused as unanswered
//      only after a question went out and went unanswered; after a unit
//      comes back from a silence, its first request is answered within one
//      question and the request (at most 2 frames). (The request's own
//      earlier tries do not stand: an answer to any of them is its own.
//      Bytes that made no frame, which may be another master's request,
//      leave every key in doubt until the unit answered a frame sent after
//      them. A unit answered when the tool had read its whole reply, to the
//      last frame sent to it or to one of the request's own, before it was
//      shown or told silent.)
// Seeds: LINE_SEED=<n> replays one with its schedule and the line's traffic
// printed; LINE_SEEDS=<count> and LINE_FIRST_SEED=<n> run a range; else
// the short run below. scripts/line_schedules.sh runs a long one.
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSerialPort>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <sys/ioctl.h>

#include "core/bytes.h"
#include "core/globalconfig.h"
#include "monitor/historyrow.h"
#include "monitor/window_history.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/record_decoder.h"
#include "protocol/register_map.h"
#include "protocol/serial_bms.h"
#include "protocol/task_bms.h"
#include "protocol/writeallplan.h"
#include "tests/support/enginefixture.h"
#include "tests/support/framename.h"
#include "tests/support/lineanswers.h"
#include "tests/support/lineinvariants.h"
#include "tests/support/lineschedule.h"
#include "tests/support/messageboxanswerer.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/bustakeover.h"

namespace {

namespace Map = RegisterMap;
using Clock = BmsSimulator::Clock;
using Kind = LineSchedule::Kind;

// The short run, a few minutes on a loaded machine; the long runs and
// scripts/line_mutants.sh run many more.
constexpr quint32 kCiSeeds = 24;
// What a step may take to settle, a history read of eight records at 2400
// baud with every fault of its schedule included.
constexpr int kQuietMs = 120000;

const QString kDone = "设置成功";
const QString kCommandDone = "操作成功";
const QString kCalibrated = "校准成功";
const QString kCut = "历史记录读取中断，表中的记录不完整，请重新读取";
// What the user is told of a unit that did not answer ("它没有应答" included).
const QString kNoAnswer = "没有应答";
// The write-all summary's line of what was written, and the item of the protection block.
const QString kWrittenLine = "已写入：";
const QString kProtectionItem = "性能参数";

// Whether a write-all summary lists the protection block as written (in
// part: the plan knows one word of it).
bool listsWritten(const QString &text)
{
    const QString line = text.section('\n', 1, 1);
    if (!line.startsWith(kWrittenLine))
        return false;
    const QStringList items = line.mid(kWrittenLine.size()).split("、");
    return std::any_of(items.begin(), items.end(), [](const QString &item) { return item.startsWith(kProtectionItem); });
}

QByteArray word(int value)
{
    uint8_t bytes[2];
    put16be(bytes, uint16_t(value));
    return QByteArray(reinterpret_cast<const char *>(bytes), 2);
}

QString wordText(const QByteArray &bytes)
{
    return bytes.size() == 2 ? QString::number(get16be(reinterpret_cast<const uint8_t *>(bytes.constData()))) : "?";
}

bool readsClock(const LineSchedule::Step &step)
{
    return step.kind == Kind::ReadClock || (step.kind == Kind::TakeOver && step.read == Kind::ReadClock);
}

// Write-all of the protection block with only `reg`'s word known: one write of it.
WriteAllPlan writeAllOf(int reg, int value)
{
    WriteAllPlan plan;
    QByteArray image(Map::protection.length(), 0);
    const int at = reg - Map::protection.start;
    image.replace(at, 2, word(value));
    QBitArray known(Map::protection.length() / 2);
    known.setBit(at / 2);
    plan.select(kLoadedProtection, 1, known);
    plan.setImage(kLoadedProtection, image);
    plan.setMadeAt(ParameterModel::changes());
    return plan;
}

QList<quint32> seeds()
{
    if (qEnvironmentVariableIsSet("LINE_SEED"))
        return {qgetenv("LINE_SEED").toUInt()};
    const quint32 first = qEnvironmentVariableIsSet("LINE_FIRST_SEED") ? qgetenv("LINE_FIRST_SEED").toUInt() : 1;
    const int count = qEnvironmentVariableIsSet("LINE_SEEDS") ? qEnvironmentVariableIntValue("LINE_SEEDS") : kCiSeeds;
    QList<quint32> list;
    for (int i = 0; i < count; ++i)
        list << first + quint32(i);
    return list;
}

bool replaying()
{
    return qEnvironmentVariableIsSet("LINE_SEED");
}

Clock::time_point atMs(double ms)
{
    return Clock::time_point() + std::chrono::microseconds(qint64(ms * 1000));
}

void sortReads(LineInvariants::Run *run)
{
    std::sort(run->reads.begin(), run->reads.end(),
              [](const LineInvariants::Read &a, const LineInvariants::Read &b) { return a.at < b.at; });
}

// The tool reading `frame`'s bytes as they come, a millisecond apart.
void readAlong(LineInvariants::Run *run, const BmsSimulator::LineFrame &frame)
{
    for (Clock::time_point t = frame.firstWritten; t <= frame.end; t += std::chrono::milliseconds(1))
        run->reads << LineInvariants::Read{t, {}};
    sortReads(run);
}

// Two clock reads of unit 1 at 9600 baud, the second asked for with the
// first: the first's frame at 1 ms, its reply on the line from `replyAt`
// for 80 ms and read as it comes, taken 1 ms after; the second's frame at
// `nextAt`.
LineInvariants::Run twoReads(double replyAt, double nextAt)
{
    LineInvariants::Run run;
    run.tryMs = 600;
    const double answerAt = replyAt + 81;
    run.requests = {{0, 1, 9600, false, false, 0, atMs(0), atMs(0), atMs(answerAt), {}},
                    {1, 1, 9600, false, false, 0, atMs(0), atMs(answerAt), atMs(nextAt + 100), {}}};
    run.sends = {{atMs(1), 0}, {atMs(nextAt), 1}};
    run.answers = {{atMs(answerAt), 0}};
    const QByteArray read = BmsSimulator::frame(0, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    run.frames = {read, read};
    run.arrivals = {atMs(1), atMs(nextAt)};
    run.line = {{atMs(replyAt), atMs(replyAt + 80), atMs(replyAt + 0.5), 0}};
    readAlong(&run, run.line.first());
    return run;
}

// Unit 1's clock read at 9600 baud, its first try from 1 ms (600 ms), its
// retry at `retryAt`.
LineInvariants::Run clockReadRetried(double retryAt)
{
    LineInvariants::Run run;
    run.tryMs = 600;
    run.requests = {{0, 1, 9600, false, false, 0, atMs(0), atMs(0), atMs(retryAt + 100), {}}};
    run.sends = {{atMs(1), 0}, {atMs(retryAt), 0}};
    const QByteArray read = BmsSimulator::frame(0, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    run.frames = {read, read};
    run.arrivals = {atMs(1), atMs(retryAt)};
    return run;
}

// The clock read's first try run out; another master's frame of 25 bytes
// handed over at once 1 ms after that try ended (a port faster than the
// rate), then the retry at `retryAt`.
LineInvariants::Run retryAfterFastTraffic(double retryAt)
{
    LineInvariants::Run run = clockReadRetried(retryAt);
    BmsSimulator::LineFrame other{atMs(602), atMs(602), atMs(602), -1};
    other.firstByte = 0;
    other.lastByte = 24;
    run.line = {other};
    readAlong(&run, run.line.first());
    return run;
}

// The clock read's first try met by another master's frame of 25 bytes on
// the line from 100 ms, which the tool read at `readAt` (its thread woken
// late), and by another from 730 ms, read as it came; then the retry at
// `retryAt`.
LineInvariants::Run retryAfterTrafficReadLate(double readAt, double retryAt)
{
    LineInvariants::Run run = clockReadRetried(retryAt);
    run.written = {QByteArray(50, 0x55)};
    for (const double at : {100, 730}) {
        BmsSimulator::LineFrame other{atMs(at), atMs(at + 26), atMs(at + 0.5), -1};
        other.firstByte = run.line.size() * 25;
        other.lastByte = other.firstByte + 24;
        run.line << other;
    }
    for (const double at : {readAt, 757.0}) {
        LineInvariants::Read other{atMs(at), run.written[0].mid(run.reads.size() * 25, 25)};
        other.terminal = 0;
        other.from = run.reads.size() * 25;
        other.to = other.from + 25;
        run.reads << other;
    }
    return run;
}

// Unit 1's clock read sent at 1 ms (tries of 600) and given up at 1650,
// while another master's frames, 80 ms each and 20 ms apart, fill the line
// from 100 ms on; its own reply at `replyAt` in their place (to 1300 ms, or
// after them); unit 1's next read at 2000 ms.
LineInvariants::Run answeredAmidTraffic(double replyAt)
{
    LineInvariants::Run run;
    run.tryMs = 600;
    run.requests = {{0, 1, 9600, false, false, 0, atMs(0), atMs(0), atMs(1650), {}},
                    {1, 1, 9600, false, false, 0, atMs(1650), atMs(1650), atMs(2100), {}}};
    run.sends = {{atMs(1), 0}, {atMs(2000), 1}};
    const QByteArray read = BmsSimulator::frame(0, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    run.frames = {read, read};
    run.arrivals = {atMs(1), atMs(2000)};
    for (double at = 100; at < 1300; at += 100) {
        if (at != replyAt)
            run.line << BmsSimulator::LineFrame{atMs(at), atMs(at + 80), atMs(at + 0.5), -1};
    }
    run.line << BmsSimulator::LineFrame{atMs(replyAt), atMs(replyAt + 80), atMs(replyAt + 0.5), 0};
    return run;
}

// twoReads(10, 95), its reply (80 bytes) followed back to back by another
// master's frame (100 bytes, 90-190 ms) as the tool's next frame goes out;
// the reply read whole at 91 ms, with `more` bytes after it.
LineInvariants::Run readIntoTheNext(int more)
{
    LineInvariants::Run run = twoReads(10, 95);
    QByteArray reply, other;
    for (int i = 0; i < 80; ++i)
        reply += char(i);
    for (int i = 0; i < 100; ++i)
        other += char(100 + i);
    run.written = {reply + other};
    run.line[0].firstByte = 0;
    run.line[0].lastByte = 79;
    BmsSimulator::LineFrame next{atMs(90), atMs(190), atMs(90.5), -1};
    next.firstByte = 80;
    next.lastByte = 179;
    run.line << next;
    run.reads = {{atMs(91), run.written[0].left(80 + more), 0, 180}};
    LineInvariants::placeReads(&run);
    return run;
}

// Unit 1's clock read answered from `replyAt` (`copies` times over, 80 ms
// each), its next read asked for at 795 ms, sent at 800 and unanswered; then unit 2's read at 1500 ms,
// answered at once, and its next frame at `nextAt`.
// Unit 1's read tried twice (at 1 and 601 ms), the reply at 700 ms to the
// retry, then unit 1's next read lost (at 800 ms); or, `third`, the read
// tried three times, the reply at 1300 ms to the last try. Then unit 2's read
// answered (at 1591 ms), and its next at 1900 ms.
LineInvariants::Run retriedThenAnother(bool third)
{
    LineInvariants::Run run;
    run.tryMs = 600;
    const double replyAt = third ? 1300 : 700;
    const QByteArray one = BmsSimulator::frame(0, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    const QByteArray two = BmsSimulator::frame(1, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    run.requests = {{0, 1, 9600, false, false, 0, atMs(0), atMs(0), atMs(replyAt + 81), {}}};
    run.sends = {{atMs(1), 0}, {atMs(601), 0}};
    if (third)
        run.sends << LineInvariants::Event{atMs(1201), 0};
    const int answered = run.sends.size() - 1;
    if (!third) {
        run.requests << LineInvariants::Request{1, 1, 9600, false, false, 0, atMs(795), atMs(795), atMs(1400), {}};
        run.sends << LineInvariants::Event{atMs(800), 1};
    }
    const int other = run.requests.size();
    run.requests << LineInvariants::Request{other, 2, 9600, false, false, 0, atMs(1400), atMs(1400), atMs(1591), {}}
                 << LineInvariants::Request{other + 1, 2, 9600, false, false, 0, atMs(1400), atMs(1591), atMs(2000),
                                            {}};
    run.sends << LineInvariants::Event{atMs(1500), other} << LineInvariants::Event{atMs(1900), other + 1};
    for (const LineInvariants::Event &send : run.sends) {
        run.frames << (run.requests.at(send.request).unit == 1 ? one : two);
        run.arrivals << send.at;
    }
    run.answers = {{atMs(replyAt + 81), 0}, {atMs(1591), other}};
    run.line = {{atMs(replyAt), atMs(replyAt + 80), atMs(replyAt + 0.5), answered},
                {atMs(1510), atMs(1590), atMs(1510.5), int(run.sends.size()) - 2}};
    return run;
}

LineInvariants::Run lostTryThenAnother(double replyAt, int copies, double nextAt)
{
    LineInvariants::Run run;
    run.tryMs = 600;
    const double answerAt = replyAt + 80 * copies + 1;
    run.requests = {{0, 1, 9600, false, false, 0, atMs(0), atMs(0), atMs(answerAt), {}},
                    {1, 1, 9600, false, false, 0, atMs(795), atMs(answerAt), atMs(1400), {}},
                    {2, 2, 9600, false, false, 0, atMs(1400), atMs(1400), atMs(1591), {}},
                    {3, 2, 9600, false, false, 0, atMs(1400), atMs(1591), atMs(nextAt + 100), {}}};
    run.sends = {{atMs(1), 0}, {atMs(800), 1}, {atMs(1500), 2}, {atMs(nextAt), 3}};
    run.answers = {{atMs(answerAt), 0}, {atMs(1591), 2}};
    const QByteArray one = BmsSimulator::frame(0, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    const QByteArray two = BmsSimulator::frame(1, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    run.frames = {one, one, two, two};
    run.arrivals = {atMs(1), atMs(800), atMs(1500), atMs(nextAt)};
    run.line = {{atMs(replyAt), atMs(replyAt + 80 * copies), atMs(replyAt + 0.5), 0, copies},
                {atMs(1510), atMs(1590), atMs(1510.5), 2}};
    return run;
}

// Unit 1's clock read at 1 ms (tries of 600) unanswered; unit 2's clock read
// at 610 ms answered at 700 ms, its reply spoilt on the line: in its unit's
// byte, so that the tool reads unit 1's answer to the read that ran out
// (`intoUnit1`), or in its check; unit 1's next read at 1400 ms unanswered,
// and unit 2's next at 2400 ms.
LineInvariants::Run spoiltIntoAnotherUnit(bool intoUnit1)
{
    LineInvariants::Run run;
    run.tryMs = 600;
    run.requests = {{0, 1, 9600, false, false, 0, atMs(0), atMs(0), atMs(605), {}},
                    {1, 2, 9600, false, false, 0, atMs(605), atMs(605), atMs(1390), {}},
                    {2, 1, 9600, false, false, 0, atMs(1390), atMs(1390), atMs(2390), {}},
                    {3, 2, 9600, false, false, 0, atMs(1390), atMs(2390), atMs(2500), {}}};
    run.sends = {{atMs(1), 0}, {atMs(610), 1}, {atMs(1400), 2}, {atMs(2400), 3}};
    const QByteArray one = BmsSimulator::frame(0, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    const QByteArray two = BmsSimulator::frame(1, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    run.frames = {one, two, one, two};
    run.arrivals = {atMs(1), atMs(610), atMs(1400), atMs(2400)};
    QByteArray reply = BmsSimulator::frame(1, ORDER_READ, Map::clock.start, Map::clock.end,
                                           QByteArray(Map::clock.end - Map::clock.start, '\x07'));
    if (intoUnit1)
        reply[0] = 0;
    else
        reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x10);
    run.written = {reply};
    BmsSimulator::LineFrame f{atMs(700), atMs(780), atMs(700.5), 1};
    f.firstByte = 0;
    f.lastByte = reply.size() - 1;
    run.line = {f};
    run.spoilt = {1};
    return run;
}

// Unit 1's clock read tried twice (at 1 and 601 ms), the reply at 700 ms to
// the first try, late, taken as the answer at 781 ms; the retry's own
// answer lost. Then unit 2's read at `nextAt`.
// A unit seen late (its first read answered after the try), then a read
// whose own reply met its try whole (or spoilt) and was not taken, as the
// tool takes for a copy one that may be, and that read's retry at `retryAt`.
LineInvariants::Run ownReplyNotTaken(double retryAt, bool spoilt)
{
    LineInvariants::Run run = twoReads(700, 800);
    run.requests[1].end = atMs(retryAt + 100);
    run.sends << LineInvariants::Event{atMs(retryAt), 1};
    run.frames << run.frames.last();
    run.arrivals << atMs(retryAt);
    run.line << BmsSimulator::LineFrame{atMs(810), atMs(890), atMs(810.5), 1};
    if (spoilt)
        run.spoilt = {1};
    readAlong(&run, run.line.last());
    return run;
}

LineInvariants::Run answeredInItsRetry(double nextAt)
{
    LineInvariants::Run run;
    run.tryMs = 600;
    run.requests = {{0, 1, 9600, false, false, 0, atMs(0), atMs(0), atMs(781), {}},
                    {1, 2, 9600, false, false, 0, atMs(0), atMs(781), atMs(nextAt + 100), {}}};
    run.sends = {{atMs(1), 0}, {atMs(601), 0}, {atMs(nextAt), 1}};
    run.answers = {{atMs(781), 0}};
    const QByteArray one = BmsSimulator::frame(0, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    const QByteArray two = BmsSimulator::frame(1, ORDER_READ, Map::clock.start, Map::clock.end, QByteArray());
    run.frames = {one, one, two};
    run.arrivals = {atMs(1), atMs(601), atMs(nextAt)};
    run.line = {{atMs(700), atMs(780), atMs(700.5), 0}};
    return run;
}


// A run made up for the judges of answers (b, h), frame by frame: unit 1
// at 9600 baud, tries of 600 ms, what the tool read placed where the
// terminal had it.
class MadeRun
{
public:
    MadeRun() { run.tryMs = 600; run.written = {QByteArray()}; }

    int request(double beginMs, double endMs)
    {
        run.requests << LineInvariants::Request{int(run.requests.size()), 1, 9600, false, false, 0, atMs(beginMs),
                                                atMs(beginMs), atMs(endMs), {}};
        LineAnswers::Asked a;
        a.name = QString("request %1").arg(run.requests.size() - 1);
        a.judged = true;
        asked << a;
        return run.requests.size() - 1;
    }
    // The request reads `block`, or writes (told done as "设置成功").
    void reads(int request, const RegisterBlock &block)
    {
        asked[request].key = key(ORDER_READ, block.start);
        asked[request].shows = true;
    }
    void writes(int request)
    {
        asked[request].key = key(ORDER_WRITE, kRegister);
        asked[request].proven = true;
        asked[request].isDone = [](const QString &text) { return text == kDone; };
    }
    // A frame the tool sent, the line found quiet 0.1 ms before.
    int send(int request, const QByteArray &frame, double ms)
    {
        LineInvariants::Event sent{atMs(ms), request};
        sent.looked = atMs(ms - 0.1);
        run.sends << sent;
        run.frames << frame;
        run.arrivals << atMs(ms);
        return run.sends.size() - 1;
    }
    // Bytes on the line from `fromMs` to `toMs` (`answers` a frame, or -1),
    // handed over as they ended and read by the tool at `readMs`.
    void line(const QByteArray &bytes, int answers, double fromMs, double toMs, double readMs, bool foreign = false)
    {
        const qint64 first = run.written[0].size();
        run.written[0] += bytes;
        BmsSimulator::LineFrame f{atMs(fromMs), atMs(toMs), atMs(toMs), answers};
        f.foreignAnswer = foreign;
        f.firstByte = first;
        f.lastByte = first + bytes.size() - 1;
        run.line << f;
        LineInvariants::Read read{atMs(readMs), bytes, 0, first + bytes.size()};
        read.terminal = 0;
        read.from = first;
        read.to = first + bytes.size();
        run.reads << read;
    }
    void reply(int frame, double fromMs, double readMs) { line(replyTo(run.frames.at(frame)), frame, fromMs, readMs - 1, readMs); }
    // The tool took what it read last as request `request`'s answer.
    void take(int request, double ms)
    {
        LineInvariants::Event answer{atMs(ms), request};
        answer.frame = run.reads.last().bytes;
        answer.reads = run.reads.size();
        run.answers << answer;
    }
    void tell(int request, const QString &text) { run.requests[request].told << text; }
    void silent(int request, double ms) { run.requests[request].silent << LineInvariants::Request::Silence{atMs(ms), "shown silent"}; }

    static QByteArray read(const RegisterBlock &block) { return BmsSimulator::frame(0, ORDER_READ, block.start, block.end, {}); }
    static QByteArray write() { return BmsSimulator::frame(0, ORDER_WRITE, kRegister, kRegister + 2, QByteArray(6, '\x01')); }
    static QByteArray replyTo(const QByteArray &frame)
    {
        const auto *p = reinterpret_cast<const uint8_t *>(frame.constData());
        const int start = get16be(p + 2), end = get16be(p + 4);
        const QByteArray data = p[1] == ORDER_READ ? QByteArray(end - start, '\x07') : QByteArray();
        return BmsSimulator::frame(p[0], p[1], uint16_t(start), uint16_t(end), data);
    }

    LineInvariants::Run run;
    QVector<LineAnswers::Asked> asked;

private:
    static constexpr int kRegister = 0x1806;
    static QByteArray key(uint8_t order, int start)
    {
        const char bytes[] = {0, char(order), char(start >> 8), char(start & 0xFF)};
        return QByteArray(bytes, 4);
    }
};

// A clock read of unit 1, its frame at 1 ms answered from 10 ms, read at
// `readMs`; taken at once or not at all.
MadeRun clockRead(double readMs, bool taken)
{
    MadeRun m;
    const int r = m.request(0, 700);
    m.reads(r, Map::clock);
    m.reply(m.send(r, MadeRun::read(Map::clock), 1), 10, readMs);
    if (taken)
        m.take(r, readMs + 0.5);
    return m;
}

// A write asked for at `atMs`, sent 1 ms later, answered from 10 ms after
// and taken, told done.
void writeAnswered(MadeRun &m, double atMs)
{
    const int between = m.request(atMs, atMs + 50);
    m.writes(between);
    m.reply(m.send(between, MadeRun::write(), atMs + 1), atMs + 10, atMs + 30);
    m.take(between, atMs + 31);
    m.tell(between, kDone);
}

// A clock read asked for at 200 ms, its frame sent at 201 ms.
int nextClockRead(MadeRun &m)
{
    const int next = m.request(200, 500);
    m.reads(next, Map::clock);
    m.send(next, MadeRun::read(Map::clock), 201);
    return next;
}

// clockRead(91, true), then (`writeBetween`: after a write answered at
// 110 ms) another clock read at 201 ms, which shows a copy of the first
// read's answer that came at 300 ms.
MadeRun copyShown(bool writeBetween)
{
    MadeRun m = clockRead(91, true);
    if (writeBetween)
        writeAnswered(m, 100);
    const int next = nextClockRead(m);
    m.line(MadeRun::replyTo(MadeRun::read(Map::clock)), 0, 300, 380, 381);
    m.take(next, 382);
    return m;
}

// A clock read answered at once (as a program answering on a
// pseudo-terminal does), read in one chunk with the adapter's copy of its
// frame before it, whole or with a byte spoilt; not taken.
MadeRun answeredAtOnce(bool copySpoilt)
{
    MadeRun m;
    const int r = m.request(0, 700);
    m.reads(r, Map::clock);
    const int frame = m.send(r, MadeRun::read(Map::clock), 1);
    QByteArray copy = MadeRun::read(Map::clock);
    if (copySpoilt)
        copy[4] = char(copy.at(4) ^ 0x21);
    m.line(copy, -1, 1, 1, 2);
    m.run.line.last().echo = true;
    m.reply(frame, 1, 2);
    return m;
}

// A clock read tried three times, unanswered, its unit shown silent; then
// the next request of the unit: a question of the version answered at
// once, then `questions` - 1 more of the protection block, then its read.
MadeRun backAfterSilence(int questions, bool taken)
{
    MadeRun m;
    const int gone = m.request(0, 1900);
    m.reads(gone, Map::clock);
    for (double at : {1.0, 601.0, 1201.0})
        m.send(gone, MadeRun::read(Map::clock), at);
    m.silent(gone, 1810);
    const int back = m.request(2000, 2600);
    m.reads(back, Map::clock);
    double at = 2001;
    for (int q = 0; q < questions; ++q, at += 100) {
        m.reply(m.send(back, MadeRun::read(q == 0 ? Map::version : Map::protection), at), at + 10, at + 60);
        m.take(back, at + 61);
    }
    m.reply(m.send(back, MadeRun::read(Map::clock), at), at + 10, at + 60);
    if (taken)
        m.take(back, at + 61);
    return m;
}

// The same after a Set whose first answer came spoilt (bytes that made no
// frame) and whose retry's answer came whole: taken, or passed in doubt (a
// request hidden in the spoilt bytes may have had it).
MadeRun backAfterSilenceAndNoise(int questions, bool setTaken)
{
    MadeRun m;
    const int set = m.request(-3000, -2100);
    m.writes(set);
    QByteArray spoilt = MadeRun::replyTo(MadeRun::write());
    spoilt[4] = char(spoilt[4] ^ 0x10);
    m.send(set, MadeRun::write(), -2999);
    m.line(spoilt, 0, -2990, -2980, -2979);
    m.reply(m.send(set, MadeRun::write(), -2500), -2490, -2470);
    if (setTaken) {
        m.take(set, -2469);
        m.tell(set, kDone);
    }
    const MadeRun back = backAfterSilence(questions, true);
    const int base = m.run.requests.size(), sends = m.run.sends.size();
    const qint64 bytes = m.run.written[0].size();
    for (LineInvariants::Request r : back.run.requests) {
        r.step += base;
        m.run.requests << r;
    }
    m.asked += back.asked;
    for (LineInvariants::Event e : back.run.sends) {
        e.request += base;
        m.run.sends << e;
    }
    m.run.frames += back.run.frames;
    m.run.arrivals += back.run.arrivals;
    for (LineInvariants::Event e : back.run.answers) {
        e.request += base;
        e.reads += m.run.reads.size();
        m.run.answers << e;
    }
    for (BmsSimulator::LineFrame f : back.run.line) {
        f.answers += sends;
        f.firstByte += bytes;
        f.lastByte += bytes;
        m.run.line << f;
    }
    for (LineInvariants::Read r : back.run.reads) {
        r.from += bytes;
        r.to += bytes;
        m.run.reads << r;
    }
    m.run.written[0] += back.run.written[0];
    return m;
}

} // namespace

Q_DECLARE_METATYPE(LineInvariants::Run)
Q_DECLARE_METATYPE(MadeRun)

class TestLineSchedules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void judgesTheLine_data();
    void judgesTheLine();
    void judgesHistoryRows_data();
    void judgesHistoryRows();
    void judgesAnswers_data();
    void judgesAnswers();
    void schedules_data();
    void schedules();
    void cleanup();

private:
    void setUp();
    void watch();
    void runSteps();
    void postChain(int from, int to);
    void pageStep(int step);
    void waitForStepBefore(int step);
    void post(int step, int mode = 0);
    void perform(int step, Clock::time_point posted, qint64 postWaitedUs, int mode);
    void request(const LineSchedule::Step &step, int mode);
    bool quiesce();
    bool waitLineQuiet();

    void checkWrite();
    void checkTold(const QString &text);
    void checkActed(const QString &text);
    QStringList actedTwice(const LineInvariants::Run &run) const;
    QVector<LineAnswers::Asked> asked(const LineInvariants::Run &run) const;
    void checkModel();
    void checkClock();
    bool historyRuns() const;
    void checkHistory(bool replaced = false);
    QString historyCutOwed(int step) const;
    LineInvariants::Run judgedRun() const;
    QStringList judge();
    void report(const QStringList &failures, qint64 tookMs);
    void printSchedule() const;
    QStringList traffic() const;

    LineSchedule s;
    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<MessageBoxAnswerer> boxes;
    std::unique_ptr<Window_History> page;
    std::unique_ptr<LineInvariants> invariants;
    std::unique_ptr<QObject> scope;  // the GUI thread's connections of one schedule
    std::atomic<int> posted{0};
    std::atomic<int> finished{0};
    // The history read clicked last: its step, the boxes before its click,
    // whether its first request is still to take the read's faults, and its
    // requests asked for that have not begun.
    int historyStep = -1;
    int historyBoxes = 0;
    std::atomic<bool> freshRead{false};
    std::atomic<int> historyQueued{0};
    QStringList historyFailures;
    // The clock reads answered, in order, for the clocks shown: the unit and
    // the clock in the answer the tool took.
    struct ClockAnswer {
        int unit;
        QByteArray clock;
    };
    std::mutex clockMutex;
    std::deque<ClockAnswer> clockAnswers;
    std::set<int> writesJudged;  // the worker's
    // The worker's: for each request, the frames the simulator had when it began.
    std::map<int, int> framesBefore;
};

void TestLineSchedules::initTestCase()
{
    // The engine's trace of every frame would bury what broke; a replay keeps it.
    if (!replaying())
        QLoggingCategory::setFilterRules("default.debug=false");
}

// The judges of the line (d, e) on runs made up to show each side of them.
void TestLineSchedules::judgesTheLine_data()
{
    QTest::addColumn<LineInvariants::Run>("run");
    QTest::addColumn<int>("over");  // d's failures
    QTest::addColumn<int>("idle");  // e's

    QTest::newRow("the next frame after the reply") << twoReads(10, 95) << 0 << 0;
    QTest::newRow("a frame over a reply it heard") << twoReads(10, 50) << 1 << 0;
    QTest::newRow("a frame as a reply begins") << twoReads(10, 10.6) << 0 << 0;
    // The reply doubled, back to back: its first copy taken, its second
    // under way as the frame goes out.
    LineInvariants::Run doubledUnder = twoReads(10, 95);
    doubledUnder.line[0].end = atMs(170);
    doubledUnder.line[0].copies = 2;
    QTest::newRow("a frame over a reply's second copy, none of it heard") << doubledUnder << 0 << 0;
    doubledUnder.reads << LineInvariants::Read{atMs(91), {}} << LineInvariants::Read{atMs(93), {}};
    QTest::newRow("a frame over a reply's second copy it heard") << doubledUnder << 1 << 0;
    LineInvariants::Run foreign = twoReads(10, 150);
    foreign.line << BmsSimulator::LineFrame{atMs(100), atMs(200), atMs(100.5), -1};
    LineInvariants::Run unheard = foreign;
    readAlong(&foreign, foreign.line.last());
    QTest::newRow("a frame over another master's") << foreign << 1 << 0;
    // Its bytes held back on their way to the tool (a busy machine's kernel
    // or scheduler): to the tool the line was quiet.
    QTest::newRow("a frame over another master's that never reached the tool") << unheard << 0 << 0;
    // Bytes that end no frame hold the line for 100 ms: after that, to the
    // tool, the frame's bytes stopped.
    const auto stalledFor = [&unheard](double sentAt) {
        LineInvariants::Run run = unheard;
        run.line.last().end = atMs(400);
        for (double ms : {100.5, 101.5, 102.5})
            run.reads << LineInvariants::Read{atMs(ms), {}};
        sortReads(&run);
        run.sends[1].at = run.arrivals[1] = atMs(sentAt);
        return run;
    };
    QTest::newRow("a frame over another master's whose bytes stopped reaching the tool for the hold")
        << stalledFor(210) << 0 << 0;
    QTest::newRow("a frame over another master's whose bytes stopped reaching the tool for less than the hold")
        << stalledFor(190) << 1 << 0;
    // Read once the other's first byte was written, the reply's last bytes
    // alone, or with it.
    QTest::newRow("a frame over another master's begun back to back, read up to its first byte")
        << readIntoTheNext(0) << 0 << 0;
    QTest::newRow("a frame over another master's begun back to back, its first byte read")
        << readIntoTheNext(1) << 1 << 0;
    LineInvariants::Run unread = unheard;
    unread.sends[1].unread = 3;
    QTest::newRow("a frame over another master's waiting unread in the driver") << unread << 1 << 0;
    // The tool found the line quiet and the driver empty: what the driver
    // showed once its frame was written came after it looked.
    unread.sends[1].looked = atMs(149.9);
    QTest::newRow("a frame over another master's shown by the driver only after the tool's look")
        << unread << 0 << 0;
    unread.sends[1].lookUnread = 2;
    QTest::newRow("a frame over another master's waiting unread in the driver as the tool looked")
        << unread << 1 << 0;
    // The driver is counted a moment after the tool looked: what was handed
    // over in that moment, or while the process was kept from running
    // then, came after the tool's look.
    LineInvariants::Run handedAsLooked = unread;
    handedAsLooked.sends[1].looked = atMs(101.5);
    QTest::newRow("a frame over another master's handed over as the tool looked") << handedAsLooked << 0 << 0;
    handedAsLooked.sends[1].looked = atMs(110);
    QTest::newRow("a frame over another master's handed over before the tool looked") << handedAsLooked << 1 << 0;
    handedAsLooked.stalls = {{atMs(101), atMs(109)}};
    QTest::newRow("a frame over another master's handed over as the tool looked, kept from running")
        << handedAsLooked << 0 << 0;
    QTest::newRow("the line idle after the answer") << twoReads(10, 600) << 0 << 1;
    // A busy machine kept the process from running: the tool woke that late.
    const auto keptWaiting = [](double until) {
        LineInvariants::Run run = twoReads(10, 600);
        run.stalls = {{atMs(100), atMs(until)}};
        return run;
    };
    QTest::newRow("the line idle after the answer while the tool was kept from running")
        << keptWaiting(450) << 0 << 0;
    QTest::newRow("the line idle after the answer longer than the tool was kept from running")
        << keptWaiting(200) << 0 << 1;
    // The tool's own thread waited for a processor between the answer and its frame.
    const auto toolWaited = [](qint64 waitedMs) {
        LineInvariants::Run run = twoReads(10, 600);
        run.answers[0].waitedUs = 5000;
        run.sends[1].waitedUs = 5000 + waitedMs * 1000;
        return run;
    };
    QTest::newRow("the line idle after the answer while the tool's thread waited to run")
        << toolWaited(350) << 0 << 0;
    QTest::newRow("the line idle after the answer longer than the tool's thread waited to run")
        << toolWaited(100) << 0 << 1;
    // The tool times a try from the traffic that met it as it read it: a
    // thread woken late reads it late, and traffic that began once the try
    // would have ended stretches it (to twice its time), as it came within
    // the try as the tool timed it.
    QTest::newRow("a try stretched by traffic the tool's thread read late")
        << retryAfterTrafficReadLate(140, 1202) << 0 << 0;
    QTest::newRow("a try stretched by traffic read as it came, the retry at twice the try")
        << retryAfterTrafficReadLate(127, 1202) << 0 << 1;
    QTest::newRow("a try stretched by traffic the tool's thread read late, the retry later still")
        << retryAfterTrafficReadLate(140, 1500) << 0 << 1;
    LineInvariants::Run between = twoReads(10, 600);
    between.line << BmsSimulator::LineFrame{atMs(300), atMs(310), atMs(300.5), -1};
    QTest::newRow("idle before and after another master's frame") << between << 0 << 1;
    // Frames after the answer, each a pause apart: shorter than the hold, a
    // pause is the line's, not idle.
    const auto paused = [](double pauseMs) {
        LineInvariants::Run run = twoReads(10, 500);
        for (double at = 100; at + 10 <= 310; at += 10 + pauseMs)
            run.line << BmsSimulator::LineFrame{atMs(at), atMs(at + 10), atMs(at + 0.5), -1};
        return run;
    };
    QTest::newRow("frames after the answer, pauses shorter than the hold between them") << paused(40) << 0 << 0;
    QTest::newRow("frames after the answer, pauses as long as the hold between them") << paused(100) << 0 << 1;
    LineInvariants::Run askedLate = twoReads(10, 600);
    askedLate.requests[1].posted = atMs(590);
    QTest::newRow("the next request asked for late") << askedLate << 0 << 0;
    LineInvariants::Run opened = twoReads(10, 600);
    opened.requests[1].opensPort = true;
    QTest::newRow("the port opened for the next request") << opened << 0 << 0;
    // The reply began after its try (600 ms) ran out: a try more.
    QTest::newRow("a unit seen late holds the line a try") << twoReads(700, 1300) << 0 << 0;
    QTest::newRow("a unit seen late holds the line no more") << twoReads(700, 1700) << 0 << 1;
    // A unit seen late (or answering twice, which the tool cannot tell from
    // late) holds the line a try after each of its tries that ran out, also
    // past another unit's answer: a try that may have run twice as long, and
    // one more.
    QTest::newRow("a unit seen late, its try run out, holds the line after another's answer")
        << lostTryThenAnother(700, 1, 1900) << 0 << 0;
    // Another master's answer in the key of a frame whose try ran out is,
    // to the tool, that frame's late answer.
    LineInvariants::Run foreignLate = lostTryThenAnother(700, 1, 1900);
    const QByteArray lateBytes = MadeRun::replyTo(MadeRun::read(Map::clock));
    foreignLate.written = {lateBytes};
    foreignLate.line[0].answers = -1;
    foreignLate.line[0].foreignAnswer = true;
    foreignLate.line[0].firstByte = 0;
    foreignLate.line[0].lastByte = lateBytes.size() - 1;
    foreignLate.answers.removeFirst();
    QTest::newRow("a unit seen late by another master's answer in the key of its frame holds the line after another's "
                  "answer")
        << foreignLate << 0 << 0;
    // Another unit's reply, its unit byte spoilt on the line into the key of
    // a read whose try ran out, is to the tool that read's late answer.
    QTest::newRow("a unit seen late by another's reply spoilt into the key of its frame holds the line")
        << spoiltIntoAnotherUnit(true) << 0 << 0;
    QTest::newRow("a unit not seen late in another's reply spoilt in its check holds the line no more")
        << spoiltIntoAnotherUnit(false) << 0 << 1;
    QTest::newRow("a unit that answered twice, its try run out, holds the line after another's answer")
        << lostTryThenAnother(10, 2, 1900) << 0 << 0;
    // Its next read answered, but spoilt on the line: the tool cannot tell
    // that for an answer, and the one it stands for may still come.
    LineInvariants::Run spoilt = lostTryThenAnother(10, 2, 1900);
    spoilt.line.insert(1, {atMs(810), atMs(890), atMs(810.5), 1});
    LineInvariants::Run intact = spoilt;
    spoilt.spoilt = {1};
    QTest::newRow("a unit that answered twice, its next answer spoilt, holds the line after another's answer")
        << spoilt << 0 << 0;
    QTest::newRow("a unit that answered twice, its next answer whole, holds the line after another's answer no more")
        << intact << 0 << 1;
    QTest::newRow("a unit seen late holds the line after another's answer no more")
        << lostTryThenAnother(700, 1, 2900) << 0 << 1;
    // The hold is a try past the end of the try that ran out (1400 ms), and
    // the allowance.
    QTest::newRow("a unit seen late holds the line a try past its try's end, no more")
        << lostTryThenAnother(700, 1, 2300) << 0 << 1;
    // The answer taken in the retry's time may be the retry's own: that try
    // holds the line for nobody, though its own answer may still come; the
    // unit seen late holds it a try from the answer.
    QTest::newRow("a retry in whose time its request's answer was taken holds the line no more")
        << answeredInItsRetry(1800) << 0 << 1;
    QTest::newRow("a unit seen late in a retry's time holds the line a try from the answer")
        << answeredInItsRetry(1500) << 0 << 0;
    // The reply to the try itself met it whole: the unit was not late for
    // it, whatever it did before. Spoilt, it tells the tool nothing.
    QTest::newRow("a unit seen late holds the line after a try its own reply met no more")
        << ownReplyNotTaken(2000, false) << 0 << 1;
    QTest::newRow("a unit seen late holds the line after a try its own spoilt reply met")
        << ownReplyNotTaken(2000, true) << 0 << 0;
    // Its own reply held back (an adapter, a busy machine) until after the try.
    LineInvariants::Run heldBackOwn = ownReplyNotTaken(2000, false);
    heldBackOwn.line.last().firstWritten = atMs(1600);
    QTest::newRow("a unit seen late holds the line after a try its own reply met, handed over after it")
        << heldBackOwn << 0 << 0;
    // Traffic handed over faster than the rate may have begun as long before
    // its last byte as its bytes take at the rate: to the tool it met the
    // try, which it stretches (a try from its end).
    QTest::newRow("a try stretched by traffic handed over at once after it")
        << retryAfterFastTraffic(1203) << 0 << 0;
    QTest::newRow("a try stretched by traffic handed over at once after it, the retry later still")
        << retryAfterFastTraffic(1600) << 0 << 1;
    // Others' traffic stretches a try to twice its time at most: a reply
    // that began later, as the traffic went on, was late.
    QTest::newRow("a unit seen late holds the line after a try its own reply met amid others' traffic no more")
        << answeredAmidTraffic(1100) << 0 << 1;
    QTest::newRow("a unit holds the line a try after its try its own reply began past, others' traffic going on")
        << answeredAmidTraffic(1300) << 0 << 0;
    QTest::newRow("a unit answering on time holds the line after its try ran out no more")
        << lostTryThenAnother(10, 1, 1900) << 0 << 1;
    // What the tool saw: a reply an adapter held back behind its late copy
    // of a frame reached it after the try, whenever it was on the line.
    LineInvariants::Run heldBack = lostTryThenAnother(10, 1, 1900);
    heldBack.line[0].firstWritten = atMs(700);
    QTest::newRow("a reply handed over after its try holds the line as a late one")
        << heldBack << 0 << 0;
    // A reply to a retry, begun after the first try ran out: nothing tells
    // it from the first try's answer, late.
    QTest::newRow("a reply to a retry after the first try's end holds the line as a late one")
        << retriedThenAnother(false) << 0 << 0;
    // The reply to the last of three frames alike, the first two lost on the
    // line: the tool takes it for the oldest, so the others may still be answered.
    QTest::newRow("frames alike lost on the line, the last one answered, hold the line")
        << retriedThenAnother(true) << 0 << 0;
    // The first try met by its reply spoilt on the line, which answers
    // nothing the tool can tell: the retry's reply, begun after the first
    // try's end, may still be that try's late answer. Met by its reply
    // whole, the retry's is its own.
    const auto firstMet = [](bool spoilt) {
        LineInvariants::Run run = retriedThenAnother(false);
        run.sends[1].at = run.arrivals[1] = atMs(690);
        run.line.prepend({atMs(5), atMs(85), atMs(5.5), 0});
        if (spoilt)
            run.spoilt = {0};
        return run;
    };
    QTest::newRow("a reply to a retry after the first try's end, its own reply spoilt, holds the line as a late one")
        << firstMet(true) << 0 << 0;
    QTest::newRow("a reply to a retry after the first try's end, its own reply whole, holds the line no more")
        << firstMet(false) << 0 << 1;
    LineInvariants::Run page = twoReads(10, 400);
    page.requests[1].followsAnswer = true;
    page.requests[1].posted = atMs(395);
    QTest::newRow("the history page slow to ask for the next record") << page << 0 << 1;
    // The page's thread waited for a processor between the answer and its asking.
    const auto pageWaited = [&page](qint64 waitedMs) {
        LineInvariants::Run run = page;
        run.answers[0].pageWaitedUs = 1000;
        run.requests[1].postWaitedUs = 1000 + waitedMs * 1000;
        return run;
    };
    QTest::newRow("the history page asking for the next record while its thread waited to run")
        << pageWaited(250) << 0 << 0;
    QTest::newRow("the history page asking for the next record later than its thread waited to run")
        << pageWaited(50) << 0 << 1;
    page = twoReads(10, 200);
    page.requests[1].followsAnswer = true;
    page.requests[1].posted = atMs(195);
    QTest::newRow("the history page asking for the next record") << page << 0 << 0;
    LineInvariants::Run doubled = twoReads(10, 300);
    doubled.line[0].end = atMs(290);
    QTest::newRow("a doubled reply on the line after the answer") << doubled << 0 << 0;
}

void TestLineSchedules::judgesTheLine()
{
    QFETCH(LineInvariants::Run, run);
    QFETCH(int, over);
    QFETCH(int, idle);
    QCOMPARE(LineInvariants::overAnswers(run).size(), over);
    QCOMPARE(LineInvariants::idleAfterAnswers(run).size() + LineInvariants::idleAfterLostTries(run).size(), idle);
}

void TestLineSchedules::judgesHistoryRows_data()
{
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("toldCut");
    QTest::addColumn<QString>("owed");
    QTest::addColumn<int>("failures");

    const QStringList a{"a"}, b{"b"}, c{"c"}, end{""};
    const QList<QStringList> abc{a, b, c}, aab{a, a, b};
    const QString lost = "a reply lost";
    QTest::newRow("every record, then the end") << abc << QList<QStringList>{a, b, c, end} << false << "" << 0;
    QTest::newRow("a record twice") << abc << QList<QStringList>{a, a, b, c, end} << false << "" << 1;
    QTest::newRow("out of order") << abc << QList<QStringList>{b, a, c, end} << false << "" << 2;
    QTest::newRow("no record of the unit's") << abc << QList<QStringList>{a, b, {"x"}, c, end} << false << "" << 1;
    QTest::newRow("a record skipped") << abc << QList<QStringList>{a, c, end} << false << "" << 1;
    QTest::newRow("cut short, untold") << abc << QList<QStringList>{a, b} << false << lost << 1;
    QTest::newRow("cut short, told, owed to a fault") << abc << QList<QStringList>{a, b} << true << lost << 0;
    QTest::newRow("cut short, told, owed to nothing") << abc << QList<QStringList>{a, b} << true << "" << 1;
    QTest::newRow("the end before the last record") << abc << QList<QStringList>{a, end, b} << true << lost << 1;
    QTest::newRow("two records alike, both shown") << aab << QList<QStringList>{a, a, b, end} << false << "" << 0;
    QTest::newRow("two records alike, one shown") << aab << QList<QStringList>{a, b, end} << false << "" << 1;
    QTest::newRow("two records alike, cut at the second") << aab << QList<QStringList>{a} << true << "" << 1;
}

void TestLineSchedules::judgesHistoryRows()
{
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, toldCut);
    QFETCH(QString, owed);
    QFETCH(int, failures);
    QCOMPARE(LineInvariants::historyShown(rows, records, toldCut, owed).size(), failures);
}

// The judges of answers (b, h) on runs made up to show each side of them.
void TestLineSchedules::judgesAnswers_data()
{
    QTest::addColumn<MadeRun>("made");
    QTest::addColumn<int>("shown");  // b's failures
    QTest::addColumn<int>("heard");  // h's

    QTest::newRow("a read taken in its try") << clockRead(91, true) << 0 << 0;
    QTest::newRow("a read answered in its try, not taken") << clockRead(91, false) << 0 << 1;
    QTest::newRow("a read answered only after its try, not taken") << clockRead(650, false) << 0 << 0;
    // Something of its key standing, or in doubt, as its frame went out.
    MadeRun standing = clockRead(91, false);
    standing.run.sends.prepend(standing.run.sends.first());
    standing.run.sends.first().at = atMs(-700);
    standing.run.frames.prepend(standing.run.frames.first());
    standing.run.arrivals.prepend(atMs(-700));
    standing.run.line.first().answers = 1;
    standing.run.sends.first().request = standing.request(-800, -50);
    standing.reads(1, Map::clock);
    standing.run.sends[1].request = 0;
    QTest::newRow("a read answered in its try, an earlier request's frame of its key standing")
        << standing << 0 << 0;
    MadeRun ownTry;
    const int retried = ownTry.request(0, 1300);
    ownTry.reads(retried, Map::clock);
    ownTry.send(retried, MadeRun::read(Map::clock), 1);
    ownTry.reply(ownTry.send(retried, MadeRun::read(Map::clock), 601), 610, 691);
    QTest::newRow("a read answered in its second try, its first unanswered, not taken") << ownTry << 0 << 1;
    MadeRun foreign = clockRead(91, false);
    foreign.line(MadeRun::read(Map::version), -1, 300, 310, 311);
    QTest::newRow("a read answered in its try, another master on the line meanwhile") << foreign << 0 << 0;
    QTest::newRow("a read answered at once, read with its frame's copy") << answeredAtOnce(false) << 0 << 1;
    QTest::newRow("a read answered at once, read with its frame's copy spoilt") << answeredAtOnce(true) << 0 << 0;
    MadeRun noFrame = clockRead(91, false);
    noFrame.run.line.prepend({atMs(-100), atMs(-90), atMs(-90), -1});
    noFrame.run.written[0].prepend("\x01\x02\x03");
    for (BmsSimulator::LineFrame &f : noFrame.run.line)
        f.firstByte += 3, f.lastByte += 3;
    noFrame.run.line.first().firstByte = 0;
    noFrame.run.line.first().lastByte = 2;
    for (LineInvariants::Read &r : noFrame.run.reads)
        r.from += 3, r.to += 3;
    QTest::newRow("a read answered in its try, bytes that made no frame before it") << noFrame << 0 << 0;
    // A copy of the unit's last answer proves nothing of a write.
    for (const bool write : {true, false}) {
        MadeRun twice;
        for (int k = 0; k < 2; ++k) {
            const int r = twice.request(200 * k, 200 * k + 150);
            write ? twice.writes(r) : twice.reads(r, Map::clock);
            twice.reply(twice.send(r, write ? MadeRun::write() : MadeRun::read(Map::clock), 200 * k + 1), 200 * k + 10,
                        200 * k + 60);
            if (k == 0) {
                twice.take(r, 61);
                if (write)
                    twice.tell(r, kDone);
            }
        }
        QTest::newRow(write ? "a write answered in its try after an answer of its key, not taken"
                            : "a read answered in its try after an answer of its key, not taken")
            << twice << 0 << (write ? 0 : 1);
    }
    MadeRun untold;
    const int set = untold.request(0, 700);
    untold.writes(set);
    untold.reply(untold.send(set, MadeRun::write(), 1), 10, 30);
    untold.take(set, 31);
    untold.tell(set, "设置未确认：BMS00 没有应答。");
    QTest::newRow("a write taken in its try, told it may not have landed") << untold << 0 << 1;
    // Shown silent: only after a frame went out, its last went unanswered,
    // and so did every one of the request's own.
    MadeRun silent;
    const int lost = silent.request(0, 1300);
    silent.reads(lost, Map::clock);
    silent.send(lost, MadeRun::read(Map::clock), 1);
    silent.send(lost, MadeRun::read(Map::clock), 601);
    silent.silent(lost, 1250);
    QTest::newRow("shown silent, its frames unanswered") << silent << 0 << 0;
    MadeRun refused;
    refused.reads(refused.request(0, 10), Map::clock);
    refused.silent(0, 5);
    QTest::newRow("shown silent with no frame sent") << refused << 0 << 1;
    MadeRun asked;
    const int question = asked.request(0, 800);
    asked.writes(question);
    asked.reply(asked.send(question, MadeRun::read(Map::version), 1), 10, 60);
    asked.take(question, 61);
    MadeRun unanswered = asked;
    unanswered.send(question, MadeRun::write(), 100);
    unanswered.silent(question, 750);
    QTest::newRow("shown silent, its question answered and its own frame not") << unanswered << 0 << 0;
    asked.silent(question, 100);
    QTest::newRow("shown silent, its question answered and its own frame never sent") << asked << 0 << 1;
    // Back from a silence: one question and the request.
    QTest::newRow("back from a silence, a question and the request") << backAfterSilence(1, true) << 0 << 0;
    QTest::newRow("back from a silence, two questions and the request") << backAfterSilence(2, true) << 0 << 1;
    // Bytes that made no frame before, the unit's answer after them passed
    // in doubt: two questions may be asked (one block's may be answered to a
    // request hidden in them).
    QTest::newRow("back from a silence after noise the tool never saw settled, two questions and the request")
        << backAfterSilenceAndNoise(2, false) << 0 << 0;
    QTest::newRow("back from a silence after noise settled by an answer taken, two questions and the request")
        << backAfterSilenceAndNoise(2, true) << 0 << 1;
    // The reply shown: to a frame of the read, or a copy of the answer to an
    // earlier one of its key, with no request between taking its own.
    QTest::newRow("a read shows a late copy of the read's before") << copyShown(false) << 0 << 0;
    QTest::newRow("a read shows a copy of the read's before, a write answered between") << copyShown(true) << 1 << 0;
    // Another master's answer to a request of the read's key: formed before
    // the read went out, it may hold what a Set since changed; formed after,
    // it is as fresh as the read's own (nothing tells the two apart where
    // the request was heard as the read's copy).
    for (const bool before : {true, false}) {
        MadeRun theirs;
        const int mine = theirs.request(-100, 700);
        theirs.reads(mine, Map::clock);
        theirs.send(mine, MadeRun::read(Map::clock), before ? 40 : 1);
        theirs.line(MadeRun::read(Map::clock), -1, 20, 30, 31);
        theirs.line(MadeRun::replyTo(MadeRun::read(Map::clock)), -1, 41, 111, 112, true);
        theirs.run.line.last().requestTaken = atMs(30);
        theirs.take(mine, 113);
        QTest::newRow(before ? "a read shows another master's answer to a request before it"
                             : "a read shows another master's answer to a request after it")
            << theirs << (before ? 1 : 0) << 0;
    }
    // Formed after the read before it of its key went out: as late as a
    // copy of that read's answer, which b takes, unless a request of the
    // unit between took the answer to its own frame.
    for (const bool writeBetween : {false, true}) {
        MadeRun after = clockRead(91, true);
        after.line(MadeRun::read(Map::clock), -1, 100, 110, 111);
        if (writeBetween)
            writeAnswered(after, 120);
        const int next = nextClockRead(after);
        after.line(MadeRun::replyTo(MadeRun::read(Map::clock)), -1, 210, 290, 291, true);
        after.run.line.last().requestTaken = atMs(110);
        after.take(next, 292);
        QTest::newRow(writeBetween ? "a read shows another master's answer to a request after the read before it, a "
                                     "write answered between"
                                   : "a read shows another master's answer to a request after the read before it")
            << after << (writeBetween ? 1 : 0) << 0;
    }
    // The answer handed over once the line went quiet, another master's
    // frames read after the reply: it is still the reply the tool read.
    MadeRun held = clockRead(91, false);
    for (int k = 0; k < 5; ++k)
        held.line(MadeRun::read(Map::version), -1, 100 + 20 * k, 110 + 20 * k, 111 + 20 * k);
    LineInvariants::Event late{atMs(450), 0};
    late.frame = MadeRun::replyTo(MadeRun::read(Map::clock));
    late.reads = held.run.reads.size();
    held.run.answers << late;
    QTest::newRow("a read handed over after others' frames were read") << held << 0 << 0;
}

void TestLineSchedules::judgesAnswers()
{
    QFETCH(MadeRun, made);
    QFETCH(int, shown);
    QFETCH(int, heard);
    const LineAnswers answers(made.run);
    QCOMPARE(answers.shownAnswers(made.asked).size(), shown);
    QCOMPARE(answers.heardAnswers(made.asked).size(), heard);
}

void TestLineSchedules::cleanup()
{
    scope.reset();
    page.reset();
    f.reset();
    boxes.reset();
    invariants.reset();
}

void TestLineSchedules::schedules_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : seeds())
        QTest::addRow("seed %u", seed) << seed;
}

void TestLineSchedules::schedules()
{
    if (!QTest::currentDataTag())
        QSKIP("no seeds to run");
    QFETCH(quint32, seed);
    s = LineSchedule::draw(seed);
    if (replaying())
        qInfo().noquote() << "schedule:\n  " + s.text().join("\n  ");
    setUp();
    QVERIFY(f->started());
    QElapsedTimer took;
    took.start();
    runSteps();
    if (!quiesce() || !waitLineQuiet()) {
        printSchedule();
        QFAIL(qPrintable(QString("seed %1: the bus stayed busy (its schedule above); replay: LINE_SEED=%1").arg(seed)));
    }
    checkHistory();
    // A seed of a long run that broke shows its line too: under load it may not break again.
    const QStringList failures = judge();
    if (replaying() || !failures.isEmpty())
        qInfo().noquote() << "the line:\n  " + traffic().join("\n  ");
    report(failures, took.elapsed());
}

// A line for the seed, which the long run's script reads; what broke, if
// anything, a line each, as the test log cuts a long message short.
void TestLineSchedules::report(const QStringList &failures, qint64 tookMs)
{
    QStringList broken;
    for (const QString &failure : failures) {
        if (!broken.contains(failure.left(1)))
            broken << failure.left(1);
    }
    std::sort(broken.begin(), broken.end());
    qInfo().noquote() << QString("seed %1 %2 (%3 s)")
                             .arg(s.seed)
                             .arg(broken.isEmpty() ? "kept every invariant" : "broke " + broken.join(','))
                             .arg(double(tookMs) / 1000, 0, 'f', 1);
    if (failures.isEmpty())
        return;
    for (const QString &failure : failures)
        qInfo().noquote() << failure;
    printSchedule();
    QFAIL(qPrintable(QString("seed %1 broke %2 (above, with its schedule); replay: LINE_SEED=%1")
                         .arg(s.seed)
                         .arg(broken.join(','))));
}

void TestLineSchedules::printSchedule() const
{
    for (const QString &line : s.text())
        qInfo().noquote() << line;
}

// The units as the schedule has them, the line at its rate, the engine's
// tries shortened, the connection as drawn.
void TestLineSchedules::setUp()
{
    f.reset(new EngineFixture);
    if (!f->started())
        return;
    boxes.reset(new MessageBoxAnswerer);
    page.reset(new Window_History);
    invariants.reset(new LineInvariants(s.tryMs));
    invariants->pageRunsOn(StallWatch::currentThread());
    scope.reset(new QObject);
    posted = 0;
    finished = 0;
    historyStep = -1;
    historyQueued = 0;
    historyFailures.clear();
    clockAnswers.clear();
    writesJudged.clear();
    framesBefore.clear();
    BmsSimulator &sim = f->sim;
    for (int unit = 1; unit <= s.initial.size(); ++unit) {
        SimDevice::install(sim, unit);
        sim.setRegisters(unit, s.reg, word(s.initial.at(unit - 1)));
        // Each unit's clock another, so a clock shown tells whose it is.
        sim.setClock(unit, QDateTime(QDate(2030 + unit, unit, 10 + unit), QTime(8 + unit, 30, 0)));
        sim.setHistory(unit, s.history(unit));
    }
    for (int unit = 1; unit <= s.inner.size(); ++unit) {
        const int block = s.inner.at(unit - 1);
        if (block != 0)
            sim.setFrameInReply(unit, block == Map::version.start ? Map::version : Map::protection);
    }
    sim.setTwoWire(s.twoWire);
    sim.setQueuePause(s.queuePauseMs);
    sim.setLineEcho(s.echo);
    // The units answer at the rate the port is set to, once it switches;
    // or faster, at a rate of their own; or at once.
    switch (s.pacing) {
    case LineSchedule::Pacing::Port:
        sim.setPacingBaud(s.baud, BmsSimulator::Pacing::Bytes);
        sim.setPacingFollowsPort(true);
        break;
    case LineSchedule::Pacing::Faster:
        sim.setPacingBaud(s.pacedBaud, BmsSimulator::Pacing::Bytes);
        break;
    case LineSchedule::Pacing::None:
        sim.setPacingBaud(s.baud, BmsSimulator::Pacing::Bytes);
        sim.setUnpaced(true);
        break;
    }
    watch();
    f->run([this] {
        Serial_BMS *serial = f->engine()->serial();
        f->engine()->setRequestPlan({kRequestPlan.tries, s.tryMs, kRequestPlan.interval});
        serial->setPortSettings(f->sim.portName(), QString::number(s.baud));
        if (s.connected)
            serial->openConnection();
    });
}

// What the tool does, noted in the worker as it does it; what it shows,
// judged in the GUI thread as it shows it. The history page is wired as the
// main window wires it, its requests run as the schedule's steps.
void TestLineSchedules::watch()
{
    Task_Bms *engine = f->engine();
    Serial_BMS *serial = engine->serial();
    // What the tool could hear: when bytes reached it, and what its port's
    // driver held that it had not read as a frame went out.
    const auto unread = [serial] {
        int count = 0;
        return ::ioctl(int(serial->port()->handle()), FIONREAD, &count) == 0 ? count : 0;
    };
    connect(serial, &Serial_BMS::sig_lineQuiet, serial, [this, unread] { invariants->looked(unread()); },
            Qt::DirectConnection);
    connect(serial, &Serial_BMS::sig_isSend, serial, [this, unread] { invariants->sent(unread()); },
            Qt::DirectConnection);
    // Where the bytes read lay in what the terminal was handed, at the latest.
    // (The simulator outlives the worker: the fixture stops the thread first.)
    BmsSimulator *sim = &f->sim;
    connect(serial, &Serial_BMS::sig_trace, serial, [this, unread, sim](const TraceLine &line) {
        if (line.wasSent())
            return;
        const int held = unread();
        const BmsSimulator::Handed handed = sim->handed();
        invariants->read(line.data(), handed.terminal, handed.bytes - held);
    }, Qt::DirectConnection);
    connect(serial->port(), &QIODevice::aboutToClose, serial, [this] { invariants->closed(); },
            Qt::DirectConnection);
    connect(serial, &Serial_BMS::sig_isRead, serial, [this, serial] {
        const uint8_t *rx = serial->rxBuffer();
        invariants->answered(QByteArray(reinterpret_cast<const char *>(rx), get16be(rx + 6) + 10));
    }, Qt::DirectConnection);
    connect(engine, &Task_Bms::sig_setArgResult, engine, [this](int, bool ok) {
        if (ok)
            checkWrite();
    }, Qt::DirectConnection);
    connect(engine, &Task_Bms::sig_showInfomation, engine, [this](const QString &text) { checkTold(text); },
            Qt::DirectConnection);
    connect(engine, &Task_Bms::sig_showCritical, engine, [this](const QString &text) { checkTold(text); },
            Qt::DirectConnection);
    // A unit shown silent while the port is open is said not to answer.
    connect(engine, &Task_Bms::sig_setBmsLinkStatus, engine, [this, serial](uint8_t unit, bool ok) {
        const int request = invariants->running();
        if (request < 0)
            return;
        const LineInvariants::Request r = invariants->request(request);
        if (!ok && serial->port()->isOpen() && unit == r.unit)
            invariants->silent("its unit was shown silent");
        if (ok && readsClock(s.steps.at(r.step))) {
            const uint8_t *rx = serial->rxBuffer();
            std::lock_guard<std::mutex> lock(clockMutex);
            clockAnswers.push_back({unit, QByteArray(reinterpret_cast<const char *>(rx) + 8, Map::clockBytes)});
        }
    }, Qt::DirectConnection);

    connect(&ParameterModel::protection(), &ParameterModel::changed, scope.get(), [this] { checkModel(); });
    connect(engine, &Task_Bms::sig_setBmsTimeData, scope.get(), [this] { checkClock(); });
    connect(engine, &Task_Bms::sig_setHistory, page.get(), &Window_History::setHistory);
    connect(engine, &Task_Bms::sig_historyMissed, page.get(), &Window_History::historyMissed);
    connect(page.get(), &Window_History::sig_getHistory, scope.get(), [this](int mode) {
        ++historyQueued;
        post(historyStep, mode);
    });
}

// The worker runs the requests of a stretch of steps back to back; a
// page's step clicks once the line is idle, or while the request before it
// runs. A request posted while another runs would run inside its wait and
// find the bus taken: only a take-over posts while the worker is busy.
void TestLineSchedules::runSteps()
{
    for (int i = 0; i < s.steps.size();) {
        if (LineSchedule::byPage(s.steps.at(i))) {
            pageStep(i++);
            continue;
        }
        int end = i;
        while (end < s.steps.size() && !LineSchedule::byPage(s.steps.at(end)))
            ++end;
        if (!quiesce())
            return;
        postChain(i, end);
        i = end;
    }
}

void TestLineSchedules::postChain(int from, int to)
{
    posted += to - from;
    const Clock::time_point at = Clock::now();
    f->post([this, from, to, at] {
        for (int step = from; step < to; ++step)
            perform(step, at, -1, 0);
    });
}

void TestLineSchedules::pageStep(int step)
{
    const LineSchedule::Step &st = s.steps.at(step);
    if (st.atMs < 0)
        quiesce();
    else
        waitForStepBefore(step);
    if (st.kind == Kind::History) {
        // Read clicked again while the page's read runs gives that read up
        // (what the worker handed the page before the click comes first).
        QCoreApplication::sendPostedEvents();
        checkHistory(historyRuns());
        historyStep = step;
        historyBoxes = boxes->boxes.size();
        freshRead = true;
        page->findChild<QPushButton *>("btnReadHistory")->click();
        return;
    }
    // The rate, handed to the worker as a queued call, as the window hands
    // it; the adapter pulled out and back, then the connection switched off
    // and on in the worker.
    if (st.kind == Kind::Rate || st.kind == Kind::LostPort) {
        if (st.kind == Kind::LostPort)
            f->sim.losePort();
        post(step);
        return;
    }
    // A page's Set or Read: the bus taken over, then its request posted.
    if (BusTakeover::takeBus())
        post(step);
}

// The click comes `atMs` after the step before sent its first frame; at
// once when it sends none.
void TestLineSchedules::waitForStepBefore(int step)
{
    const int before = step - 1;
    const auto sent = [&] { return invariants->firstSent(before) != Clock::time_point::max(); };
    // The chain posted before it may hold every step before it: each may
    // take its tries and the questions before them.
    const int bound = (step + 1) * (4 * s.tryMs + 5000);
    if (!QTest::qWaitFor([&] { return sent() || posted == finished; }, bound) || !sent())
        return;
    const Clock::time_point click = invariants->firstSent(before) + std::chrono::milliseconds(s.steps.at(step).atMs);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(click - Clock::now()).count();
    if (left > 0)
        QTest::qWait(int(left));
}

void TestLineSchedules::post(int step, int mode)
{
    ++posted;
    const Clock::time_point at = Clock::now();
    const qint64 waited = StallWatch::threadWaitedUs();
    f->post([this, step, at, waited, mode] { perform(step, at, waited, mode); });
}

// In the worker: one step's request, noted from its beginning to its end,
// the units' faults for it queued as it begins (those of the step before
// that no reply took are dropped).
void TestLineSchedules::perform(int step, Clock::time_point posted, qint64 postWaitedUs, int mode)
{
    const LineSchedule::Step &st = s.steps.at(step);
    LineInvariants::Request noted;
    noted.step = step;
    noted.unit = st.unit;
    noted.baud = s.baudAt(step);
    noted.opensPort = s.opensPort(step);
    noted.followsAnswer = st.kind == Kind::History && mode != 0;
    // The request for the next record goes out once and is awaited as long as three tries.
    noted.tryMs = st.kind == Kind::History && mode != 0 ? kRequestPlan.tries * s.tryMs : s.tryMs;
    noted.posted = posted;
    noted.postWaitedUs = postWaitedUs;
    const int id = invariants->begin(noted);
    framesBefore[id] = f->sim.receivedCount();
    if (st.kind == Kind::History)
        --historyQueued;
    const bool readGoesOn = st.kind == Kind::History && !freshRead.exchange(false);
    if (LineSchedule::asksUnit(st.kind) && !readGoesOn) {
        f->sim.clearFaults();
        const QByteArray key = st.aimed ? s.keyOf(st) : QByteArray();
        for (const LineSchedule::Fault &fault : st.faults)
            f->sim.injectFault(fault.fault, 1, fault.param, key);
        if (st.foreignMs >= 0)
            f->sim.sendForeignFrame(BmsSimulator::frame(6, ORDER_READ, 0x1000, 0x1032, QByteArray(50, 0x55)),
                                    st.foreignMs);
        for (const LineSchedule::Foreign &poll : st.polls)
            f->sim.sendForeignRequest(BmsSimulator::readRequest(poll.unit, poll.version ? Map::version : Map::clock),
                                      poll.afterMs, poll.spoilt, poll.answerAfterMs);
        if (st.echo.drawn)
            f->sim.injectEchoFault(st.echo.fault, st.echo.param);
    }
    // A page counts its take-over once the bus is idle: one that waits as
    // the request ends cut it as well.
    const uint32_t takeovers = g_config.takeovers.load();
    request(st, mode);
    invariants->end(id, g_config.takeovers.load() != takeovers || g_config.takeoversWaiting.load() > 0);
    // Nothing clicked ends in silence.
    if (LineSchedule::isTold(st.kind) && invariants->request(id).told.isEmpty())
        invariants->fail('f', QString("step %1 (%2) ended, and the user was told nothing")
                                  .arg(step + 1)
                                  .arg(s.stepText(step).section(". ", 1).section(";", 0, 0)));
    ++finished;
}

void TestLineSchedules::request(const LineSchedule::Step &st, int mode)
{
    Task_Bms *engine = f->engine();
    Serial_BMS *serial = engine->serial();
    if (LineSchedule::asksUnit(st.kind))
        g_config.curAddr = uint8_t(st.unit);
    switch (st.kind) {
    case Kind::ReadClock:
        engine->task_getBmsTimeData();
        break;
    case Kind::ReadProtection:
        engine->task_getBmsProArgData();
        break;
    case Kind::ReadVersion:
        engine->task_getBmsVersionData();
        break;
    case Kind::Write:
    case Kind::SecondSet:
        engine->task_setArg(0x11, s.reg, word(st.value), ParameterModel::changes());
        break;
    case Kind::WriteAll:
        engine->task_setAllArg(st.unit, writeAllOf(s.reg, st.value));
        break;
    case Kind::Command: {
        void (Task_Bms::*const commands[])() = {&Task_Bms::task_clearhistory, &Task_Bms::task_resSys,
                                                 &Task_Bms::task_leaveDefault, &Task_Bms::task_leaveFactory};
        (engine->*commands[st.value])();
        break;
    }
    case Kind::Calibration:
        engine->task_adj(0x11, LineSchedule::kCalibrationRegister, word(st.value));
        break;
    case Kind::TakeOver:
        st.read == Kind::ReadClock ? engine->task_getBmsTimeData() : engine->task_getBmsProArgData();
        break;
    case Kind::History:
        engine->task_getHistory(mode);
        break;
    case Kind::ConnectionOn:
        serial->openConnection();
        break;
    case Kind::ConnectionOff:
        serial->closeConnection();
        break;
    case Kind::Rate:
        serial->setPortSettings(f->sim.portName(), QString::number(st.value));
        break;
    case Kind::LostPort:
        // Clicked while the line is idle: pulled out and back now.
        if (st.atMs < 0)
            f->sim.losePort();
        serial->closeConnection();
        serial->openConnection();
        break;
    }
}

// Until nothing runs, nothing is asked for and nothing handed over is
// waiting for the GUI thread (a history page asks for its next record then).
bool TestLineSchedules::quiesce()
{
    const QDeadlineTimer deadline(kQuietMs);
    while (!deadline.hasExpired()) {
        if (!f->waitIdle(int(deadline.remainingTime())))
            return false;
        if (posted != finished || g_config.linkState != LINK_IDLE)
            continue;
        // What the worker handed over as it finished its last request (a
        // history record) reaches the page first: the page may ask for more.
        QCoreApplication::sendPostedEvents();
        if (posted == finished && g_config.linkState == LINK_IDLE)
            return true;
    }
    return false;
}

// Until the last reply the units were to send has left the line.
bool TestLineSchedules::waitLineQuiet()
{
    return QTest::qWaitFor([this] {
        const Clock::time_point now = Clock::now();
        for (const BmsSimulator::LineFrame &frame : f->sim.lineFrames()) {
            if (frame.end > now || frame.firstWritten == Clock::time_point::max())
                return false;
        }
        return true;
    }, kQuietMs);
}

// In the worker, as the engine tells the write done: the unit holds it now.
void TestLineSchedules::checkWrite()
{
    const int id = invariants->running();
    if (id < 0) {
        invariants->fail('a', "a write was told done outside every step");
        return;
    }
    const int step = invariants->request(id).step;
    const LineSchedule::Step &st = s.steps.at(step);
    if (!LineSchedule::writesRegister(st.kind)) {
        invariants->fail('a', QString("step %1, no write, was told done").arg(step + 1));
        return;
    }
    if (!writesJudged.insert(id).second)
        return;
    const QByteArray held = f->sim.registers(st.unit, s.reg, 2);
    if (held != word(st.value))
        invariants->fail('a', QString("step %1: the write of %2 was told done, and unit %3 holds %4")
                                  .arg(step + 1)
                                  .arg(st.value)
                                  .arg(st.unit)
                                  .arg(wordText(held)));
}

// In the worker, whatever the tool tells the user: it is told of the
// running request, and what it tells done holds.
void TestLineSchedules::checkTold(const QString &text)
{
    invariants->told(text);
    if (text.contains(kNoAnswer))
        invariants->silent(QString("the user was told \"%1\"").arg(text.section('\n', 0, 0)));
    const int id = invariants->running();
    const Kind kind = id >= 0 ? s.steps.at(invariants->request(id).step).kind : Kind::ReadClock;
    if (text == kDone || (kind == Kind::WriteAll && listsWritten(text)))
        checkWrite();
    if (text == kCommandDone || text == kCalibrated)
        checkActed(text);
}

// A command or calibration told done: the unit acted on it for this click,
// on a frame that reached it after the click's request began.
void TestLineSchedules::checkActed(const QString &text)
{
    const int id = invariants->running();
    const int step = id >= 0 ? invariants->request(id).step : -1;
    const LineSchedule::Step *st = step >= 0 ? &s.steps.at(step) : nullptr;
    if (!st || (st->kind != Kind::Command && st->kind != Kind::Calibration)) {
        invariants->fail('a', QString("\"%1\" was told outside every command and calibration").arg(text));
        return;
    }
    const QString name = st->kind == Kind::Command
        ? LineSchedule::kCommands.at(st->value)
        : QString("calibration %1").arg(LineSchedule::kCalibrationRegister, 0, 16);
    const int from = framesBefore.at(id);
    const QList<BmsSimulator::Action> actions = f->sim.actions(st->unit);
    const bool acted = std::any_of(actions.begin(), actions.end(), [&](const BmsSimulator::Action &a) {
        return a.name == name && a.frame >= from;
    });
    if (!acted)
        invariants->fail('a', QString("step %1: %2 was told \"%3\", and unit %4 did not act on it for this click "
                                      "(it acted %5 times in all)")
                                  .arg(step + 1)
                                  .arg(name, text)
                                  .arg(st->unit)
                                  .arg(std::count_if(actions.begin(), actions.end(),
                                                     [&](const BmsSimulator::Action &a) { return a.name == name; })));
}

// The protection model's word for the register, whenever it changes: one
// its unit held.
void TestLineSchedules::checkModel()
{
    const ParameterModel &model = ParameterModel::protection();
    const ParameterModel::Origin origin = model.origin(s.reg);
    if ((origin.kind != ParameterModel::Origin::Read && origin.kind != ParameterModel::Origin::Written)
        || !model.known(s.reg, 2))
        return;
    const QByteArray shown = model.bytes(s.reg, 2);
    const QList<QByteArray> values = f->sim.valuesHeld(origin.unit, s.reg, 2);
    if (values.contains(shown))
        return;
    QStringList held;
    for (const QByteArray &value : values)
        held << wordText(value);
    invariants->fail('b', QString("register %1 shows %2 as %3 unit %4, which held only %5")
                              .arg(QString::number(s.reg, 16), wordText(shown))
                              .arg(origin.kind == ParameterModel::Origin::Read ? "read from" : "written to")
                              .arg(origin.unit)
                              .arg(held.join(", ")));
}

// The clock shown: the one in the answer the tool took (which LineAnswers
// finds on the line, the unit's as it formed that reply).
void TestLineSchedules::checkClock()
{
    ClockAnswer answer{0, {}};
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        if (!clockAnswers.empty()) {
            answer = clockAnswers.front();
            clockAnswers.pop_front();
        }
    }
    const uint16_t fields[6] = {timeInfo.year, timeInfo.month, timeInfo.day,
                                timeInfo.hour, timeInfo.minute, timeInfo.sec};
    QByteArray shown;
    for (uint16_t field : fields)
        shown += word(field);
    const QString text = QString("%1-%2-%3 %4:%5:%6")
                             .arg(fields[0]).arg(fields[1]).arg(fields[2]).arg(fields[3]).arg(fields[4]).arg(fields[5]);
    if (answer.unit == 0)
        invariants->fail('b', QString("the clock %1 was shown, and no clock read was answered").arg(text));
    else if (answer.clock != shown)
        invariants->fail('b', QString("the clock %1 was shown for unit %2, which is not the clock in the answer taken")
                                  .arg(text)
                                  .arg(answer.unit));
}

// The last history read's rows against its unit's records, once it is
// over, or `replaced` by the page's next Read.
// Whether the history read clicked last still runs: a request of it asked
// for has not begun, or has not ended.
bool TestLineSchedules::historyRuns() const
{
    if (historyStep < 0)
        return false;
    if (historyQueued > 0)
        return true;
    const LineInvariants::Run run = invariants->run();
    return std::any_of(run.requests.begin(), run.requests.end(), [this](const LineInvariants::Request &r) {
        return r.step == historyStep && r.end == Clock::time_point::max();
    });
}

void TestLineSchedules::checkHistory(bool replaced)
{
    if (historyStep < 0)
        return;
    const LineInvariants::Run run = invariants->run();
    const bool ran = std::any_of(run.requests.begin(), run.requests.end(),
                                 [this](const LineInvariants::Request &r) { return r.step == historyStep; });
    // A Read refused (the bus held) leaves the table of the read before.
    if (!ran)
        return;
    const int unit = s.steps.at(historyStep).unit;
    // A clear-history command the unit acted on before the read empties it.
    const QList<BmsSimulator::Action> actions = f->sim.actions(unit);
    const int readFrom = [&] {
        for (int i = 0; i < run.requests.size(); ++i) {
            if (run.requests.at(i).step == historyStep)
                return framesBefore.at(i);
        }
        return 0;
    }();
    const bool cleared = std::any_of(actions.begin(), actions.end(), [&](const BmsSimulator::Action &a) {
        return a.name == "cmdClearHistory" && a.frame < readFrom;
    });
    QList<QStringList> records;
    for (const QByteArray &data : cleared ? QList<QByteArray>() : s.history(unit)) {
        HistoryRecord record{};
        decodeHistory(record, reinterpret_cast<const uint8_t *>(data.constData()), data.size());
        records << HistoryRow::cells(record);
    }
    const QTableWidget *table = page->findChild<QTableWidget *>("tabHistory");
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int col = 1; col < HistoryRow::kColumns; ++col)
            cells << (table->item(row, col) ? table->item(row, col)->text() : QString());
        rows << cells;
    }
    bool toldCut = false;
    for (int i = historyBoxes; i < boxes->boxes.size(); ++i)
        toldCut = toldCut || boxes->boxes.at(i).text == kCut;
    const QString owed = replaced ? QString("the page's Read clicked again") : historyCutOwed(historyStep);
    for (const QString &failure : LineInvariants::historyShown(rows, records, toldCut || replaced, owed))
        historyFailures << failure.left(3) + QString("step %1: ").arg(historyStep + 1) + failure.mid(3);
    historyStep = -1;
}

// What put a fault on the line while the history read of `step` ran, as a
// cut read may be owed to: a frame of it that got no reply (lost, on the
// line or by the unit), or a reply that began later than the tool waits for
// it (a try; three for the next record), spoilt or doubled; a frame on the
// line that answered none of its frames (another master's, an earlier
// request's late reply); the adapter's copy spoilt or late; a request of it
// dropped while another held the bus; or a step clicked while it ran (a
// take-over, the line changed). Empty when nothing did.
QString TestLineSchedules::historyCutOwed(int step) const
{
    const LineInvariants::Run run = judgedRun();
    const QList<QByteArray> &frames = run.frames;
    const QList<Clock::time_point> &arrivals = run.arrivals;
    const QList<BmsSimulator::LineFrame> &line = run.line;
    if (run.sends.size() != frames.size())
        return "the tool's frames and the simulator's cannot be paired (a port lost)";
    Clock::time_point from = Clock::time_point::max(), to;
    QSet<int> own, sending;
    for (int i = 0; i < run.sends.size(); ++i) {
        if (run.sends.at(i).request >= 0 && run.requests.at(run.sends.at(i).request).step == step) {
            own << i;
            sending << run.sends.at(i).request;
        }
    }
    for (int r = 0; r < run.requests.size(); ++r) {
        if (run.requests.at(r).step != step)
            continue;
        if (!sending.contains(r))
            return "a request of the read dropped while the bus was busy";
        from = std::min(from, run.requests.at(r).begin);
        to = std::max(to, run.requests.at(r).end);
    }
    for (int frame : own) {
        const auto waitMs = std::chrono::milliseconds((FrameName::of(frames.at(frame)) == "H0" ? 1 : kRequestPlan.tries)
                                                      * s.tryMs - 100);
        const auto reply = std::find_if(line.begin(), line.end(),
                                        [frame](const BmsSimulator::LineFrame &l) { return l.answers == frame; });
        if (reply == line.end() || LineInvariants::seenBegun(*reply) - arrivals.at(frame) > waitMs)
            return QString("frame %1 got no reply in the time the tool waits for it").arg(frame);
    }
    // A reply handed over late is late by when it was handed (above), no fault of the line.
    for (const BmsSimulator::AppliedFault &fault : f->sim.appliedFaults()) {
        if (own.contains(fault.frame) && fault.fault != BmsSimulator::Fault::Slow
            && fault.fault != BmsSimulator::Fault::HandedLate)
            return QString("a fault of the reply to frame %1").arg(fault.frame);
    }
    for (const BmsSimulator::LineFrame &l : line) {
        if (!l.echo && l.start < to && l.end > from && (!own.contains(l.answers) || l.copies > 1))
            return QString("a frame on the line from %1 that answered none of the read's").arg(l.answers);
    }
    if (s.steps.at(step).echo.drawn)
        return "a fault of the adapter's copy";
    for (int i = step + 1; i < s.steps.size() && s.steps.at(i).atMs >= 0; ++i) {
        if (s.steps.at(i).kind != Kind::History)
            return QString("step %1 clicked while the read ran").arg(i + 1);
    }
    return QString();
}

// The worker's record with the simulator's view of the line, its reads placed.
LineInvariants::Run TestLineSchedules::judgedRun() const
{
    LineInvariants::Run run = invariants->run();
    run.frames = f->sim.receivedFrames();
    run.arrivals = f->sim.receivedArrivals();
    run.line = f->sim.lineFrames();
    run.written = f->sim.written();
    LineInvariants::placeReads(&run);
    for (const BmsSimulator::AppliedFault &fault : f->sim.appliedFaults()) {
        if (fault.fault == BmsSimulator::Fault::BadCrc || fault.fault == BmsSimulator::Fault::SpoiltHeader)
            run.spoilt.insert(fault.frame);
    }
    return run;
}

QStringList TestLineSchedules::judge()
{
    const LineInvariants::Run run = judgedRun();
    const LineAnswers answers(run);
    const QVector<LineAnswers::Asked> steps = asked(run);
    return invariants->failures() + historyFailures + answers.shownAnswers(steps) + LineInvariants::overAnswers(run)
           + LineInvariants::idleAfterAnswers(run) + LineInvariants::idleAfterLostTries(run) + actedTwice(run)
           + answers.heardAnswers(steps);
}

// g: each command or calibration clicked acts on frames of its own request
// (from its first frame to the next request's); every one but the last must
// have had its answer lost, or put on the line as none of its own (another
// order, other bytes). A spoilt answer is no excuse: it came, so the unit may
// have acted.
QStringList TestLineSchedules::actedTwice(const LineInvariants::Run &run) const
{
    QStringList failures;
    const QList<BmsSimulator::AppliedFault> faults = f->sim.appliedFaults();
    const auto answerLost = [&faults](int frame) {
        return std::any_of(faults.begin(), faults.end(), [frame](const BmsSimulator::AppliedFault &a) {
            using F = BmsSimulator::Fault;
            return a.frame == frame
                   && (a.fault == F::Silence || a.fault == F::WrongEcho || a.fault == F::Raw
                       || a.fault == F::ShortData);
        });
    };
    for (int id = 0; id < run.requests.size(); ++id) {
        const LineSchedule::Step &st = s.steps.at(run.requests.at(id).step);
        if ((st.kind != Kind::Command && st.kind != Kind::Calibration) || !framesBefore.count(id))
            continue;
        const QString name = st.kind == Kind::Command
            ? LineSchedule::kCommands.at(st.value)
            : QString("calibration %1").arg(LineSchedule::kCalibrationRegister, 0, 16);
        const int from = framesBefore.at(id);
        const auto next = framesBefore.upper_bound(id);
        const int to = next == framesBefore.end() ? INT_MAX : next->second;
        QList<int> acted;
        for (const BmsSimulator::Action &a : f->sim.actions(st.unit)) {
            if (a.name == name && a.frame >= from && a.frame < to)
                acted << a.frame;
        }
        for (int i = 0; i + 1 < acted.size(); ++i) {
            if (!answerLost(acted.at(i)))
                failures << QString("g: step %1: unit %2 acted on %3 %4 times for one click (frames %5), "
                                    "although the answer to frame %6 was not lost")
                                .arg(run.requests.at(id).step + 1)
                                .arg(st.unit)
                                .arg(name)
                                .arg(acted.size())
                                .arg([&acted] {
                                    QStringList l;
                                    for (int f : acted)
                                        l << QString::number(f);
                                    return l.join(", ");
                                }())
                                .arg(acted.at(i));
        }
    }
    return failures;
}

// What each request of the run asked, for the judges of answers (b, h): a
// request cut by a click or a change of the line clicked while it ran, or by
// any page's take-over, is judged only by what it told.
QVector<LineAnswers::Asked> TestLineSchedules::asked(const LineInvariants::Run &run) const
{
    QVector<LineAnswers::Asked> asked;
    for (const LineInvariants::Request &r : run.requests) {
        const LineSchedule::Step &st = s.steps.at(r.step);
        LineAnswers::Asked a;
        if (!LineSchedule::asksUnit(st.kind)) {
            asked << a;
            continue;
        }
        const LineSchedule::Step *next = r.step + 1 < s.steps.size() ? &s.steps.at(r.step + 1) : nullptr;
        a.name = QString("step %1 (%2)").arg(r.step + 1).arg(s.stepText(r.step).section(". ", 1).section(";", 0, 0));
        a.key = s.keyOf(st);
        a.judged = !(next && LineSchedule::byPage(*next) && next->atMs >= 0) && !r.takenOver;
        a.proven = LineSchedule::writesRegister(st.kind) || st.kind == Kind::Command || st.kind == Kind::Calibration
                   || st.kind == Kind::History;
        a.shows = st.kind == Kind::ReadClock || st.kind == Kind::ReadProtection || st.kind == Kind::ReadVersion
                  || st.kind == Kind::TakeOver;
        const QString done = LineSchedule::writesRegister(st.kind) ? kDone
                             : st.kind == Kind::Command            ? kCommandDone
                             : st.kind == Kind::Calibration        ? kCalibrated
                                                                   : QString();
        if (st.kind == Kind::WriteAll)
            a.isDone = [](const QString &text) { return text == kDone || listsWritten(text); };
        else if (!done.isEmpty())
            a.isDone = [done](const QString &text) { return text == done; };
        asked << a;
    }
    return asked;
}

// The frames on the line in time order, for a replay.
QStringList TestLineSchedules::traffic() const
{
    const LineInvariants::Run run = invariants->run();
    if (run.requests.isEmpty())
        return {};
    const Clock::time_point zero = run.requests.first().begin;
    const auto ms = [zero](Clock::time_point t) {
        return double(std::chrono::duration_cast<std::chrono::microseconds>(t - zero).count()) / 1000;
    };
    QMultiMap<double, QString> events;
    const QList<QByteArray> frames = f->sim.receivedFrames();
    const QList<Clock::time_point> arrivals = f->sim.receivedArrivals();
    const QList<BmsSimulator::LineFrame> onLine = f->sim.lineFrames();
    for (int i = 0; i < frames.size(); ++i)
        events.insert(ms(arrivals.at(i)), QString("frame %1 %2").arg(i).arg(FrameName::of(frames.at(i))));
    for (const BmsSimulator::LineFrame &line : onLine) {
        const QString what = line.echo        ? QString("the adapter's copy")
            : line.answers < 0 ? QString("another master's frame")
                                              : QString("reply to frame %1").arg(line.answers);
        events.insert(ms(line.start), QString("%1 on the line until %2 ms").arg(what).arg(ms(line.end), 0, 'f', 1));
    }
    for (const LineInvariants::Event &answer : run.answers)
        events.insert(ms(answer.at), QString("an answer in (step %1)").arg(run.requests.value(answer.request).step + 1));
    for (const LineInvariants::Request &r : run.requests)
        events.insert(ms(r.begin), QString("step %1 begins").arg(r.step + 1));
    // What reached the tool well after it was on the line, and when the
    // process could not run for long.
    constexpr auto kLong = std::chrono::milliseconds(5);
    for (const BmsSimulator::LineFrame &line : onLine) {
        if (line.firstWritten != Clock::time_point::max() && line.firstWritten - line.end > kLong)
            events.insert(ms(line.firstWritten), QString("the frame on the line until %1 ms handed to the tool")
                                                     .arg(ms(line.end), 0, 'f', 1));
    }
    for (const StallWatch::Stall &stall : run.stalls) {
        if (stall.to - stall.from > kLong)
            events.insert(ms(stall.from),
                          QString("the process kept from running until %1 ms").arg(ms(stall.to), 0, 'f', 1));
    }
    QStringList lines;
    for (auto e = events.begin(); e != events.end(); ++e)
        lines << QString("%1 ms: %2").arg(e.key(), 8, 'f', 1).arg(e.value());
    return lines;
}

QTEST_MAIN(TestLineSchedules)
#include "tst_line_schedules.moc"
