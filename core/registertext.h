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
    // The text of a field: its bytes up to the first zero, at most `width`, as
    // UTF-8 (a byte that is no part of a character shows as U+FFFD).
    static QString fromBytes(const uint8_t *bytes, int width);

    // The field's text up to its first zero, each byte that is no part of a
    // UTF-8 character carried as the lone surrogate U+DC80..U+DCFF (as
    // Python's "surrogateescape"), so that a file can hold the bytes exactly.
    static QString toEscaped(const uint8_t *bytes, int width);
    // The field's bytes for such a text, cut at the last whole character that
    // fits and zero-padded; false for a text that holds another lone
    // surrogate or kNotUtf8.
    static bool fromEscaped(const QString &text, int width, QByteArray *bytes);

    // How many characters U+FFFD of `edited`, the text of the field `shown`
    // (its bytes as read) after the user's edit, stand for bytes of it that
    // are no UTF-8: those the edit left in place before and after what it
    // changed. A U+FFFD read as that character, or typed, stands for none.
    static int unreadableKept(const QByteArray &shown, const QString &edited);

    // Stands for bytes that were no UTF-8 where a text came from: a
    // noncharacter, which no text of the tool holds.
    static constexpr ushort kNotUtf8 = 0xFDD0;
    // `bytes` with each byte that is no part of a UTF-8 character replaced by
    // the UTF-8 form of kNotUtf8.
    static QByteArray markNotUtf8(const QByteArray &bytes);
};

#endif
