#ifndef FIRMWAREFIXTURES_H
#define FIRMWAREFIXTURES_H

#include <QByteArray>
#include <QStringList>
#include <cstdint>

// Small makings of the firmware upgrade tests.
namespace FirmwareFixtures {

// An image of size bytes whose neighbouring bytes differ.
QByteArray image(int size);
// Hands image over for the next upgrade, with its CRC-32.
void handOver(const QByteArray &image);
// One Intel HEX record line (with its count and checksum) ended by lineEnd.
QByteArray hexRecord(uint8_t type, uint16_t address, const QByteArray &data, const QByteArray &lineEnd = "\n");
// The same line of `size` data bytes appended to `text`, with no allocation
// of its own once `text` has room: a text of a million records is made in
// moments even where every allocation is costly (a sanitized build).
void appendHexRecord(QByteArray *text, uint8_t type, uint16_t address, const char *data, int size,
                     const char *lineEnd = "\n");
// The events that start with prefix, in order.
QStringList startingWith(const QStringList &events, const QString &prefix);
// The result signals and texts of an upgrade among the events, in order.
QStringList upgradeResults(const QStringList &events);

} // namespace FirmwareFixtures

#endif
