#ifndef SLAVEDATATEXT_H
#define SLAVEDATATEXT_H

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

struct SlaveInfo;

// How the values of the parallel-system replies (orders 0x44 and 0x45) read:
// on the parallel test page, in its table and in the parallel-data recording,
// which all show a slave reply alike.
class SlaveDataText
{
public:
    // Fixed notation, two decimals, no grouping: 52.30, -12.50, 0.00.
    static QString fixed2(double value);
    // 0.01 V.
    static QString voltage(uint16_t raw);
    // Signed 32-bit from two words, high word first, 0.01 A.
    static QString current(const uint16_t words[2]);
    // 0.1 K, shown in degrees Celsius.
    static QString temperature(uint16_t raw);
    // A slave reply's capacity: 0.01 Ah up to 40000, 0.001 Ah above.
    static QString slaveCapacity(uint16_t raw);
    // A capacity of the master's slave records: mAh, shown as whole Ah.
    static QString recordCapacity(uint16_t mAh);
    // The bytes up to the first zero, one character each (ISO 8859-1).
    static QString barCode(const SlaveInfo &info);

    // The bit-name texts of the four state words.
    static QString volProText(uint16_t bits);
    static QString tempProText(uint16_t bits);
    static QString fetText(uint16_t bits);
    static QString alarmText(uint16_t bits);

    // The fields of one slave reply as the table (from its column 1) and the
    // recording file list them: the time, the bus address of the unit, then
    // the 34 values.
    static constexpr int kCellCount = 36;
    static QStringList cells(const SlaveInfo &info, int address, const QDateTime &time);
    // Field `field` (0 to 35) of that list; empty outside it.
    static QString cell(const SlaveInfo &info, int address, const QDateTime &time, int field);
};

#endif
