/*
 * Makes the inputs of the upgrade tests, a repeatable image and Intel HEX lines, and picks events
 * out of a recorded list by how they start. hexRecord() only wraps appendHexRecord(), so both
 * write the same line.
 */
#include "tests/support/firmwarefixtures.h"

#include "core/checksum.h"
#include "core/firmwareimage.h"

namespace FirmwareFixtures {

QByteArray image(int size)
{
    QByteArray bytes(size, 0);
    // Gives 7, 138, 13 and so on; as 131 is odd, the pattern repeats only after 256 bytes.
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
    QByteArray text;
    appendHexRecord(&text, type, address, data.constData(), data.size(), lineEnd.constData());
    return text;
}

void appendHexRecord(QByteArray *text, uint8_t type, uint16_t address, const char *data, int size,
                     const char *lineEnd)
{
    static const char digits[] = "0123456789ABCDEF";
    uint8_t sum = 0;
    const auto put = [&](uint8_t byte) {
        sum = uint8_t(sum + byte);
        text->append(digits[byte >> 4]).append(digits[byte & 0x0F]);
    };
    text->append(':');
    // The count is a single byte, so `size` must lie between 0 and 255.
    put(uint8_t(size));
    put(uint8_t(address >> 8));
    put(uint8_t(address));
    put(type);
    for (int i = 0; i < size; ++i)
        put(uint8_t(data[i]));
    // The negated sum makes all bytes of the record add up to 0 modulo 256: an end record 00 0000
    // 01 sums to 1 and gets FF.
    put(uint8_t(-sum));
    text->append(lineEnd);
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
        // The second prefix takes in the information and critical texts alike.
        if (e.startsWith("sig_upgrade") || e.startsWith("sig_show"))
            out << e;
    }
    return out;
}

} // namespace FirmwareFixtures
