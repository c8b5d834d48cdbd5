/*
 * Builds and judges the DD frames; byteSum adapts Check_SUM for both build and the shape given to
 * checkFramed.
 */
#include "protocol/ddframe.h"

#include <cstring>

#include "core/bytes.h"
#include "core/checksum.h"

namespace {

uint16_t byteSum(const uint8_t *data, int len)
{
    return Check_SUM(data, uint16_t(len));
}

const FramedShape ddShape{DdFrame::kCountIndex, DdFrame::kOverhead, DdFrame::kEnd, byteSum};

} // namespace

int DdFrame::build(uint8_t *out, uint8_t addr, uint8_t command, uint8_t reg, uint8_t n, const uint8_t *data)
{
    out[0] = kStart;
    out[1] = addr;
    out[2] = command;
    out[3] = reg;
    out[4] = n;
    if (n > 0)
        std::memcpy(out + kDataIndex, data, n);
    // The sum covers address, command, register, n and the data: n = 2 sums 6 bytes and makes a
    // 10-byte frame.
    put16be(out + kDataIndex + n, byteSum(out + 1, 4 + n));
    out[kDataIndex + n + 2] = kEnd;
    return n + kOverhead;
}

FrameCheck DdFrame::check(const uint8_t *frame, int count)
{
    return checkFramed(frame, count, ddShape);
}
