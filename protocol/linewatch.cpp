#include "protocol/linewatch.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "core/checksum.h"

namespace {

// Above this rate the gap is fixed, as 3.5 characters there would be too
// short for adapters and units to tell frames apart.
constexpr qint32 kFixedGapAbove = 19200;
constexpr qint64 kFixedGapUs = 1750;

qint64 wireUsAt(int bytes, qint32 baud)
{
    return (qint64(bytes) * 10 * 1000000 + baud - 1) / baud;
}

// The longest frame the link takes in, in bytes.
constexpr int kLongestFrame = ReceiveMachine::kMaxReplyDataMaster + 10;

} // namespace

void LineWatch::setRate(qint32 baud, qint64 now)
{
    baud = baud > 0 ? baud : 9600;
    if (m_rateSet && baud > m_baud) {
        // Frames sent at a still slower rate may still be answered at it.
        m_slowerBaud = slowerMayCome(now) ? std::min(m_slowerBaud, m_baud) : m_baud;
        m_slowerUntil = now + wireUsAt(kLongestFrame, m_slowerBaud);
        m_slowerSince = now;
    }
    m_baud = baud;
    m_rateSet = true;
}

qint64 LineWatch::wireUs(int bytes) const
{
    return wireUsAt(bytes, m_baud);
}

qint64 LineWatch::longestFrameUs(qint64 now) const
{
    const qint64 atRate = wireUs(kLongestFrame);
    return slowerMayCome(now) ? std::max(atRate, wireUsAt(kLongestFrame, m_slowerBaud)) : atRate;
}

bool LineWatch::slowerMayCome(qint64 now) const
{
    return now < m_slowerUntil || m_owed.sentBefore(m_slowerSince);
}

qint64 LineWatch::gapAt(qint32 baud)
{
    return baud > kFixedGapAbove ? kFixedGapUs : (qint64(35) * 1000000 + baud - 1) / baud;
}

qint64 LineWatch::gapUs() const
{
    return gapAt(m_baud);
}

// Any byte may start a frame: once its header is in, the place its frame
// would end is noted, and the frame is real when its CRC checks there. A
// frame that began the held bytes and fails its check there is an answer
// spoilt on the line.
bool LineWatch::feed(uint8_t byte, qint64 now)
{
    m_lastAt = now;
    m_lastByteAt = now;
    m_settled = false;
    m_heard = true;
    m_ended = OwedAnswers::Verdict::Free;
    if (m_count == ReceiveMachine::kBufferSize) {
        noteNoise(m_count);
        dropHeld();
        m_alone = false;
    }
    m_heldAt[m_count] = now;
    m_held[m_count++] = byte;
    // No frame spans a quiet as long as the hold: bytes before one begin none.
    if (m_count - OwedAnswers::kHeaderBytes >= m_noted) {
        const int start = m_count - OwedAnswers::kHeaderBytes;
        const int end = start + get16be(m_held + start + 6) + 10;
        if (end <= ReceiveMachine::kBufferSize)
            m_candidates.push_back({start, end});
    }
    // In the order they start: the frame the line began with first.
    std::vector<Candidate> ending;
    for (const Candidate &c : m_candidates) {
        if (c.end == m_count)
            ending.push_back(c);
    }
    for (const Candidate &c : ending) {
        if (checks(c)) {
            if (leadPending(c)) {
                // In the order they start: a frame inside a whole one found
                // before it ends first, and is that one's data.
                m_inner.insert(std::upper_bound(m_inner.begin(), m_inner.end(), c,
                                                [](const Candidate &a, const Candidate &b) { return a.start < b.start; }),
                               c);
                continue;
            }
            judge(c, now);
            return true;
        }
        if ((c.start == 0 || c.start == m_noted) && m_inner.empty()) {
            const uint8_t *frame = m_held + c.start;
            m_owed.spoilt(OwedAnswers::keyOf(frame), c.end - c.start, begunAt(c), now);
            m_judged = c.end;
            m_alone = false;
        }
    }
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [this](const Candidate &c) { return c.end == m_count; }),
                       m_candidates.end());
    // The frame the line began with did not end as one: a frame found inside it is.
    if (!m_inner.empty() && !leadPending(m_inner.front())) {
        judge(m_inner.front(), m_heldAt[m_inner.front().end - 1]);
        return true;
    }
    return false;
}

bool LineWatch::flush(qint64 now)
{
    if (now - m_lastByteAt < kHoldUs)
        return false;
    // Bytes that stopped short of a frame for the hold are noise from then
    // on: another master's request spoilt may have been among them.
    if (m_inner.empty()) {
        if (m_noted < m_count)
            noteNoise(m_count);
        m_noted = m_count;
        m_candidates.clear();
        return false;
    }
    m_ended = OwedAnswers::Verdict::Free;
    const Candidate c = m_inner.front();
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [&c](const Candidate &o) { return o.start < c.start; }),
                       m_candidates.end());
    judge(c, m_heldAt[c.end - 1]);
    return true;
}

int LineWatch::awaitedBytes() const
{
    int lacks = 0;
    for (const Candidate &inner : m_inner) {
        for (const Candidate &o : m_candidates) {
            if (o.start < inner.start && o.end > inner.end && o.end > m_count && leads(o))
                lacks = std::max(lacks, o.end - m_count);
        }
    }
    return lacks;
}

bool LineWatch::checks(const Candidate &c) const
{
    const uint8_t *frame = m_held + c.start;
    const uint16_t crc = dataCheck_Crc16_Modebus(frame, c.end - c.start - 2);
    return m_held[c.end - 2] == uint8_t(crc) && m_held[c.end - 1] == uint8_t(crc >> 8);
}

// A frame opens with a unit and one of the orders of the register protocol;
// bytes that do not are noise, whatever length they seem to give.
bool LineWatch::leads(const Candidate &c) const
{
    const uint8_t order = m_held[c.start + 1];
    return order == ORDER_MASTER || order == ORDER_SLAVE || order == ORDER_READ || order == ORDER_WRITE;
}

// A frame inside one that may still end is not judged before it, wherever
// that one began (after noise, or after bytes that stopped for the hold).
bool LineWatch::leadPending(const Candidate &c) const
{
    return std::any_of(m_candidates.begin(), m_candidates.end(), [&](const Candidate &o) {
        return o.start < c.start && o.end > c.end && o.end > m_count && leads(o);
    });
}

// What was held up to the frame's end is over; the line is settled once
// nothing is held behind it. The line's copy of the link's own frame is no
// answer: one is still to come.
void LineWatch::judge(const Candidate &c, qint64 at)
{
    const uint8_t *frame = m_held + c.start;
    const int len = c.end - c.start;
    const bool ownCopy = m_sent.size() == len && std::memcmp(m_sent.constData(), frame, size_t(len)) == 0;
    purge(at);
    noteNoise(c.start);
    m_endedFrame = QByteArray(reinterpret_cast<const char *>(frame), len);
    m_ended = m_owed.frame(OwedAnswers::keyOf(frame), frame, len, ownCopy, begunAt(c), at);
    m_alone = m_alone && c.start == 0;
    dropHeld(c.end);
    if (m_ended != OwedAnswers::Verdict::Echo && m_count == 0)
        m_settled = true;
}

qint64 LineWatch::begunAt(const Candidate &c) const
{
    return std::min(m_heldAt[c.start], m_heldAt[c.end - 1] - wireUs(c.end - c.start - 1));
}

void LineWatch::frameEnded(qint64 now, bool answer)
{
    m_owed.bootFrame(answer, now);
    dropHeld();
    m_settled = true;
}

void LineWatch::answered()
{
    m_owed.taken(m_alone);
}

// Bytes held that stopped short of a frame for the hold no longer stand for
// an answer under way.
void LineWatch::purge(qint64 now)
{
    const bool underWay = m_count > 0 && now - m_lastByteAt < kHoldUs;
    m_owed.purge(now, underWay ? m_heldAt[0] : 0);
}

void LineWatch::sent(const uint8_t *frame, int len, qint64 now)
{
    m_sent = QByteArray(reinterpret_cast<const char *>(frame), len);
    m_owed.wrote(m_sent);
    m_alone = m_count == 0;
    m_lastAt = now + wireUs(len);
    m_settled = false;
    m_heard = true;
}

// Bytes before a frame, or that filled the buffer, made no frame: an answer
// met on the line by another frame (the link's own, sent as it began) is
// lost so. The line's copy of the link's frame cut short, at its end or at
// its start, is no such bytes.
void LineWatch::noteNoise(int end)
{
    // What was judged a frame spoilt on the line runs into this one: it was
    // none, and its bytes are as any others.
    if (m_judged > end)
        m_judged = 0;
    // Bytes told (or passed as the line's copy) once they stopped are not again.
    const int from = std::max(m_judged, m_noted);
    const int n = end - from;
    if (n <= 0)
        return;
    const uint8_t *bytes = m_held + from;
    if (n <= m_sent.size()
        && (std::memcmp(m_sent.constData(), bytes, size_t(n)) == 0
            || std::memcmp(m_sent.constData() + m_sent.size() - n, bytes, size_t(n)) == 0))
        return;
    m_owed.noise(m_heldAt[end - 1], n);
}

void LineWatch::dropHeld(int end)
{
    const int kept = m_count - end;
    std::memmove(m_held, m_held + end, size_t(kept));
    std::memmove(m_heldAt, m_heldAt + end, size_t(kept) * sizeof(qint64));
    m_count = kept;
    m_judged = std::max(0, m_judged - end);
    m_noted = std::max(0, m_noted - end);
    const auto shift = [end](std::vector<Candidate> &list) {
        list.erase(std::remove_if(list.begin(), list.end(), [end](const Candidate &c) { return c.start < end; }),
                   list.end());
        for (Candidate &c : list) {
            c.start -= end;
            c.end -= end;
        }
    };
    shift(m_candidates);
    shift(m_inner);
}

void LineWatch::restart()
{
    dropHeld();
    m_heard = false;
}

void LineWatch::opened(qint64 at)
{
    m_heard = true;
    // A frame under way as the port closed goes on: the hold after bytes
    // that ended none runs from the opening, until the line is heard quiet.
    m_settled = m_settled || at - m_lastAt >= kHoldUs;
    m_lastAt = at;
}

void LineWatch::listen(qint64 now)
{
    if (!m_heard)
        opened(now);
}

qint64 LineWatch::freeAt() const
{
    return std::max(quietAt(), m_owed.owedUntil());
}

qint64 LineWatch::quietAt() const
{
    // Bytes of a slower rate come further apart than the gap at this one.
    const qint64 gap = slowerMayCome(m_lastAt) ? std::max(gapUs(), gapAt(m_slowerBaud)) : gapUs();
    const qint64 quiet = m_settled ? gap : std::max(gap, kHoldUs);
    return m_lastAt + quiet;
}
