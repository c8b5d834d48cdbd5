#ifndef CHECKSUM_H
#define CHECKSUM_H

#include <cstdint>

// CRC-16/MODBUS (start 0xFFFF, reflected polynomial 0xA001, no final XOR).
uint16_t dataCheck_Crc16_Modebus(const uint8_t *data, int len);

// 16-bit two's complement of the 16-bit byte sum.
uint16_t Check_SUM(const uint8_t *data, uint16_t len);

// CRC-32 (IEEE 802.3: reflected polynomial 0xEDB88320, start and final XOR 0xFFFFFFFF).
uint32_t crc32(const uint8_t *data, int len);

#endif
