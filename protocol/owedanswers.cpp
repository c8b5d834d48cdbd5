#include "protocol/owedanswers.h"

#include <algorithm>

#include "core/bytes.h"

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
    return Key(frame[0]) << 24 | Key(frame[1]) << 16 | get16be(frame + 2);
}

void OwedAnswers::begin(Key key, const QByteArray &frame, Kind kind, qint64 strayUs)
{
    ++m_request;
    m_running = true;
    m_key = key;
    m_frame = frame;
    m_kind = kind;
    m_strayUs = strayUs;
    m_inDoubt = false;
}

// An answer cannot begin before the frame is off the line; a character's
// time is left for the rounding of the two ends' clocks.
void OwedAnswers::sent(qint64 at, qint64 wireUs, qint64 until)
{
    if (!m_running)
        return;
    const qint64 character = wireUs / std::max(1, int(m_frame.size()));
    m_open.push_back({m_request, m_key, m_frame, at, at + wireUs - character, until, m_strayUs});
}

void OwedAnswers::extend(qint64 until)
{
    for (Try &t : m_open) {
        if (running(t))
            t.until = std::max(t.until, until);
    }
}

std::vector<OwedAnswers::Try>::iterator OwedAnswers::openTry(Key key)
{
    return std::find_if(m_open.begin(), m_open.end(), [key](const Try &t) { return t.key == key; });
}

// The line's copy of the frame sent is no answer, nor is any copy that began
// before the frame was off the line or came while no try of it was open.
OwedAnswers::Verdict OwedAnswers::frame(Key key, bool ownCopy, qint64 begun, qint64 at)
{
    const auto t = openTry(key);
    if (ownCopy && (t == m_open.end() || begun < t->earliest))
        return Verdict::Echo;
    if (t == m_open.end())
        return stray(key, begun, at);
    if (!running(*t)) {
        unitAnsweredPast(key, t->sentAt);
        m_open.erase(t);
        return Verdict::Passed;
    }
    if (passesOver(key)) {
        consume(oldestStray(key), begun);
        return Verdict::Passed;
    }
    m_inDoubt = inDoubt(key, at);
    return Verdict::Answer;
}

// A frame no open try of its key could take: the answer of the oldest try of
// that key that ran out. One of the running request's own tries that ran out
// is its answer, as it waits to go out again.
OwedAnswers::Verdict OwedAnswers::stray(Key key, qint64 begun, qint64 at)
{
    const auto s = oldestStray(key);
    if (s == m_strays.end()) {
        // Nothing of this key was owed: a unit answered twice, or another
        // master asked it. Its next answers are in doubt for a while.
        if (key != kBoot)
            m_doubled.push_back({key, at + m_strayUs});
        return Verdict::Free;
    }
    const bool own = m_running && s->request == m_request;
    consume(s, begun);
    if (!own)
        return Verdict::Passed;
    m_inDoubt = inDoubt(key, at);
    return Verdict::Answer;
}

// The stray answers the oldest try of its key that ran out; the lateness it
// proves is the least it may have: after the newest, as the older ones may
// have been lost (or the unit answered one frame twice).
void OwedAnswers::consume(std::vector<Stray>::iterator s, qint64 begun)
{
    const Key key = s->key;
    const qint64 sentAt = s->sentAt;
    qint64 newest = s->ranOutAt;
    for (const Stray &x : m_strays) {
        if (x.key == key)
            newest = std::max(newest, x.ranOutAt);
    }
    noteLate(key, begun - newest);
    m_strays.erase(s);
    unitAnsweredPast(key, sentAt);
}

// A unit answers in the order it received: once it answered a frame sent at
// `sentAt`, nothing it was sent before can still be answered.
void OwedAnswers::unitAnsweredPast(Key key, qint64 sentAt)
{
    if (key == kBoot)
        return;
    const uint8_t unit = unitOf(key);
    eraseIf(m_strays, [unit, sentAt](const Stray &s) { return unitOf(s.key) == unit && s.sentAt < sentAt; });
    eraseIf(m_open, [this, unit, sentAt](const Try &t) {
        return !running(t) && unitOf(t.key) == unit && t.sentAt < sentAt;
    });
}

std::vector<OwedAnswers::Stray>::iterator OwedAnswers::oldestStray(Key key)
{
    return std::find_if(m_strays.begin(), m_strays.end(), [key](const Stray &s) { return s.key == key; });
}

std::vector<OwedAnswers::Stray>::iterator OwedAnswers::strayOfOther(Key key, bool otherQuestion)
{
    return std::find_if(m_strays.begin(), m_strays.end(), [&](const Stray &s) {
        return s.key == key && s.request != m_request && (!otherQuestion || s.frame != m_frame);
    });
}

bool OwedAnswers::passesOver(Key key)
{
    switch (m_kind) {
    case Kind::FirstOfMany: return strayOfOther(key, true) != m_strays.end();
    case Kind::ReadBack: return strayOfOther(key, false) != m_strays.end();
    default: return false;
    }
}

bool OwedAnswers::inDoubt(Key key, qint64 at)
{
    const bool doubled = std::any_of(m_doubled.begin(), m_doubled.end(),
                                     [key, at](const Doubled &d) { return d.key == key && d.until >= at; });
    return doubled || strayOfOther(key, false) != m_strays.end();
}

void OwedAnswers::spoilt(Key key, qint64 begun)
{
    const auto t = openTry(key);
    if (t != m_open.end() && begun >= t->earliest)
        m_open.erase(t);
}

// The answer settles the running request's open try. It may have been a
// stray of its key instead, as old as the oldest: the unit has answered past
// whatever it was sent before that. When the request has a try of its own
// that ran out, the answer may be that try's, and the open try's own answer
// may still come: the open try is remembered as a stray in its place.
void OwedAnswers::taken()
{
    if (m_kind == Kind::Handshake) {
        eraseIf(m_open, [this](const Try &t) { return running(t); });
        eraseIf(m_strays, [](const Stray &s) { return s.key == kBoot; });
        return;
    }
    const auto t = std::find_if(m_open.begin(), m_open.end(), [this](const Try &x) { return running(x); });
    if (t == m_open.end())
        return;
    const Try open = *t;
    m_open.erase(t);
    const auto first = oldestStray(open.key);
    const qint64 oldest = first != m_strays.end() ? std::min(open.sentAt, first->sentAt) : open.sentAt;
    const bool ownRanOut = std::any_of(m_strays.begin(), m_strays.end(),
                                       [&open](const Stray &x) { return x.key == open.key && x.request == open.request; });
    if (ownRanOut) {
        if (first->request == open.request)
            m_strays.erase(first);
        lose(open, open.until);
        // Nothing says it is late: it holds the line no longer than its try.
        m_strays.back().length = 0;
    }
    unitAnsweredPast(open.key, oldest);
}

void OwedAnswers::passedOver(qint64 at)
{
    stray(m_key, at, at);
}

void OwedAnswers::bootFrame(bool answer, qint64 at)
{
    if (!answer)
        stray(kBoot, at, at);
}

void OwedAnswers::ranOut(qint64 now)
{
    const auto t = std::find_if(m_open.begin(), m_open.end(), [this](const Try &x) { return running(x); });
    if (t == m_open.end())
        return;
    const Try lost = *t;
    m_open.erase(t);
    lose(lost, now);
}

void OwedAnswers::lose(const Try &t, qint64 at)
{
    m_strays.push_back({t.request, t.key, t.frame, t.sentAt, at, t.until - t.sentAt, at + t.strayUs});
}

void OwedAnswers::end()
{
    m_running = false;
}

void OwedAnswers::forget()
{
    m_open.clear();
    m_strays.clear();
    m_doubled.clear();
    m_late.clear();
}

void OwedAnswers::purge(qint64 now, qint64 heldSince)
{
    for (auto t = m_open.begin(); t != m_open.end();) {
        const bool begunWithin = heldSince > 0 && heldSince <= t->until;
        if (running(*t) || t->until >= now || begunWithin) {
            ++t;
            continue;
        }
        const Try lost = *t;
        t = m_open.erase(t);
        lose(lost, lost.until);
    }
    eraseIf(m_strays, [now](const Stray &s) { return s.expires < now; });
    eraseIf(m_doubled, [now](const Doubled &d) { return d.until < now; });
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
    for (const Try &t : m_open)
        until = std::max(until, t.until);
    for (const Stray &s : m_strays) {
        const qint64 late = lateness(s.key);
        if (late > 0 && s.length > 0)
            until = std::max(until, s.ranOutAt + std::min(late, s.length));
    }
    return until;
}
