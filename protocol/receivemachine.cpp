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

void ReceiveMachine::expect(RxMode mode, int requestLen)
{
    m_mode = mode;
    m_requestLen = requestLen;
    m_count = 0;
    m_complete = false;
    m_buf[0] = 0;
    m_buf[1] = 0;
    m_copySkipped = false;
    m_echoAt = 0;
}

bool ReceiveMachine::feed(uint8_t byte)
{
    if (m_complete)
        return false;
    bool done = false;
    if (m_mode == RX_RQ)
        done = feedRq(byte);
    else if (m_mode == RX_DD || m_mode == RX_BOOT)
        done = feedBootProtocol(byte);
    m_complete = done;
    return done;
}

// Collects one RqFrame; true once a frame with a good CRC is complete.
bool ReceiveMachine::feedRq(uint8_t byte)
{
    if (m_count == 0 && byte != m_request[0])
        return false;
    m_buf[m_count++] = byte;
    if (m_count < 8)
        return false;

    const uint16_t len = get16be(m_buf + 6);
    const uint16_t limit = m_request[1] == ORDER_MASTER ? kMaxReplyDataMaster : kMaxReplyData;
    if (len > limit) {
        m_count = 0;
        return false;
    }
    if (m_count < len + 10)
        return false;

    m_count = 0;
    const uint16_t crc = dataCheck_Crc16_Modebus(m_buf, len + 8);
    return m_buf[len + 8] == uint8_t(crc) && m_buf[len + 9] == uint8_t(crc >> 8) && !isOwnRequest(len + 10)
           && !isLateReply();
}

// A register reply answers the request only when it names the request's start
// register. One with the same address and order but another start is the late
// reply to an earlier request that was given up (a poll the user's read took
// the bus from, a write-all write that timed out): it is skipped and the wait
// goes on for the real answer, which is on its way.
bool ReceiveMachine::isLateReply() const
{
    const uint8_t order = m_request[1];
    if (m_buf[1] != order || (order != ORDER_READ && order != ORDER_WRITE))
        return false;
    return get16be(m_buf + 2) != get16be(m_request + 2);
}

// A read reply carries data, so a read's exact copy is always the line's echo,
// and it tells that this line echoes. A BMS may answer a write with the
// request's own bytes: there only the first copy of a try is skipped, and only
// on a line known to echo.
bool ReceiveMachine::isOwnRequest(int len)
{
    if (len != m_requestLen || std::memcmp(m_buf, m_request, size_t(len)) != 0)
        return false;
    if (m_request[1] != ORDER_WRITE) {
        m_lineEchoes = true;
        return true;
    }
    if (!m_lineEchoes || m_copySkipped)
        return false;
    m_copySkipped = true;
    return true;
}

// The line may hand the frame just sent back before the unit answers; that copy
// is never a reply. It is told by its bytes, not as a frame: a negotiated block
// counts 32-byte units in its length byte, which the reply rule would misread,
// and its data could then pass for the start of a reply. Bytes are held while
// they match the request; a whole copy is dropped once a try (a handshake answer
// may repeat the handshake's bytes), a part goes on to the collector.
bool ReceiveMachine::feedBootProtocol(uint8_t byte)
{
    if (!m_copySkipped && m_requestLen > 0) {
        if (byte == m_request[m_echoAt]) {
            if (++m_echoAt == m_requestLen) {
                m_copySkipped = true;
                m_echoAt = 0;
            }
            return false;
        }
        const int held = m_echoAt;
        m_echoAt = 0;
        for (int i = 0; i < held; ++i) {
            if (feedFramed(m_request[i]))
                return true;
        }
        if (byte == m_request[0]) {
            m_echoAt = 1;
            return false;
        }
    }
    return feedFramed(byte);
}

// Collects one boot-protocol frame; true once a frame with a good checksum is complete.
bool ReceiveMachine::feedFramed(uint8_t byte)
{
    const bool dd = m_mode == RX_DD;
    if (m_count == 0 && byte != (dd ? DdFrame::kStart : BootFrame::kStart))
        return false;
    m_buf[m_count++] = byte;
    const FrameCheck verdict = dd ? DdFrame::check(m_buf, m_count) : BootFrame::check(m_buf, m_count);
    if (verdict != FrameCheck::Incomplete)
        m_count = 0;
    return verdict == FrameCheck::Complete;
}
