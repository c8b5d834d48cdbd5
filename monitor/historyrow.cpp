/*
 * Turns one history record into the texts of a table row and supplies the matching column titles.
 * cells builds a row from left to right, scaling the raw numbers and handing the coded fields to
 * the text helpers. Titles and texts are two separate lists joined only by position, so a column
 * added, removed or moved in one must change in the other and in kColumns. Voltage and temperature
 * columns without a valid entry become empty cells, which keeps the later columns in place.
 */
#include "monitor/historyrow.h"

#include <algorithm>

#include "core/text_tables.h"
#include "core/value_format.h"
#include "protocol/bms_records.h"

namespace {

constexpr int kCellColumns = 16;
constexpr int kSensorColumns = 8;
// The highest code that eventName looks up in hisEventList.
constexpr int kLastNamedEvent = 95;

// 32 fixed titles, 16 cells, the sensor count and 8 sensors make the 57 of kColumns.
QStringList buildTitles()
{
    QStringList t = {"序号", "BMS地址", "时间", "事件名称", "事件值", "故障参数", "总电压(V)", "总电流(A)",
                     "SOC(%)", "SOH(%)", "MOS状态", "系统状态", "保护信息", "告警信息", "满充容量(AH)",
                     "标称容量(AH)", "剩余容量(AH)", "环境温度(℃)", "MOS温度(℃)", "累计放电AH数(AH)",
                     "累计充电AH数(AH)", "压差(mV)", "最高单体序号", "最高单体电压(mV)", "最低单体序号",
                     "最低单体电压(mV)", "温差(℃)", "最高温度序号", "最高温度(℃)", "最低温度序号",
                     "最低温度(℃)", "单体个数"};
    for (int i = 1; i <= kCellColumns; ++i)
        t << QString("cell%1(mV)").arg(i);
    t << "温度个数";
    for (int i = 1; i <= kSensorColumns; ++i)
        t << QString("温度%1(℃)").arg(i);
    return t;
}

// The highest and lowest of the first `count` values with their 1-based
// positions; the first of equal values keeps the place.
struct Spread {
    int maxPos = 0, maxValue = 0, minPos = 0, minValue = 0;
};

// Needs at least one value, as the first one starts both limits; spreadCells checks that. For
// 3300, 3310, 3310, 3295 the highest is 3310 at position 2 and the lowest 3295 at position 4, and
// spreadCells puts their difference of 15 in front.
template <class T>
Spread spreadOf(const T *values, int count)
{
    Spread s{1, int(values[0]), 1, int(values[0])};
    for (int i = 1; i < count; ++i) {
        if (int(values[i]) > s.maxValue)
            s.maxPos = i + 1, s.maxValue = int(values[i]);
        if (int(values[i]) < s.minValue)
            s.minPos = i + 1, s.minValue = int(values[i]);
    }
    return s;
}

// Difference, highest position and value, lowest position and value; five
// empty cells when there is no valid entry to compare.
template <class T>
QStringList spreadCells(const T *values, int count)
{
    if (count <= 0)
        return QStringList{QString(), QString(), QString(), QString(), QString()};
    const Spread s = spreadOf(values, count);
    return {QString::number(s.maxValue - s.minValue), QString::number(s.maxPos), QString::number(s.maxValue),
            QString::number(s.minPos), QString::number(s.minValue)};
}

// Returns exactly `columns` cells, with empty ones after the valid entries. valid must not exceed
// the length of the array.
template <class T>
QStringList entryCells(const T *values, int valid, int columns)
{
    QStringList cells;
    for (int i = 1; i <= columns; ++i)
        cells << (i <= valid ? QString::number(values[i - 1]) : QString());
    return cells;
}

// Six significant digits without trailing zeros: 100.00 becomes 100 and 52.50 becomes 52.5.
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

const QStringList &HistoryRow::sourceTitles()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList titles = buildTitles();
    return titles;
}

QStringList HistoryRow::titles()
{
    // Translated anew at each call, so the titles follow a language switch. The source text itself
    // is the lookup key.
    QStringList translated;
    for (const QString &source : sourceTitles())
        translated << QCoreApplication::translate("mtr", source.toUtf8().constData());
    return translated;
}

QString HistoryRow::eventName(int code)
{
    // Codes above the limit keep their number in front, so 96 reads as 96- and the text for an
    // undefined event.
    const QString name = code <= kLastNamedEvent ? hisEventList(code) : tr("未定义事件");
    return QString("%1-").arg(code) + name;
}

QString HistoryRow::mosText(uint16_t mosBits)
{
    // Three parts joined by dashes. The second dash is written even when bit 0x20 is clear and
    // nothing follows it.
    QString text = (mosBits & 0x01) ? tr("CMOS 闭合") : tr("CMOS 断开");
    text += "-";
    text += (mosBits & 0x02) ? tr("DMOS 闭合") : tr("DMOS 断开");
    text += "-";
    if (mosBits & 0x20)
        text += "LIMIT";
    return text;
}

QString HistoryRow::stateText(int packState)
{
    // States other than 1 and 2 share the default text.
    switch (packState) {
    case 1:
        return tr("充电");
    case 2:
        return tr("放电");
    default:
        return tr("待机");
    }
}

QStringList HistoryRow::cells(const HistoryRecord &r)
{
    // The counts are capped to the columns there are, while the count cells further down show the
    // record's own number: a record with cellNum 20 shows 20 and 16 voltages.
    const int cellCount = std::min<int>(r.cellNum, kCellColumns);
    const int sensorCount = std::min<int>(r.tempNum, kSensorColumns);
    QStringList c;
    c << QString::number(r.addr);
    // Parts are not padded with zeros: year 24, month 3, day 5 at 7:08:09 reads 2024/3/5 7:8:9.
    c << QString("%1/%2/%3 %4:%5:%6")
             .arg(r.year + 2000)
             .arg(r.month)
             .arg(r.day)
             .arg(r.hour)
             .arg(r.minute)
             .arg(r.second);
    c << eventName(r.eventCode);
    c << eventValueToStr(r.eventValue, r.eventCode) << faultValueToStr(r.faultParam, r.eventCode);
    c << QString::number(r.packVol * 0.01, 'f', 2) << QString::number(historyCurrentAmps(r.packCur), 'f', 2);
    c << QString::number(r.soc) << QString::number(r.soh);
    c << mosText(r.mosBits) << stateText(r.packState);
    c << tableProtectText(r.protectBits) << tableAlarmText(r.alarmBits, r.protectBits);
    c << general(r.fullCap * 0.01) << general(r.nomCap * 0.01) << general(r.rmCap * 0.01);
    // A raw value of 750 gives 75 - 50 = 25 degrees.
    c << general(r.tempAir * 0.1 - 50) << general(r.tempMos * 0.1 - 50);
    // Cumulative totals with all their digits, never rounded to an exponent form.
    c << QString::number(r.dsgCapTotal * 0.1, 'g', 12) << QString::number(r.chgCapTotal * 0.1, 'g', 12);
    c << spreadCells(r.cellVoltage, cellCount) << spreadCells(r.temperature, sensorCount);
    c << QString::number(r.cellNum) << entryCells(r.cellVoltage, cellCount, kCellColumns);
    c << QString::number(r.tempNum) << entryCells(r.temperature, sensorCount, kSensorColumns);
    return c;
}
