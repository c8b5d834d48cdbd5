/*
 * Builds the byte blocks with which a simulated battery unit answers, and loads them into a
 * BmsSimulator. The block builders derive their bytes from constants and, in part, from the bus
 * address, so equal arguments give equal bytes; the current time enters in install alone. cellMv,
 * sensorRaw and slaveValues are the common sources of the varying figures, which keeps the live
 * block, the history and the parallel-system replies of one address in step. BlockWriter appends
 * fields in sequence, so the order of the calls is the register layout. install creates the unit
 * before filling it, and installParallel then replaces the master reply that install has set.
 */
#include "tools/bmssim/simdevice.h"

#include <QDateTime>
#include <QVector>

#include "protocol/register_map.h"
#include "protocol/serial_bms.h"
#include "tools/bmssim/blockwriter.h"
#include "tools/bmssim/bmssimulator.h"

namespace {

constexpr int kCells = 16;
constexpr int kSensors = 4;

// The spread stays within 3290 to 3312 mV for addresses from 0 up. Because 7 and 23 share no
// factor, the 16 cells of one unit all differ, so its highest and lowest cell are unambiguous.
// Address 1 gives 3293 for cell 0 and 3312 for cell 6.
int cellMv(int address, int cell)
{
    return 3290 + (cell * 7 + address * 3) % 23;
}

// Tenths of a degree with 50 degC added: address 1, sensor 0 gives 751, which is 25.1 degC. The
// index is just a factor, so realTimeBlock may ask for 5 and 6 although the unit lists four
// sensors.
int sensorRaw(int address, int sensor)
{
    return 750 + sensor * 4 + address;  // about 25 degC
}

// The number is padded with zeros to eight digits: prefix "SN" and address 3 give "SN00240003".
QByteArray serialText(const char *prefix, int address)
{
    return QByteArray(prefix) + QByteArray::number(240000 + address).rightJustified(8, '0');
}

} // namespace

QByteArray SimDevice::realTimeBlock(int address)
{
    QVector<int> cells;
    for (int i = 0; i < kCells; ++i)
        cells << cellMv(address, i);
    // Positions are kept instead of voltages because the block reports both the cell number and
    // its value.
    int maxIdx = 0, minIdx = 0, sum = 0;
    for (int i = 0; i < kCells; ++i) {
        if (cells[i] > cells[maxIdx])
            maxIdx = i;
        if (cells[i] < cells[minIdx])
            minIdx = i;
        sum += cells[i];
    }
    // The live current is offset by 300000, so 301250 means +12.50 A in steps of 0.01 A. The slave
    // values further down carry a plain signed current instead.
    const uint32_t current = 300000 + 1250;  // 12.50 A charging
    BlockWriter w;
    // The sum is in mV and the field in 0.01 V: for address 1 the cells add up to 52815, sent as
    // 5281.
    w.word(sum / 10).word(0).dword(current);
    w.words({8650, 8650, 10000, 10000});  // soc 86.5 %, remaining, full, rated capacity
    w.words({sensorRaw(address, 6), sensorRaw(address, 5), 1, 99, 0, 0, 0, 0});
    w.words({0x0003, 0x0001, 12 + address});
    // Cell numbers on the wire count from 1. Address 1 reports cell 7 with 3312, cell 4 with 3291
    // and the truncated average 3300.
    w.words({maxIdx + 1, cells[maxIdx], minIdx + 1, cells[minIdx], sum / kCells});
    // sensorRaw rises with the index, so the last sensor is the warmest and the first the coldest
    // without a search. Changing that formula means these positions have to be searched for.
    w.words({kSensors, sensorRaw(address, kSensors - 1), 1, sensorRaw(address, 0), 0});
    w.words({576, 1000, 480, 1000});
    w.word(kCells);
    for (int c : cells)
        w.word(c);
    w.word(kSensors);
    for (int i = 0; i < kSensors; ++i)
        w.word(sensorRaw(address, i));
    w.dword(0).word(22).text(serialText("SN", address), 30);
    // Tail: one pack, itself online, protocol indexes valid.
    const uint64_t online = uint64_t(1) << (address - 1);
    // The 64-bit online mask is split: its lowest word goes here, the three higher ones follow
    // after the constants. The shift needs an address from 1 to 64; address 17, for instance,
    // leaves this word 0 and sets bit 0 of the next.
    w.words({1, int(online & 0xFFFF), 0xA55A, 3, 5});
    w.words({int((online >> 16) & 0xFFFF), int((online >> 32) & 0xFFFF), int((online >> 48) & 0xFFFF)});
    return w.result();
}

// Takes no address, so all units share the same limits. A group inserted or left out shifts the
// registers of all groups after it.
QByteArray SimDevice::protectionBlock()
{
    BlockWriter w;
    w.words({3600, 3500, 2000, 3650, 3450, 1000});  // cell over-voltage, mV
    w.words({2900, 3000, 2000, 2700, 3000, 1000});  // cell under-voltage, mV
    w.words({5760, 5600, 2000, 5840, 5520, 1000});  // pack over-voltage, 0.01 V
    w.words({4640, 4800, 2000, 4320, 4800, 1000});  // pack under-voltage, 0.01 V
    w.words({1050, 1000, 2000, 1100, 1000, 60, 3}); // charge over-current, 0.1 A
    w.words({1500, 100, 60});
    w.words({1050, 1000, 2000, 1100, 1000, 60, 3}); // discharge over-current
    w.words({1500, 100, 60});
    // With the offset, 1050 is 55.0 degC; in the discharge under-temperature group below, 350 is
    // -15.0 degC.
    w.words({1050, 1000, 2000, 1100, 1000, 2000});  // charge over-temperature (+50 degC offset)
    w.words({550, 600, 2000, 500, 550, 2000});      // charge under-temperature
    w.words({1050, 1000, 2000, 1100, 1000, 2000});  // discharge over-temperature
    w.words({350, 400, 2000, 300, 350, 2000});      // discharge under-temperature
    w.words({1300, 1200, 2000, 1400, 1200, 2000});  // MOS over-temperature
    w.words({1100, 1000, 2000, 1150, 1000, 2000});  // ambient over-temperature
    w.words({300, 350, 2000, 250, 300, 2000});      // ambient under-temperature
    // A difference carries no offset: 150 is 15.0 degC.
    w.words({150, 100, 5000, 200, 100, 5000});      // temperature difference, 0.1 degC
    w.words({300, 200, 5000, 500, 200, 5000});      // cell voltage difference, mV
    w.words({10, 15, 5000, 5, 10, 5000});           // SOC too low, %
    return w.padded(256);
}

// The texts carry the address so that units on one bus can be told apart: address 3 gives
// BMS00240003, PACK00240003 and BT-PACK-3. The address is also the last word before the padding.
QByteArray SimDevice::packBlock(int address)
{
    BlockWriter w;
    w.words({0, 1, 3400, 30, 550, 650, 5760, 2000});
    w.text(serialText("BMS", address), 30).words({2024, 5, 7});
    w.text(serialText("PACK", address), 30).words({2024, 6, 1});
    w.text(QByteArray("BT-PACK-") + QByteArray::number(address), 30);
    w.words({3, 3000, 30, 0, 5, 0, 0, 5, 2880, address});
    return w.padded(RegisterMap::pack.length());
}

QByteArray SimDevice::capacityBlock()
{
    BlockWriter w;
    w.words({10000, 9800, 8470, 8650, 98, 120, 800, 80});
    w.dword(123456).dword(118000);
    w.words({12, 3300, 100, 3250, 50, 3200, 20, 3000, 0});
    w.words({560, 1000, 480, 1000, 16, 500, 4, 300, 2, 0x0055, 0x0155});
    return w.padded(RegisterMap::capacity.length());
}

QByteArray SimDevice::moduleBlock()
{
    // Byte groups as the device sends them (reversed against the record).
    BlockWriter w;
    w.bytes(QByteArray::fromHex("A1B2C3D4E5F6"));   // WiFi identifier
    w.bytes(QByteArray::fromHex("0C2F11223344"));   // MAC
    // Read from the last byte to the first, C0 A8 00 64 are 192, 168, 0 and 100; the other network
    // addresses follow the same rule.
    w.bytes(QByteArray::fromHex("6400A8C0"));       // server 192.168.0.100
    w.bytes(QByteArray::fromHex("501F"));           // port bytes
    w.bytes(QByteArray::fromHex("1400A8C0"));       // ip 192.168.0.20
    w.bytes(QByteArray::fromHex("00FFFFFF"));       // 255.255.255.0
    w.bytes(QByteArray::fromHex("0100A8C0"));       // 192.168.0.1
    // Zero filler that keeps the groups after it at their offsets.
    w.bytes(QByteArray(18, 0));
    w.bytes(QByteArray::fromHex("0A00A8C0"));
    w.bytes(QByteArray::fromHex("66554433220C"));
    w.bytes(QByteArray::fromHex("0055"));           // communication off, physical on
    w.bytes(QByteArray("123456"));                 // unlock password, a text like every other
    w.words({30, 10, 12, -7, 980, 2});
    return w.padded(RegisterMap::module.length());
}

QByteArray SimDevice::versionBlock()
{
    BlockWriter w;
    w.words({0x0102, 0x0003, 1, 22, 35, 0x0023});
    w.text("HW-BMS-16S", 16).text("ESS-48V", 16);
    return w.padded(RegisterMap::version.length());
}

QByteArray SimDevice::debugBlock()
{
    return BlockWriter().words({0, 0x0003, 0, 0, 0, 0x0080}).padded(RegisterMap::debug.length());
}

// The record has a fixed size of 89 bytes and starts zeroed, so bytes not assigned below read as
// 0. Values of two bytes are stored low byte first. The index must not be negative, since it
// selects from the code table.
QByteArray SimDevice::historyRecord(int address, int index)
{
    static const int codes[] = {1, 33, 65, 37, 9};
    constexpr int kCodes = int(sizeof(codes) / sizeof(codes[0]));
    // Index 0 falls on 09:03:05 of 7 May; index 15 makes 24 hours and so 00:03:05 of 8 May.
    const int hours = 9 + index;   // one record an hour from 2024-05-07 09:03:05
    // Rises by one after each round of the five codes, so repeated events stay distinguishable:
    // index 2 is code 65 with 3300, index 7 is code 65 with 3301.
    const int eventValue = 3300 + index / kCodes;
    QByteArray r(89, 0);
    auto *p = reinterpret_cast<uint8_t *>(r.data());
    p[0] = 1;
    p[1] = uint8_t(address);
    p[2] = 24, p[3] = uint8_t(5 + hours / (24 * 28)), p[4] = uint8_t(7 + hours / 24 % 28), p[5] = uint8_t(hours % 24);
    p[6] = 3, p[7] = 5;
    p[8] = uint8_t(codes[index % kCodes]);
    p[9] = uint8_t(eventValue & 0xFF), p[10] = uint8_t(eventValue >> 8);
    // Low byte first: 0x14C8 is 5320, in steps of 0.01 V.
    p[13] = 0xC8, p[14] = 0x14;  // 53.20 V
    // 0x7530 is 30000, the zero point of the current in this record; the live block uses 300000.
    p[15] = 0x30, p[16] = 0x75;  // 0.00 A
    p[17] = 86, p[18] = 99, p[19] = 0x03, p[20] = 1;
    p[29] = 0x10, p[30] = 0x27;  // 100.00 Ah
    p[31] = 0x10, p[32] = 0x27;
    p[33] = 0xCA, p[34] = 0x21;
    p[35] = 0xEE, p[36] = 0x02;  // 25.0 degC
    p[37] = 0xF8, p[38] = 0x02;
    p[39] = 0x10, p[40] = 0x27;  // 1000.0 Ah discharged
    p[43] = 0x20, p[44] = 0x4E;  // 2000.0 Ah charged
    p[47] = kCells;
    // The cells fill bytes 48 to 79, right up to the sensor count at 80, so more than 16 would
    // overwrite it.
    for (int c = 0; c < kCells; ++c) {
        const int mv = cellMv(address, c);
        p[48 + 2 * c] = uint8_t(mv & 0xFF);
        p[49 + 2 * c] = uint8_t(mv >> 8);
    }
    p[80] = kSensors;
    // One byte per sensor, too small for the values around 750 that sensorRaw gives.
    for (int t = 0; t < kSensors; ++t)
        p[81 + t] = uint8_t(75 + t);
    return r;
}

QList<QByteArray> SimDevice::historyRecords(int address, int count)
{
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i)
        records << historyRecord(address, i);
    return records;
}

namespace {

// What a slave of a parallel system reports, different for every address:
// odd addresses charge, even ones discharge; from address 9 the capacities
// are above 40000 (0.001 Ah steps); every third unit has two voltage
// protections, every fourth a temperature protection, every fifth two alarms.
struct SlaveValues {
    int packVol;
    int32_t packCur;
    int tempMax, tempMin;
    int capAll, capRm;  // the slave reply's capacity words
    int cycNum, soc, soh;
    int volProBits, tempProBits, fetBits, alarmBits;
};

// Both slaveRecord and slaveReply draw on this, so the master's summary and the slave's own answer
// agree on the fields they share. Address 12 is the first with both kinds of protection, being
// divisible by 3 and by 4.
SlaveValues slaveValues(int address)
{
    SlaveValues v;
    v.packVol = 5300 + address;
    // Signed, positive while charging: address 3 gives 1280, address 4 gives -800. The writers
    // cast it to uint32_t, which keeps the two's complement bits, 0xFFFFFCE0 for -800.
    v.packCur = address % 2 ? 1250 + 10 * address : -200 * address;
    v.tempMax = 2981 + 5 * address;
    v.tempMin = 2971 + address;
    // Both capacities change scale at the same address, so they stay comparable and the remaining
    // one stays below the full one: 10800 and 9450 at address 8, 45009 and 42009 at address 9.
    v.capAll = address <= 8 ? 10000 + 100 * address : 45000 + address;
    v.capRm = address <= 8 ? 8650 + 100 * address : 42000 + address;
    v.cycNum = 12 + address;
    v.soc = 90 - address;
    v.soh = 99;
    v.volProBits = address % 3 == 0 ? 0x0081 : 0;
    v.tempProBits = address % 4 == 0 ? 0x0002 : 0;
    v.fetBits = address % 2 ? 0x0003 | 0x0008 : 0x0003 | 0x0004;
    v.alarmBits = address % 5 == 0 ? 0x0801 : 0;
    return v;
}

void cellWords(BlockWriter &w, int address)
{
    w.word(kCells);
    // Start values outside the range of the cells, so the first cell replaces both.
    int high = 0, low = 0xFFFF;
    for (int c = 0; c < kCells; ++c) {
        const int mv = cellMv(address, c);
        w.word(mv);
        high = qMax(high, mv);
        low = qMin(low, mv);
    }
    w.words({high, low});
}

// The slave's record in the master's summary: its own values, capacities in mAh.
void slaveRecord(BlockWriter &w, int address)
{
    const SlaveValues v = slaveValues(address);
    cellWords(w, address);
    w.word(v.packVol).dword(uint32_t(v.packCur));
    // The capacities follow a formula of this record, not capAll and capRm: address 2 gives 27000
    // and 22000 here, but 10200 and 8850 in its slave reply. The alarm bits are not part of the
    // record.
    w.words({v.tempMax, v.tempMin, 25000 + 1000 * address, 20000 + 1000 * address, v.cycNum, v.soc, v.soh,
             v.volProBits, v.tempProBits, v.fetBits});
}

} // namespace

QByteArray SimDevice::masterReply(int address)
{
    return masterSummary(address, {1, 2});
}

QByteArray SimDevice::masterSummary(int master, const QList<int> &slaves)
{
    int online = 0, protect = 0;
    for (int s : slaves) {
        // Each mask is a single word, so an address outside 1 to 16 gets no bit. It still counts
        // in the number of slaves written below.
        if (s < 1 || s > 16)
            continue;
        // Slaves 1 and 3 give online 0x0005 and protect 0x0004, as address 3 has voltage
        // protections.
        online |= 1 << (s - 1);
        if (slaveValues(s).volProBits || slaveValues(s).tempProBits)
            protect |= 1 << (s - 1);
    }
    BlockWriter w;
    w.words({kCells, int(slaves.size())});
    for (int c = 0; c < kCells; ++c)
        w.word(cellMv(master, c));
    w.words({3312, 3290, 5300}).dword(2500);
    w.words({2991, 2981, 86, 99, 12, online, protect});
    // All 16 records are written whatever the list holds, so the summary keeps its length and a
    // slave's record its position; the online mask tells which ones count.
    for (int s = 1; s <= 16; ++s)
        slaveRecord(w, s);
    return w.result();
}

QByteArray SimDevice::slaveReply(int address)
{
    const SlaveValues v = slaveValues(address);
    BlockWriter w;
    cellWords(w, address);
    w.word(v.packVol).dword(uint32_t(v.packCur));
    w.words({v.tempMax, v.tempMin, v.capAll, v.capRm, v.cycNum, v.soc, v.soh, v.volProBits, v.tempProBits,
             v.fetBits, v.alarmBits});
    w.text(serialText("SL", address), 13);
    w.bytes(QByteArray(1, char(22)));
    return w.result();
}

void SimDevice::installParallel(BmsSimulator &sim, int master, const QList<int> &slaves)
{
    // Built once, so all members answer with identical bytes.
    const QByteArray summary = masterSummary(master, slaves);
    for (int unit : QList<int>{master} + slaves) {
        install(sim, unit);
        // Has to follow install, which sets the unit's own summary for slaves 1 and 2.
        sim.setOrderReply(unit, ORDER_MASTER, summary);
    }
}

void SimDevice::install(BmsSimulator &sim, int address)
{
    sim.addUnit(address);
    const QByteArray live = realTimeBlock(address);
    sim.setRegisters(address, RegisterMap::live.start, live);
    // The live block is not padded to a length from RegisterMap, so its real size is handed over.
    sim.setReadLength(address, RegisterMap::live.start, live.size());
    sim.setRegisters(address, RegisterMap::protection.start, protectionBlock());
    sim.setRegisters(address, RegisterMap::pack.start, packBlock(address));
    sim.setRegisters(address, RegisterMap::capacity.start, capacityBlock());
    sim.setRegisters(address, RegisterMap::module.start, moduleBlock());
    sim.setRegisters(address, RegisterMap::version.start, versionBlock());
    sim.setRegisters(address, RegisterMap::debug.start, debugBlock());
    sim.setRegisters(address, RegisterMap::dv.start, BlockWriter().words({100, 200, 300, 400}).result());
    sim.setRegisters(address, RegisterMap::dp.start, BlockWriter().words({1000, 2000, 3000, 4000}).result());
    sim.setClock(address, QDateTime::currentDateTime());
    sim.setHistory(address, historyRecords(address));
    sim.setOrderReply(address, ORDER_MASTER, masterReply(address));
    sim.setOrderReply(address, ORDER_SLAVE, slaveReply(address));
}
