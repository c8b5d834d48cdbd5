/*
 * Fills one zeroed record through setters that return the builder, so calls chain until the record
 * is copied out. Nothing is range-checked: int arguments are narrowed to 16 bits, and a later call
 * overwrites an earlier one.
 */
#include "tests/support/liverecordbuilder.h"

#include <QtGlobal>
#include <iterator>

LiveRecordBuilder::LiveRecordBuilder()
    : record{}
{
}

LiveRecordBuilder &LiveRecordBuilder::set(uint16_t BmsBasicInfo::*field, uint16_t value)
{
    record.*field = value;
    return *this;
}

LiveRecordBuilder &LiveRecordBuilder::current(uint32_t raw)
{
    setWords(record.packCur, raw);
    return *this;
}

LiveRecordBuilder &LiveRecordBuilder::protect(uint32_t bits)
{
    setWords(record.protectBits, bits);
    return *this;
}

LiveRecordBuilder &LiveRecordBuilder::alarm(uint32_t bits)
{
    setWords(record.alarmBits, bits);
    return *this;
}

LiveRecordBuilder &LiveRecordBuilder::cells(int count, int first, int step)
{
    record.cellNum = uint16_t(count);
    // Fills the whole array whatever the count, so slots past it hold values too.
    for (int i = 0; i < int(std::size(record.cellVoltage)); ++i)
        record.cellVoltage[i] = uint16_t(first + step * i);
    return *this;
}

LiveRecordBuilder &LiveRecordBuilder::sensors(int count, int first, int step)
{
    record.tempNum = uint16_t(count);
    for (int i = 0; i < int(std::size(record.temperature)); ++i)
        record.temperature[i] = uint16_t(first + step * i);
    return *this;
}

void LiveRecordBuilder::setWords(uint16_t words[2], uint32_t value)
{
    // High word first: 300000 (0x493E0) is stored as 0x0004, 0x93E0.
    words[0] = uint16_t(value >> 16);
    words[1] = uint16_t(value & 0xFFFF);
}

uint16_t LiveRecordBuilder::tempRaw(double celsius)
{
    // 25.0 gives 750; rounding keeps a product just under a whole number from losing a unit.
    return uint16_t(qRound((celsius + 50) * 10));
}
