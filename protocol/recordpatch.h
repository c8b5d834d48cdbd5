#ifndef RECORDPATCH_H
#define RECORDPATCH_H

#include <bitset>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The fields of a device record that one reply reached, with their values: the
// worker's own copy of a decoded reply, handed by value to the GUI thread, which
// lays it over the global record. The fields the reply did not reach keep what
// the global holds, as if the reply had been decoded into it.
//
// A decoder writes only the fields its reply reaches, so decoding the same reply
// onto two backgrounds (all bits clear, all bits set) tells those bytes apart.
template <class Record>
class RecordPatch
{
    static_assert(std::is_trivially_copyable<Record>::value, "a record is plain bytes");

public:
    template <class Decode>
    explicit RecordPatch(Decode decode)
    {
        Record ones;
        std::memset(&m_values, 0x00, sizeof(Record));
        std::memset(&ones, 0xFF, sizeof(Record));
        decode(m_values);
        decode(ones);
        const auto *a = reinterpret_cast<const uint8_t *>(&m_values);
        const auto *b = reinterpret_cast<const uint8_t *>(&ones);
        for (size_t i = 0; i < sizeof(Record); ++i)
            m_reached[i] = a[i] == b[i];
    }

    void applyTo(Record &record) const
    {
        auto *out = reinterpret_cast<uint8_t *>(&record);
        const auto *in = reinterpret_cast<const uint8_t *>(&m_values);
        for (size_t i = 0; i < sizeof(Record); ++i) {
            if (m_reached[i])
                out[i] = in[i];
        }
    }

private:
    Record m_values;
    std::bitset<sizeof(Record)> m_reached;
};

#endif
