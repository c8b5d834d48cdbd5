/*
 * Builds boot-loader frames and judges replies: buildHead and buildJump only lay out data bytes
 * and leave the framing to build, while check passes bootShape to checkFramed.
 */
#include "protocol/bootframe.h"

#include <cstring>

#include "core/bytes.h"
#include "core/checksum.h"

namespace {

const FramedShape bootShape{BootFrame::kCountIndex, BootFrame::kOverhead, BootFrame::kEnd, dataCheck_Crc16_Modebus};

} // namespace

int BootFrame::build(uint8_t *out, uint8_t command, uint8_t n, const uint8_t *data, int m)
{
    out[0] = kStart;
    out[1] = command;
    out[2] = n;
    if (m > 0)
        std::memcpy(out + kDataIndex, data, size_t(m));
    // The CRC leaves out the start byte, hence m + 2: a jump with m = 10 sums 12 bytes and makes a
    // 16-byte frame.
    put16be(out + kDataIndex + m, dataCheck_Crc16_Modebus(out + 1, m + 2));
    out[kDataIndex + m + 2] = kEnd;
    return m + kOverhead;
}

int BootFrame::buildHead(uint8_t *out, uint8_t handshake)
{
    return build(out, BOOT_HEAD, 1, &handshake, 1);
}

int BootFrame::buildJump(uint8_t *out, const uint8_t guard[2], uint32_t length, uint32_t crc)
{
    uint8_t data[kJumpDataLength];
    data[0] = guard[0];
    data[1] = guard[1];
    put32be(data + 2, length);
    put32be(data + 6, crc);
    return build(out, BOOT_JUMP_APP, kJumpDataLength, data, kJumpDataLength);
}

int BootFrame::blockDataLength(uint8_t n, bool negotiated)
{
    // The 2 is the block number: n = 4 negotiated gives 4 x 32 + 2 = 130.
    return negotiated ? n * kNegotiatedUnit + 2 : n;
}

FrameCheck BootFrame::check(const uint8_t *frame, int count)
{
    return checkFramed(frame, count, bootShape);
}
