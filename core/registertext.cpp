#include "registertext.h"

#include <QByteArray>
#include <cstring>

QString RegisterText::toString(const uint8_t *field, int width)
{
    const auto *bytes = reinterpret_cast<const char *>(field);
    const void *end = std::memchr(bytes, 0, size_t(width));
    const int length = end ? int(static_cast<const char *>(end) - bytes) : width;
    return QString::fromUtf8(bytes, length);
}

void RegisterText::fill(uint8_t *field, int width, const QString &text)
{
    QByteArray bytes;
    for (int i = 0; i < text.size();) {
        // A character is one code unit, or two for a surrogate pair.
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, units).toUtf8();
        if (bytes.size() + character.size() > width)
            break;
        bytes += character;
        i += units;
    }
    std::memset(field, 0, size_t(width));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}
