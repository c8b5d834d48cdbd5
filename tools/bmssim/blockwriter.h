#ifndef BLOCKWRITER_H
#define BLOCKWRITER_H

#include <QByteArray>
#include <cstdint>
#include <initializer_list>

// Builds the data of a register block as the BMS sends it: words and 32-bit
// values most significant byte first, texts zero-padded to their width.
class BlockWriter
{
public:
    BlockWriter &word(int value);
    BlockWriter &words(std::initializer_list<int> values);
    BlockWriter &dword(uint32_t value);
    BlockWriter &text(const QByteArray &text, int width);
    BlockWriter &bytes(const QByteArray &bytes);

    QByteArray result() const { return m_bytes; }
    // The block zero-padded to `size` bytes.
    QByteArray padded(int size) const { return m_bytes.leftJustified(size, 0); }

private:
    QByteArray m_bytes;
};

#endif
