#ifndef REGISTER_IMAGES_H
#define REGISTER_IMAGES_H

#include <cstddef>
#include <cstdint>

// Byte images of the writable register blocks in wire order (words most
// significant byte first), indexed by register byte address minus the block base.
// They belong to the GUI thread: the pages fill them right before they ask for
// a write, and the write relay copies the slice to send at that moment.
extern uint8_t regAddress_startAt0x1800[256];
extern uint8_t regAddress_startAt0x1C00[256];
extern uint8_t regAddress_startAt0x2000[128];
extern uint8_t regAddress_startAt0x2100[64];
extern uint8_t regAddress_startAt0x2400[128];
extern uint8_t regAddress_startAt0x2800[32];
extern uint8_t regAddress_startAt0x2810[128];
extern uint8_t regAddress_startAt0x2900[128];
extern uint8_t regAddress_startAt0x3000[16];
extern uint8_t regAddress_startAt0x3800[16];

// The `flag` of a parameter write: which image, and which block base, the bytes come from.
enum RegBlock : uint8_t {
    RegBlock_Protect = 0,
    RegBlock_Pack = 1,
    RegBlock_Capacity = 2,
    RegBlock_Module = 3,
    RegBlock_Time = 4,
    RegBlock_Version = 5,
    RegBlock_Debug = 6,
    RegBlock_DV = 7,   // the value at the image's start, whatever the register
    RegBlock_DP = 8,   // same
    RegBlock_AdjMode = 9,
};

// Layout of regAddress_startAt0x2100 (registers 0x2100..0x213F); an entry
// without a value holds 0xFFFF.
struct BmsCalibBlock {
    uint8_t adjCurStatic[2];  // zero-current calibration, always 0
    uint8_t adjChgCur[2];     // 0.1 A
    uint8_t adjDsgCur[2];     // 0.1 A
    uint8_t adjCell[16][2];   // mV, cells 1..16
    uint8_t adjNtc[8][2];     // 0.1 degC with +50 degC offset, sensors 1..8
    uint8_t adjAir[2];
    uint8_t adjMos[2];
    uint8_t unused[6];
};
static_assert(sizeof(BmsCalibBlock) == sizeof(regAddress_startAt0x2100), "calibration block layout");

// The `flag` of a calibration write: where in the calibration image its bytes begin.
enum AdjItem : uint8_t {
    AdjItem_CellVol = 0,
    AdjItem_Temp = 1,
    AdjItem_CurStatic = 2,
    AdjItem_ChgCur = 3,
    AdjItem_DsgCur = 4,
};

// The `len` bytes a write of `flag` to `startAddr` sends, or null when the
// selector is unknown or the slice does not lie inside its image.
const uint8_t *regBlockSlice(int flag, int startAddr, int len);
const uint8_t *adjItemSlice(int flag, int len);

// The 4 bytes in front of the register bytes of every write: the protocol-version
// byte, then the firmware's tag (device profile).
constexpr int kWriteGuardSize = 4;
void writeGuard(uint8_t *out, uint8_t version);
struct BmsVersionData;
// The version byte of a write: the low byte of the BMS protocol version in
// `version`, 0x11 while none has been read.
uint8_t writeVersionByte(const BmsVersionData &version);

#endif
