#ifndef DDFRAME_H
#define DDFRAME_H

#include <cstdint>

#include "protocol/framecheck.h"

// Command of the register write that asks the running firmware to enter its
// boot loader (the only command sent in this frame).
constexpr uint8_t DD_WRITE = 0x5A;

// Register-write frame of the boot protocol:
//   DD, address, command, register, n, n data bytes, byte sum (high first), 77.
// The reply has the same shape with the register in byte 2, the status in
// byte 3 (0 = accepted) and its data count in byte 4.
struct DdFrame {
    static constexpr uint8_t kStart = 0xDD;
    static constexpr uint8_t kEnd = 0x77;
    static constexpr int kOverhead = 8;
    static constexpr int kCountIndex = 4;
    static constexpr int kDataIndex = 5;
    static constexpr int kMaxLength = 255 + kOverhead;

    // Writes the frame to out, which has room for n + 8 bytes, and returns its
    // length. A reply is built the same way with register and status in the
    // places of command and register.
    static int build(uint8_t *out, uint8_t addr, uint8_t command, uint8_t reg, uint8_t n, const uint8_t *data);
    // Judges the bytes collected so far; frame[0] is the start byte.
    static FrameCheck check(const uint8_t *frame, int count);
};

#endif
