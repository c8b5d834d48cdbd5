#include "platform/canbitrate.h"

namespace {

// Timing bytes for a 16 MHz adapter clock; 0x80 0xB6 gives 12 time quanta of
// 125 ns, so the nominal 666 kbit/s is 666 2/3 kbit/s on the bus.
const CanBitRate canBitRates[CanBitRate::kCount] = {
    {50, 0x09, 0x1C, 50000},
    {80, 0x83, 0xFF, 80000},
    {100, 0x04, 0x1C, 100000},
    {125, 0x03, 0x1C, 125000},
    {200, 0x81, 0xFA, 200000},
    {250, 0x01, 0x1C, 250000},
    {400, 0x80, 0xFA, 400000},
    {500, 0x00, 0x1C, 500000},
    {666, 0x80, 0xB6, 666667},
    {800, 0x00, 0x16, 800000},
    {1000, 0x00, 0x14, 1000000},
};

} // namespace

const CanBitRate *CanBitRate::at(int index)
{
    if (index < 0 || index >= kCount)
        return nullptr;
    return &canBitRates[index];
}

uint32_t CanBitRate::fromTiming(uint8_t timing0, uint8_t timing1)
{
    for (const CanBitRate &rate : canBitRates) {
        if (rate.timing0 == timing0 && rate.timing1 == timing1)
            return rate.bitRate;
    }
    return 0;
}
