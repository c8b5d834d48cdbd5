#ifndef BMS_RECORDS_H
#define BMS_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "protocol/register_map.h"

// Process-wide records into which the replies of the BMS are decoded. They belong
// to the GUI thread: the worker hands over a copy of each decoded reply, the GUI
// thread lays it over the record and then emits the refresh signal; the pages
// read the record in the slot.
// Words are host order; texts are raw bytes, zero-padded, shown up to the first zero.

// Live values of the real-time block 0x1000 (variable length: after `cellNum`
// come the cells, the temperature count, the temperatures and the tail).
struct BmsBasicInfo {
    uint16_t packVol;        // 0.01 V
    uint16_t reserved1;
    uint16_t packCur[2];     // high word first; unsigned, A = raw x 0.01 - 3000
    uint16_t soc;            // 0.01 %
    uint16_t rmCap;          // 0.01 Ah
    uint16_t fullCap;        // 0.01 Ah
    uint16_t nomCap;         // 0.01 Ah
    uint16_t tempMos;        // read as signed, 0.1 degC with +50 degC offset
    uint16_t tempAir;        // same
    uint16_t packState;      // 0 standby, 1 charging, 2 discharging
    uint16_t soh;            // %
    uint16_t protectBits[2]; // high word first
    uint16_t alarmBits[2];   // high word first
    uint16_t mosBits;
    uint16_t signalBits;
    uint16_t cycNum;
    uint16_t volMaxNum;
    uint16_t volMax;         // mV
    uint16_t volMinNum;
    uint16_t volMin;         // mV
    uint16_t volAve;         // mV
    uint16_t tempMaxNum;
    uint16_t tempMax;        // read as signed, 0.1 degC with +50 degC offset
    uint16_t tempMinNum;
    uint16_t tempMin;        // same
    uint16_t reserved28;
    uint16_t maxChgVol;      // 0.1 V
    int16_t maxChgCur;       // 0.1 A
    uint16_t minDsgVol;      // 0.1 V
    int16_t maxDsgCur;       // 0.1 A
    uint16_t cellNum;
    uint16_t cellVoltage[24]; // mV
    uint16_t tempNum;
    uint16_t temperature[8];  // read as signed, 0.1 degC with +50 degC offset
    uint32_t balanceBits;     // bit i = cell i+1 balancing
    uint16_t softVer;         // low byte = software version
    uint8_t snCode[30];
    uint16_t pollNum;         // packs in parallel; 0xFFFF shown as "-"
    uint16_t linkStatus0;     // online map bits 0-15
    uint16_t extMark;         // 0xA55A: protocol indexes valid, map needs no shift
    uint16_t canDeal;
    uint16_t rs485Deal;
    uint16_t linkStatus1;
    uint16_t linkStatus2;
    uint16_t linkStatus3;
};

// The fixed head of the real-time block: `packVol` .. `cellNum`.
constexpr int kBasicHeadWords = 34;
static_assert(offsetof(BmsBasicInfo, cellNum) == (kBasicHeadWords - 1) * 2, "real-time head layout");

// The 104 protection and alarm parameters of block 0x1800, word i = register 0x1800 + 2i.
struct BmsProArgData {
    uint16_t cellOV_alarmValue, cellOV_alarmRValue, cellOV_alarmDelay;
    uint16_t cellOV_protectValue, cellOV_protectRValue, cellOV_protectDelay;
    uint16_t cellUV_alarmValue, cellUV_alarmRValue, cellUV_alarmDelay;
    uint16_t cellUV_protectValue, cellUV_protectRValue, cellUV_protectDelay;
    uint16_t packOV_alarmValue, packOV_alarmRValue, packOV_alarmDelay;
    uint16_t packOV_protectValue, packOV_protectRValue, packOV_protectDelay;
    uint16_t packUV_alarmValue, packUV_alarmRValue, packUV_alarmDelay;
    uint16_t packUV_protectValue, packUV_protectRValue, packUV_protectDelay;
    uint16_t chgOC_alarmValue, chgOC_alarmRValue, chgOC_alarmDelay;
    uint16_t chgOC_protectValue, chgOC_protectDelay, chgOC_protectRDelay, chgOC_lockNum;
    uint16_t chgOC2_protectValue, chgOC2_protectDelay, chgOC2_protectRDelay;
    uint16_t dsgOC1_alarmValue, dsgOC1_alarmRValue, dsgOC1_alarmDelay;
    uint16_t dsgOC1_protectValue, dsgOC1_protectDelay, dsgOC1_protectRDelay, dsgOC1_lockNum;
    uint16_t dsgOC2_protectValue, dsgOC2_protectDelay, dsgOC2_protectRDelay;
    uint16_t chgOT_alarmValue, chgOT_alarmRValue, chgOT_alarmDelay;
    uint16_t chgOT_protectValue, chgOT_protectRValue, chgOT_protectDelay;
    uint16_t chgUT_alarmValue, chgUT_alarmRValue, chgUT_alarmDelay;
    uint16_t chgUT_protectValue, chgUT_protectRValue, chgUT_protectDelay;
    uint16_t dsgOT_alarmValue, dsgOT_alarmRValue, dsgOT_alarmDelay;
    uint16_t dsgOT_protectValue, dsgOT_protectRValue, dsgOT_protectDelay;
    uint16_t dsgUT_alarmValue, dsgUT_alarmRValue, dsgUT_alarmDelay;
    uint16_t dsgUT_protectValue, dsgUT_protectRValue, dsgUT_protectDelay;
    uint16_t mosOT_alarmValue, mosOT_alarmRValue, mosOT_alarmDelay;
    uint16_t mosOT_protectValue, mosOT_protectRValue, mosOT_protectDelay;
    uint16_t airOT_alarmValue, airOT_alarmRValue, airOT_alarmDelay;
    uint16_t airOT_protectValue, airOT_protectRValue, airOT_protectDelay;
    uint16_t airUT_alarmValue, airUT_alarmRValue, airUT_alarmDelay;
    uint16_t airUT_protectValue, airUT_protectRValue, airUT_protectDelay;
    uint16_t tempDiff_alarmValue, tempDiff_alarmRValue, tempDiff_alarmDelay;
    uint16_t tempDiff_protectValue, tempDiff_protectRValue, tempDiff_protectDelay;
    uint16_t volDiff_alarmValue, volDiff_alarmRValue, volDiff_alarmDelay;
    uint16_t volDiff_protectValue, volDiff_protectRValue, volDiff_protectDelay;
    uint16_t socLow_alarmValue, socLow_alarmRValue, socLow_alarmDelay;
    uint16_t socLow_protectValue, socLow_protectRValue, socLow_protectDelay;
};
static_assert(sizeof(BmsProArgData) == 104 * 2, "protection block layout");
static_assert(offsetof(BmsProArgData, socLow_alarmValue) == 0x18C4 - RegisterMap::protection.start,
              "protection block layout");

// The pack configuration, record byte = register - 0x1C00.
struct BmsPackArgData {
    uint16_t packType;
    uint16_t packManu;
    uint16_t balanceVol;   // mV
    uint16_t balanceDiff;  // mV
    uint16_t hotOpenTemp;  // 0.1 degC with +50 degC offset
    uint16_t hotCloseTemp; // same
    uint16_t fullAdjVol;   // 0.01 V
    uint16_t fullAdjCur;   // mA
    uint8_t bmsCode[30];
    uint16_t bmsYear;
    uint16_t bmsMonth;
    uint16_t bmsDay;
    uint8_t snCode[30];
    uint16_t packYear;
    uint16_t packMonth;
    uint16_t packDay;
    uint8_t manuCode[30];  // bar code, also the Bluetooth name
    uint16_t dealType;     // CAN inverter protocol index
    uint16_t sleepVol;     // mV
    uint16_t sleepDelay;   // min
    uint16_t balanceMode;
    uint16_t deal485Type;  // RS485 inverter protocol index
    uint16_t canBaud;
    uint16_t rs485Baud;
    uint16_t sleepCur;     // 0.1 A
    uint16_t staticSleepDelay; // min
    uint16_t bmsSoftAdd;
};
static_assert(sizeof(BmsPackArgData) == 138, "pack block layout");
static_assert(offsetof(BmsPackArgData, manuCode) == RegisterMap::bluetoothName.start - RegisterMap::pack.start,
              "pack block layout");
static_assert(offsetof(BmsPackArgData, bmsSoftAdd) == 0x1C88 - RegisterMap::pack.start, "pack block layout");

// The 32 capacity and configuration words of block 0x2000.
struct BmsAdjData {
    uint16_t nomCap, fullCap, rmCap;   // 0.01 Ah
    uint16_t soc;                      // 0.01 %
    uint16_t soh;                      // %
    uint16_t cycle, cycFalloffFac, cycFac;
    uint16_t allChg_H, allChg_L;       // 32-bit total in 0.1 Ah, high word first
    uint16_t allDsg_H, allDsg_L;       // same
    uint16_t selfPowFac;               // mA
    uint16_t ocvAdjVol1, ocvAdjSoc1, ocvAdjVol2, ocvAdjSoc2;
    uint16_t ocvAdjVol3, ocvAdjSoc3, ocvAdjVol4, ocvAdjSoc4;
    uint16_t chgNeedVol, chgNeedCur, dsgNeedVol, dsgNeedCur; // 0.1 V, 0.1 A
    uint16_t bunch;
    uint16_t rsns;                     // 0.001 mOhm
    uint16_t tempNum;
    uint16_t scVol;                    // A
    uint16_t scDelay;
    uint16_t socCfg;
    uint16_t functionCfg;
};
static_assert(sizeof(BmsAdjData) == 32 * 2, "capacity block layout");

// Module settings of block 0x2400: byte groups reversed against the wire, then six words.
struct BmsModuleData {
    uint8_t wifi[6];
    uint8_t mac[6];
    uint8_t server[4];
    uint8_t serverPort[2];
    uint8_t ip[4];
    uint8_t subMask[4];
    uint8_t gateway[4];
    uint8_t reserved[18];
    uint8_t snmp[4];
    uint8_t netMac[6];
    uint8_t wlfd;          // 0x55 = physical anti-theft on (wire byte 59)
    uint8_t txfd;          // 0x55 = communication anti-theft on (wire byte 58)
    uint8_t gyroPassword[6];
    uint16_t wlfdDelay;    // s
    uint16_t txfdDelay;    // min
    int16_t gyroX;
    int16_t gyroY;
    int16_t gyroZ;
    int16_t degree;
};
static_assert(sizeof(BmsModuleData) == 78, "module block layout");
static_assert(offsetof(BmsModuleData, wlfdDelay) == 66, "module block layout");

// The BMS clock, registers 0x2800..0x280B.
struct BmsTimeData {
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t sec;
};

// Version record, block 0x2810.
struct BmsVersionData {
    uint16_t bootVer;
    uint16_t hardVer;
    uint16_t appFVer;
    uint16_t appSVer;
    uint16_t testVer;
    uint16_t dealVer;     // low byte = version byte of every register write
    uint8_t hardName[16];
    uint8_t proName[16];
};
static_assert(sizeof(BmsVersionData) == 44, "version block layout");

// Read image of the debug block 0x2900.
struct BmsDebugData {
    uint16_t debugMode;
    uint16_t mosCtrl;
    uint16_t dryCtrl;
    uint16_t balanceCtrl;
    uint16_t sleepMode;
    uint16_t switchCtrl;
};

// One DV (0x3000 + offset) or DP (0x3800 + offset) register.
struct DvDpData {
    uint16_t addr;
    uint16_t value;
};

// One event-history record (89 little-endian wire bytes; one-byte fields widened).
struct HistoryRecord {
    uint16_t status;       // 0 none, 1 a record, 2 restart with mode 2
    uint16_t addr;
    uint16_t year;         // year - 2000
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t eventCode;
    uint16_t eventValue;
    uint16_t faultParam;
    uint16_t packVol;      // 0.01 V
    uint16_t packCur;      // A = raw x 0.01 - 300
    uint16_t soc;
    uint16_t soh;
    uint16_t mosBits;
    uint32_t alarmBits;
    uint8_t packState;
    uint32_t protectBits;
    uint16_t fullCap;      // 0.01 Ah
    uint16_t nomCap;
    uint16_t rmCap;
    uint16_t tempAir;      // 0.1 degC with +50 degC offset
    uint16_t tempMos;
    uint32_t dsgCapTotal;  // 0.1 Ah
    uint32_t chgCapTotal;  // 0.1 Ah
    uint16_t cellNum;
    uint16_t cellVoltage[16];
    uint16_t tempNum;
    int16_t temperature[8]; // degC
};

// One slave inside the master's summary (32 words).
struct SlaveRecord {
    uint16_t cellNum;
    uint16_t cellVoltage[16];
    uint16_t cellMax, cellMin;   // mV
    uint16_t packVol;            // 0.01 V
    uint16_t packCur[2];         // high first, signed 32-bit, 0.01 A
    uint16_t tempMax, tempMin;   // 0.1 K
    uint16_t capAll, capRm;      // mAh
    uint16_t cycNum;
    uint16_t soc, soh;
    uint16_t volProBits;
    uint16_t tempProBits;
    uint16_t fetBits;
};
static_assert(sizeof(SlaveRecord) == 32 * 2, "slave record layout");

// The parallel-system summary of the master (542 words).
struct MasterInfo {
    uint16_t cellNum;
    uint16_t pollNum;
    uint16_t cellVoltage[16];
    uint16_t cellMax, cellMin;
    uint16_t packVol;
    uint16_t packCur[2];         // high first, signed 32-bit, 0.01 A
    uint16_t tempMax, tempMin;   // 0.1 K
    uint16_t soc, soh;
    uint16_t cycNum;
    uint16_t onlineBits;         // bit i = slave i+1 online
    uint16_t protectBits;
    SlaveRecord slave[16];
};
static_assert(sizeof(MasterInfo) == 542 * 2, "master record layout");

// One slave's own data (33 words, then the bar code and the version byte).
struct SlaveInfo {
    uint16_t cellNum;
    uint16_t cellVoltage[16];
    uint16_t cellMax, cellMin;
    uint16_t packVol;
    uint16_t packCur[2];         // high first, signed 32-bit, 0.01 A
    uint16_t tempMax, tempMin;   // 0.1 K
    uint16_t capAll, capRm;      // Ah = raw x 0.01 up to 40000, raw x 0.001 above
    uint16_t cycNum;
    uint16_t soc, soh;
    uint16_t volProBits;
    uint16_t tempProBits;
    uint16_t fetBits;
    uint16_t alarmBits;
    uint8_t barCode[13];
    uint8_t softVer;
    // Not on the wire: the bus address (1 to 64) of the unit that sent the
    // reply, which the slave index of the refresh signal cannot carry above 16.
    uint8_t busAddr;
};
constexpr int kSlaveWords = 33;
// The bar code of the shortest whole slave reply (78 bytes).
constexpr int kSlaveShortestBarCode = 12;
static_assert(offsetof(SlaveInfo, barCode) == kSlaveWords * 2, "slave layout");

extern BmsBasicInfo bmsInfo;
extern BmsProArgData bmsProInfo;
extern BmsPackArgData packInfo;
extern BmsAdjData adjInfo;
extern BmsModuleData moduleInfo;
extern BmsTimeData timeInfo;
extern BmsVersionData verInfo;
extern BmsDebugData debugInfo;
extern DvDpData dvInfo;
extern DvDpData dpInfo;
extern HistoryRecord hisInfo;
extern MasterInfo masInfo;
extern SlaveInfo slaInfo;

// Zeroes every device record (start-up).
void clearDeviceRecords();

// Unit conversions of the raw fields, for the readers of the records.
inline uint32_t joinWords(const uint16_t words[2])
{
    return (uint32_t(words[0]) << 16) | words[1];
}
// Real-time current: unsigned 32-bit, 0.01 A with a -3000 A offset.
inline double basicCurrentAmps(const uint16_t words[2])
{
    return joinWords(words) * 0.01 - 3000.0;
}
// Parallel-system current: signed 32-bit, 0.01 A.
inline double parallelCurrentAmps(const uint16_t words[2])
{
    return int32_t(joinWords(words)) * 0.01;
}
// 0.1 degC with a +50 degC offset; the word is read as signed.
inline double offsetTenthsToCelsius(uint16_t raw)
{
    return int16_t(raw) * 0.1 - 50.0;
}
// 0.1 K of the parallel-system records.
inline double kelvinTenthsToCelsius(uint16_t raw)
{
    return (int(raw) - 2731) * 0.1;
}
// History current: 0.01 A with a -300 A offset.
inline double historyCurrentAmps(uint16_t raw)
{
    return raw * 0.01 - 300.0;
}
// Slave capacities: 0.01 Ah up to 40000, 0.001 Ah above.
inline double slaveCapacityAh(uint16_t raw)
{
    return raw <= 40000 ? raw * 0.01 : raw * 0.001;
}

#endif
