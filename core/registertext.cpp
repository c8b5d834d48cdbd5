#include "core/registertext.h"

#include <algorithm>

namespace {

constexpr ushort kFirstEscape = 0xDC80;
constexpr ushort kLastEscape = 0xDCFF;

// The well-formed UTF-8 sequences as the Unicode standard lists them (no
// overlong forms, no surrogates, nothing above U+10FFFF): by the range of the
// lead byte, the length and the range of the second byte; every further byte
// is 80..BF.
const struct {
    uint8_t leadLow, leadHigh;
    int length;
    uint8_t secondLow, secondHigh;
} sequences[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the character at `bytes`, 0 when they start none.
int characterLength(const uint8_t *bytes, int available)
{
    if (bytes[0] < 0x80)
        return 1;
    for (const auto &s : sequences) {
        if (bytes[0] < s.leadLow || bytes[0] > s.leadHigh)
            continue;
        if (available < s.length || bytes[1] < s.secondLow || bytes[1] > s.secondHigh)
            return 0;
        for (int i = 2; i < s.length; ++i) {
            if ((bytes[i] & 0xC0) != 0x80)
                return 0;
        }
        return s.length;
    }
    return 0;
}

// Calls `take(offset, length)` for each character of the bytes, with length
// 0 for a byte that is part of none.
template <class Take>
void walkUtf8(const uint8_t *bytes, int size, Take take)
{
    for (int i = 0; i < size;) {
        const int n = characterLength(bytes + i, size - i);
        take(i, n);
        i += n == 0 ? 1 : n;
    }
}

int zeroTerminatedLength(const uint8_t *bytes, int width)
{
    int length = 0;
    while (length < width && bytes[length] != 0)
        ++length;
    return length;
}

} // namespace

QByteArray RegisterText::toBytes(const QString &text, int width)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > width) {
        int cut = width;
        // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
        while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    return bytes;
}

QString RegisterText::fromBytes(const uint8_t *bytes, int width)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes), zeroTerminatedLength(bytes, width));
}

QString RegisterText::toEscaped(const uint8_t *bytes, int width)
{
    QString text;
    walkUtf8(bytes, zeroTerminatedLength(bytes, width), [&](int at, int n) {
        if (n == 0)
            text += QChar(ushort(0xDC00 | bytes[at]));
        else
            text += QString::fromUtf8(reinterpret_cast<const char *>(bytes + at), n);
    });
    return text;
}

bool RegisterText::fromEscaped(const QString &text, int width, QByteArray *bytes)
{
    QByteArray out;
    bool full = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QByteArray piece;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            piece = text.mid(i, 2).toUtf8();
            ++i;
        } else if (c.unicode() >= kFirstEscape && c.unicode() <= kLastEscape) {
            piece = QByteArray(1, char(c.unicode() & 0xFF));
        } else if (c.isSurrogate() || c.unicode() == kNotUtf8) {
            return false;
        } else {
            piece = QString(c).toUtf8();
        }
        // The rest is still checked: a text is refused for what it holds, wherever.
        full = full || out.size() + piece.size() > width;
        if (!full)
            out += piece;
    }
    *bytes = out + QByteArray(width - out.size(), '\0');
    return true;
}

int RegisterText::unreadableKept(const QByteArray &shown, const QString &edited)
{
    const int length = zeroTerminatedLength(reinterpret_cast<const uint8_t *>(shown.constData()), shown.size());
    // As shown, but each byte that is no UTF-8 kept apart from a U+FFFD read.
    const QString marked = QString::fromUtf8(markNotUtf8(shown.left(length)));
    const auto same = [](QChar mark, QChar typed) {
        return mark == typed || (mark.unicode() == kNotUtf8 && typed == QChar(QChar::ReplacementCharacter));
    };
    const int common = std::min(marked.size(), edited.size());
    int head = 0;
    while (head < common && same(marked.at(head), edited.at(head)))
        ++head;
    int tail = 0;
    while (tail < common - head && same(marked.at(marked.size() - 1 - tail), edited.at(edited.size() - 1 - tail)))
        ++tail;
    const QChar mark(kNotUtf8);
    return marked.leftRef(head).count(mark) + marked.rightRef(tail).count(mark);
}

QByteArray RegisterText::markNotUtf8(const QByteArray &bytes)
{
    const QByteArray mark = QString(QChar(kNotUtf8)).toUtf8();
    QByteArray marked;
    marked.reserve(bytes.size());
    walkUtf8(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), [&](int at, int n) {
        if (n == 0)
            marked += mark;
        else
            marked.append(bytes.constData() + at, n);
    });
    return marked;
}
