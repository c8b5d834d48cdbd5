/*
 * Builds outgoing frames and decides from identifier, status and echoed bytes whether a received
 * frame answers a sent one.
 */
#include "canframe.h"

#include <cstring>

CanFrame CanFrame::make(uint32_t id, const uint8_t *bytes, uint8_t n)
{
    CanFrame frame;
    frame.id = id;
    // 0x3FF still goes as a standard frame, 0x400 as extended.
    frame.extendedFlag = id > kLastStandardId ? 1 : 0;
    frame.dataLen = n;
    // With n at 0, bytes may be null.
    if (n > 0)
        std::memcpy(frame.data, bytes, n);
    return frame;
}

bool CanFrame::acceptsReply(const CanFrame &sent, const CanFrame &reply, uint32_t replyId)
{
    if (reply.id != replyId || reply.data[kStatusByte] != 0)
        return false;
    if (sent.id == CAN_ID_BLOCK_END)
        return reply.data[0] == sent.data[0] && reply.data[1] == sent.data[1];
    if (sent.id == CAN_ID_JUMP_APP)
        return reply.data[0] == 0xFF && reply.data[1] == 0xFF;
    return true;
}
