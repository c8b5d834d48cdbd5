/*
 * Judges a growing frame by its own length byte, checking the sum only once the end byte is in
 * place.
 */
#include "protocol/framecheck.h"

#include "core/bytes.h"

FrameCheck checkFramed(const uint8_t *frame, int count, const FramedShape &shape)
{
    if (count <= shape.lengthIndex)
        return FrameCheck::Incomplete;
    const int length = frame[shape.lengthIndex] + shape.overhead;
    if (count > length)
        return FrameCheck::Discard;
    if (count < length || frame[count - 1] != shape.end)
        return FrameCheck::Incomplete;
    // In a 10-byte frame the sum stands at 7 and covers bytes 1 to 6.
    const int sumAt = length - 3;
    const uint16_t sum = shape.checksum(frame + 1, sumAt - 1);
    return sum == get16be(frame + sumAt) ? FrameCheck::Complete : FrameCheck::Discard;
}
