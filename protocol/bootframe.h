#ifndef BOOTFRAME_H
#define BOOTFRAME_H

#include <cstdint>

#include "protocol/framecheck.h"

// Commands of the boot-loader frame. Every reply of the boot loader carries
// BOOT_HEAD in its command byte.
constexpr uint8_t BOOT_HEAD = 0x3A;
constexpr uint8_t BOOT_BLOCK = 0x30;
constexpr uint8_t BOOT_JUMP_APP = 0x3B;

// Boot-loader frame: BB, command, n, m data bytes, CRC-16/MODBUS over command,
// n and data (high byte first), CC. n is the data count m, except for a block
// in negotiated mode, where it counts 32-byte units of the block.
// A reply has its status in byte 3; after a block, bytes 4-5 echo the block number.
struct BootFrame {
    static constexpr uint8_t kStart = 0xBB;
    static constexpr uint8_t kEnd = 0xCC;
    static constexpr int kOverhead = 6;
    // The longest frame whose length byte counts its data (every reply).
    static constexpr int kMaxLength = 255 + kOverhead;
    static constexpr int kCountIndex = 2;
    static constexpr int kDataIndex = 3;
    static constexpr int kStatusIndex = 3;
    static constexpr int kJumpDataLength = 10;
    static constexpr int kNegotiatedUnit = 32;

    // Writes the frame to out (room for m + 6 bytes) and returns its length.
    static int build(uint8_t *out, uint8_t command, uint8_t n, const uint8_t *data, int m);
    // The handshake: one byte the boot loader expects (7 bytes in all).
    static int buildHead(uint8_t *out, uint8_t handshake);
    // The jump to the application: two guard bytes, the image length and its
    // CRC-32, both most significant byte first (16 bytes in all).
    static int buildJump(uint8_t *out, const uint8_t guard[2], uint32_t length, uint32_t crc);
    // Data bytes m of a block frame with length code n: the block number and
    // the block bytes.
    static int blockDataLength(uint8_t n, bool negotiated);
    // Judges the bytes collected so far of a reply; frame[0] is the start byte.
    static FrameCheck check(const uint8_t *frame, int count);
};

#endif
