#include "tests/support/lineanswers.h"

#include <algorithm>
#include <climits>

#include "core/bytes.h"
#include "core/checksum.h"
#include "tests/support/framename.h"

namespace {

using Clock = LineAnswers::Clock;

// The longest data a register frame carries.
constexpr int kMaxData = 1990;

qint64 us(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

} // namespace

LineAnswers::LineAnswers(const Run &run) : m_run(run)
{
    for (const LineFrame &f : run.line) {
        m_intact << wholeFrames(f);
        m_read << readOf(f);
        if (f.answers >= 0 && !f.echo)
            m_key << run.frames.value(f.answers).left(4);
        else
            m_key << (m_intact.last() ? bytesOf(f).left(4) : QByteArray());
    }
    for (int a = 0; a < run.answers.size(); ++a)
        m_taken << takenFrame(a);
}

int LineAnswers::frameAt(const QByteArray &bytes, int at)
{
    if (at < 0 || bytes.size() - at < 10)
        return -1;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData()) + at;
    const int len = get16be(p + 6);
    if (len > kMaxData || bytes.size() - at < len + 10)
        return -1;
    const uint16_t crc = dataCheck_Crc16_Modebus(p, len + 8);
    return p[len + 8] == uint8_t(crc) && p[len + 9] == uint8_t(crc >> 8) ? len + 10 : -1;
}

// The tool's frames and the simulator's are the same ones when none was lost on the way.
bool LineAnswers::paired() const
{
    return m_run.sends.size() == m_run.frames.size();
}

QByteArray LineAnswers::bytesOf(const LineFrame &f) const
{
    if (f.firstByte < 0 || f.lastByte < f.firstByte)
        return QByteArray();
    return m_run.written.value(f.terminal).mid(int(f.firstByte), int(f.lastByte - f.firstByte + 1));
}

bool LineAnswers::wholeFrames(const LineFrame &f) const
{
    const QByteArray bytes = bytesOf(f);
    int frames = 0;
    for (int at = 0; at < bytes.size(); ++frames) {
        const int length = frameAt(bytes, at);
        if (length < 0)
            return false;
        at += length;
    }
    return frames > 0 && frames == (f.echo ? 1 : f.copies);
}

int LineAnswers::unitOf(int l) const
{
    const QByteArray &key = m_key.at(l);
    return key.isEmpty() ? 0 : uint8_t(key.at(0)) + 1;
}

LineAnswers::Clock::time_point LineAnswers::readOf(const LineFrame &f) const
{
    qint64 last = f.lastByte;
    if (f.copies > 1) {
        const int length = frameAt(bytesOf(f), 0);
        if (length > 0)
            last = f.firstByte + length - 1;
    }
    return LineInvariants::readOfByte(m_run, f.terminal, last);
}

int LineAnswers::onlyReply(int frame) const
{
    int reply = -1;
    for (int l = 0; l < m_run.line.size(); ++l) {
        const LineFrame &f = m_run.line.at(l);
        if (f.echo || f.answers != frame)
            continue;
        if (reply >= 0)
            return -1;
        reply = l;
    }
    return reply >= 0 && m_run.line.at(reply).copies == 1 && intact(reply) ? reply : -1;
}

bool LineAnswers::tookLater(int unit, Clock::time_point since, Clock::time_point before) const
{
    for (int a = 0; a < m_run.answers.size(); ++a) {
        const int l = m_taken.at(a);
        if (l < 0 || m_run.answers.at(a).at >= before)
            continue;
        const LineFrame &f = m_run.line.at(l);
        if (!f.echo && f.answers >= 0 && f.answers < m_run.arrivals.size() && m_run.arrivals.at(f.answers) > since
            && unitOf(l) == unit)
            return true;
    }
    return false;
}

bool LineAnswers::answeredLater(int unit, int after, Clock::time_point since, Clock::time_point before) const
{
    for (int l = 0; l < m_run.line.size(); ++l) {
        const LineFrame &f = m_run.line.at(l);
        if (!f.echo && f.answers >= 0 && f.answers < m_run.arrivals.size()
            && (f.answers > after || m_run.arrivals.at(f.answers) > since) && unitOf(l) == unit && intact(l)
            && readWhole(l) < before)
            return true;
    }
    return false;
}

// A frame of the key stands until its answer came, or the unit answered a
// frame sent after it. Another master's frame of the key, or bytes that
// made no frame (they may be another master's request), leave the key in
// doubt until the unit answered a frame sent after them. (The request's own
// earlier tries do not stand: whichever of them an answer is, it is the
// request's.)
QString LineAnswers::standing(int request, int frame, const Asked &asked) const
{
    const QByteArray &key = asked.key;
    const int unit = uint8_t(key.at(0)) + 1;
    const Clock::time_point sent = m_run.sends.at(frame).at;
    const Clock::time_point arrived = m_run.arrivals.at(frame);
    for (int j = 0; j < frame; ++j) {
        if (m_run.frames.at(j).left(4) != key || m_run.sends.at(j).request == request)
            continue;
        bool answered = false;
        for (int l = 0; l < m_run.line.size() && !answered; ++l) {
            const LineFrame &f = m_run.line.at(l);
            answered = !f.echo && f.answers == j && intact(l) && readWhole(l) < sent;
        }
        if (!answered && !answeredLater(unit, j, Clock::time_point::max(), sent))
            return QString("%1 still stood").arg(frameName(j));
    }
    for (int l = 0; l < m_run.line.size(); ++l) {
        const LineFrame &f = m_run.line.at(l);
        if (f.start >= arrived || (intact(l) && (f.echo || f.answers >= 0)))
            continue;
        const bool ofKey = intact(l) && keyOf(l) == key;
        if ((ofKey || !intact(l)) && !answeredLater(unit, INT_MAX, f.end, sent))
            return ofKey ? QString("another master's frame of its key at %1 was not settled").arg(at(f.start))
                         : QString("bytes that made no frame at %1 were not settled").arg(at(f.start));
    }
    if (!asked.proven)
        return QString();
    int last = -1;
    for (int l = 0; l < m_run.line.size(); ++l) {
        const LineFrame &f = m_run.line.at(l);
        if (!f.echo && (f.answers >= 0 || f.foreignAnswer) && f.start < arrived && unitOf(l) == unit
            && (last < 0 || f.start >= m_run.line.at(last).start))
            last = l;
    }
    if (last >= 0 && keyOf(last) == key)
        return QString("a copy of the unit's last answer, of its key, could still come");
    return QString();
}

// What met the try: on the line between the frame and its reply's end, or
// handed over ahead of the reply and read after the tool's look before the
// frame (a pace faster than the set rate puts all of it at one moment).
QString LineAnswers::metInTry(int request, int frame, int reply) const
{
    const Clock::time_point from = m_run.arrivals.at(frame);
    const LineFrame &answer = m_run.line.at(reply);
    const LineInvariants::Event &send = m_run.sends.at(frame);
    const Clock::time_point looked = send.looked != Clock::time_point() ? send.looked : send.at;
    const LineInvariants::Request &r = m_run.requests.at(request);
    int ownCopies = 0;
    for (int l = 0; l < m_run.line.size(); ++l) {
        const LineFrame &f = m_run.line.at(l);
        if (!f.echo && f.answers < 0 && f.start < r.end && f.end > r.begin)
            return QString("another master's frame on the line at %1").arg(at(f.start));
        const bool onLine = f.start < answer.end && f.end > from;
        const bool handedAhead = f.terminal == answer.terminal && f.firstByte >= 0 && f.firstByte < answer.firstByte
                                 && readWhole(l) >= looked;
        if (l == reply || !(onLine || handedAhead))
            continue;
        if (!intact(l))
            return QString("bytes that made no frame at %1").arg(at(f.start));
        if (f.echo && (bytesOf(f) != m_run.frames.at(frame) || ++ownCopies > 1))
            return QString("the adapter's copy of another frame at %1").arg(at(f.start));
    }
    return QString();
}

bool LineAnswers::takenOn(int request, int frame, const Asked &asked) const
{
    Clock::time_point next = Clock::time_point::max();
    for (int j = frame + 1; j < m_run.sends.size(); ++j) {
        if (m_run.sends.at(j).request == request) {
            next = m_run.sends.at(j).at;
            break;
        }
    }
    const Clock::time_point sent = m_run.sends.at(frame).at;
    return std::any_of(m_run.answers.begin(), m_run.answers.end(), [&](const LineInvariants::Event &a) {
        return a.request == request && a.at > sent && a.at < next && a.frame.left(4) == asked.key;
    });
}

// A try's time from the tool's look at the line right before the frame,
// which comes before the try's own clock starts.
qint64 LineAnswers::tryUs(int request, int frame, const Asked &asked) const
{
    const LineInvariants::Request &r = m_run.requests.at(request);
    const int ms = m_run.frames.at(frame).left(4) == asked.key && r.tryMs > 0 ? r.tryMs : m_run.tryMs;
    return qint64(ms) * 1000;
}

QStringList LineAnswers::answeredInTime(int request, const Asked &asked) const
{
    for (int i = 0; i < m_run.sends.size(); ++i) {
        const LineInvariants::Event &send = m_run.sends.at(i);
        if (send.request != request || m_run.frames.at(i).left(4) != asked.key)
            continue;
        const int reply = onlyReply(i);
        const Clock::time_point looked = send.looked != Clock::time_point() ? send.looked : send.at;
        if (reply < 0 || us(readWhole(reply) - looked) >= tryUs(request, i, asked))
            continue;
        if (!standing(request, i, asked).isEmpty() || !metInTry(request, i, reply).isEmpty())
            continue;
        const QStringList &told = m_run.requests.at(request).told;
        if (!takenOn(request, i, asked))
            return {QString("h: %1: its unit answered %2 whole within its try (read at %3), with nothing of its key "
                            "standing and no other master on the line, and the request did not take it%4")
                        .arg(asked.name, frameName(i), at(readWhole(reply)))
                        .arg(told.isEmpty() ? QString() : QString(" (told \"%1\")").arg(told.join("\" and \"")))};
        if (asked.isDone && std::none_of(told.begin(), told.end(), asked.isDone))
            return {QString("h: %1: the answer to %2, taken beyond doubt, was told \"%3\"")
                        .arg(asked.name, frameName(i), told.join("\" and \""))};
    }
    return {};
}

// Each time the unit was shown or told silent: a frame went out before, the
// last of them went unanswered, and so did every one of the request's own.
QStringList LineAnswers::toldSilent(int request, const Asked &asked) const
{
    for (const LineInvariants::Request::Silence &silence : m_run.requests.at(request).silent) {
        QList<int> before;
        for (int i = 0; i < m_run.sends.size(); ++i) {
            if (m_run.sends.at(i).request == request && m_run.sends.at(i).at < silence.at)
                before << i;
        }
        if (before.isEmpty())
            return {QString("h: %1: %2 at %3, and no frame had gone out").arg(asked.name, silence.what, at(silence.at))};
        if (!paired())
            continue;
        for (int i : before) {
            if (i != before.last() && m_run.frames.at(i).left(4) != asked.key)
                continue;
            for (int l = 0; l < m_run.line.size(); ++l) {
                const LineFrame &f = m_run.line.at(l);
                if (!f.echo && f.answers == i && intact(l) && readWhole(l) < silence.at)
                    return {QString("h: %1: %2 at %3, and the tool had read its unit's whole answer to %4 at %5")
                                .arg(asked.name, silence.what, at(silence.at), frameName(i), at(readWhole(l)))};
            }
        }
    }
    return {};
}

// A unit whose frames of its last request all went unanswered, which now
// answers at once and whole, with no other master and no bytes in doubt:
// one question settles what its silence left standing, then the request.
QString LineAnswers::backFromSilence(int request, const QVector<Asked> &asked) const
{
    const Asked &now = asked.at(request);
    const int unit = m_run.requests.at(request).unit;
    QList<int> own, before;
    for (int i = 0; i < m_run.sends.size(); ++i) {
        if (m_run.sends.at(i).request == request)
            own << i;
    }
    int previous = -1;
    for (int r = request - 1; r >= 0 && previous < 0; --r) {
        if (m_run.requests.at(r).unit == unit && !asked.at(r).key.isEmpty())
            previous = r;
    }
    for (int i = 0; i < m_run.sends.size(); ++i) {
        if (previous >= 0 && m_run.sends.at(i).request == previous)
            before << i;
    }
    if (own.isEmpty() || before.isEmpty())
        return QString();
    const Clock::time_point begun = m_run.requests.at(request).begin;
    for (int l = 0; l < m_run.line.size(); ++l) {
        const LineFrame &f = m_run.line.at(l);
        if (f.echo || f.answers < 0)
            continue;
        if (before.contains(f.answers))
            return QString();
        // Late rather than gone: an answer owed from before came now.
        if (f.answers < own.first() && unitOf(l) == unit && (f.end > begun || readWhole(l) > begun))
            return QString();
    }
    for (int k = 0; k < std::min(2, int(own.size())); ++k) {
        const int i = own.at(k);
        const int reply = onlyReply(i);
        const LineInvariants::Event &send = m_run.sends.at(i);
        const Clock::time_point looked = send.looked != Clock::time_point() ? send.looked : send.at;
        if (reply < 0 || us(readWhole(reply) - looked) >= tryUs(request, i, now)
            || !metInTry(request, i, reply).isEmpty())
            return QString();
    }
    // Nothing but the silence's own frames left in doubt: bytes that made
    // no frame, or another master's, end a doubt only once the tool took
    // the unit's answer to a frame sent after them (an answer it could not
    // take may have been to a request hidden in them).
    const Clock::time_point firstSent = m_run.sends.at(own.first()).at;
    for (int l = 0; l < m_run.line.size(); ++l) {
        const LineFrame &f = m_run.line.at(l);
        if (f.start < m_run.arrivals.at(own.first()) && (!intact(l) || (!f.echo && f.answers < 0))
            && !tookLater(unit, f.end, firstSent))
            return QString();
    }
    const auto answer = std::find_if(m_run.answers.begin(), m_run.answers.end(), [&](const LineInvariants::Event &a) {
        return a.request == request && a.frame.left(4) == now.key;
    });
    const int frames = int(std::count_if(own.begin(), own.end(), [&](int i) {
        return answer == m_run.answers.end() || m_run.sends.at(i).at < answer->at;
    }));
    const QString back = QString("h: %1: its unit came back after its frames of the request before went unanswered, "
                                 "and answered at once")
                             .arg(now.name);
    if (answer == m_run.answers.end())
        return back + QString(", and the request was not taken (%1 frames sent)").arg(own.size());
    if (frames > 2)
        return back + QString(", and the request was taken only after %1 frames").arg(frames);
    const QStringList &told = m_run.requests.at(request).told;
    if (now.isDone && std::none_of(told.begin(), told.end(), now.isDone))
        return back + QString(", and the request was told \"%1\"").arg(told.join("\" and \""));
    return QString();
}

QStringList LineAnswers::heardAnswers(const QVector<Asked> &asked) const
{
    QStringList failures;
    for (int r = 0; r < m_run.requests.size() && r < asked.size(); ++r) {
        const Asked &a = asked.at(r);
        if (a.key.isEmpty())
            continue;
        failures << toldSilent(r, a);
        if (!a.judged || !paired())
            continue;
        failures << answeredInTime(r, a);
        const QString back = backFromSilence(r, asked);
        if (!back.isEmpty())
            failures << back;
    }
    return failures;
}

LineAnswers::Clock::time_point LineAnswers::firstSent(int request) const
{
    Clock::time_point sent = Clock::time_point::max();
    for (const LineInvariants::Event &s : m_run.sends) {
        if (s.request == request)
            sent = std::min(sent, s.at);
    }
    return sent;
}

// The earliest a reply the request shows may have been formed: when its
// first frame went out, or that of an earlier request of its unit and key
// with no request of the unit in between taking the answer to its own frame.
LineAnswers::Clock::time_point LineAnswers::freshSince(int request, const QVector<Asked> &asked) const
{
    Clock::time_point since = firstSent(request);
    const int unit = m_run.requests.at(request).unit;
    for (int q = request - 1; q >= 0; --q) {
        if (m_run.requests.at(q).unit != unit)
            continue;
        if (asked.value(q).key == asked.at(request).key)
            since = std::min(since, firstSent(q));
        if (tookOwn(q))
            break;
    }
    return since;
}

int LineAnswers::takenFrame(int answer) const
{
    const LineInvariants::Event &a = m_run.answers.at(answer);
    const int length = a.frame.size();
    // The tool may hand an answer over a while after it read it (a request
    // in doubt is judged once the line is quiet): any read since the
    // request's first frame went out may have ended it, the latest first.
    const Clock::time_point sent = std::min(a.at, firstSent(a.request));
    for (int r = std::min(a.reads, int(m_run.reads.size())) - 1; r >= 0 && m_run.reads.at(r).at >= sent; --r) {
        const LineInvariants::Read &read = m_run.reads.at(r);
        if (read.terminal < 0 || read.to - length < 0
            || m_run.written.value(read.terminal).mid(int(read.to - length), length) != a.frame)
            continue;
        const qint64 last = read.to - 1;
        for (int l = 0; l < m_run.line.size(); ++l) {
            const LineFrame &f = m_run.line.at(l);
            if (f.terminal == read.terminal && f.firstByte >= 0 && f.firstByte <= last && f.lastByte >= last)
                return l;
        }
        return -1;
    }
    return -1;
}

bool LineAnswers::tookOwn(int request) const
{
    for (int a = 0; a < m_run.answers.size(); ++a) {
        if (m_run.answers.at(a).request != request || m_taken.at(a) < 0)
            continue;
        const int answers = m_run.line.at(m_taken.at(a)).answers;
        if (answers >= 0 && answers < m_run.sends.size() && m_run.sends.at(answers).request == request)
            return true;
    }
    return false;
}

QStringList LineAnswers::shownAnswers(const QVector<Asked> &asked) const
{
    QStringList failures;
    for (int r = 0; r < m_run.requests.size() && r < asked.size(); ++r) {
        const Asked &now = asked.at(r);
        if (!now.shows)
            continue;
        int answer = -1;
        for (int a = 0; a < m_run.answers.size(); ++a) {
            if (m_run.answers.at(a).request == r && m_run.answers.at(a).frame.left(4) == now.key)
                answer = a;
        }
        if (answer < 0)
            continue;
        const int taken = m_taken.at(answer);
        const int reads = m_run.answers.at(answer).reads;
        if (taken < 0) {
            // Found only where the read that ended it was placed.
            if (reads > 0 && reads <= m_run.reads.size() && m_run.reads.at(reads - 1).terminal >= 0)
                failures << QString("b: %1: the answer taken at %2 is no reply the line carried where the tool read it")
                                .arg(now.name, at(m_run.answers.at(answer).at));
            continue;
        }
        const LineFrame &f = m_run.line.at(taken);
        if (!f.echo && f.foreignAnswer && f.requestTaken >= freshSince(r, asked))
            continue;  // another master's answer formed as late as one b takes
        if (f.echo || f.answers < 0) {
            failures << QString("b: %1: the answer taken at %2 was %3")
                            .arg(now.name, at(m_run.answers.at(answer).at),
                                 f.echo ? QString("the adapter's copy of a frame") : QString("another master's frame"));
            continue;
        }
        if (!paired())
            continue;
        const int asker = m_run.sends.at(f.answers).request;
        if (asker == r)
            continue;
        QString why;
        if (asker < 0 || asker > r || m_run.frames.at(f.answers).left(4) != now.key) {
            why = "which is no frame of it nor of an earlier request of its key";
        } else {
            for (int q = asker + 1; q < r && why.isEmpty(); ++q) {
                if (m_run.requests.at(q).unit == m_run.requests.at(r).unit && tookOwn(q))
                    why = QString("and %1 in between took the answer to its own frame").arg(asked.value(q).name);
            }
        }
        if (!why.isEmpty())
            failures << QString("b: %1: the answer shown is the reply to %2, of %3, %4")
                            .arg(now.name, frameName(f.answers), asked.value(asker).name, why);
    }
    return failures;
}

// Times as the schedule's: milliseconds from its first request.
QString LineAnswers::at(Clock::time_point t) const
{
    if (t == Clock::time_point::max())
        return QString("never");
    const Clock::time_point zero = m_run.requests.isEmpty() ? Clock::time_point() : m_run.requests.first().begin;
    return QString("%1 ms").arg(double(us(t - zero)) / 1000, 0, 'f', 1);
}

QString LineAnswers::frameName(int frame) const
{
    return QString("frame %1 (%2)").arg(frame).arg(FrameName::of(m_run.frames.value(frame)));
}
