#ifndef FIRMWAREIMAGE_H
#define FIRMWAREIMAGE_H

#include <QByteArray>
#include <cstdint>

// The firmware an upgrade sends: the image with its size and CRC-32. The
// upgrade window hands a copy over when it starts an upgrade, and the upgrade
// takes it when it begins, so loading another image meanwhile cannot change
// what a running upgrade sends.
struct FirmwareImage {
    QByteArray bytes;
    uint32_t crc = 0;

    uint32_t size() const { return uint32_t(bytes.size()); }

    static void handOver(const FirmwareImage &image);
    static FirmwareImage handedOver();
};

#endif
