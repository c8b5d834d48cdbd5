/*
 * Hands out reply data in order, converting words and double words from big-endian; all getters
 * draw through take(), which alone checks the length and advances the position.
 */
#include "protocol/replyreader.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"

ReplyReader::ReplyReader(const uint8_t *data, int len)
    : m_data(data), m_len(std::max(len, 0))
{
}

const uint8_t *ReplyReader::take(int count)
{
    if (count > remaining()) {
        m_pos = m_len;
        return nullptr;
    }
    const uint8_t *p = m_data + m_pos;
    m_pos += count;
    return p;
}

int ReplyReader::words(void *dest, int maxCount)
{
    const int available = remaining() / 2;
    // Capped by what remains, so take(2) below cannot return null.
    const int count = std::min(std::max(maxCount, 0), available);
    auto *out = static_cast<uint8_t *>(dest);
    for (int i = 0; i < count; ++i) {
        const uint16_t w = get16be(take(2));
        std::memcpy(out + 2 * i, &w, 2);
    }
    // Drops a leftover odd byte too: 4 words asked of 7 bytes give 3, and a following one-byte
    // field cannot pick up the seventh.
    if (count < maxCount)
        m_pos = m_len;
    return count;
}

bool ReplyReader::word(uint16_t *out)
{
    const uint8_t *p = take(2);
    if (p)
        *out = get16be(p);
    return p != nullptr;
}

bool ReplyReader::dword(uint32_t *out)
{
    const uint8_t *p = take(4);
    if (p)
        *out = get32be(p);
    return p != nullptr;
}

bool ReplyReader::bytes(uint8_t *dest, int count)
{
    const uint8_t *p = take(count);
    if (p)
        std::memcpy(dest, p, size_t(count));
    return p != nullptr;
}
