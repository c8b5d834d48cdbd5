#ifndef CANFRAME_H
#define CANFRAME_H

#include <cstdint>

// Identifiers of the boot protocol over CAN.
enum CanBootId : uint32_t {
    CAN_ID_ENTER_BOOT = 0x1FFFAAAA,   // asks the application to enter its boot loader
    CAN_ID_BLOCK_HEAD = 0x1BBB0000,   // block number and block checksum
    CAN_ID_BLOCK_DATA = 0x1BBB0001,   // first of the 16 data pieces of a block
    CAN_ID_BLOCK_END = 0x1BBBFFFF,    // block number; also the start handshake
    CAN_ID_JUMP_APP = 0x1BBBEEEE,     // image CRC-32 and length
    CAN_ID_REPLY = 0x1FFFFFFF,        // every answer of the boot loader
};

// One frame as the CAN adapter takes and gives it.
struct CanFrame {
    static constexpr int kMaxData = 8;
    // Identifiers above this go as extended (29-bit) frames.
    static constexpr uint32_t kLastStandardId = 0x3FF;
    static constexpr int kStatusByte = 2;

    uint32_t id = 0;
    uint8_t sendType = 0;    // 0: normal send (the adapter retries on the bus)
    uint8_t remoteFlag = 0;  // 0: data frame
    uint8_t extendedFlag = 0;  // 1: extended identifier
    uint8_t dataLen = 0;
    uint8_t data[kMaxData] = {};

    // A data frame of n bytes (n at most 8), the bytes beyond n zero.
    static CanFrame make(uint32_t id, const uint8_t *bytes, uint8_t n);
    // Whether reply answers the frame sent: it comes on replyId with status 0,
    // and echoes the block number after a block end or 0xFF 0xFF after a jump.
    static bool acceptsReply(const CanFrame &sent, const CanFrame &reply, uint32_t replyId);
};

#endif
