#ifndef REGISTER_MAP_H
#define REGISTER_MAP_H

#include <cstdint>

// Where the BMS keeps what the tool reads and writes: each block's first
// register byte address and the end address a read of the whole block asks for
// (the reply carries end - start bytes). The engine, the decoders, the
// simulator and the pages all take their addresses from here.
struct RegisterBlock {
    uint16_t start;
    uint16_t end;
    constexpr int length() const { return end - start; }
    constexpr bool contains(int address, int bytes = 1) const
    {
        return address >= start && bytes >= 0 && address + bytes <= end;
    }
};

namespace RegisterMap {
constexpr RegisterBlock live{0x1000, 0x10A0};
constexpr RegisterBlock protection{0x1800, 0x1900};
constexpr RegisterBlock pack{0x1C00, 0x1CA0};
constexpr RegisterBlock capacity{0x2000, 0x2050};
constexpr RegisterBlock calibration{0x2100, 0x2140};
constexpr RegisterBlock module{0x2400, 0x2450};
constexpr RegisterBlock clock{0x2800, 0x280F};
constexpr RegisterBlock version{0x2810, 0x2840};
constexpr RegisterBlock debug{0x2900, 0x2910};
constexpr RegisterBlock dv{0x3000, 0x3010};
constexpr RegisterBlock dp{0x3800, 0x3810};
constexpr RegisterBlock history{0x4000, 0x4000};

// The 30-byte text at 0x1C58 inside the pack block: the bar code on the
// configuration page, the Bluetooth name on the module settings page.
constexpr RegisterBlock bluetoothName{0x1C58, 0x1C76};
// Device command registers and the calibration-mode word inside the debug area.
constexpr RegisterBlock commands{0x290C, 0x2914};
constexpr uint16_t adjModeWord = 0x2914;
// The areas the debug page reaches one register at a time by offset: the DV
// variables and, up to the history, the DP parameters.
constexpr RegisterBlock dvSpace{0x3000, 0x3800};
constexpr RegisterBlock dpSpace{0x3800, 0x4000};
} // namespace RegisterMap

#endif
