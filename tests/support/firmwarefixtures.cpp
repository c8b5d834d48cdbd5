#include "tests/support/firmwarefixtures.h"

#include "core/checksum.h"
#include "core/firmwareimage.h"

namespace FirmwareFixtures {

QByteArray image(int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    return bytes;
}

void handOver(const QByteArray &image)
{
    FirmwareImage::handOver({image, crc32(reinterpret_cast<const uint8_t *>(image.constData()), image.size())});
}

QByteArray hexRecord(uint8_t type, uint16_t address, const QByteArray &data, const QByteArray &lineEnd)
{
    QByteArray bytes;
    bytes.append(char(data.size())).append(char(address >> 8)).append(char(address)).append(char(type)).append(data);
    uint8_t sum = 0;
    for (char b : bytes)
        sum = uint8_t(sum + uint8_t(b));
    bytes.append(char(uint8_t(-sum)));
    return ":" + bytes.toHex().toUpper() + lineEnd;
}

QStringList startingWith(const QStringList &events, const QString &prefix)
{
    QStringList out;
    for (const QString &e : events) {
        if (e.startsWith(prefix))
            out << e;
    }
    return out;
}

QStringList upgradeResults(const QStringList &events)
{
    QStringList out;
    for (const QString &e : events) {
        if (e.startsWith("sig_upgrade") || e.startsWith("sig_show"))
            out << e;
    }
    return out;
}

} // namespace FirmwareFixtures
