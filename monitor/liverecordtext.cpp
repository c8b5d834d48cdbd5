/*
 * Copies a real-time reply into a compact raw row and later makes the text of its columns. row
 * fills the struct without formatting anything; cell picks the text by column number, from a table
 * of functions for the leading values and by index for the cell voltages and sensor temperatures.
 * cells calls cell for each column in turn, so a recorded line and a table row go through the same
 * formatting. The layout is passed down to each function, though only some of them look at it.
 */
#include "monitor/liverecordtext.h"

#include <algorithm>
#include <iterator>

#include "core/text_tables.h"
#include "protocol/bms_records.h"

namespace {

using Layout = LiveRecordText::Layout;
using Row = LiveRecordRow;

// These two are also the lengths of the arrays in LiveRecordRow, and row copies that many entries,
// so they must change together.
constexpr int kCells = 16;
constexpr int kSensors = 4;
constexpr int kProtectBits = 32;
// The Recording layout passes this to bitNamesText as the number of alarm bits to name.
constexpr int kAlarmBits = 18;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString celsius(uint16_t raw)
{
    return fixed(offsetTenthsToCelsius(raw), 1);
}

// The live current has always been worked out in single precision: the
// product rounded to float, then the offset taken off in float.
QString currentText(uint32_t raw)
{
    // A raw 300000 is zero current: 300512 gives 3005.12 and then 5.12, and 299000 gives -10.00.
    // Doing this in double could change the last digit of some values.
    const float product = float(raw * 0.01);
    return fixed(double(product - 3000.0f), 2);
}

QString timeText(const Row &r, Layout layout)
{
    // The row holds seconds since the epoch, so the text depends on the time zone of the computer
    // that formats it.
    const QString text = QDateTime::fromSecsSinceEpoch(r.time).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    return layout == Layout::Recording ? text + "\t" : text;
}

QString protectionText(const Row &r, Layout layout)
{
    // The two layouts can give different texts for the same bits, so neither branch can stand in
    // for the other.
    if (layout == Layout::Table)
        return tableProtectText(r.protectBits);
    return bitNamesText(r.protectBits, kProtectBits, protectList);
}

QString alarmText(const Row &r, Layout layout)
{
    // In the Table layout this cell depends on both bit words, so a change in protectBits can
    // alter the alarm text too.
    if (layout == Layout::Table)
        return tableAlarmText(r.alarmBits, r.protectBits);
    return bitNamesText(r.alarmBits, kAlarmBits, alarmList);
}

QString uncounted(Layout layout)
{
    // Tells an entry beyond the record's count apart from a real reading, which is always a
    // number.
    return layout == Layout::Table ? QStringLiteral("--") : QString();
}

using ColumnText = QString (*)(const Row &, Layout);

// Columns 1 to 29; 30 to 50 are the cells, the sensor count and the sensors.
const ColumnText kValueColumns[] = {
    timeText,
    [](const Row &r, Layout) { return QString::number(r.addr); },
    [](const Row &r, Layout) { return fixed(r.packVol * 0.01, 2); },
    [](const Row &r, Layout) { return currentText(r.packCur); },
    [](const Row &r, Layout) { return QString::number(r.soc * 0.01, 'g', 6); },
    [](const Row &r, Layout) { return QString::number(r.soh); },
    protectionText,
    alarmText,
    [](const Row &r, Layout) { return bitNamesText(r.mosBits, int(sl_mosBitList.size()), mosBitList); },
    [](const Row &r, Layout) { return fixed(r.rmCap * 0.01, 2); },
    [](const Row &r, Layout) { return fixed(r.fullCap * 0.01, 2); },
    [](const Row &r, Layout) { return fixed(r.nomCap * 0.01, 2); },
    [](const Row &r, Layout) { return celsius(r.tempMos); },
    [](const Row &r, Layout) { return celsius(r.tempAir); },
    [](const Row &r, Layout) { return packStateList(r.packState); },
    [](const Row &r, Layout) { return bitNamesText(r.signalBits, int(sl_signalBitList.size()), signalBitList); },
    [](const Row &r, Layout) { return QString::number(r.cycNum); },
    [](const Row &r, Layout) { return QString::number(int(r.volMax) - int(r.volMin)); },
    [](const Row &r, Layout) { return QString::number(r.volAve); },
    [](const Row &r, Layout) { return QString::number(r.volMaxNum); },
    [](const Row &r, Layout) { return QString::number(r.volMax); },
    [](const Row &r, Layout) { return QString::number(r.volMinNum); },
    [](const Row &r, Layout) { return QString::number(r.volMin); },
    // The 50 degree offset of both temperatures cancels.
    [](const Row &r, Layout) { return fixed(int16_t(uint16_t(r.tempMax - r.tempMin)) * 0.1, 1); },
    [](const Row &r, Layout) { return QString::number(r.tempMaxNum); },
    [](const Row &r, Layout) { return celsius(r.tempMax); },
    [](const Row &r, Layout) { return QString::number(r.tempMinNum); },
    [](const Row &r, Layout) { return celsius(r.tempMin); },
    [](const Row &r, Layout) { return QString::number(r.cellNum); },
};
// The column limits follow from the table's length: 1 + 29 = 30 for the first cell, 46 for the
// sensor count and 47 for the first sensor.
constexpr int kFirstCellColumn = LiveRecordText::kFirstColumn + int(std::size(kValueColumns));
constexpr int kTempNumColumn = kFirstCellColumn + kCells;
constexpr int kFirstTempColumn = kTempNumColumn + 1;
// 47 + 4 - 1 must be 50. A function added to or dropped from the table without adjusting
// kLastColumn stops the build; a wrong order of functions does not.
static_assert(kFirstTempColumn + kSensors - 1 == LiveRecordText::kLastColumn, "live record columns");

} // namespace

LiveRecordRow LiveRecordText::row(const BmsBasicInfo &info, int addrIndex, const QDateTime &time)
{
    // The struct has no default values, so a field added to it holds garbage until it is also
    // assigned here.
    LiveRecordRow r;
    // Milliseconds are dropped here.
    r.time = time.toSecsSinceEpoch();
    r.addr = addrIndex;
    // joinWords makes one 32-bit value of each of these three fields; the other numbers are copied
    // as they are, still unscaled.
    r.packCur = joinWords(info.packCur);
    r.protectBits = joinWords(info.protectBits);
    r.alarmBits = joinWords(info.alarmBits);
    r.packVol = info.packVol;
    r.soc = info.soc;
    r.soh = info.soh;
    r.mosBits = info.mosBits;
    r.rmCap = info.rmCap;
    r.fullCap = info.fullCap;
    r.nomCap = info.nomCap;
    r.tempMos = info.tempMos;
    r.tempAir = info.tempAir;
    r.packState = info.packState;
    r.signalBits = info.signalBits;
    r.cycNum = info.cycNum;
    r.volAve = info.volAve;
    r.volMaxNum = info.volMaxNum;
    r.volMax = info.volMax;
    r.volMinNum = info.volMinNum;
    r.volMin = info.volMin;
    r.tempMaxNum = info.tempMaxNum;
    r.tempMax = info.tempMax;
    r.tempMinNum = info.tempMinNum;
    r.tempMin = info.tempMin;
    r.cellNum = info.cellNum;
    r.tempNum = info.tempNum;
    // Entries are copied in full whatever cellNum and tempNum say; cell hides those beyond the
    // counts. info must hold at least this many of each.
    std::copy_n(info.cellVoltage, kCells, r.cellVoltage);
    std::copy_n(info.temperature, kSensors, r.temperature);
    return r;
}

QString LiveRecordText::cell(const LiveRecordRow &r, int column, Layout layout)
{
    if (column < kFirstColumn || column > kLastColumn)
        return QString();
    // Column 1 is entry 0 and column 29 the last entry. The range check above and this comparison
    // keep the index inside the table.
    if (column < kFirstCellColumn)
        return kValueColumns[column - kFirstColumn](r, layout);
    if (column < kTempNumColumn) {
        const int cell = column - kFirstCellColumn;
        // Column 33 is index 3 and shows a voltage when cellNum is at least 4. A cellNum above 16
        // reads nothing beyond the array, as the column limits end the index at 15.
        return cell < r.cellNum ? QString::number(r.cellVoltage[cell]) : uncounted(layout);
    }
    if (column == kTempNumColumn)
        return QString::number(r.tempNum);
    // Column 48 is index 1, the second sensor, and needs a tempNum of at least 2.
    const int sensor = column - kFirstTempColumn;
    return sensor < r.tempNum ? celsius(r.temperature[sensor]) : uncounted(layout);
}

QStringList LiveRecordText::cells(const LiveRecordRow &r, Layout layout)
{
    QStringList list;
    // The list starts at column 1, so the text of column n is at index n - 1.
    for (int column = kFirstColumn; column <= kLastColumn; ++column)
        list << cell(r, column, layout);
    return list;
}
