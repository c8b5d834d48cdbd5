#include "protocol/receivemachine.h"

#include <cstring>

#include "core/bytes.h"
#include "core/checksum.h"
#include "protocol/bootframe.h"
#include "protocol/ddframe.h"

ReceiveMachine::ReceiveMachine(const uint8_t *request)
    : m_request(request)
{
}

void ReceiveMachine::expect(RxMode mode, int requestLen, ReplyCheck check, bool again)
{
    m_mode = mode;
    m_requestLen = requestLen;
    m_check = std::move(check);
    m_count = 0;
    m_complete = false;
    m_refused = false;
    m_buf[0] = 0;
    m_buf[1] = 0;
    m_copiesDue = again ? m_copiesDue + 1 : 1;
    m_echoAt = 0;
    m_othersBytes = 0;
}

bool ReceiveMachine::feed(uint8_t byte)
{
    if (m_complete)
        return false;
    bool done = false;
    if (m_mode == RX_RQ)
        done = collect(byte);
    else if (m_mode == RX_DD || m_mode == RX_BOOT)
        done = feedBootProtocol(byte);
    m_complete = done;
    return done;
}

bool ReceiveMachine::offer(const uint8_t *frame, int len)
{
    if (m_complete || m_mode != RX_RQ || len > kBufferSize || checkFrame(frame, len) != FrameCheck::Complete
        || !take(judge(frame, len)))
        return false;
    std::memcpy(m_buf, frame, size_t(len));
    m_count = 0;
    m_complete = true;
    return true;
}

uint8_t ReceiveMachine::startByte() const
{
    switch (m_mode) {
    case RX_DD: return DdFrame::kStart;
    case RX_BOOT: return BootFrame::kStart;
    default: return m_request[0];
    }
}

// Holds one more byte of a frame that began with a start byte; true once the
// held bytes begin with this request's reply.
bool ReceiveMachine::collect(uint8_t byte)
{
    if (m_count == 0 && byte != startByte()) {
        ++m_othersBytes;
        return false;
    }
    m_buf[m_count++] = byte;
    return judgeHeld(m_count);
}

// Judges the frames the held bytes begin with, `from` bytes long and longer
// (shorter ones were judged incomplete before). A false start drops only its
// first byte: the reply may have begun inside what it took. A whole frame that
// is not the answer is dropped whole.
bool ReceiveMachine::judgeHeld(int from)
{
    for (int count = from; count <= m_count;) {
        const FrameCheck verdict = checkFrame(m_buf, count);
        if (verdict == FrameCheck::Incomplete) {
            ++count;
        } else if (verdict == FrameCheck::Complete && take(judge(m_buf, count))) {
            m_count = 0;
            return true;
        } else if (verdict == FrameCheck::Complete) {
            ++m_framesPassed;
            dropHeld(count);
            count = 1;
        } else {
            m_othersBytes += dropHeld(1);
            count = 1;
        }
    }
    return takeInnerReply();
}

// A false start may still wait for bytes when the reply has come whole behind
// it (inside another unit's late reply, say): a frame inside what is held that
// ends with the last byte and answers is the reply.
bool ReceiveMachine::takeInnerReply()
{
    for (int at = 1; at < m_count; ++at) {
        const int count = m_count - at;
        if (m_buf[at] == startByte() && checkFrame(m_buf + at, count) == FrameCheck::Complete
            && take(judge(m_buf + at, count))) {
            std::memmove(m_buf, m_buf + at, size_t(count));
            m_count = 0;
            return true;
        }
    }
    return false;
}

// Judges the `count` bytes from `frame` as one frame.
FrameCheck ReceiveMachine::checkFrame(const uint8_t *frame, int count) const
{
    if (m_mode == RX_DD)
        return DdFrame::check(frame, count);
    if (m_mode == RX_BOOT)
        return BootFrame::check(frame, count);
    if (count < 8)
        return FrameCheck::Incomplete;
    const uint16_t len = get16be(frame + 6);
    const uint16_t limit = m_request[1] == ORDER_MASTER ? kMaxReplyDataMaster : kMaxReplyData;
    if (len > limit || count > len + 10)
        return FrameCheck::Discard;
    if (count < len + 10)
        return FrameCheck::Incomplete;
    const uint16_t crc = dataCheck_Crc16_Modebus(frame, len + 8);
    const bool good = frame[len + 8] == uint8_t(crc) && frame[len + 9] == uint8_t(crc >> 8);
    return good ? FrameCheck::Complete : FrameCheck::Discard;
}

// Drops the first `count` held bytes and whatever follows them up to the next
// start byte; returns how many went.
int ReceiveMachine::dropHeld(int count)
{
    while (count < m_count && m_buf[count] != startByte())
        ++count;
    std::memmove(m_buf, m_buf + count, size_t(m_count - count));
    m_count = uint16_t(m_count - count);
    return count;
}

// A register frame answers only with the request's unit, order and start
// register (whether it is the line's copy of a frame the line's watch
// judges); a frame that answers, of either protocol, is then what the
// sender's check makes of it.
ReceiveMachine::Verdict ReceiveMachine::judge(const uint8_t *frame, int len)
{
    if (m_mode == RX_RQ && (frame[1] != m_request[1] || isLateReply(frame))) {
        m_othersBytes += len;
        return Verdict::Other;
    }
    return m_check ? m_check(frame) : Verdict::Reply;
}

// A reply or a refusal completes the try; anything else is passed over.
bool ReceiveMachine::take(Verdict verdict)
{
    m_refused = verdict == Verdict::Refusal;
    return verdict != Verdict::Other;
}

int ReceiveMachine::longestReply() const
{
    switch (m_mode) {
    case RX_DD: return DdFrame::kMaxLength;
    case RX_BOOT: return BootFrame::kMaxLength;
    default: return (m_request[1] == ORDER_MASTER ? kMaxReplyDataMaster : kMaxReplyData) + 10;
    }
}

// One with the same unit and order but another start is the late reply to an
// earlier request that was given up (a poll the user's read took the bus from,
// a write-all write that timed out); the real answer is on its way.
bool ReceiveMachine::isLateReply(const uint8_t *frame) const
{
    const uint8_t order = m_request[1];
    if (order != ORDER_READ && order != ORDER_WRITE)
        return false;
    return get16be(frame + 2) != get16be(m_request + 2);
}

// The line may hand the frame just sent back before the unit answers; that copy
// is never a reply. It is told by its bytes, not as a frame: a negotiated block
// counts 32-byte units in its length byte, which the reply rule would misread,
// and its data could then pass for the start of a reply. Bytes are held while
// they match the request; a whole copy is dropped once for each try sent (a
// handshake answer may repeat the handshake's bytes), a part goes on to the
// collector.
bool ReceiveMachine::feedBootProtocol(uint8_t byte)
{
    if (m_copiesDue > 0 && m_requestLen > 0) {
        if (byte == m_request[m_echoAt]) {
            if (++m_echoAt == m_requestLen) {
                --m_copiesDue;
                m_echoAt = 0;
            }
            return false;
        }
        const int held = m_echoAt;
        m_echoAt = 0;
        for (int i = 0; i < held; ++i) {
            if (collect(m_request[i]))
                return true;
        }
        if (byte == m_request[0]) {
            m_echoAt = 1;
            return false;
        }
    }
    return collect(byte);
}
