/*
 * Computes three checks over a byte buffer, bit by bit, with no tables and no state kept between
 * calls; a length of 0 gives 0xFFFF, 0 and 0 in turn.
 */
#include "core/checksum.h"

uint16_t dataCheck_Crc16_Modebus(const uint8_t *data, int len)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool out = crc & 1;
            crc >>= 1;
            if (out)
                crc ^= 0xA001;
        }
    }
    return crc;
}

uint16_t Check_SUM(const uint8_t *data, uint16_t len)
{
    uint16_t sum = 0;
    for (uint16_t i = 0; i < len; ++i)
        sum = uint16_t(sum + data[i]);
    // Bytes 01 02 sum to 3 and give 0xFFFD; sum plus result wraps to 0.
    return uint16_t(0x10000 - sum);
}

uint32_t crc32(const uint8_t *data, int len)
{
    uint32_t crc = 0xFFFFFFFF;
    for (int i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}
