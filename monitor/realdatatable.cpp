#include "realdatatable.h"

#include <QCoreApplication>
#include <algorithm>

#include "text_tables.h"

namespace {

const char context[] = "RealDataTable";

QString pageText(const char *source)
{
    return QCoreApplication::translate(context, source);
}

const char *const packStateNames[] = {
    QT_TRANSLATE_NOOP("RealDataTable", "待机"),
    QT_TRANSLATE_NOOP("RealDataTable", "充电"),
    QT_TRANSLATE_NOOP("RealDataTable", "放电"),
};

// Bit i of the switch word.
const char *const mosNames[] = {
    QT_TRANSLATE_NOOP("RealDataTable", "放电MOS"), QT_TRANSLATE_NOOP("RealDataTable", "充电MOS"),
    QT_TRANSLATE_NOOP("RealDataTable", "预充MOS"), QT_TRANSLATE_NOOP("RealDataTable", "加热MOS"),
    QT_TRANSLATE_NOOP("RealDataTable", "风扇MOS"), QT_TRANSLATE_NOOP("RealDataTable", "干接点1"),
    QT_TRANSLATE_NOOP("RealDataTable", "干接点2"), QT_TRANSLATE_NOOP("RealDataTable", "限流MOS"),
};

// Bit i of the signal word.
const char *const signalNames[] = {
    QT_TRANSLATE_NOOP("RealDataTable", "充电信号"),
    QT_TRANSLATE_NOOP("RealDataTable", "负载在线"),
    QT_TRANSLATE_NOOP("RealDataTable", "按键信号"),
};

// Protection bits 27 to 31 and the last alarm entry are never listed from
// their own words.
const int protectBitsShown = 27;

// The full-charge protection is listed among the alarms, under the last alarm
// entry. Found by its source text, so it is the same in every language.
int fullChargeBit()
{
    static const int bit = sl_protectList.indexOf(QStringLiteral("满充保护"));
    return bit;
}

bool bitSet(uint32_t bits, int i)
{
    return i >= 0 && ((bits >> i) & 1u);
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

template <size_t N>
QString namedBits(uint32_t bits, const char *const (&names)[N])
{
    QString text;
    for (size_t i = 0; i < N; ++i) {
        if (bitSet(bits, int(i)))
            text += pageText(names[i]) + "-";
    }
    return text;
}

QString protectionText(const RealDataRow &r)
{
    QString text;
    for (int i = 0; i < protectBitsShown; ++i) {
        if (i != fullChargeBit() && bitSet(r.protectBits, i))
            text += protectList(i) + "-";
    }
    return text;
}

QString alarmText(const RealDataRow &r)
{
    const int fullChargeAlarm = sl_alarmList.size() - 1;
    QString text;
    if (bitSet(r.protectBits, fullChargeBit()))
        text += alarmList(fullChargeAlarm) + "-";
    for (int i = 0; i < fullChargeAlarm; ++i) {
        if (bitSet(r.alarmBits, i))
            text += alarmList(i) + "-";
    }
    return text;
}

QString packStateText(const RealDataRow &r)
{
    const int count = int(sizeof(packStateNames) / sizeof(packStateNames[0]));
    return pageText(packStateNames[r.packState < count ? r.packState : 0]);
}

QString timeText(const RealDataRow &r)
{
    return QDateTime::fromSecsSinceEpoch(r.time).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

// The current column has always been worked out in single precision.
QString currentText(const RealDataRow &r)
{
    const float amps = float(r.packCur) * 0.01f - 3000.0f;
    return fixed(amps, 2);
}

QString celsius(uint16_t raw)
{
    return fixed(offsetTenthsToCelsius(raw), 1);
}

using ColumnText = QString (*)(const RealDataRow &);

// Columns 1 to 29; column 0 is the row number, 30 to 50 the cells and sensors.
const ColumnText valueColumns[] = {
    timeText,
    [](const RealDataRow &r) { return QString::number(r.addr); },
    [](const RealDataRow &r) { return fixed(r.packVol * 0.01, 2); },
    currentText,
    [](const RealDataRow &r) { return QString::number(r.soc * 0.01, 'g', 6); },
    [](const RealDataRow &r) { return QString::number(r.soh); },
    protectionText,
    alarmText,
    [](const RealDataRow &r) { return namedBits(r.mosBits, mosNames); },
    [](const RealDataRow &r) { return fixed(r.rmCap * 0.01, 2); },
    [](const RealDataRow &r) { return fixed(r.fullCap * 0.01, 2); },
    [](const RealDataRow &r) { return fixed(r.nomCap * 0.01, 2); },
    [](const RealDataRow &r) { return celsius(r.tempMos); },
    [](const RealDataRow &r) { return celsius(r.tempAir); },
    packStateText,
    [](const RealDataRow &r) { return namedBits(r.signalBits, signalNames); },
    [](const RealDataRow &r) { return QString::number(r.cycNum); },
    [](const RealDataRow &r) { return QString::number(int(r.volMax) - int(r.volMin)); },
    [](const RealDataRow &r) { return QString::number(r.volAve); },
    [](const RealDataRow &r) { return QString::number(r.volMaxNum); },
    [](const RealDataRow &r) { return QString::number(r.volMax); },
    [](const RealDataRow &r) { return QString::number(r.volMinNum); },
    [](const RealDataRow &r) { return QString::number(r.volMin); },
    // The 50 degree offset of both temperatures cancels.
    [](const RealDataRow &r) { return fixed(int16_t(uint16_t(r.tempMax - r.tempMin)) * 0.1, 1); },
    [](const RealDataRow &r) { return QString::number(r.tempMaxNum); },
    [](const RealDataRow &r) { return celsius(r.tempMax); },
    [](const RealDataRow &r) { return QString::number(r.tempMinNum); },
    [](const RealDataRow &r) { return celsius(r.tempMin); },
    [](const RealDataRow &r) { return QString::number(r.cellNum); },
};
constexpr int firstValueColumn = 1;
constexpr int firstCellColumn = firstValueColumn + int(sizeof(valueColumns) / sizeof(valueColumns[0]));
constexpr int cellColumns = 16;
constexpr int tempNumColumn = firstCellColumn + cellColumns;
constexpr int firstTempColumn = tempNumColumn + 1;
constexpr int tempColumns = 4;
static_assert(firstTempColumn + tempColumns == RealDataTable::kColumnCount, "real-data columns");

const QString notCounted = QStringLiteral("--");

RealDataRow rowFrom(const BmsBasicInfo &info, int addr, qint64 time)
{
    RealDataRow r;
    r.time = time;
    r.addr = addr;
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
    std::copy_n(info.cellVoltage, cellColumns, r.cellVoltage);
    std::copy_n(info.temperature, tempColumns, r.temperature);
    return r;
}

} // namespace

RealDataTable::RealDataTable(QObject *parent)
    : RecordTable(headTabRealJTZW, kColumnCount, parent)
{
}

void RealDataTable::addRow(const BmsBasicInfo &info, int addr, const QDateTime &time)
{
    beginInsertRows(QModelIndex(), 0, 0);
    rows.push_back(rowFrom(info, addr, time.toSecsSinceEpoch()));
    endInsertRows();
}

void RealDataTable::clear()
{
    beginResetModel();
    std::deque<RealDataRow>().swap(rows);
    endResetModel();
}

const RealDataRow &RealDataTable::rowAt(int row) const
{
    return rows[rows.size() - 1 - size_t(row)];
}

QString RealDataTable::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount)
        return QString();
    const RealDataRow &r = rowAt(row);
    if (column == 0)
        return QString::number(rowCount() - row);
    if (column < firstCellColumn)
        return valueColumns[column - firstValueColumn](r);
    if (column < tempNumColumn) {
        const int cell = column - firstCellColumn;
        return cell < r.cellNum ? QString::number(r.cellVoltage[cell]) : notCounted;
    }
    if (column == tempNumColumn)
        return QString::number(r.tempNum);
    const int sensor = column - firstTempColumn;
    return sensor < r.tempNum ? celsius(r.temperature[sensor]) : notCounted;
}

int RealDataTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}
