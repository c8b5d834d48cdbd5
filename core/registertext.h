#ifndef REGISTERTEXT_H
#define REGISTERTEXT_H

#include <QByteArray>
#include <QString>
#include <cstdint>

// Texts in register blocks: UTF-8, zero-padded to the field's width.
class RegisterText
{
public:
    // The field's bytes for `text`: its UTF-8 encoding cut at the last whole
    // character that fits, then zeros up to `width`.
    static QByteArray toBytes(const QString &text, int width);
    // The text of a field: its bytes up to the first zero, at most `width`, as UTF-8.
    static QString fromBytes(const uint8_t *bytes, int width);
};

#endif
