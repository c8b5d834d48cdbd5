#include "registertext.h"

namespace {

constexpr ushort kFirstEscape = 0xDC80;
constexpr ushort kLastEscape = 0xDCFF;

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

QByteArray RegisterText::bytesToWrite(const QString &shown, const uint8_t *read, int width)
{
    if (shown == fromBytes(read, width))
        return QByteArray(reinterpret_cast<const char *>(read), width);
    return toBytes(shown, width);
}

QString RegisterText::toEscaped(const uint8_t *bytes, int width)
{
    const int length = zeroTerminatedLength(bytes, width);
    QString text;
    for (int i = 0; i < length;) {
        const int n = characterLength(bytes + i, length - i);
        if (n == 0) {
            text += QChar(ushort(0xDC00 | bytes[i]));
            ++i;
        } else {
            text += QString::fromUtf8(reinterpret_cast<const char *>(bytes + i), n);
            i += n;
        }
    }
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

QByteArray RegisterText::markNotUtf8(const QByteArray &bytes)
{
    const QByteArray mark = QString(QChar(kNotUtf8)).toUtf8();
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    QByteArray marked;
    marked.reserve(bytes.size());
    for (int i = 0; i < bytes.size();) {
        const int n = characterLength(data + i, bytes.size() - i);
        if (n == 0) {
            marked += mark;
            ++i;
        } else {
            marked.append(bytes.constData() + i, n);
            i += n;
        }
    }
    return marked;
}

// Well-formed sequences as the Unicode standard lists them: no overlong
// forms, no surrogates, nothing above U+10FFFF.
int RegisterText::characterLength(const uint8_t *bytes, int available)
{
    const uint8_t b = bytes[0];
    int length = 0;
    uint8_t low = 0x80, high = 0xBF; // range of the second byte
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}
