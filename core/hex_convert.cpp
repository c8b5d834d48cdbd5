/*
 * Parses hexadecimal text, strictly through a digit loop in hexToInt and through QString::toInt,
 * which accepts a sign, in the other two.
 */
#include "core/hex_convert.h"

#include <QByteArray>
#include <cstdint>

namespace {

// Knows upper case only, so hexToInt raises its text first.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool hexToInt(QString text, int *out)
{
    const QByteArray bytes = text.toUpper().toUtf8();
    if (bytes.isEmpty())
        return false;
    // Unsigned so that digits beyond the eighth wrap away instead of overflowing.
    uint32_t value = 0;
    for (char c : bytes) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return false;
        // The nine digits "123456789" give 0x23456789.
        value = value * 16u + uint32_t(digit);
    }
    *out = int(value);
    return true;
}

bool _str_to_hex(QString text, unsigned long long *out)
{
    bool ok = false;
    // "80000000" exceeds int, so it fails and stores 0; "-1" stores 64 set bits.
    const int value = text.toInt(&ok, 16);
    *out = static_cast<unsigned long long>(static_cast<long long>(value));
    return ok;
}

bool _2str_to_hex(QString text, unsigned char *out)
{
    if (text.size() > 2)
        return false;
    bool ok = false;
    *out = static_cast<unsigned char>(text.toInt(&ok, 16) & 0xFF);
    return ok;
}
