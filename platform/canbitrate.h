#ifndef CANBITRATE_H
#define CANBITRATE_H

#include <cstdint>

// One entry of the CAN bit-rate choice: the two bus-timing bytes a CAN adapter
// is initialised with, and the bus bit rate they give.
struct CanBitRate {
    int kbit;          // the rate as offered to the user
    uint8_t timing0;
    uint8_t timing1;
    uint32_t bitRate;  // bits per second on the bus

    static constexpr int kCount = 11;
    // The entry at a bit-rate index (0..10), null outside the table.
    static const CanBitRate *at(int index);
    // The bus bit rate of a timing pair of the table, 0 for any other pair.
    static uint32_t fromTiming(uint8_t timing0, uint8_t timing1);
};

#endif
