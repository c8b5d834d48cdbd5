#include "registertext.h"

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
    int length = 0;
    while (length < width && bytes[length] != 0)
        ++length;
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes), length);
}
