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
    m_readLeft = std::max(0, m_readLeft - 1);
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
    if (m_count >= OwedAnswers::kHeaderBytes) {
        const int start = m_count - OwedAnswers::kHeaderBytes;
        const int end = start + get16be(m_held + start + 6) + 10;
        if (end <= ReceiveMachine::kBufferSize)
            m_candidates.push_back({start, end});
    }
    for (const Candidate &c : m_candidates) {
        if (c.end != m_count)
            continue;
        const uint8_t *frame = m_held + c.start;
        const uint16_t crc = dataCheck_Crc16_Modebus(frame, c.end - c.start - 2);
        if (m_held[c.end - 2] == uint8_t(crc) && m_held[c.end - 1] == uint8_t(crc >> 8)) {
            const bool ownCopy = m_sent.size() == c.end - c.start
                                 && std::memcmp(m_sent.constData(), frame, size_t(m_sent.size())) == 0;
            purge(now);
            noteNoise(c.start);
            const int len = c.end - c.start;
            m_ended = m_owed.frame(OwedAnswers::keyOf(frame), frame, len, ownCopy, begunAt(c.start, now),
                                   now - m_readLate - wireUs(len + m_readLeft), now);
            m_alone = m_alone && c.start == 0 && m_ended == OwedAnswers::Verdict::Answer;
            settle(m_ended != OwedAnswers::Verdict::Echo);
            return true;
        }
        if (c.start == 0) {
            m_owed.spoilt(OwedAnswers::keyOf(frame), frame, c.end - c.start, begunAt(0, now));
            m_judged = c.end;
            m_alone = false;
        }
    }
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [this](const Candidate &c) { return c.end == m_count; }),
                       m_candidates.end());
    return false;
}

void LineWatch::readTogether(int bytes, qint64 lateUs)
{
    m_readLeft = bytes;
    m_readLate = lateUs;
}

qint64 LineWatch::begunAt(int start, qint64 now) const
{
    return std::min(m_heldAt[start], now - wireUs(m_count - start));
}

void LineWatch::frameEnded(qint64 now, bool answer)
{
    m_owed.bootFrame(answer, now);
    settle(true);
}

// What was held ends with a frame. The line's copy of the link's own frame
// is no answer: one is still to come.
void LineWatch::settle(bool answered)
{
    dropHeld();
    if (answered)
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
    m_alone = m_count == 0;
    m_lastAt = now + wireUs(len);
    m_settled = false;
    m_heard = true;
}

// Bytes before a frame, or that filled the buffer, made no frame: an answer
// met on the line by another frame (the link's own, sent as it began) is
// lost so. The line's copy of the link's frame cut short is no such bytes.
void LineWatch::noteNoise(int end)
{
    // What was judged a frame spoilt on the line runs into this one: it was
    // none, and its bytes are as any others.
    if (m_judged > end)
        m_judged = 0;
    const int n = end - m_judged;
    if (n <= 0)
        return;
    if (n <= m_sent.size() && std::memcmp(m_sent.constData(), m_held + m_judged, size_t(n)) == 0)
        return;
    // By their number they began no later than this (a character later,
    // for the rounding of the clocks).
    const qint64 begun = m_heldAt[end - 1] - wireUs(n) + wireUs(1);
    m_owed.noise(m_heldAt[end - 1], std::min(begun, m_heldAt[m_judged]), m_heldAt[m_judged]);
}

void LineWatch::dropHeld()
{
    m_count = 0;
    m_judged = 0;
    m_candidates.clear();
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
    // Bytes of a slower rate come further apart than the gap at this one.
    const qint64 gap = slowerMayCome(m_lastAt) ? std::max(gapUs(), gapAt(m_slowerBaud)) : gapUs();
    const qint64 quiet = m_settled ? gap : std::max(gap, kHoldUs);
    return std::max(m_lastAt + quiet, m_owed.owedUntil());
}
