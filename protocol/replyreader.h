#ifndef REPLYREADER_H
#define REPLYREADER_H

#include <cstdint>

// Reads the data of one reply front to back and never past its end. A field is
// taken only when the reply holds all of its bytes; after the first missing field
// the reader is exhausted, so nothing that follows it in the layout is taken either.
class ReplyReader
{
public:
    ReplyReader(const uint8_t *data, int len);

    // Up to maxCount words (most significant byte first) into consecutive host
    // words at dest; returns how many were taken.
    int words(void *dest, int maxCount);
    bool word(uint16_t *out);
    bool dword(uint32_t *out);
    bool bytes(uint8_t *dest, int count);
    int remaining() const { return m_len - m_pos; }

private:
    const uint8_t *take(int count);

    const uint8_t *m_data;
    int m_len;
    int m_pos = 0;
};

#endif
