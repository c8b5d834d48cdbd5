/*
 * Turns the data bytes of one reply into host-order record fields and tells how much of the block
 * arrived. Fixed layouts are driven by tables: decodeSpans walks runs of words, texts and reversed
 * groups, decodeHistory walks a field list. Word blocks are copied by index, and the remaining
 * layouts are read front to back through ReplyReader, which yields nothing more after the first
 * missing field. No state is kept between calls, so the caller's record supplies whatever a short
 * reply leaves untouched.
 */
#include "protocol/record_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/bytes.h"
#include "protocol/register_map.h"
#include "protocol/replyreader.h"

namespace {

// A fixed-layout block as runs of the record: words (most significant byte first
// on the wire), raw texts, and byte groups stored in the reverse order of the wire.
// Record offsets equal wire offsets in these blocks.
enum class SpanKind { Words, Text, Reversed };

struct Span {
    int offset;
    int size;
    SpanKind kind;
};

// Entries run in rising order without gaps, here from 0 to 138, and decodeSpans relies on that
// order when it takes the first and last entries as the block's limits. The text at 88 is the one
// at register 0x1C58 (0x1C00 + 88).
const Span packSpans[] = {
    {0, 16, SpanKind::Words},   {16, 30, SpanKind::Text}, {46, 6, SpanKind::Words},
    {52, 30, SpanKind::Text},   {82, 6, SpanKind::Words}, {88, 30, SpanKind::Text},
    {118, 20, SpanKind::Words},
};

const Span versionSpans[] = {
    {0, 12, SpanKind::Words}, {12, 16, SpanKind::Text}, {28, 16, SpanKind::Text},
};

// The last run ends at 78, so 78 bytes make this block whole, although a read of the module block
// asks for 80.
const Span moduleSpans[] = {
    {0, 6, SpanKind::Reversed},  {6, 6, SpanKind::Reversed},  {12, 4, SpanKind::Reversed},
    {16, 2, SpanKind::Reversed}, {18, 4, SpanKind::Reversed}, {22, 4, SpanKind::Reversed},
    {26, 4, SpanKind::Reversed}, {30, 18, SpanKind::Reversed}, {48, 4, SpanKind::Reversed},
    {52, 6, SpanKind::Reversed}, {58, 2, SpanKind::Reversed}, {60, 6, SpanKind::Reversed},
    {66, 12, SpanKind::Words},
};

Decoded verdict(bool whole, bool any)
{
    return whole ? Decoded::Whole : any ? Decoded::Part : Decoded::Nothing;
}

template <size_t N>
Decoded decodeSpans(void *record, const Span (&spans)[N], const uint8_t *data, int len)
{
    auto *out = static_cast<uint8_t *>(record);
    for (const Span &s : spans) {
        if (s.kind == SpanKind::Words) {
            // Both bytes of a word must be there: with len 7 the words at 0, 2 and 4 are stored
            // and byte 6 is left out.
            for (int p = s.offset; p + 2 <= s.offset + s.size && p + 2 <= len; p += 2) {
                const uint16_t w = get16be(data + p);
                std::memcpy(out + p, &w, 2);
            }
        } else if (s.offset + s.size <= len) {
            // Texts and groups are taken whole or not at all. A group is mirrored within itself:
            // at offset 6 with size 6, record byte 6 comes from data[11] and record byte 11 from
            // data[6].
            for (int i = 0; i < s.size; ++i)
                out[s.offset + i] = s.kind == SpanKind::Text ? data[s.offset + i] : data[s.offset + s.size - 1 - i];
        }
    }
    const Span &first = spans[0];
    const Span &last = spans[N - 1];
    // Something was stored as soon as the first span could give anything: 2 bytes for a word run,
    // but all 6 for the module's first group, so 5 bytes of module data count as Nothing.
    return verdict(len >= last.offset + last.size, len >= (first.kind == SpanKind::Words ? 2 : first.size));
}

// One field of the little-endian history record: `count` consecutive values of
// `wireSize` bytes, each widened into a field of `recordSize` bytes, plus `bias`.
struct HistoryField {
    int wire;
    int wireSize;
    size_t record;
    int recordSize;
    int count;
    int bias;
};

// HIS fills record and recordSize, so a row adds count and bias after it. HIS_ARRAY fills count
// too, with the size of one element as recordSize, and leaves only bias.
#define HIS(field) offsetof(HistoryRecord, field), int(sizeof(HistoryRecord::field))
#define HIS_ARRAY(field, n) offsetof(HistoryRecord, field), int(sizeof(HistoryRecord::field) / (n)), (n)

// Wire offsets are packed without padding: 16 voltages of 2 bytes from 48 end at 80, and 8
// temperatures from 81 end at 89, the value of historyRecordBytes. Array slots are copied whatever
// cellNum and tempNum say.
const HistoryField historyFields[] = {
    {0, 1, HIS(status), 1, 0},         {1, 1, HIS(addr), 1, 0},
    {2, 1, HIS(year), 1, 0},           {3, 1, HIS(month), 1, 0},
    {4, 1, HIS(day), 1, 0},            {5, 1, HIS(hour), 1, 0},
    {6, 1, HIS(minute), 1, 0},         {7, 1, HIS(second), 1, 0},
    {8, 1, HIS(eventCode), 1, 0},      {9, 2, HIS(eventValue), 1, 0},
    {11, 2, HIS(faultParam), 1, 0},    {13, 2, HIS(packVol), 1, 0},
    {15, 2, HIS(packCur), 1, 0},       {17, 1, HIS(soc), 1, 0},
    {18, 1, HIS(soh), 1, 0},           {19, 1, HIS(mosBits), 1, 0},
    {20, 1, HIS(packState), 1, 0},     {21, 4, HIS(alarmBits), 1, 0},
    {25, 4, HIS(protectBits), 1, 0},   {29, 2, HIS(fullCap), 1, 0},
    {31, 2, HIS(nomCap), 1, 0},        {33, 2, HIS(rmCap), 1, 0},
    {35, 2, HIS(tempAir), 1, 0},       {37, 2, HIS(tempMos), 1, 0},
    {39, 4, HIS(dsgCapTotal), 1, 0},   {43, 4, HIS(chgCapTotal), 1, 0},
    {47, 1, HIS(cellNum), 1, 0},       {48, 2, HIS_ARRAY(cellVoltage, 16), 0},
    {80, 1, HIS(tempNum), 1, 0},       {81, 1, HIS_ARRAY(temperature, 8), -50},
};

#undef HIS
#undef HIS_ARRAY

// Shifts in the highest byte first: bytes 34 12 give 0x1234. Nothing is sign-extended, so FF FF
// gives 65535.
uint32_t getLe(const uint8_t *p, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Any size but 1 or 2 is stored as 4 bytes, so a record field has to be 1, 2 or 4 bytes wide. The
// cast keeps the low bits: -20 goes into a 2-byte field as 0xFFEC.
void storeWidened(uint8_t *dest, int size, int32_t value)
{
    if (size == 1) {
        const auto v = uint8_t(value);
        std::memcpy(dest, &v, 1);
    } else if (size == 2) {
        const auto v = uint16_t(value);
        std::memcpy(dest, &v, 2);
    } else {
        const auto v = uint32_t(value);
        std::memcpy(dest, &v, 4);
    }
}

} // namespace

Decoded decodeWordBlock(void *record, int recordWords, int offset, const uint8_t *data, int len)
{
    // An odd start begins with the second half of a word whose first half is not in the reply, so
    // that byte is skipped: offset 3 with 5 bytes becomes offset 4 with 4 bytes, filling words 2
    // and 3.
    if (offset % 2 != 0 && len > 0) {
        ++data;
        --len;
        ++offset;
    }
    const int first = offset / 2;
    // Capped at the record's end, and zero when the reply starts beyond it. Only the end is
    // capped, so offset must not be negative.
    const int count = std::max(0, std::min(len / 2, recordWords - first));
    auto *out = static_cast<uint8_t *>(record);
    for (int i = 0; i < count; ++i) {
        const uint16_t w = get16be(data + 2 * i);
        std::memcpy(out + 2 * (first + i), &w, 2);
    }
    return verdict(first == 0 && count == recordWords, count > 0);
}

Decoded decodeBasicInfo(BmsBasicInfo &info, const uint8_t *data, int len)
{
    ReplyReader r(data, len);
    const bool any = r.words(&info, kBasicHeadWords) > 0;
    // The position of everything from here on depends on the counts, which is why this layout has
    // no span table. A count of 0 takes no words and leaves the reader usable.
    r.words(info.cellVoltage, std::min<int>(info.cellNum, 24));
    r.word(&info.tempNum);
    r.words(info.temperature, std::min<int>(info.tempNum, 8));
    r.dword(&info.balanceBits);
    r.word(&info.softVer);
    // Succeeds only if every field before it was complete, because a short read exhausts the
    // reader. This one result therefore vouches for the whole fixed part.
    const bool fixedPart = r.bytes(info.snCode, int(sizeof(info.snCode)));

    // The tail is optional and does not affect the verdict. These fields get defaults first, so a
    // reply without them does not leave values of an earlier one; canDeal and rs485Deal have no
    // default and keep theirs.
    info.pollNum = 0;
    info.linkStatus0 = 0;
    info.linkStatus1 = 0;
    info.linkStatus2 = 0;
    info.linkStatus3 = 0;
    info.extMark = 0xFFFF;
    uint16_t *const tail[] = {&info.pollNum,  &info.linkStatus0, &info.extMark,     &info.canDeal,
                              &info.rs485Deal, &info.linkStatus1, &info.linkStatus2, &info.linkStatus3};
    for (uint16_t *field : tail) {
        if (!r.word(field))
            break;
    }
    return verdict(fixedPart, any);
}

Decoded decodePackArg(BmsPackArgData &pack, const uint8_t *data, int len)
{
    return decodeSpans(&pack, packSpans, data, len);
}

Decoded decodeModule(BmsModuleData &module, const uint8_t *data, int len)
{
    return decodeSpans(&module, moduleSpans, data, len);
}

Decoded decodeVersion(BmsVersionData &version, const uint8_t *data, int len)
{
    return decodeSpans(&version, versionSpans, data, len);
}

Decoded decodeHistory(HistoryRecord &record, const uint8_t *data, int len)
{
    auto *out = reinterpret_cast<uint8_t *>(&record);
    for (const HistoryField &f : historyFields) {
        for (int i = 0; i < f.count; ++i) {
            const int wire = f.wire + i * f.wireSize;
            // Leaves only this field's loop. Later rows lie further along the wire, so they fail
            // the same test.
            if (wire + f.wireSize > len)
                break;
            // The bias is added before widening: a raw temperature byte of 30 becomes -20.
            const int32_t value = int32_t(getLe(data + wire, f.wireSize)) + f.bias;
            storeWidened(out + f.record + size_t(i * f.recordSize), f.recordSize, value);
        }
    }
    return verdict(len >= RegisterMap::historyRecordBytes, len > 0);
}

// The register's address comes with the value; without the value it says nothing.
Decoded decodeDvDp(DvDpData &reg, uint16_t startAddr, const uint8_t *data, int len)
{
    ReplyReader r(data, len);
    if (!r.word(&reg.value))
        return Decoded::Nothing;
    reg.addr = startAddr;
    return Decoded::Whole;
}

Decoded decodeMaster(MasterInfo &master, const uint8_t *data, int len)
{
    // The record is filled purely as 16-bit words, so its layout must match the wire word for
    // word.
    constexpr int words = int(sizeof(MasterInfo) / 2);
    ReplyReader r(data, len);
    const int taken = r.words(&master, words);
    return verdict(taken == words, taken > 0);
}

// A slave reply of 78 or 79 bytes is whole: firmware without the version
// byte (the 80th, kept as it was) or with a bar code a byte shorter, zero
// filled as a text field is.
Decoded decodeSlave(SlaveInfo &slave, const uint8_t *data, int len)
{
    ReplyReader r(data, len);
    const bool any = r.words(&slave, kSlaveWords) > 0;
    // If the words came up short the reader is exhausted and this is 0.
    const int code = std::min(r.remaining(), int(sizeof(slave.barCode)));
    const bool whole = any && code >= kSlaveShortestBarCode;
    if (whole) {
        // Cleared only once the reply is known to be long enough, so a partial one keeps the old
        // code and a shorter code leaves no old characters behind it.
        std::memset(slave.barCode, 0, sizeof(slave.barCode));
        r.bytes(slave.barCode, code);
        r.bytes(&slave.softVer, 1);
    }
    return verdict(whole, any);
}
