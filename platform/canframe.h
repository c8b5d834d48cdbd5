#ifndef CANFRAME_H
#define CANFRAME_H

#include <cstdint>

// One frame as the CAN adapter takes and gives it.
struct CanFrame {
    static constexpr int kMaxData = 8;
    // Identifiers above this go as extended (29-bit) frames.
    static constexpr uint32_t kLastStandardId = 0x3FF;

    uint32_t id = 0;
    uint8_t sendType = 0;    // 0: normal send (the adapter retries on the bus)
    uint8_t remoteFlag = 0;  // 0: data frame
    uint8_t extendedFlag = 0;  // 1: extended identifier
    uint8_t dataLen = 0;
    uint8_t data[kMaxData] = {};

    // A data frame of n bytes (n at most 8), the bytes beyond n zero.
    static CanFrame make(uint32_t id, const uint8_t *bytes, uint8_t n);
};

#endif
