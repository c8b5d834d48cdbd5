/*
 * Turns the raw words of a slave reply into display text, one field at a time. cell() picks the
 * formatter for a field number, and cells() calls it for each number in turn, so both give
 * identical text. Voltages, currents, temperatures and capacities end in fixed2(), which gives
 * them the same two decimals. The state words go to bitNamesText() with a bit count and a name
 * table.
 */
#include "parallel/slavedatatext.h"

#include "core/text_tables.h"
#include "protocol/bms_records.h"

namespace {

constexpr int kVolProBits = 8;
constexpr int kTempProBits = 5;
constexpr int kFetBits = 4;
constexpr int kAlarmBits = 12;
constexpr int kCells = 16;

} // namespace

QString SlaveDataText::fixed2(double value)
{
    return QString::number(value, 'f', 2);
}

QString SlaveDataText::voltage(uint16_t raw)
{
    // A raw 5230 gives 52.30; the largest word gives 655.35.
    return fixed2(raw * 0.01);
}

QString SlaveDataText::current(const uint16_t words[2])
{
    return fixed2(parallelCurrentAmps(words));
}

QString SlaveDataText::temperature(uint16_t raw)
{
    return fixed2(kelvinTenthsToCelsius(raw));
}

QString SlaveDataText::slaveCapacity(uint16_t raw)
{
    return fixed2(slaveCapacityAh(raw));
}

QString SlaveDataText::recordCapacity(uint16_t mAh)
{
    // The division is an integer one, so the remainder is gone before formatting: 2999 gives 2.00.
    return fixed2(mAh / 1000);
}

QString SlaveDataText::barCode(const SlaveInfo &info)
{
    const auto *bytes = reinterpret_cast<const char *>(info.barCode);
    // The length is capped at the array size, because a bar code that fills the array has no
    // closing zero.
    return QString::fromLatin1(bytes, int(qstrnlen(bytes, sizeof(info.barCode))));
}

QString SlaveDataText::volProText(uint16_t bits)
{
    return bitNamesText(bits, kVolProBits, volProList);
}

QString SlaveDataText::tempProText(uint16_t bits)
{
    return bitNamesText(bits, kTempProBits, tempProList);
}

QString SlaveDataText::fetText(uint16_t bits)
{
    return bitNamesText(bits, kFetBits, fetStatusList);
}

QString SlaveDataText::alarmText(uint16_t bits)
{
    return bitNamesText(bits, kAlarmBits, packAlarmList);
}

QString SlaveDataText::cell(const SlaveInfo &info, int address, const QDateTime &time, int field)
{
    constexpr int firstCell = 3;
    // Cells take fields 3 to 18, so afterCells is 19 and the last case, afterCells + 16, is field
    // 35, the end of kCellCount. Changing kCells moves every later field and needs kCellCount
    // changed with it.
    constexpr int afterCells = firstCell + kCells;
    if (field >= firstCell && field < afterCells)
        return QString::number(info.cellVoltage[field - firstCell]);
    switch (field) {
    case 0:
        // An invalid time gives an empty string.
        return time.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    case 1:
        return QString::number(address);
    case 2:
        return QString::number(info.cellNum);
    case afterCells:
        return QString::number(info.cellMax);
    case afterCells + 1:
        return QString::number(info.cellMin);
    case afterCells + 2:
        return voltage(info.packVol);
    case afterCells + 3:
        return current(info.packCur);
    case afterCells + 4:
        return temperature(info.tempMax);
    case afterCells + 5:
        return temperature(info.tempMin);
    case afterCells + 6:
        return slaveCapacity(info.capAll);
    case afterCells + 7:
        return slaveCapacity(info.capRm);
    case afterCells + 8:
        return QString::number(info.cycNum);
    case afterCells + 9:
        return QString::number(info.soc);
    case afterCells + 10:
        return QString::number(info.soh);
    case afterCells + 11:
        return volProText(info.volProBits);
    case afterCells + 12:
        return tempProText(info.tempProBits);
    case afterCells + 13:
        return fetText(info.fetBits);
    case afterCells + 14:
        return alarmText(info.alarmBits);
    case afterCells + 15:
        return barCode(info);
    case afterCells + 16:
        return QString::number(info.softVer);
    default:
        return QString();
    }
}

QStringList SlaveDataText::cells(const SlaveInfo &info, int address, const QDateTime &time)
{
    QStringList c;
    c.reserve(kCellCount);
    for (int field = 0; field < kCellCount; ++field)
        c << cell(info, address, time, field);
    return c;
}
