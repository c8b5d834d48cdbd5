#include "tests/support/lineinvariants.h"

#include <QHash>
#include <algorithm>
#include <limits>

#include "platform/threadtime.h"
#include "protocol/bootframe.h"
#include "protocol/ddframe.h"
#include "tests/support/framename.h"

namespace {

using Clock = LineInvariants::Clock;

qint64 characterUs(int baud)
{
    return (qint64(10) * 1000000 + baud - 1) / baud;
}

// 3.5 characters, 1.75 ms above 19200 baud.
qint64 gapUs(int baud)
{
    return baud > 19200 ? 1750 : (qint64(35) * 1000000 + baud - 1) / baud;
}

// The unit a register frame asks; 0 for the boot protocol's frames.
int unitOf(const QByteArray &frame)
{
    const auto first = uint8_t(frame.at(0));
    return first == DdFrame::kStart || first == BootFrame::kStart ? 0 : first + 1;
}

// Whether `f` is a reply of `unit` to a frame the simulator received.
bool replyOf(const LineInvariants::Run &run, const BmsSimulator::LineFrame &f, int unit)
{
    return f.answers >= 0 && f.answers < run.frames.size() && unitOf(run.frames.at(f.answers)) == unit;
}

// Whether frames `a` and `b` share their key: unit, order and start register.
bool sameKey(const LineInvariants::Run &run, int a, int b)
{
    return run.frames.at(a).left(4) == run.frames.at(b).left(4);
}

} // namespace

int LineInvariants::begin(const Request &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.append(request);
    m_requests.last().begin = Clock::now();
    m_running.push_back(m_requests.size() - 1);
    return m_requests.size() - 1;
}

void LineInvariants::end(int request, bool takenOver)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests[request].end = Clock::now();
    m_requests[request].takenOver = takenOver;
    m_running.erase(std::remove(m_running.begin(), m_running.end(), request), m_running.end());
}

int LineInvariants::running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running.empty() ? -1 : m_running.back();
}

LineInvariants::Request LineInvariants::request(int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.value(id);
}

LineInvariants::Clock::time_point LineInvariants::firstSent(int step) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Event &send : m_sends) {
        if (send.request >= 0 && m_requests.at(send.request).step == step)
            return send.at;
    }
    return Clock::time_point::max();
}

void LineInvariants::looked(int unread)
{
    const Clock::time_point now = Clock::now();
    const ThreadTime time = ThreadTime::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_look = {now, -1, unread};
    m_look.lookBusyUs = time.known() ? time.busyUs() : -1;
}

void LineInvariants::sent(int unread)
{
    const Clock::time_point now = Clock::now();
    const qint64 waited = StallWatch::threadWaitedUs();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sends.append({now, m_running.empty() ? -1 : m_running.back(), unread, m_look.at, m_look.unread, waited});
    m_sends.last().lookBusyUs = m_look.lookBusyUs;
    m_look = {};
}

void LineInvariants::read(const QByteArray &bytes, int terminalThen, qint64 bound)
{
    const Clock::time_point now = Clock::now();
    const ThreadTime time = ThreadTime::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reads.append({now, bytes, terminalThen, bound, m_closes});
    m_reads.last().busyUs = time.known() ? time.busyUs() : -1;
}

void LineInvariants::closed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_closes;
}

void LineInvariants::answered(const QByteArray &frame)
{
    const Clock::time_point now = Clock::now();
    const qint64 waited = StallWatch::threadWaitedUs();
    const long page = m_pageThread;
    const qint64 pageWaited = page != 0 ? StallWatch::threadWaitedUs(page) : -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.append({now, m_running.empty() ? -1 : m_running.back(), 0, {}, 0, waited, pageWaited});
    m_answers.last().frame = frame;
    m_answers.last().reads = m_reads.size();
}

void LineInvariants::told(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running.empty())
        m_requests[m_running.back()].told << text;
}

void LineInvariants::silent(const QString &what)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running.empty())
        m_requests[m_running.back()].silent.append({now, what});
}

void LineInvariants::fail(char invariant, const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures << QString("%1: %2").arg(QChar(invariant), text);
}

QStringList LineInvariants::failures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failures;
}

LineInvariants::Run LineInvariants::run() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Run run;
    run.tryMs = m_tryMs;
    run.requests = m_requests;
    run.sends = m_sends;
    run.answers = m_answers;
    run.reads = m_reads;
    run.stalls = m_stallWatch.stalls();
    return run;
}

qint64 LineInvariants::us(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

// Times as the schedule's: milliseconds from its first request.
QString LineInvariants::at(const Run &run, Clock::time_point t)
{
    const Clock::time_point zero = run.requests.isEmpty() ? Clock::time_point() : run.requests.first().begin;
    return QString("%1 ms").arg(double(us(t - zero)) / 1000, 0, 'f', 1);
}

QString LineInvariants::sentName(const Run &run, int send)
{
    // The tool's frames and the simulator's are the same ones when none was lost on the way.
    if (run.sends.size() != run.frames.size())
        return QString("frame %1").arg(send);
    return QString("frame %1 (%2)").arg(send).arg(FrameName::of(run.frames.at(send)));
}

// When the tool wrote frame `i`: the earlier of when it said so and when
// the simulator read it, each a moment after the write.
LineInvariants::Clock::time_point LineInvariants::wrote(const Run &run, int i)
{
    const Clock::time_point arrival = run.arrivals.at(i);
    return run.sends.size() == run.arrivals.size() ? std::min(arrival, run.sends.at(i).at) : arrival;
}

// A character at the rate the frame went out at (at the slowest of the run
// when the tool's frames and the simulator's cannot be paired).
qint64 LineInvariants::reactionUs(const Run &run, int frame)
{
    int baud = 115200;
    if (run.sends.size() == run.arrivals.size() && run.sends.at(frame).request >= 0) {
        baud = run.requests.at(run.sends.at(frame).request).baud;
    } else {
        for (const Request &r : run.requests)
            baud = std::min(baud, r.baud);
    }
    return characterUs(baud) + kReactionSlackUs;
}

// Whether the tool heard `under` before frame `frame` went out: as it last
// found the line quiet ahead of the frame (as the frame went out, where it
// did not look), bytes of it waited unread in its port's driver, or bytes
// of it had reached it within the hold before. What
// the simulator wrote reaches the tool only once the kernel hands it over,
// and the tool reads it only once it runs: on a busy machine either may
// stall. (Frames that cannot be paired with the tool's writes are judged as
// heard.)
bool LineInvariants::heard(const Run &run, int frame, const BmsSimulator::LineFrame &under)
{
    if (run.sends.size() != run.arrivals.size())
        return true;
    const Event &send = run.sends.at(frame);
    const bool looked = send.looked != Clock::time_point();
    if (!looked && send.unread > 0)
        return true;
    // The driver's count at a look is taken a moment after the tool's own
    // look (longer where this process was kept from running): bytes handed
    // over in that moment came after the tool looked.
    if (looked && send.lookUnread > 0
        && us(send.looked - under.firstWritten)
               > kReactionSlackUs + StallWatch::stalledUs(run.stalls, under.firstWritten, send.looked))
        return true;
    const Clock::time_point at = looked ? send.looked : send.at;
    const Clock::time_point from = at - std::chrono::microseconds(kHoldUs);
    return std::any_of(run.reads.begin(), run.reads.end(), [&](const Read &read) {
        return read.at >= from && read.at <= at && carried(read, under);
    });
}

// Whether `read` carried bytes of `f`: by where both were in what the
// terminal was handed, where that is known; else, by time, when it came once
// the first of them was written (a read then may still have carried only
// bytes before them, which the kernel handed over first).
bool LineInvariants::carried(const Read &read, const BmsSimulator::LineFrame &f)
{
    if (read.from < 0 || f.firstByte < 0)
        return read.at >= f.firstWritten;
    return read.terminal == f.terminal && read.to > read.from && read.from <= f.lastByte && read.to > f.firstByte;
}

void LineInvariants::placeReads(Run *run)
{
    QHash<int, qint64> reached;  // where the reads placed in a terminal ended
    for (int first = 0; first < run->reads.size();) {
        const Read &head = run->reads.at(first);
        // The opening's bytes, and the latest they can begin at: each read's
        // bound less what the opening read up to it.
        QByteArray bytes;
        qint64 latest = std::numeric_limits<qint64>::max();
        int last = first;
        for (; last < run->reads.size() && run->reads.at(last).opening == head.opening; ++last) {
            const Read &read = run->reads.at(last);
            bytes += read.bytes;
            if (read.terminalThen == head.terminalThen)
                latest = std::min(latest, read.bound - bytes.size());
        }
        // Bytes a terminal held as the next took its place are still read off it.
        for (const int terminal : {head.terminalThen, head.terminalThen - 1}) {
            const QByteArray written = run->written.value(terminal);
            const qint64 from = terminal == head.terminalThen ? latest : written.size();
            const int start
                = bytes.isEmpty() ? -1 : written.lastIndexOf(bytes, int(std::min<qint64>(from, written.size())));
            if (start < 0 || start < reached.value(terminal, 0))
                continue;
            qint64 at = start;
            for (int i = first; i < last; ++i) {
                Read &read = run->reads[i];
                read.terminal = terminal;
                read.from = at;
                read.to = at += read.bytes.size();
            }
            reached[terminal] = at;
            break;
        }
        first = last;
    }
}

// A reply the unit put on the line twice or more, back to back, as its
// copies: each is a frame of its own, which the tool hears only once bytes
// of it come (all at once at the end when they were handed over so).
QList<BmsSimulator::LineFrame> LineInvariants::copiesOf(const BmsSimulator::LineFrame &f)
{
    if (f.copies <= 1)
        return {f};
    const Clock::duration each = (f.end - f.start) / f.copies;
    const bool atOnce = f.firstWritten >= f.end;
    QList<BmsSimulator::LineFrame> copies;
    for (int k = 0; k < f.copies; ++k) {
        BmsSimulator::LineFrame copy = f;
        copy.copies = 1;
        copy.start = f.start + k * each;
        copy.end = k + 1 == f.copies ? f.end : copy.start + each;
        if (!atOnce)
            copy.firstWritten = f.firstWritten + k * each;
        if (f.firstByte >= 0) {
            const qint64 bytes = (f.lastByte - f.firstByte + 1) / f.copies;
            copy.firstByte = f.firstByte + k * bytes;
            copy.lastByte = k + 1 == f.copies ? f.lastByte : copy.firstByte + bytes - 1;
        }
        copies << copy;
    }
    return copies;
}

QStringList LineInvariants::overAnswers(const Run &run)
{
    QStringList failures;
    QList<BmsSimulator::LineFrame> frames;
    for (const BmsSimulator::LineFrame &f : run.line)
        frames << copiesOf(f);
    for (int i = 0; i < run.arrivals.size(); ++i) {
        const qint64 allowanceUs = reactionUs(run, i);
        const Clock::time_point written = wrote(run, i);
        for (const BmsSimulator::LineFrame &f : frames) {
            // The adapter's copy of the tool's own frame is no one's frame to wait for.
            if (f.echo || f.firstWritten == Clock::time_point::max() || us(written - f.firstWritten) <= allowanceUs
                || written >= f.end || !heard(run, i, f))
                continue;
            const QString what = f.answers < 0 ? QString("another master's frame")
                                               : QString("the reply to frame %1 (%2)")
                                                     .arg(f.answers)
                                                     .arg(FrameName::of(run.frames.value(f.answers)));
            failures << QString("d: frame %1 (%2) went out at %3 over %4, whose first byte was written at %5 "
                                "and which ended at %6")
                            .arg(i)
                            .arg(FrameName::of(run.frames.value(i)), at(run, written), what, at(run, f.firstWritten),
                                 at(run, f.end));
            break;
        }
    }
    return failures;
}

QStringList LineInvariants::idleAfterAnswers(const Run &run)
{
    QStringList failures;
    for (const Event &answer : run.answers) {
        const auto next = std::find_if(run.sends.begin(), run.sends.end(),
                                       [&](const Event &send) { return send.at > answer.at; });
        if (next == run.sends.end() || answer.request < 0 || next->request < answer.request)
            continue;
        const Request &settled = run.requests.at(answer.request);
        const QString failure = idleFailure(run, answer.at, answer.request, int(next - run.sends.begin()),
                                            QString("the answer to step %1 (unit %2) at %3")
                                                .arg(settled.step + 1)
                                                .arg(settled.unit)
                                                .arg(at(run, answer.at)));
        if (!failure.isEmpty())
            failures << failure;
    }
    return failures;
}

// A try that ran out with nothing taken is lost: the retry, or the next
// request's frame, follows it as it would follow an answer.
QStringList LineInvariants::idleAfterLostTries(const Run &run)
{
    QStringList failures;
    for (int i = 0; i + 1 < run.sends.size(); ++i) {
        const Event &send = run.sends.at(i);
        const Event &next = run.sends.at(i + 1);
        if (send.request < 0 || next.request < send.request)
            continue;
        const bool answered = std::any_of(run.answers.begin(), run.answers.end(), [&](const Event &a) {
            return a.at > send.at && a.at <= next.at;
        });
        const Clock::time_point ranOut = tryEnd(run, i);
        if (answered || next.at <= ranOut)
            continue;
        const Request &lost = run.requests.at(send.request);
        const QString failure = idleFailure(run, ranOut, send.request, i + 1,
                                            QString("%1 of step %2 (unit %3) ran out with no answer at %4")
                                                .arg(sentName(run, i))
                                                .arg(lost.step + 1)
                                                .arg(lost.unit)
                                                .arg(at(run, ranOut)),
                                            !answeredInDoubt(run, i));
        if (!failure.isEmpty())
            failures << failure;
    }
    return failures;
}

// Whether the try of frame `send`, which ran out at `ranOut`, was met in
// its time by its own reply, whole, as the tool saw it (not held back past
// the try), which no older frame of its key still owed could claim: the
// tool passed a frame that may be its answer (taken for a copy), and the
// unit was not late for it, whatever it was seen doing before. Its time is
// the try's own, stretched by traffic: a reply that began only as others'
// frames went on past twice the try is late.
bool LineInvariants::answeredInDoubt(const Run &run, int send)
{
    if (run.sends.size() != run.frames.size() || run.spoilt.contains(send))
        return false;
    const int unit = unitOf(run.frames.at(send));
    const Clock::time_point over = tryEnd(run, send, false);
    return std::any_of(run.line.begin(), run.line.end(), [&](const BmsSimulator::LineFrame &f) {
        return f.answers == send && !f.echo && replyOf(run, f, unit) && f.firstWritten != Clock::time_point::max()
               && seenBegun(f) < over && !olderOwed(run, send, f);
    });
}

// A try's time of `request` (the history's next record waits as long as
// three tries), which is also the longest a late unit holds the line after it.
qint64 LineInvariants::tryUs(const Run &run, int request)
{
    const Request &r = run.requests.at(request);
    return qint64(r.tryMs > 0 ? r.tryMs : run.tryMs) * 1000;
}

// When the try of frame `send` was over: its time from the frame, stretched
// (to twice its time at most) by the traffic that met it; `awaited` (at the
// latest): with a frame under way then awaited to its end and the hold after it.
LineInvariants::Clock::time_point LineInvariants::tryEnd(const Run &run, int send, bool awaited)
{
    const Request &r = run.requests.at(run.sends.at(send).request);
    const auto tryTime = std::chrono::milliseconds(r.tryMs > 0 ? r.tryMs : run.tryMs);
    const Clock::time_point from = run.sends.at(send).at;
    const Clock::time_point latest = from + 2 * tryTime;
    Clock::time_point end = from + tryTime;
    for (bool stretched = true; stretched;) {
        stretched = false;
        for (const BmsSimulator::LineFrame &f : run.line) {
            // Traffic as the tool saw it: bytes handed over late, or read
            // late, were on the line then, as far as it can tell, and bytes
            // handed over faster than its rate may have begun as long before
            // their end as they take at that rate.
            const Clock::time_point fEnd = std::max(seenEnd(f), readEnd(run, f));
            const qint64 bytes = f.firstByte >= 0 && f.lastByte >= f.firstByte ? f.lastByte - f.firstByte + 1 : 0;
            const auto atRate = std::chrono::microseconds(r.baud > 0 ? bytes * 10000000 / r.baud : 0);
            if (std::min(seenBegun(f), fEnd - atRate) >= end || fEnd <= from)
                continue;
            const Clock::time_point stretchedTo = std::min(latest, fEnd + tryTime);
            const Clock::time_point until
                = awaited ? std::max(stretchedTo, fEnd + std::chrono::microseconds(kIdleAllowanceUs)) : stretchedTo;
            if (until > end) {
                end = until;
                stretched = true;
            }
        }
    }
    return end;
}

// The failure of e after `from`, when the line was settled for request
// `settledRequest` then and frame `next` followed too late; empty when it did not.
QString LineInvariants::idleFailure(const Run &run, Clock::time_point from, int settledRequest, int next,
                                    const QString &after, bool mayBeLate)
{
    const Event &send = run.sends.at(next);
    if (portOpenedBetween(run, settledRequest, send.request))
        return QString();
    const Request &settled = run.requests.at(settledRequest);
    const Request &following = run.requests.at(send.request);
    // The line waits once the request before is settled and the next asked for.
    const Clock::time_point idleFrom = following.followsAnswer ? from : std::max(from, following.posted);
    // A unit seen late while the line was idle holds it after its try that
    // ran out, as one seen before: the tool learns the lateness as it waits.
    const bool late = mayBeLate && seenLate(run, settled.unit, send.at);
    const qint64 lateUs = std::max(late ? tryUs(run, settledRequest) : 0, lateHoldUs(run, from, idleFrom));
    // A thread kept from running meanwhile wakes late by as much.
    // (A request asked for by the page as the answer came runs after the
    // page's thread, then the tool's, got a processor.)
    const qint64 stalledUs = std::max(StallWatch::stalledUs(run.stalls, idleFrom, send.at),
                                      toolWaitedUs(run, idleFrom, send) + pageWaitedUs(run, from, following));
    const qint64 boundUs = gapUs(following.baud) + kIdleAllowanceUs + lateUs + stalledUs;
    const qint64 idleUs = quietUs(run, idleFrom, send.at);
    if (idleUs <= boundUs)
        return QString();
    return QString("e: after %1 the line stayed idle %2 ms until %3 of step %4 at %5; the bound is %6 ms%7%8")
        .arg(after)
        .arg(double(idleUs) / 1000, 0, 'f', 1)
        .arg(sentName(run, next))
        .arg(following.step + 1)
        .arg(at(run, send.at))
        .arg(double(boundUs) / 1000, 0, 'f', 1)
        .arg(lateUs > 0 ? " (more: a unit was seen answering after its try)" : "")
        .arg(stalledUs > 0 ? QString(" (more: the process was kept from running %1 ms)")
                                 .arg(double(stalledUs) / 1000, 0, 'f', 1)
                             : QString());
}

// Whether a reply of `unit` that the tool may have taken as an answer after
// a try that ran out had begun before `before`: such a unit may hold the line
// a try longer. A reply seen to begin after its own frame's try is one; so is
// a reply seen to begin after the try of an earlier frame of its key (unit,
// order, start register) ran out with nothing since: nothing tells which of
// the two frames it answers.
bool LineInvariants::seenLate(const Run &run, int unit, Clock::time_point before)
{
    for (const BmsSimulator::LineFrame &f : run.line) {
        if (f.firstWritten >= before)
            continue;
        if (readAsLate(run, f, unit))
            return true;
        if (!replyOf(run, f, unit))
            continue;
        for (int j = f.answers; j >= 0; --j) {
            if (!sameKey(run, j, f.answers))
                continue;
            if (us(seenBegun(f) - run.arrivals.at(j)) > qint64(run.tryMs) * 1000 && !unitHeard(run, unit, j, f))
                return true;
        }
    }
    return false;
}

// An answer that reads, as the tool was handed it, as one of `unit` in the
// key of a frame the tool sent, begun after that frame's try: another
// master's answer, or a reply the line spoilt (its unit byte, say) into that
// key. Nothing tells it from that frame's late answer.
bool LineInvariants::readAsLate(const Run &run, const BmsSimulator::LineFrame &f, int unit)
{
    const bool spoilt = f.answers >= 0 && run.spoilt.contains(f.answers);
    if (!(f.foreignAnswer || spoilt) || f.echo || f.firstByte < 0)
        return false;
    const QByteArray key = run.written.value(f.terminal).mid(int(f.firstByte), 4);
    if (key.size() < 4 || uint8_t(key.at(0)) + 1 != unit)
        return false;
    for (int j = 0; j < run.frames.size() && j < run.arrivals.size(); ++j) {
        if (run.frames.at(j).left(4) == key && seenBegun(f) > run.arrivals.at(j)
            && us(seenBegun(f) - run.arrivals.at(j)) > qint64(run.tryMs) * 1000 && !unitHeard(run, unit, j, f))
            return true;
    }
    return false;
}

LineInvariants::Clock::time_point LineInvariants::seenBegun(const BmsSimulator::LineFrame &reply)
{
    return std::max(reply.start, reply.firstWritten - (reply.end - reply.start));
}

// When the tool had the frame's last byte at the earliest: its end on the
// line, or later when it was handed over late.
LineInvariants::Clock::time_point LineInvariants::seenEnd(const BmsSimulator::LineFrame &frame)
{
    return frame.firstWritten == Clock::time_point::max() ? frame.end : std::max(frame.end, frame.firstWritten);
}

// Whether `unit` put a reply on the line before `reply` that began after
// frame `frame` reached it, to that frame or a later one: one that settles
// that frame for the tool. (A copy of an answer before is no answer to it;
// nor is a reply spoilt on the line, which answers nothing the tool can
// tell: the answer it stands for may still come.)
bool LineInvariants::unitHeard(const Run &run, int unit, int frame, const BmsSimulator::LineFrame &reply)
{
    return std::any_of(run.line.begin(), run.line.end(), [&](const BmsSimulator::LineFrame &g) {
        return replyOf(run, g, unit) && g.answers >= frame && !run.spoilt.contains(g.answers)
               && g.start > run.arrivals.at(frame) && g.start < reply.start;
    });
}

// How far past `from` the line may be held for units the tool may have seen
// answering after their try (a reply that began after it, or a reply put on
// the line twice, which the tool cannot tell from a late one): a try past the
// end of each of their tries that ran out with no reply begun before
// `before` (its end as others' traffic stretched it); none after a try in
// whose time the tool took its request's answer, which may be its own.
qint64 LineInvariants::lateHoldUs(const Run &run, Clock::time_point before, Clock::time_point from)
{
    qint64 holdUs = 0;
    for (int i = 0; i < run.sends.size(); ++i) {
        const Event &send = run.sends.at(i);
        if (send.request < 0 || send.at >= before || answeredInTry(run, i))
            continue;
        const int unit = run.requests.at(send.request).unit;
        if (repliedSince(run, i, unit, before) || !(seenLate(run, unit, before) || seenTwice(run, unit, before)))
            continue;
        holdUs = std::max(holdUs, us(tryEnd(run, i) - from) + tryUs(run, send.request));
    }
    return holdUs;
}

// Whether the tool took an answer for the request of frame `send` before
// that request's next frame went out.
bool LineInvariants::answeredInTry(const Run &run, int send)
{
    const Event &sent = run.sends.at(send);
    Clock::time_point next = Clock::time_point::max();
    for (int j = send + 1; j < run.sends.size(); ++j) {
        if (run.sends.at(j).request == sent.request) {
            next = run.sends.at(j).at;
            break;
        }
    }
    return std::any_of(run.answers.begin(), run.answers.end(), [&](const Event &a) {
        return a.request == sent.request && a.at > sent.at && a.at < next;
    });
}

// When the last frame that ended on the line before `before` began.
LineInvariants::Clock::time_point LineInvariants::lastBegun(const Run &run, Clock::time_point before)
{
    Clock::time_point begun;
    for (const BmsSimulator::LineFrame &f : run.line) {
        if (!f.echo && f.end <= before)
            begun = std::max(begun, f.start);
    }
    return begun;
}

// Whether `unit` began a reply before `before` to the frame the tool wrote
// as `send` or to a later one: an answer to a later frame means it answered
// every one before. The answer taken just before `before` counts only as
// the reply to that very frame: as the answer to a later frame it may be the
// late answer of a try that ran out.
bool LineInvariants::repliedSince(const Run &run, int send, int unit, Clock::time_point before)
{
    const Clock::time_point at = run.sends.at(send).at;
    const Clock::time_point taken = lastBegun(run, before);
    const bool paired = run.sends.size() == run.frames.size();
    for (const BmsSimulator::LineFrame &f : run.line) {
        // A reply spoilt on the line is no answer the tool can tell: the one
        // it stands for may still come.
        if (!replyOf(run, f, unit) || run.arrivals.at(f.answers) < at || run.spoilt.contains(f.answers))
            continue;
        if (!(f.start < taken || (f.start < before && paired && f.answers == send)))
            continue;
        // Frames alike are told apart only by their order: a reply of the
        // key settles the oldest the tool still holds owed.
        if (!paired || !olderOwed(run, send, f))
            return true;
    }
    return false;
}

// Whether a frame of the key of frame `frame`, sent before it, was still
// owed for the tool when `reply` began: not answered, nor a frame of
// another key sent after it.
bool LineInvariants::olderOwed(const Run &run, int frame, const BmsSimulator::LineFrame &reply)
{
    const int unit = unitOf(run.frames.at(frame));
    const auto settledBy = [&](int older, const BmsSimulator::LineFrame &g) {
        return replyOf(run, g, unit) && g.start < reply.start
            && (g.answers == older
                || (!sameKey(run, g.answers, older) && run.arrivals.at(g.answers) > run.arrivals.at(older)));
    };
    if (reply.answers >= 0 && !sameKey(run, reply.answers, frame))
        return false;
    for (int older = 0; older < frame; ++older) {
        if (!sameKey(run, older, frame))
            continue;
        if (std::none_of(run.line.begin(), run.line.end(), [&](const auto &g) { return settledBy(older, g); }))
            return true;
    }
    return false;
}

// How long the page's thread waited for a processor between the answer at
// `from` and its asking for `following`; 0 when unknown or it did not ask then.
qint64 LineInvariants::pageWaitedUs(const Run &run, Clock::time_point from, const Request &following)
{
    if (!following.followsAnswer || following.postWaitedUs < 0)
        return 0;
    const auto answer = std::find_if(run.answers.rbegin(), run.answers.rend(),
                                     [&](const Event &a) { return a.at <= from; });
    if (answer == run.answers.rend() || answer->pageWaitedUs < 0 || following.postWaitedUs < answer->pageWaitedUs)
        return 0;
    return following.postWaitedUs - answer->pageWaitedUs;
}

// How long the tool's thread waited for a processor from its last frame or
// answer at `from` or before until `send` went out: it may have waited so
// in the idle time after `from` (0 where the kernel does not count it).
qint64 LineInvariants::toolWaitedUs(const Run &run, Clock::time_point from, const Event &send)
{
    qint64 before = -1;
    Clock::time_point last;
    for (const QVector<Event> *events : {&run.sends, &run.answers}) {
        for (const Event &e : *events) {
            if (e.at <= from && e.at >= last && e.waitedUs >= 0) {
                last = e.at;
                before = e.waitedUs;
            }
        }
    }
    return before < 0 || send.waitedUs < before ? 0 : send.waitedUs - before;
}

// When the tool read the frame's last byte; the epoch where no read placed
// in what the terminal was handed carried it. It waits for bytes as it
// waits for the line, so a read later than the handing over is late by the
// kernel's handing of them to its port and its thread woken late: a busy
// machine's delay, which times what the tool can know of the frame.
LineInvariants::Clock::time_point LineInvariants::readEnd(const Run &run, const BmsSimulator::LineFrame &frame)
{
    const Clock::time_point at = readOfByte(run, frame.terminal, frame.lastByte);
    return at == Clock::time_point::max() ? Clock::time_point() : at;
}

LineInvariants::Clock::time_point LineInvariants::readOfByte(const Run &run, int terminal, qint64 byte)
{
    for (const Read &read : run.reads) {
        if (byte >= 0 && read.terminal == terminal && read.from <= byte && read.to > byte)
            return read.at;
    }
    return Clock::time_point::max();
}

// Whether `unit` put a reply on the line twice before `before`: back to
// back, or a copy of it later.
bool LineInvariants::seenTwice(const Run &run, int unit, Clock::time_point before)
{
    for (int i = 0; i < run.line.size(); ++i) {
        const BmsSimulator::LineFrame &f = run.line.at(i);
        if (f.echo || f.firstWritten >= before || !replyOf(run, f, unit))
            continue;
        if (f.copies > 1)
            return true;
        for (int j = 0; j < i; ++j) {
            if (!run.line.at(j).echo && run.line.at(j).answers == f.answers)
                return true;
        }
    }
    return false;
}

// How long the line was quiet from `from` to `to`: what it carried meanwhile
// (a doubled reply, another master's frame) is no idling.
qint64 LineInvariants::quietUs(const Run &run, Clock::time_point from, Clock::time_point to)
{
    std::vector<std::pair<Clock::time_point, Clock::time_point>> busy;
    for (const BmsSimulator::LineFrame &f : run.line) {
        if (f.start < to && f.end > from)
            busy.push_back({std::max(f.start, from), std::min(f.end, to)});
    }
    std::sort(busy.begin(), busy.end());
    qint64 quiet = 0;
    Clock::time_point freeFrom = from;
    for (const auto &b : busy) {
        // A pause shorter than the hold between two frames is the line's,
        // not the tool's: a unit answering its queue pauses so, and the
        // tool holds the line that long after each of its answers.
        const bool between = freeFrom > from && b.first - freeFrom < std::chrono::microseconds(kHoldUs);
        if (b.first > freeFrom && !between)
            quiet += us(b.first - freeFrom);
        freeFrom = std::max(freeFrom, b.second);
    }
    return quiet + (to > freeFrom ? us(to - freeFrom) : 0);
}

// Also a change of the line handed to the worker while request `from` ran.
bool LineInvariants::portOpenedBetween(const Run &run, int from, int to)
{
    for (int r = from + 1; r < run.requests.size(); ++r) {
        const Request &change = run.requests.at(r);
        if (change.opensPort && (r <= to || change.begin < run.requests.at(from).end))
            return true;
    }
    return false;
}

QStringList LineInvariants::historyShown(const QList<QStringList> &rows, const QList<QStringList> &records,
                                         bool toldCut, const QString &owed)
{
    QStringList failures;
    int last = -1;  // the record the rows reached
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList &cells = rows.at(row);
        const bool empty = std::all_of(cells.begin(), cells.end(), [](const QString &c) { return c.isEmpty(); });
        // A read that reached the end shows a row for the answer past the last record.
        if (empty) {
            if (row != rows.size() - 1)
                failures << QString("c: row %1 shows no record, and rows follow it").arg(row + 1);
            continue;
        }
        // Records alike are told apart by their place: the next of the unit's that the row shows.
        int record = -1;
        for (int j = last + 1; j < records.size() && record < 0; ++j)
            record = records.at(j) == cells ? j : -1;
        if (record < 0) {
            failures << (records.contains(cells)
                             ? QString("c: row %1 shows record %2 again, or out of order").arg(row + 1).arg(records.indexOf(cells) + 1)
                             : QString("c: row %1 is none of the unit's records").arg(row + 1));
            continue;
        }
        if (record > last + 1)
            failures << QString("c: row %1 shows record %2, and record %3 before it is missing")
                            .arg(row + 1)
                            .arg(record + 1)
                            .arg(last + 2);
        last = record;
    }
    const int shown = last + 1;
    if (shown < records.size() && !toldCut)
        failures << QString("c: %1 of the unit's %2 records shown, and the page did not say the read was cut")
                        .arg(shown)
                        .arg(records.size());
    else if (shown < records.size() && owed.isEmpty())
        failures << QString("c: %1 of the unit's %2 records shown, and the read was cut with no fault on the line "
                            "to owe it to")
                        .arg(shown)
                        .arg(records.size());
    return failures;
}
