/*
 * Appends text and numbers to a fixed buffer. All appending ends in add(text, length), the one
 * place that cuts to the room left and restores the terminator, so m_size stays below a nonzero
 * capacity.
 */
#include "platform/crashtext.h"

CrashText::CrashText(char *buffer, size_t capacity)
    : m_buffer(buffer), m_capacity(capacity)
{
    if (m_capacity > 0)
        m_buffer[0] = '\0';
}

void CrashText::add(const char *text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    add(text, length);
}

void CrashText::add(const char *text, size_t length)
{
    if (m_capacity == 0) {
        m_truncated = m_truncated || length > 0;
        return;
    }
    // One byte stays reserved for the terminator: capacity 8 with 5 used leaves room for 2, so
    // "abcd" adds "ab" and marks the text truncated.
    const size_t room = m_capacity - 1 - m_size;
    if (length > room) {
        length = room;
        m_truncated = true;
    }
    for (size_t i = 0; i < length; ++i)
        m_buffer[m_size + i] = text[i];
    m_size += length;
    m_buffer[m_size] = '\0';
}

void CrashText::addHex(uint64_t value, int digits)
{
    addDigits(value, 16, digits);
}

void CrashText::addDec(uint64_t value, int digits)
{
    addDigits(value, 10, digits);
}

void CrashText::clear()
{
    m_size = 0;
    m_truncated = false;
    if (m_capacity > 0)
        m_buffer[0] = '\0';
}

void CrashText::addDigits(uint64_t value, unsigned base, int digits)
{
    static const char symbols[] = "0123456789ABCDEF";
    char reversed[64];
    int count = 0;
    // Digits come out lowest first and are reversed below; do-while gives zero its one digit.
    // Value 7 with two digits collects "7", "0" and adds "07".
    do {
        reversed[count++] = symbols[value % base];
        value /= base;
    } while (value != 0 && count < int(sizeof(reversed)));
    while (count < digits && count < int(sizeof(reversed)))
        reversed[count++] = '0';
    char ordered[64];
    for (int i = 0; i < count; ++i)
        ordered[i] = reversed[count - 1 - i];
    add(ordered, size_t(count));
}
