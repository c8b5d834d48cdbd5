#ifndef REGISTERTEXT_H
#define REGISTERTEXT_H

#include <QString>
#include <cstdint>

// A text in a register block: UTF-8, zero-filled to the field's width.
class RegisterText
{
public:
    // The text of a field: its bytes up to the first zero byte or the width.
    static QString toString(const uint8_t *field, int width);
    // Writes `text` into a field of `width` bytes: its UTF-8 bytes, cut at a
    // character boundary so that they fit, then zero bytes.
    static void fill(uint8_t *field, int width, const QString &text);
};

#endif
