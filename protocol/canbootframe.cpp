/*
 * Matches a CAN answer to the frame sent by identifier and status, and by echo for block ends and
 * jumps only.
 */
#include "protocol/canbootframe.h"

bool CanBootFrame::acceptsReply(const CanFrame &sent, const CanFrame &reply, uint32_t replyId)
{
    if (reply.id != replyId || reply.data[kStatusByte] != 0)
        return false;
    if (sent.id == CAN_ID_BLOCK_END)
        return reply.data[0] == sent.data[0] && reply.data[1] == sent.data[1];
    if (sent.id == CAN_ID_JUMP_APP)
        return reply.data[0] == 0xFF && reply.data[1] == 0xFF;
    return true;
}
