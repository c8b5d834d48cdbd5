#ifndef CANBOOTFRAME_H
#define CANBOOTFRAME_H

#include <cstdint>

#include "platform/canframe.h"

// Identifiers of the boot protocol over CAN.
enum CanBootId : uint32_t {
    CAN_ID_ENTER_BOOT = 0x1FFFAAAA,   // asks the application to enter its boot loader
    CAN_ID_BLOCK_HEAD = 0x1BBB0000,   // block number and block checksum
    CAN_ID_BLOCK_DATA = 0x1BBB0001,   // first of the 16 data pieces of a block
    CAN_ID_BLOCK_END = 0x1BBBFFFF,    // block number; also the start handshake
    CAN_ID_JUMP_APP = 0x1BBBEEEE,     // image CRC-32 and length
    CAN_ID_REPLY = 0x1FFFFFFF,        // every answer of the boot loader
};

// The boot loader's answers over CAN.
struct CanBootFrame {
    // The byte of an answer that says whether the boot loader took the frame.
    static constexpr int kStatusByte = 2;

    // Whether reply answers the frame sent: it comes on replyId with status 0,
    // and echoes the block number after a block end or 0xFF 0xFF after a jump.
    static bool acceptsReply(const CanFrame &sent, const CanFrame &reply, uint32_t replyId);
};

#endif
