#ifndef FRAMECHECK_H
#define FRAMECHECK_H

#include <cstdint>

// What a receive machine does with a frame after storing one more byte.
enum class FrameCheck {
    Incomplete,  // keep collecting
    Complete,    // a whole frame with a good checksum
    Discard,     // too long or a bad checksum: start hunting again
};

// The shape shared by the boot protocol frames: a start byte, a length byte at a
// fixed place, the data, a 16-bit checksum (high byte first) over everything
// between the start byte and the checksum, and an end byte.
struct FramedShape {
    int lengthIndex;  // where the data count stands
    int overhead;     // frame length = data count + overhead
    uint8_t end;
    uint16_t (*checksum)(const uint8_t *data, int len);
};

// Judges the count bytes collected so far of a frame of that shape. A frame that
// has reached its length without the end byte is discarded only with the next byte.
FrameCheck checkFramed(const uint8_t *frame, int count, const FramedShape &shape);

#endif
