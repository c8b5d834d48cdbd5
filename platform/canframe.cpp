/*
 * Builds a data frame from caller bytes; the identifier alone decides whether it goes extended.
 */
#include "platform/canframe.h"

#include <cstring>

CanFrame CanFrame::make(uint32_t id, const uint8_t *bytes, uint8_t n)
{
    CanFrame frame;
    frame.id = id;
    frame.extendedFlag = id > kLastStandardId ? 1 : 0;
    frame.dataLen = n;
    if (n > 0)
        std::memcpy(frame.data, bytes, n);
    return frame;
}
