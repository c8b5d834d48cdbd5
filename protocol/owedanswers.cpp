#include "protocol/owedanswers.h"

#include <algorithm>

#include "core/bytes.h"

namespace {

uint8_t unitOf(OwedAnswers::Key key)
{
    return uint8_t(key >> 24);
}

} // namespace

OwedAnswers::Key OwedAnswers::keyOf(const uint8_t *frame)
{
    return Key(frame[0]) << 24 | Key(frame[1]) << 16 | get16be(frame + 2);
}

void OwedAnswers::begin(Key key, const QByteArray &frame, Kind kind, qint64 now)
{
    purge(now);
    ++m_request;
    m_running = true;
    m_key = key;
    m_frame = frame;
    m_kind = kind;
    m_tried = false;
    m_answered = false;
}

void OwedAnswers::sent(qint64 at, qint64 until)
{
    if (!m_running)
        return;
    if (!m_tried)
        m_firstSent = at;
    m_tried = true;
    m_tries.push_back({m_request, m_key, at, until});
}

void OwedAnswers::extend(qint64 until)
{
    for (auto t = m_tries.rbegin(); t != m_tries.rend(); ++t) {
        if (running(*t)) {
            t->until = std::max(t->until, until);
            return;
        }
    }
}

// Earlier requests' tries come first, then a silent request's late answer
// (older than anything sent since), then the running request's tries.
OwedAnswers::Verdict OwedAnswers::frame(Key key, qint64 at)
{
    purge(at);
    for (auto t = m_tries.begin(); t != m_tries.end(); ++t) {
        if (t->key == key && !running(*t)) {
            settle(t, at);
            return Verdict::Passed;
        }
    }
    if (passSilent(key))
        return Verdict::Passed;
    for (auto t = m_tries.begin(); t != m_tries.end(); ++t) {
        if (t->key == key) {
            settle(t, at);
            m_answered = true;
            return Verdict::Answer;
        }
    }
    return Verdict::Free;
}

// A request that asks the same is answered the same, whichever frame the
// answer is to; one that asks something else passes it over.
bool OwedAnswers::passSilent(Key key)
{
    const auto s = std::find_if(m_silent.begin(), m_silent.end(), [key](const Silent &x) { return x.key == key; });
    if (s == m_silent.end())
        return false;
    const bool sameQuestion = m_running && m_key == key && m_frame == s->frame;
    m_silent.erase(s);
    return !sameQuestion;
}

void OwedAnswers::spoilt(Key key, qint64 at)
{
    if (!m_running || key != m_key)
        return;
    const auto t = std::find_if(m_tries.begin(), m_tries.end(), [this](const Try &x) { return running(x); });
    if (t == m_tries.end())
        return;
    settle(t, at);
    m_answered = true;
}

// The unit answered this try `late` after it went out: the later tries of
// its request may be answered as late, and a quarter more. Its unit has
// answered past every silent request sent before.
void OwedAnswers::settle(std::vector<Try>::iterator at, qint64 now)
{
    const quint64 request = at->request;
    const Key key = at->key;
    const qint64 late = now - at->sentAt;
    const qint64 bound = late + std::max(kMarginUs, late / 4);
    for (auto t = m_tries.erase(at); t != m_tries.end(); ++t) {
        if (t->request == request)
            t->until = std::max(t->until, t->sentAt + bound);
    }
    if (key == kBoot)
        return;
    m_silent.erase(std::remove_if(m_silent.begin(), m_silent.end(),
                                  [key](const Silent &s) { return unitOf(s.key) == unitOf(key); }),
                   m_silent.end());
}

void OwedAnswers::taken(qint64 at, bool settled)
{
    if (!m_running)
        return;
    m_answered = true;
    if (m_kind == Kind::Handshake) {
        m_tries.erase(std::remove_if(m_tries.begin(), m_tries.end(), [this](const Try &t) { return running(t); }),
                      m_tries.end());
        return;
    }
    if (settled)
        return;
    const auto t = std::find_if(m_tries.begin(), m_tries.end(), [this](const Try &x) { return running(x); });
    if (t != m_tries.end())
        settle(t, at);
}

// A request that moves the unit on and brought nothing may still be
// answered, as late again as it waited.
void OwedAnswers::end(qint64 now)
{
    if (!m_running)
        return;
    m_running = false;
    if (m_kind != Kind::Once || m_answered || !m_tried)
        return;
    const Key key = m_key;
    m_silent.erase(std::remove_if(m_silent.begin(), m_silent.end(), [key](const Silent &s) { return s.key == key; }),
                   m_silent.end());
    m_silent.push_back({key, m_frame, now + (now - m_firstSent)});
}

void OwedAnswers::forget()
{
    m_tries.clear();
    m_silent.clear();
}

// A request's tries go together once none of them is owed any more.
void OwedAnswers::purge(qint64 now)
{
    std::vector<quint64> owing;
    for (const Try &t : m_tries) {
        if (running(t) || t.until >= now)
            owing.push_back(t.request);
    }
    m_tries.erase(std::remove_if(m_tries.begin(), m_tries.end(),
                                 [&owing](const Try &t) {
                                     return std::find(owing.begin(), owing.end(), t.request) == owing.end();
                                 }),
                  m_tries.end());
    m_silent.erase(std::remove_if(m_silent.begin(), m_silent.end(), [now](const Silent &s) { return s.expires < now; }),
                   m_silent.end());
}

qint64 OwedAnswers::owedUntil() const
{
    qint64 until = 0;
    for (const Try &t : m_tries)
        until = std::max(until, t.until);
    return until;
}
