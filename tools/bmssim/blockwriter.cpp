/*
 * Appends values to one growing byte array, each call returning the writer, so the order of
 * chained calls is the block's layout.
 */
#include "tools/bmssim/blockwriter.h"

#include "core/bytes.h"

BlockWriter &BlockWriter::word(int value)
{
    uint8_t b[2];
    // Keeps the low 16 bits: -1 becomes FF FF.
    put16be(b, uint16_t(value));
    m_bytes.append(reinterpret_cast<const char *>(b), 2);
    return *this;
}

BlockWriter &BlockWriter::words(std::initializer_list<int> values)
{
    for (int v : values)
        word(v);
    return *this;
}

BlockWriter &BlockWriter::dword(uint32_t value)
{
    uint8_t b[4];
    put32be(b, value);
    m_bytes.append(reinterpret_cast<const char *>(b), 4);
    return *this;
}

BlockWriter &BlockWriter::text(const QByteArray &text, int width)
{
    // At width 3, "ABCD" is cut to "ABC".
    m_bytes.append(text.left(width).leftJustified(width, 0));
    return *this;
}

BlockWriter &BlockWriter::bytes(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}
