#include "protocol/owedanswers.h"

#include <algorithm>

#include "core/bytes.h"
#include "protocol/receivemachine.h"
#include "protocol/register_map.h"

namespace {

// The link's frames whose copies the line may still hand back.
constexpr size_t kLatelySent = 8;

template <class Vector, class Pred>
void eraseIf(Vector &v, Pred pred)
{
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

bool isRead(const QByteArray &frame)
{
    return frame.size() > 1 && uint8_t(frame[1]) != ORDER_WRITE;
}

// A request asks with no data, or only with what it asks for: a write
// carries its tag and words, a history read the record it wants; answers
// carry what was asked, or nothing (a write's). Told by the key and length
// its header gives.
bool looksLikeRequest(OwedAnswers::Key key, int len)
{
    const int data = len - OwedAnswers::kShortestFrame;
    const uint8_t order = uint8_t(key >> 16);
    if (order == ORDER_WRITE)
        return data >= 4;
    if (order == ORDER_READ && uint16_t(key) == RegisterMap::history.start)
        return data == 2;
    return data == 0;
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
}

void OwedAnswers::wrote(const QByteArray &frame)
{
    m_lately.push_back({frame, m_echo != Echo::No});
    if (m_lately.size() > kLatelySent)
        m_lately.pop_front();
}

void OwedAnswers::sent(qint64 at, qint64 until)
{
    if (!m_running.running)
        return;
    m_owed.push_back({m_running.request, m_running.key, m_running.frame, at, at, until, until - at, 1, true, false, false});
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
                                        qint64 at)
{
    const QByteArray got(reinterpret_cast<const char *>(bytes), len);
    if (const auto copy = copyOrRequest(key, got, lastSent, at))
        return *copy;
    // A write's answer may be in its own bytes; a read's never is.
    const bool ownAnswer = !isRead(got) && std::any_of(m_owed.begin(), m_owed.end(), [&got](const Owed &o) {
        return o.request != 0 && o.bytes == got;
    });
    if (!ownAnswer && looksLikeRequest(key, len)) {
        otherMastersRequest(key, got, at);
        return Verdict::Free;
    }
    const auto c = oldest(key);
    const qint64 original = originalOf(key, got);
    if (c == m_owed.end()) {
        // A copy of the key's last frame, or another master's answer: further
        // copies of it may come until the unit answers a later frame.
        noteDoubled(key, original < 0 ? at : original);
        if (original < 0) {
            noteSeen(key, got, at);
            m_otherMasterAt = at;
        }
        return Verdict::Free;
    }
    // In the bytes of the key's last frame it may be its copy: a read takes
    // it all the same (the same values); answers alike are left in doubt,
    // and so is a stray another request left (its count would hide a frame
    // lost on the line).
    const bool running = runningOne(*c);
    const bool alike = running ? m_running.kind == Kind::Alike : true;
    const bool others = running && m_running.kind != Kind::Question && (othersRequestAfter(*c) || noisyRun());
    if ((original >= 0 && alike) || others)
        return inDoubt(c, key, original);
    noteSeen(key, got, newestSent(key));
    if (runningOne(*c)) {
        // What came first in the write's own bytes was then the line's copy.
        if (m_copied == m_running.request && got != m_running.frame)
            m_echo = Echo::Yes;
        return Verdict::Answer;
    }
    // Settling a frame of another request (or of another master), it is
    // its answer only if that one was answered: else it is the open try's.
    mayAnswerOpen(key);
    consume(c, begun, at);
    if (key != kBoot)
        m_answering = {unitOf(key), at};
    return Verdict::Passed;
}

// A frame of `key` that may be an answer of `o`, of any other frame of the
// key, or of none (a copy, another master's): nothing is settled by it. The
// unit is not seen late for any frame of the key; the running request may
// have been answered, and is not acted on again.
OwedAnswers::Verdict OwedAnswers::inDoubt(std::vector<Owed>::iterator o, Key key, qint64 original)
{
    if (original >= 0)
        noteDoubled(key, original);
    for (Owed &x : m_owed) {
        if (x.key == key)
            x.mayHaveBeenAnswered = true;
    }
    if (runningOne(*o))
        m_maybeAnswered = m_inDoubt = o->request;
    if (o->request == m_suspended && m_suspendedGot == Meanwhile::Nothing)
        m_suspendedGot = Meanwhile::InDoubt;
    return Verdict::Passed;
}

bool OwedAnswers::othersRequestAfter(const Owed &o) const
{
    const auto at = std::find_if(m_owed.begin(), m_owed.end(), [&o](const Owed &x) { return &x == &o; });
    return std::any_of(at, m_owed.end(), [&o](const Owed &x) { return x.request == 0 && x.key == o.key; });
}

// Another master's request: its answer comes before the unit's answer to
// anything sent after it. It holds the line for nobody.
void OwedAnswers::otherMastersRequest(Key key, const QByteArray &frame, qint64 at)
{
    m_otherMasterAt = at;
    mayBeRequest(key, frame, at);
}

void OwedAnswers::mayBeRequest(Key key, const QByteArray &frame, qint64 at)
{
    m_owed.push_back({0, key, frame, at, at, at, 0, 1, false, false, true});
}

bool OwedAnswers::noisyRun() const
{
    return std::any_of(m_owed.begin(), m_owed.end(), [this](const Owed &o) { return o.noisy && runningOne(o); });
}

void OwedAnswers::mayAnswerOpen(Key key)
{
    const auto open = openOfRunning();
    if (open != m_owed.end() && open->key == key)
        open->mayHaveBeenAnswered = true;
}

// A frame's exact copy is the line's the first time after each time it went
// out, unless the line is known not to echo: there a read's is another
// master's request in the same bytes, a write's the unit's answer in them.
// An adapter may copy a frame late, even after the next frame's copy: each
// copy stays due until it came. Told only by coming first, a
// write's copy may have been its answer. A read's copy due of a frame older
// than the link's last one, sent in other bytes, may as well be another
// master's request in its bytes: its key's next answer is in doubt.
// The link's last frame, owed nothing, is a console frame.
std::optional<OwedAnswers::Verdict> OwedAnswers::copyOrRequest(Key key, const QByteArray &frame, bool lastSent, qint64 at)
{
    const bool read = isRead(frame);
    for (auto s = m_lately.begin(); s != m_lately.end(); ++s) {
        if (s->bytes != frame || !s->copyDue || m_echo == Echo::No)
            continue;
        s->copyDue = false;
        if (read && m_lately.back().bytes != frame) {
            mayBeRequest(key, frame, at);
            return Verdict::Free;
        }
        if (read)
            m_echo = Echo::Yes;
        else if (m_running.running && m_running.frame == frame)
            m_maybeAnswered = m_copied = m_running.request;
        return Verdict::Echo;
    }
    const bool console
        = lastSent && std::none_of(m_owed.begin(), m_owed.end(), [&frame](const Owed &o) { return o.bytes == frame; });
    if (console)
        return Verdict::Echo;
    return std::nullopt;
}

// The frame answered `o` or a later frame of its key: `o` is settled, and so
// is everything its unit was sent before it. The lateness it proves is the
// least it may have: after the newest of its key that ran out, as the older
// ones may have been lost.
void OwedAnswers::consume(std::vector<Owed>::iterator o, qint64 begun, qint64 at)
{
    const Key key = o->key;
    const qint64 past = o->firstSentAt;
    if (!o->open && !o->mayHaveBeenAnswered) {
        qint64 newest = o->until;
        for (const Owed &x : m_owed) {
            if (x.key == key && !x.open && x.request != 0)
                newest = std::max(newest, x.until);
        }
        noteLate(key, std::min(begun, at) - newest);
    }
    if (o->request == m_suspended && o->request != 0)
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

// The line's copy of a frame, spoilt, is known by its key and length (a
// read's answer carries data, so is longer) while that copy is due. It may as
// well have been another master's request in those bytes: as bytes that made
// no frame, it may have hidden one.
bool OwedAnswers::isSpoiltCopy(Key key, int len, qint64 at)
{
    for (Sent &s : m_lately) {
        if (s.bytes.size() != len || keyOf(bytesOf(s.bytes)) != key || !s.copyDue || m_echo == Echo::No)
            continue;
        s.copyDue = false;
        m_noiseAt = at;
        return true;
    }
    return false;
}

void OwedAnswers::spoilt(Key key, int len, qint64 begun, qint64 at)
{
    if (len >= kHeaderBytes && isSpoiltCopy(key, len, at))
        return;
    const auto c = oldest(key);
    if (c == m_owed.end() || looksLikeRequest(key, len))
        noise(at, len);
    if (c == m_owed.end())
        return;
    // The running request's answer, spoilt, or a copy, or noise: the unit
    // may have acted, and the try's answer may still come.
    if (runningOne(*c)) {
        c->mayHaveBeenAnswered = true;
        m_maybeAnswered = c->request;
        return;
    }
    if (doubled(key) || seen(key)) {
        c->mayHaveBeenAnswered = true;
        if (c->request == m_suspended && m_suspendedGot == Meanwhile::Nothing)
            m_suspendedGot = Meanwhile::InDoubt;
        return;
    }
    consume(c, begun, at);
}

// The unit may have acted on a frame whose answer was lost so: the request
// waiting on a question is in doubt, and the running one may be answered.
void OwedAnswers::noise(qint64 ended, int bytes)
{
    const bool mayBeRequest = bytes >= kShortestFrame;
    if (mayBeRequest)
        m_noiseAt = std::max(m_noiseAt, ended);
    for (Owed &o : m_owed) {
        if (o.firstSentAt >= ended)
            continue;
        if (o.request == m_suspended && m_suspendedGot == Meanwhile::Nothing)
            m_suspendedGot = Meanwhile::InDoubt;
        else if (runningOne(o))
            m_maybeAnswered = o.request;
        o.noisy = o.noisy || (mayBeRequest && runningOne(o));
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
            open->mayHaveBeenAnswered = true;
        }
    }
    // Its copy would have come before it: the line does not echo, where
    // nothing but whole frames (none of them the copy) came since the frame
    // went out; a copy spoilt or cut short is no frame.
    if (alone && m_echo == Echo::Unknown && isRead(m_running.frame))
        m_echo = Echo::No;
    noteProven(unitOf(m_running.key), past);
    unitAnsweredPast(m_running.key, past);
}

void OwedAnswers::bootFrame(bool answer, qint64 at)
{
    if (answer)
        return;
    const auto c = std::find_if(m_owed.begin(), m_owed.end(),
                                [this](const Owed &o) { return o.key == kBoot && !(o.open && runningOne(o)); });
    if (c != m_owed.end())
        consume(c, at, at);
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
            // One a frame may have answered holds the line for nobody: kept apart.
            if (!ended(o) || o.key != into.key || o.bytes != into.bytes
                || o.mayHaveBeenAnswered != into.mayHaveBeenAnswered) {
                ++j;
                continue;
            }
            into.count += o.count;
            into.sentAt = std::max(into.sentAt, o.sentAt);
            into.until = std::max(into.until, o.until);
            into.tryUs = std::max(into.tryUs, o.tryUs);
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
    m_proven.clear();
    m_lately.clear();
    m_noiseAt = 0;
    m_otherMasterAt = 0;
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

// The unit answered beyond doubt a frame sent at `sentAt`: it answered past
// everything it took before that frame.
void OwedAnswers::noteProven(uint8_t unit, qint64 sentAt)
{
    for (Proven &p : m_proven) {
        if (p.unit == unit) {
            p.sentAt = std::max(p.sentAt, sentAt);
            return;
        }
    }
    m_proven.push_back({unit, sentAt});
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

bool OwedAnswers::doubtFor(Key key, Kind kind) const
{
    if (kind == Kind::Handshake)
        return false;
    return doubled(key) || noiseSince(unitOf(key))
           || std::any_of(m_owed.begin(), m_owed.end(), [&](const Owed &o) { return o.key == key && !runningOne(o); })
           || (kind == Kind::Alike && seen(key));
}

bool OwedAnswers::unfitQuestion(Key key) const
{
    return doubled(key) || seen(key) || standing(key) > 0;
}

bool OwedAnswers::doubled(Key key) const
{
    return std::any_of(m_doubled.begin(), m_doubled.end(), [key](const Doubled &d) { return d.key == key; });
}

bool OwedAnswers::seen(Key key) const
{
    return std::any_of(m_seen.begin(), m_seen.end(), [key](const Seen &s) { return s.key == key; });
}

qint64 OwedAnswers::ownStandingSince(Key key) const
{
    qint64 since = -1;
    for (const Owed &o : m_owed) {
        if (o.key != key)
            continue;
        if (o.request == 0)
            return -1;
        since = since < 0 ? o.firstSentAt : std::min(since, o.firstSentAt);
    }
    return doubled(key) || seen(key) ? -1 : since;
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

bool OwedAnswers::noiseSince(uint8_t unit) const
{
    if (m_noiseAt <= 0)
        return false;
    for (const Proven &p : m_proven) {
        if (p.unit == unit)
            return m_noiseAt > p.sentAt;
    }
    return true;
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
        return !o.open && !runningOne(o) && o.request != 0 && unitOf(o.key) == m_answering.unit;
    });
    if (answering)
        until = m_answering.at + kAnswerBeginsUs;
    for (const Owed &o : m_owed) {
        if (o.open) {
            until = std::max(until, o.until);
            continue;
        }
        const qint64 late = o.mayHaveBeenAnswered ? 0 : lateness(o.key);
        if (late > 0)
            until = std::max(until, o.until + std::min(late, o.tryUs));
    }
    return until;
}

bool OwedAnswers::sentBefore(qint64 at) const
{
    return std::any_of(m_owed.begin(), m_owed.end(),
                       [at](const Owed &o) { return o.request != 0 && o.firstSentAt < at; });
}
