#ifndef LIVERECORDBUILDER_H
#define LIVERECORDBUILDER_H

#include <cstdint>

#include "protocol/bms_records.h"

// Builds a sample live record field by field for tests and benchmarks: starts
// all zero; the two-word fields, the cells and the sensors have setters of
// their own, every other 16-bit field goes through set().
class LiveRecordBuilder
{
public:
    LiveRecordBuilder();

    LiveRecordBuilder &set(uint16_t BmsBasicInfo::*field, uint16_t value);
    // Raw 32-bit current (A = raw x 0.01 - 3000), high word first.
    LiveRecordBuilder &current(uint32_t raw);
    LiveRecordBuilder &protect(uint32_t bits);
    LiveRecordBuilder &alarm(uint32_t bits);
    // cellNum = count; every stored voltage first, first + step, ...
    LiveRecordBuilder &cells(int count, int first, int step = 1);
    // tempNum = count; every stored raw temperature first, first + step, ...
    LiveRecordBuilder &sensors(int count, int first, int step = 1);

    BmsBasicInfo build() const { return record; }
    operator BmsBasicInfo() const { return record; }

    static void setWords(uint16_t words[2], uint32_t value);
    // Temperature word of the live block: 0.1 degC with a +50 degC offset.
    static uint16_t tempRaw(double celsius);

private:
    BmsBasicInfo record;
};

#endif
