#ifndef CRASHTEXT_H
#define CRASHTEXT_H

#include <cstddef>
#include <cstdint>

// Text built in a buffer the caller owns, without allocating, so that the
// crash handler can use it inside a signal handler. Text that does not fit is
// dropped; the buffer always stays terminated.
class CrashText
{
public:
    CrashText(char *buffer, size_t capacity);

    void add(const char *text);
    void add(const char *text, size_t length);
    // Upper-case hexadecimal, at least `digits` digits with leading zeros.
    void addHex(uint64_t value, int digits);
    // Decimal, at least `digits` digits with leading zeros.
    void addDec(uint64_t value, int digits = 1);
    void clear();

    const char *data() const { return m_buffer; }
    size_t size() const { return m_size; }
    bool truncated() const { return m_truncated; }

private:
    void addDigits(uint64_t value, unsigned base, int digits);

    char *m_buffer;
    size_t m_capacity;
    size_t m_size = 0;
    bool m_truncated = false;
};

#endif
