#ifndef REGISTER_MAP_H
#define REGISTER_MAP_H

#include <cstdint>

// Where the BMS keeps what the tool reads and writes: each block's first
// register byte address and the end address a read of the whole block asks for
// (the reply carries end - start bytes). The engine, the decoders, the
// simulator and the pages all take their addresses from here. Which record a
// block's reply fills and which image a write of it takes from is said beside
// each block; the record layouts are in bms_records.h, the images in
// register_images.h.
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
constexpr RegisterBlock live{0x1000, 0x10A0};         // bmsInfo; read only
constexpr RegisterBlock protection{0x1800, 0x1900};   // bmsProInfo; regAddress_startAt0x1800
constexpr RegisterBlock pack{0x1C00, 0x1CA0};         // packInfo; regAddress_startAt0x1C00
constexpr RegisterBlock capacity{0x2000, 0x2050};     // adjInfo; regAddress_startAt0x2000
constexpr RegisterBlock calibration{0x2100, 0x2140};  // write only; regAddress_startAt0x2100
constexpr RegisterBlock module{0x2400, 0x2450};       // moduleInfo; regAddress_startAt0x2400
constexpr RegisterBlock clock{0x2800, 0x280F};        // timeInfo; regAddress_startAt0x2800
constexpr RegisterBlock version{0x2810, 0x2840};      // verInfo; regAddress_startAt0x2810
constexpr RegisterBlock debug{0x2900, 0x2910};        // debugInfo; regAddress_startAt0x2900
constexpr RegisterBlock dv{0x3000, 0x3010};           // dvInfo, one register a read; regAddress_startAt0x3000
constexpr RegisterBlock dp{0x3800, 0x3810};           // dpInfo, one register a read; regAddress_startAt0x3800
// hisInfo: one record a read, chosen by the mode word the request carries.
constexpr RegisterBlock history{0x4000, 0x4001};
constexpr int historyRecordBytes = 89;
// The clock's six words (year .. second); a write of the clock sends these.
constexpr int clockBytes = 12;

// The orders of a parallel system, which address no register: the master's
// summary (masInfo) and one slave's data (slaInfo).
constexpr RegisterBlock master{0x0000, 0x043C};
constexpr RegisterBlock slave{0x0000, 0x0050};

// The 30-byte text at 0x1C58 inside the pack block: the bar code on the
// configuration page, the Bluetooth name on the module settings page.
constexpr RegisterBlock bluetoothName{0x1C58, 0x1C76};
// The inverter protocol indexes inside the pack block, one word each.
constexpr uint16_t canProtocolWord = 0x1C76;
constexpr uint16_t rs485ProtocolWord = 0x1C7E;
// Device command registers and the calibration-mode word inside the debug area.
constexpr RegisterBlock commands{0x290C, 0x2914};
constexpr uint16_t restoreDefaultWord = 0x290C;
constexpr uint16_t factoryResetWord = 0x290E;
constexpr uint16_t clearHistoryWord = 0x2910;
constexpr uint16_t restartWord = 0x2912;
constexpr uint16_t adjModeWord = 0x2914;
// The areas the debug page reaches one register at a time by offset: the DV
// variables and, up to the history, the DP parameters.
constexpr RegisterBlock dvSpace{0x3000, 0x3800};
constexpr RegisterBlock dpSpace{0x3800, 0x4000};
} // namespace RegisterMap

#endif
