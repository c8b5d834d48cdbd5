/*
 * Keeps one image behind a mutex, so a taker never gets the bytes of one with the crc of another.
 */
#include "core/firmwareimage.h"

#include <mutex>

namespace {

std::mutex handOverLock;
FirmwareImage handedImage;

} // namespace

void FirmwareImage::handOver(const FirmwareImage &image)
{
    std::lock_guard<std::mutex> lock(handOverLock);
    handedImage = image;
}

FirmwareImage FirmwareImage::handedOver()
{
    std::lock_guard<std::mutex> lock(handOverLock);
    return handedImage;
}
