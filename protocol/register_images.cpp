/*
 * Holds the register images that writes are taken from, and picks the bytes of one write out of
 * them. A selector indexes a table giving the image and its base or start byte, and slice() checks
 * the range before a pointer is returned. That pointer leads into the live image, so later changes
 * to the image show through it. The two remaining functions supply the guard bytes that precede
 * the data.
 */
#include "protocol/register_images.h"

#include "core/deviceprofile.h"
#include "protocol/bms_records.h"
#include "protocol/register_map.h"

uint8_t regAddress_startAt0x1800[256];
uint8_t regAddress_startAt0x1C00[256];
uint8_t regAddress_startAt0x2000[128];
uint8_t regAddress_startAt0x2100[64];
uint8_t regAddress_startAt0x2400[128];
uint8_t regAddress_startAt0x2800[32];
uint8_t regAddress_startAt0x2810[128];
uint8_t regAddress_startAt0x2900[128];
uint8_t regAddress_startAt0x3000[16];
uint8_t regAddress_startAt0x3800[16];

namespace {

struct ImageSlot {
    uint8_t *image;
    int size;
    int base;        // register address of image byte 0
    bool fromStart;  // the bytes always come from image byte 0
};

// Needs the array itself, since sizeof on a pointer would give the wrong size.
#define IMAGE(name) name, int(sizeof(name))

// Indexed by RegBlock.
const ImageSlot regBlocks[] = {
    {IMAGE(regAddress_startAt0x1800), RegisterMap::protection.start, false},
    {IMAGE(regAddress_startAt0x1C00), RegisterMap::pack.start, false},
    {IMAGE(regAddress_startAt0x2000), RegisterMap::capacity.start, false},
    {IMAGE(regAddress_startAt0x2400), RegisterMap::module.start, false},
    {IMAGE(regAddress_startAt0x2800), RegisterMap::clock.start, false},
    {IMAGE(regAddress_startAt0x2810), RegisterMap::version.start, false},
    {IMAGE(regAddress_startAt0x2900), RegisterMap::debug.start, false},
    {IMAGE(regAddress_startAt0x3000), RegisterMap::dv.start, true},
    {IMAGE(regAddress_startAt0x3800), RegisterMap::dp.start, true},
    {IMAGE(regAddress_startAt0x2900), RegisterMap::debug.start, false},
};

#undef IMAGE

// Indexed by AdjItem: the calibration image byte its bytes start at.
const int adjItemStart[] = {
    int(offsetof(BmsCalibBlock, adjCell)),
    int(offsetof(BmsCalibBlock, adjNtc)),
    int(offsetof(BmsCalibBlock, adjCurStatic)),
    int(offsetof(BmsCalibBlock, adjChgCur)),
    int(offsetof(BmsCalibBlock, adjDsgCur)),
};

const uint8_t *slice(uint8_t *image, int size, int offset, int len)
{
    // Comparing len with size - offset avoids the overflow that offset + len could have. The limit
    // is the image, not the register block: the word at 0x2914 is offset 20 of the 128-byte debug
    // image, though that block ends at 0x2910.
    if (offset < 0 || len <= 0 || offset > size || len > size - offset)
        return nullptr;
    return image + offset;
}

template <class T, int N>
constexpr int count(const T (&)[N])
{
    return N;
}

} // namespace

const uint8_t *regBlockSlice(int flag, int startAddr, int len)
{
    if (flag < 0 || flag >= count(regBlocks))
        return nullptr;
    const ImageSlot &slot = regBlocks[flag];
    // An address below the base gives a negative offset, which slice() refuses. For DV and DP the
    // address is ignored: register 0x3006 still takes its bytes from image byte 0.
    return slice(slot.image, slot.size, slot.fromStart ? 0 : startAddr - slot.base, len);
}

const uint8_t *adjItemSlice(int flag, int len)
{
    if (flag < 0 || flag >= count(adjItemStart))
        return nullptr;
    return slice(regAddress_startAt0x2100, int(sizeof(regAddress_startAt0x2100)), adjItemStart[flag], len);
}

// Needs room for 4 bytes at out and a profile tag of at least 3 bytes.
void writeGuard(uint8_t *out, uint8_t version)
{
    const QByteArray &tag = DeviceProfile::current().writeTag;
    out[0] = version;
    for (int i = 0; i < kWriteGuardSize - 1; ++i)
        out[1 + i] = uint8_t(tag.at(i));
}

uint8_t writeVersionByte(const BmsVersionData &version)
{
    // 0x0102 gives 0x02; a low byte of zero, as in 0x0200, gives 0x11.
    const auto low = uint8_t(version.dealVer & 0xFF);
    return low != 0 ? low : 0x11;
}
