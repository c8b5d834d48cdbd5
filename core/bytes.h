/*
 * Converts integers to and from byte buffers one byte at a time, so neither the host's byte order
 * nor the pointer's alignment matters. The caller must provide as many bytes as the value is wide;
 * no length is checked.
 */
#ifndef BYTES_H
#define BYTES_H

#include <QByteArray>
#include <cstdint>

// The bytes of a byte array as the frame helpers take them.
inline const uint8_t *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

// Byte-order helpers for frames and register blocks.
inline void put16be(uint8_t *p, uint16_t v)
{
    // High byte first: 0x1234 is stored as 0x12, 0x34.
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

inline void put32be(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline void put64be(uint8_t *p, uint64_t v)
{
    put32be(p, uint32_t(v >> 32));
    put32be(p + 4, uint32_t(v));
}

inline uint16_t get16be(const uint8_t *p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

inline uint32_t get32be(const uint8_t *p)
{
    // The cast comes before the shift because a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline uint64_t get64be(const uint8_t *p)
{
    return (uint64_t(get32be(p)) << 32) | get32be(p + 4);
}

inline uint16_t get16le(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t get32le(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

#endif
