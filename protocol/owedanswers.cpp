#include "protocol/owedanswers.h"

#include <algorithm>

#include "core/bytes.h"
#include "protocol/receivemachine.h"

namespace {

uint8_t unitOf(OwedAnswers::Key key)
{
    return uint8_t(key >> 24);
}

template <class Vector, class Pred>
void eraseIf(Vector &v, Pred pred)
{
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

} // namespace

OwedAnswers::Key OwedAnswers::keyOf(const uint8_t *frame)
{
    return keyOf(frame[0], frame[1], get16be(frame + 2));
}

OwedAnswers::Key OwedAnswers::keyOf(uint8_t addressByte, uint8_t order, uint16_t start)
{
    return Key(addressByte) << 24 | Key(order) << 16 | start;
}

void OwedAnswers::begin(Key key, const QByteArray &frame, Kind kind)
{
    m_running = {++m_requests, true, key, frame, kind};
    m_passed = 0;
}

// An answer cannot begin before the frame is off the line; a character's
// time is left for the rounding of the two ends' clocks.
void OwedAnswers::sent(qint64 at, qint64 wireUs, qint64 until)
{
    if (!m_running.running)
        return;
    const qint64 character = wireUs / std::max(1, int(m_running.frame.size()));
    m_owed.push_back({m_running.request, m_running.key, m_running.frame, at, at, at + wireUs - character, until,
                      until - at, 1, true, m_echo != Echo::No, false});
}

void OwedAnswers::extend(qint64 until)
{
    const auto open = openOfRunning();
    if (open != m_owed.end())
        open->until = std::max(open->until, until);
}

std::vector<OwedAnswers::Owed>::iterator OwedAnswers::oldest(Key key)
{
    return std::find_if(m_owed.begin(), m_owed.end(), [key](const Owed &o) { return o.key == key; });
}

std::vector<OwedAnswers::Owed>::iterator OwedAnswers::openOfRunning()
{
    return std::find_if(m_owed.begin(), m_owed.end(), [this](const Owed &o) { return o.open && runningOne(o); });
}

OwedAnswers::Verdict OwedAnswers::frame(Key key, const uint8_t *bytes, int len, bool lastSent, qint64 begun,
                                        qint64 soonest, qint64 at)
{
    if (isEcho(bytes, len, lastSent, begun))
        return Verdict::Echo;
    const QByteArray got(reinterpret_cast<const char *>(bytes), len);
    const auto c = oldest(key);
    // A copy ends with the original: once the unit answered a frame sent
    // after the one the original answered, no copy of it can come.
    const qint64 original = originalOf(key, got);
    // Begun before the open try's frame was off the line (a tool woken late
    // reads it only after its frame went out), it answers none sent since;
    // nothing older of its key is owed.
    if (c == m_owed.end() || (c->open && begun < c->earliest)) {
        // Answering nothing owed, what it may be a copy of went out before
        // it ended: `at` bounds that.
        noteDoubled(key, original < 0 ? at : original);
        if (original < 0)
            noteSeen(key, got, at);
        return Verdict::Free;
    }
    // It may be a copy of an answer given before: it settles nothing. So
    // may one that would be the running request's answer, in the bytes of a
    // frame that came once its frame was out (that one may have been its
    // answer, and this its copy), or that may have begun before its frame
    // was off the line.
    const bool copy = original >= 0 && (!runningOne(*c) || original >= c->firstSentAt || soonest < c->earliest);
    if (doubled(key) || copy) {
        if (copy)
            noteDoubled(key, original);
        // It may be the answer of the oldest frame of its key (also the
        // open try of a request given up), or of the open try: the unit is
        // not seen late for them.
        if (!c->open || !runningOne(*c))
            c->afterAnswer = true;
        mayAnswerOpen(key, begun);
        // Begun once the running request's frame was out, it may be its
        // answer: an action is not sent again on it.
        if (runningOne(*c) && begun >= c->earliest)
            m_maybeAnswered = c->request;
        if (c->request == m_suspended && m_suspendedGot == Meanwhile::Nothing)
            m_suspendedGot = Meanwhile::InDoubt;
        return Verdict::Passed;
    }
    noteSeen(key, got, newestSent(key));
    if (runningOne(*c))
        return Verdict::Answer;
    if (key == m_running.key)
        ++m_passed;
    // Settling a frame of another request, it is its answer only if that
    // one was answered: else it is the open try's.
    mayAnswerOpen(key, begun);
    consume(c, begun);
    if (key != kBoot)
        m_answering = {unitOf(key), at};
    return Verdict::Passed;
}

// A frame of `key` begun at `begun` may be the open try's answer: the unit
// is not seen late for that try.
void OwedAnswers::mayAnswerOpen(Key key, qint64 begun)
{
    const auto open = openOfRunning();
    if (open != m_owed.end() && open->key == key && begun >= open->earliest)
        open->afterAnswer = true;
}

// A read's answer carries data, so its copy is always the line's; a write's
// copy is the line's when it began before the write was off the line, or,
// on a line that echoes, when it is the first after the write went out.
// Otherwise it is the unit's answer in the write's own bytes.
bool OwedAnswers::isEcho(const uint8_t *bytes, int len, bool lastSent, qint64 begun)
{
    const QByteArray copy = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), len);
    const bool read = len > 1 && bytes[1] != ORDER_WRITE;
    for (Owed &o : m_owed) {
        if (o.bytes == copy && (read || begun < o.earliest)) {
            m_echo = Echo::Yes;
            o.copyDue = false;
            return true;
        }
    }
    for (Owed &o : m_owed) {
        if (o.bytes == copy && o.copyDue && m_echo != Echo::No) {
            o.copyDue = false;
            m_maybeAnswered = o.request;
            return true;
        }
    }
    // The link's last frame, owed nothing: a console frame.
    return lastSent && std::none_of(m_owed.begin(), m_owed.end(), [&copy](const Owed &o) { return o.bytes == copy; });
}

// The frame answered `o` or a later frame of its key: `o` is settled, and so
// is everything its unit was sent before it. The lateness it proves is the
// least it may have: after the newest of its key that ran out, as the older
// ones may have been lost.
void OwedAnswers::consume(std::vector<Owed>::iterator o, qint64 begun)
{
    const Key key = o->key;
    const qint64 past = o->firstSentAt;
    if (!o->open && !o->afterAnswer) {
        qint64 newest = o->until;
        for (const Owed &x : m_owed) {
            if (x.key == key && !x.open)
                newest = std::max(newest, x.until);
        }
        noteLate(key, begun - newest);
    }
    if (o->request == m_suspended)
        m_suspendedGot = Meanwhile::Answered;
    if (--o->count == 0)
        m_owed.erase(o);
    unitAnsweredPast(key, past);
}

// A unit answers in the order it received: once it answered a frame sent at
// `sentAt`, nothing it was sent before can still be answered, and no copy of
// an answer it gave before can come any more.
void OwedAnswers::unitAnsweredPast(Key key, qint64 sentAt)
{
    if (key == kBoot)
        return;
    const uint8_t unit = unitOf(key);
    eraseIf(m_owed, [&](const Owed &o) { return unitOf(o.key) == unit && o.sentAt < sentAt && !runningOne(o); });
    eraseIf(m_doubled, [&](const Doubled &d) { return unitOf(d.key) == unit && d.seenAt < sentAt; });
    eraseIf(m_seen, [&](const Seen &s) { return unitOf(s.key) == unit && s.sentBy < sentAt; });
}

// Begun before the frame was off the line, or a read's in the key and
// length of a frame owed (a tool reading late sees the copy begin after the
// frame was out; a read's answer carries data, so whatever byte of it was
// spoilt, it is no answer): the line's copy of it, spoilt.
bool OwedAnswers::isSpoiltCopy(Key key, const uint8_t *bytes, int len, qint64 begun)
{
    const auto open = openOfRunning();
    if (open != m_owed.end() && open->key == key && begun < open->earliest) {
        open->copyDue = false;
        return true;
    }
    if (len < kHeaderBytes || bytes[1] == ORDER_WRITE)
        return false;
    for (Owed &o : m_owed) {
        if (o.key == key && o.bytes.size() == len) {
            o.copyDue = false;
            return true;
        }
    }
    return false;
}

void OwedAnswers::spoilt(Key key, const uint8_t *bytes, int len, qint64 begun)
{
    if (isSpoiltCopy(key, bytes, len, begun))
        return;
    const auto c = oldest(key);
    if (c == m_owed.end() || doubled(key) || (c->open && begun < c->earliest))
        return;
    // The running try's answer, spoilt, or the line's copy read late, or
    // noise: the unit may have acted, and the try's answer may still come.
    if (c->open && runningOne(*c))
        m_maybeAnswered = c->request;
    else
        consume(c, begun);
}

// The unit may have acted on a frame whose answer was lost so: the request
// waiting on a question is in doubt, and the running one may be answered.
void OwedAnswers::noise(qint64 ended, qint64 begun, qint64 firstRead)
{
    const auto open = openOfRunning();
    if (open != m_owed.end() && firstRead >= open->sentAt && begun < open->sentAt)
        noteDoubled(open->key, begun);
    for (const Owed &o : m_owed) {
        if (o.earliest >= ended)
            continue;
        if (o.request == m_suspended && m_suspendedGot == Meanwhile::Nothing)
            m_suspendedGot = Meanwhile::InDoubt;
        else if (runningOne(o))
            m_maybeAnswered = o.request;
    }
}

// The answer settles the oldest frame of the running request (all of its
// key are the request's). When that is a try that ran out, the answer may
// be its, and the open try's own may still come: it stays possible.
void OwedAnswers::taken(bool alone)
{
    if (m_running.kind == Kind::Handshake) {
        eraseIf(m_owed, [this](const Owed &o) { return runningOne(o) || o.key == kBoot; });
        return;
    }
    auto first = oldest(m_running.key);
    if (first == m_owed.end() || !runningOne(*first))
        return;
    const qint64 past = first->sentAt;
    const bool openAnswered = first->open;
    m_owed.erase(first);
    if (!openAnswered) {
        const auto open = openOfRunning();
        if (open != m_owed.end()) {
            open->open = false;
            open->afterAnswer = true;
        }
    }
    // Its copy would have come before it: the line does not echo, where
    // nothing else came since the frame went out (a copy spoilt or cut short
    // is no frame).
    if (alone && m_echo == Echo::Unknown && m_running.frame.size() > 1
        && uint8_t(m_running.frame[1]) != ORDER_WRITE)
        m_echo = Echo::No;
    unitAnsweredPast(m_running.key, past);
}

void OwedAnswers::bootFrame(bool answer, qint64 at)
{
    if (answer)
        return;
    const auto c = std::find_if(m_owed.begin(), m_owed.end(),
                                [this](const Owed &o) { return o.key == kBoot && !(o.open && runningOne(o)); });
    if (c != m_owed.end())
        consume(c, at);
}

void OwedAnswers::ranOut(qint64 now)
{
    const auto open = openOfRunning();
    if (open != m_owed.end())
        lose(*open, now);
}

void OwedAnswers::lose(Owed &o, qint64 at)
{
    o.open = false;
    o.until = at;
}

void OwedAnswers::end()
{
    m_running.running = false;
    mergeEnded();
}

// Frames of requests over that ran out asking the same are kept as one,
// counted: a unit silent for long owes no more memory than one of them.
void OwedAnswers::mergeEnded()
{
    for (size_t i = 0; i < m_owed.size(); ++i) {
        Owed &into = m_owed[i];
        if (!ended(into))
            continue;
        for (size_t j = i + 1; j < m_owed.size();) {
            const Owed &o = m_owed[j];
            // One left by an answer holds the line for nobody: kept apart.
            if (!ended(o) || o.key != into.key || o.bytes != into.bytes || o.afterAnswer != into.afterAnswer) {
                ++j;
                continue;
            }
            into.count += o.count;
            into.sentAt = std::max(into.sentAt, o.sentAt);
            into.until = std::max(into.until, o.until);
            into.tryUs = std::max(into.tryUs, o.tryUs);
            into.copyDue = into.copyDue || o.copyDue;
            into.request = o.request;
            m_owed.erase(m_owed.begin() + std::ptrdiff_t(j));
        }
    }
}

OwedAnswers::Running OwedAnswers::suspend()
{
    const Running waiting = m_running;
    m_running.running = false;
    m_suspended = waiting.request;
    m_suspendedGot = Meanwhile::Nothing;
    return waiting;
}

OwedAnswers::Meanwhile OwedAnswers::resume(const Running &running)
{
    m_running = running;
    m_suspended = 0;
    return m_suspendedGot;
}

void OwedAnswers::forget()
{
    m_answering = {};
    m_owed.clear();
    m_doubled.clear();
    m_seen.clear();
    m_late.clear();
}

void OwedAnswers::rateChanged(qint64 now)
{
    for (Owed &o : m_owed) {
        if (o.open && !runningOne(o))
            lose(o, now);
    }
    m_late.clear();
    mergeEnded();
}

void OwedAnswers::purge(qint64 now, qint64 heldSince)
{
    bool lost = false;
    for (Owed &o : m_owed) {
        const bool begunWithin = heldSince > 0 && heldSince <= o.until;
        if (o.open && !runningOne(o) && o.until < now && !begunWithin) {
            lose(o, o.until);
            lost = true;
        }
    }
    if (lost)
        mergeEnded();
}

// One mark a key, of the latest original: what ends it ends the older ones.
void OwedAnswers::noteDoubled(Key key, qint64 at)
{
    if (key == kBoot)
        return;
    for (Doubled &d : m_doubled) {
        if (d.key == key) {
            d.seenAt = std::max(d.seenAt, at);
            return;
        }
    }
    m_doubled.push_back({key, at});
}

void OwedAnswers::noteSeen(Key key, const QByteArray &bytes, qint64 sentBy)
{
    if (key == kBoot)
        return;
    for (Seen &s : m_seen) {
        if (s.key == key) {
            s = {key, bytes, sentBy};
            return;
        }
    }
    m_seen.push_back({key, bytes, sentBy});
}

qint64 OwedAnswers::originalOf(Key key, const QByteArray &bytes) const
{
    for (const Seen &s : m_seen) {
        if (s.key == key && s.bytes == bytes)
            return s.sentBy;
    }
    return -1;
}

// The frame a frame of `key` answers went out by then: it is one of those owed.
qint64 OwedAnswers::newestSent(Key key) const
{
    qint64 newest = 0;
    for (const Owed &o : m_owed) {
        if (o.key == key)
            newest = std::max(newest, o.sentAt);
    }
    return newest;
}

bool OwedAnswers::doubtFor(Key key) const
{
    return doubled(key)
           || std::any_of(m_owed.begin(), m_owed.end(), [&](const Owed &o) { return o.key == key && !runningOne(o); });
}

bool OwedAnswers::doubled(Key key) const
{
    return std::any_of(m_doubled.begin(), m_doubled.end(), [key](const Doubled &d) { return d.key == key; });
}

int OwedAnswers::standing(Key key) const
{
    int n = 0;
    for (const Owed &o : m_owed) {
        if (o.key == key)
            n += o.count;
    }
    return n;
}

void OwedAnswers::noteLate(Key key, qint64 us)
{
    if (us <= 0)
        return;
    const uint8_t unit = unitOf(key);
    for (Late &l : m_late) {
        if (l.unit == unit) {
            l.us = std::max(l.us, us);
            return;
        }
    }
    m_late.push_back({unit, us});
}

qint64 OwedAnswers::lateness(Key key) const
{
    const uint8_t unit = unitOf(key);
    for (const Late &l : m_late) {
        if (l.unit == unit)
            return l.us;
    }
    return 0;
}

qint64 OwedAnswers::owedUntil() const
{
    qint64 until = 0;
    const bool answering = m_answering.at > 0 && std::any_of(m_owed.begin(), m_owed.end(), [this](const Owed &o) {
        return !o.open && !runningOne(o) && unitOf(o.key) == m_answering.unit;
    });
    if (answering)
        until = m_answering.at + kAnswerBeginsUs;
    for (const Owed &o : m_owed) {
        if (o.open) {
            until = std::max(until, o.until);
            continue;
        }
        const qint64 late = o.afterAnswer ? 0 : lateness(o.key);
        if (late > 0)
            until = std::max(until, o.until + std::min(late, o.tryUs));
    }
    return until;
}

bool OwedAnswers::sentBefore(qint64 at) const
{
    return std::any_of(m_owed.begin(), m_owed.end(), [at](const Owed &o) { return o.firstSentAt < at; });
}
