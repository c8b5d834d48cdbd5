/*
 * Keeps one origin byte for each register word of three parameter records, in tables that live as
 * long as the program. Reads, imports and typing overwrite those bytes, so the latest event on a
 * word decides its origin. The queries turn them into a bit per supplied word or a list of bus
 * addresses. There is no locking, so callers stay on one thread.
 */
#include "protocol/parameterorigin.h"

#include <algorithm>
#include <array>
#include <vector>

#include "protocol/bms_records.h"
#include "protocol/register_map.h"

namespace {

// The origin of a word: 0 none, a bus address 1..64, an imported file or the user.
constexpr uint8_t kNowhere = 0;
constexpr uint8_t kFile = 0xFF;
constexpr uint8_t kTyped = 0xFE;

struct SetWords {
    LoadedSet set;
    uint16_t base;
    // Indexed by word: entry i stands for the register bytes base + 2i and base + 2i + 1.
    std::vector<uint8_t> origin;
};

std::array<SetWords, 3> &sets()
{
    static std::array<SetWords, 3> words{{
        {kLoadedProtection, RegisterMap::protection.start, std::vector<uint8_t>(sizeof(BmsProArgData) / 2)},
        {kLoadedPack, RegisterMap::pack.start, std::vector<uint8_t>(sizeof(BmsPackArgData) / 2)},
        {kLoadedCapacity, RegisterMap::capacity.start, std::vector<uint8_t>(sizeof(BmsAdjData) / 2)},
    }};
    return words;
}

SetWords &wordsOf(LoadedSet set)
{
    for (SetWords &words : sets()) {
        if (words.set == set)
            return words;
    }
    return sets().front();
}

// The words of the register bytes [start, start + bytes), clipped to the record.
void mark(LoadedSet set, uint16_t start, int bytes, uint8_t origin)
{
    SetWords &words = wordsOf(set);
    const int first = std::max(0, (start - words.base) / 2);
    // Rounding up here and down for `first` takes in words touched only in part: 2 bytes from base
    // + 1 give first 0 and end 2, so words 0 and 1 are both marked.
    const int end = std::min(int(words.origin.size()), (start - words.base + bytes + 1) / 2);
    for (int i = first; i < end; ++i)
        words.origin[size_t(i)] = origin;
}

} // namespace

// `busAddress` must differ from kNowhere, kFile and kTyped, since the byte's value alone tells a
// unit from the other origins.
void ParameterOrigin::readWhole(LoadedSet set, uint8_t busAddress)
{
    SetWords &words = wordsOf(set);
    std::fill(words.origin.begin(), words.origin.end(), busAddress);
}

void ParameterOrigin::readPart(LoadedSet set, uint16_t start, int bytes)
{
    mark(set, start, bytes, kNowhere);
}

void ParameterOrigin::imported(LoadedSet set, uint16_t start, int bytes)
{
    mark(set, start, bytes, kFile);
}

void ParameterOrigin::typed(LoadedSet set, uint16_t start, int bytes)
{
    mark(set, start, bytes, kTyped);
}

QBitArray ParameterOrigin::supplied(LoadedSet set)
{
    const SetWords &words = wordsOf(set);
    QBitArray bits(int(words.origin.size()));
    for (int i = 0; i < bits.size(); ++i)
        bits.setBit(i, words.origin[size_t(i)] != kNowhere);
    return bits;
}

QList<int> ParameterOrigin::readFrom(LoadedSet set, const QBitArray &marked)
{
    const SetWords &words = wordsOf(set);
    QList<int> addresses;
    for (int i = 0; i < marked.size() && i < int(words.origin.size()); ++i) {
        const uint8_t origin = words.origin[size_t(i)];
        // Marked words with origins 3, kTyped, 1, 3 yield 1, 3: each unit is listed once.
        if (marked.testBit(i) && origin != kNowhere && origin != kFile && origin != kTyped
            && !addresses.contains(origin))
            addresses << origin;
    }
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

void ParameterOrigin::clear()
{
    for (SetWords &words : sets())
        std::fill(words.origin.begin(), words.origin.end(), kNowhere);
}
