/*
 * Turns indexes and bit words into display text. The accessors check the index, pick a source text
 * from a global list and translate it in one of two contexts; bitNamesText walks a bit word with
 * such an accessor, and the two table functions build the protection and alarm cells from it. The
 * position in a list is the code or bit number, so inserting or reordering entries changes what
 * existing data is shown as.
 */
#include "core/text_tables.h"

#include <QCoreApplication>

namespace {

// Pairs a code with its text, so the table can leave gaps that buildEventList fills with empty
// entries.
struct EventName {
    int code;
    const char *source;
};

// Event codes of a history record: 1-13 events, 33-47 alarms, 65-94
// protections; every other code has no name.
const EventName eventNames[] = {
    {1, "系统启动"},
    {2, "进入充电状态"},
    {3, "进入放电状态"},
    {4, "EEP故障"},
    {5, "时钟异常"},
    {6, "定时存储"},
    {7, "欠压休眠"},
    {8, "命令休眠"},
    {9, "满充校准"},
    {10, "进入限流"},
    {11, "限流异常"},
    {12, "气溶胶故障"},
    {13, "看门狗溢出事件"},
    {33, "单体过压告警"},
    {34, "单体欠压告警"},
    {35, "总压过压告警"},
    {36, "总压欠压告警"},
    {37, "充电过流告警"},
    {38, "放电过流告警"},
    {39, "充电高温告警"},
    {40, "充电低温告警"},
    {41, "放电高温告警"},
    {42, "放电低温告警"},
    {43, "环境高温告警"},
    {44, "MOS高温告警"},
    {45, "压差过大告警"},
    {46, "温差过大告警"},
    {47, "环境低温告警"},
    {65, "单体过压保护"},
    {66, "单体欠压保护"},
    {67, "总压过压保护"},
    {68, "总压欠压保护"},
    {69, "充电过流保护"},
    {70, "充电过流2保护"},
    {71, "放电过流保护"},
    {72, "放电过流2保护"},
    {73, "充电高温保护"},
    {74, "充电低温保护"},
    {75, "放电高温保护"},
    {76, "放电低温保护"},
    {77, "环境高温保护"},
    {78, "环境低温保护"},
    {79, "MOS高温保护"},
    {80, "压差过大保护"},
    {81, "温差过大保护"},
    {82, "单体掉线故障"},
    {83, "温度掉线故障"},
    {84, "充电MOS故障"},
    {85, "放电MOS故障"},
    {86, "短路保护"},
    {87, "AFE通信故障"},
    {88, "反接保护"},
    {89, "短路锁定"},
    {90, "充电过流锁定"},
    {91, "放电过流锁定"},
    {92, "充电过流尝试"},
    {93, "放电过流尝试"},
    {94, "短路保护尝试"},
};

// Gives slots 0 to 95. It has to stay above the highest code in eventNames, now 94, because the
// list is filled by code without a range check.
const int eventCodeCount = 96;

QStringList buildEventList()
{
    QStringList list;
    // Every slot is created first, so that the assignment by code below hits an existing entry and
    // the gaps, such as 14 to 32, stay empty.
    for (int code = 0; code < eventCodeCount; ++code)
        list << QString();
    for (const EventName &name : eventNames)
        list[name.code] = QString::fromUtf8(name.source);
    return list;
}

QString translated(const QString &source)
{
    // Empty entries, such as gaps in the event codes or spacer headings, have nothing to translate
    // and skip the lookup.
    if (source.isEmpty())
        return source;
    return QCoreApplication::translate("mtr", source.toUtf8().constData());
}

QString entry(const QStringList &list, int i)
{
    // QStringList::at must not be called with an index outside the list, so codes the list does
    // not know end here as empty text.
    if (i < 0 || i >= list.size())
        return QString();
    return translated(list.at(i));
}

// Does the same as entry but in the context of the real-time page; a text looked up in the wrong
// context would stay untranslated.
QString pageEntry(const QStringList &list, int i)
{
    if (i < 0 || i >= list.size())
        return QString();
    return QCoreApplication::translate("Window_BasicInfo", list.at(i).toUtf8().constData());
}

// Keeps the number and order of the entries, so column indexes valid for the source list also fit
// the translated one.
QStringList allEntries(const QStringList &list)
{
    QStringList result;
    for (const QString &source : list)
        result << translated(source);
    return result;
}

} // namespace

const QStringList sl_volProList = {
    "单体过压保护", "单体欠压保护", "放电过流保护", "二级过流保护",
    "充电过流保护", "输出短路保护", "总压欠压保护", "总压过压保护",
};

const QStringList sl_tempProList = {
    "充电低温保护", "充电过温保护", "放电低温保护", "放电过温保护", "MOS温度保护",
};

const QStringList sl_packAlarmList = {
    "单体过压告警", "单体欠压告警", "放电过流告警", "充电过流告警",
    "总压过压告警", "总压低压告警", "充电高温告警", "充电低温告警",
    "放电高温告警", "放电低温告警", "MOS温度告警", "SOC告警",
};

const QStringList sl_fetStatusList = {
    "放电FET", "充电FET", "放电状态", "充电状态",
};

// Bit i of the 32-bit protection word.
const QStringList sl_protectList = {
    "单体过压", "单体欠压", "总压过压", "总压欠压",
    "充电过流1", "充电过流2", "放电过流1", "放电过流2",
    "充电高温", "充电低温", "放电高温", "放电低温",
    "MOS高温", "环境高温", "环境低温", "压差过大",
    "温差过大", "SOC过低", "短路保护", "单体掉线",
    "温度掉线", "充电MOS故障", "放电MOS故障", "限流异常",
    "气溶胶故障", "满充保护", "AFE通讯异常", "反接保护",
    "通信防盗锁定", "陀螺仪防盗锁定", "充电过流锁定", "放电过流锁定",
};

// Bits 0-17 of the alarm word; the last entry is the name under which the
// pages show protection bit 25 among the alarms.
const QStringList sl_alarmList = {
    "单体过压", "单体欠压", "总压过压", "总压欠压",
    "充电过流", "放电过流", "充电高温", "充电低温",
    "放电高温", "放电低温", "MOS高温", "环境高温",
    "环境低温", "压差过大", "温差过大", "SOC过低",
    "EEP故障", "RTC异常", "电池满电",
};

// Built when the program starts, from the constant pairs above; index 33, for instance, holds
// "单体过压告警".
const QStringList sl_hisEventList = buildEventList();

// The form generator reads these three lists from this file for the
// real-time page's indicators: keep each on its own braces.
const QStringList sl_packStateList = {
    "待机", "充电", "放电",
};

const QStringList sl_mosBitList = {
    "放电MOS", "充电MOS", "预充MOS", "加热MOS", "风扇MOS", "干接点1", "干接点2", "限流MOS",
};

const QStringList sl_signalBitList = {
    "充电信号", "负载在线", "按键信号",
};

// The empty fourth heading separates two groups side by side: columns 0 to 2 on the left and 4 to
// 6 on the right.
const QStringList sl_headTabVolJTZW = {
    "序号", "电压", "单位", "", "序号", "电压", "单位",
};

const QStringList sl_headTabTempJTZW = {
    "名称", "温度", "单位", "", "名称", "温度", "单位",
};

// Cell n stands in column 29 + n, so cells 1 to 16 take 30 to 45. The temperature count follows in
// 46 and the four temperatures in 47 to 50, which makes 51 columns.
const QStringList sl_headTabRealJTZW = {
    "序号", "当前时间", "BMS地址", "总电压(V)", "总电流(A)",
    "SOC(%)", "SOH(%)", "保护信息", "告警信息", "MOS状态",
    "剩余容量(AH)", "满充容量(AH)", "标称容量(AH)", "MOS温度(℃)", "环境温度(℃)",
    "充放电状态", "信号状态", "循环次数", "压差(mV)", "平均电压(mV)",
    "最高单体序号", "最高单体电压(mV)", "最低单体序号", "最低单体电压(mV)", "温差(℃)",
    "最高温度序号", "最高温度(℃)", "最低温度序号", "最低温度(℃)", "单体个数",
    "单体1(mV)", "单体2(mV)", "单体3(mV)", "单体4(mV)",
    "单体5(mV)", "单体6(mV)", "单体7(mV)", "单体8(mV)",
    "单体9(mV)", "单体10(mV)", "单体11(mV)", "单体12(mV)",
    "单体13(mV)", "单体14(mV)", "单体15(mV)", "单体16(mV)",
    "温度个数", "温度1(℃)", "温度2(℃)", "温度3(℃)", "温度4(℃)",
};

// Cell n stands in column 3 + n, so cells 1 to 16 take 4 to 19, and the summary values fill 20 to
// 36.
const QStringList sl_headTabPollJTZW = {
    "序号", "当前时间", "BMS地址", "电池串数",
    "cell1(mV)", "cell2(mV)", "cell3(mV)", "cell4(mV)",
    "cell5(mV)", "cell6(mV)", "cell7(mV)", "cell8(mV)",
    "cell9(mV)", "cell10(mV)", "cell11(mV)", "cell12(mV)",
    "cell13(mV)", "cell14(mV)", "cell15(mV)", "cell16(mV)",
    "最大单体电压(mV)", "最小单体电压(mV)", "电池总压(V)", "电流(A)",
    "最高温度(℃)", "最低温度(℃)", "总容量(AH)", "剩余容量(AH)",
    "循环次数", "SOC(%)", "SOH(%)", "电压保护状态",
    "温度保护状态", "FET状态", "电池告警状态", "从机序列号", "软件版本号",
};

// The index is exchanged as a number, 115200 being code 6, so a new rate may only be added at the
// end.
const QStringList uBaudList = {
    "9600", "14400", "19200", "38400", "56000", "57600", "115200",
    "128000", "230400", "256000", "460800", "500000", "512000", "600000",
    "750000", "921600", "1000000", "1500000", "2000000",
};

QString volProList(int i) { return entry(sl_volProList, i); }
QString tempProList(int i) { return entry(sl_tempProList, i); }
QString packAlarmList(int i) { return entry(sl_packAlarmList, i); }
QString fetStatusList(int i) { return entry(sl_fetStatusList, i); }
QString protectList(int i) { return entry(sl_protectList, i); }
QString alarmList(int i) { return entry(sl_alarmList, i); }
QString hisEventList(int i) { return entry(sl_hisEventList, i); }
// A state of 3 or more is mapped to index 0 before the lookup, so it shows the standby text and
// not an empty one.
QString packStateList(int state) { return pageEntry(sl_packStateList, state < sl_packStateList.size() ? state : 0); }
QString mosBitList(int i) { return pageEntry(sl_mosBitList, i); }
QString signalBitList(int i) { return pageEntry(sl_signalBitList, i); }

// These build a new list at each call; a header already set keeps its old language until it is
// filled again.
QStringList headTabVolJTZW() { return allEntries(sl_headTabVolJTZW); }
QStringList headTabTempJTZW() { return allEntries(sl_headTabTempJTZW); }
QStringList headTabRealJTZW() { return allEntries(sl_headTabRealJTZW); }
QStringList headTabPollJTZW() { return allEntries(sl_headTabPollJTZW); }

namespace {

// Covers bits 0 to 26. The list also names bits 27 to 31, but the table cell leaves them out.
constexpr int kTableProtectBits = 27;
constexpr int kFullChargeBit = 25;
// One less than the 19 entries of sl_alarmList: entry 18 is the battery-full text and must not be
// reached through alarm bit 18.
constexpr int kAlarmBits = 18;

} // namespace

QString bitNamesText(uint32_t bits, int count, const std::function<QString(int)> &name)
{
    QString text;
    // The limit of 32 keeps the shift defined whatever count is passed. With bits 0x5 and
    // protectList, bits 0 and 2 give "单体过压-总压过压-" before translation.
    for (int i = 0; i < count && i < 32; ++i) {
        if (bits & (uint32_t(1) << i))
            text += name(i) + "-";
    }
    return text;
}

QString tableProtectText(uint32_t protectBits)
{
    // Bit 25 is masked out because the alarm cell shows it: 0x02000001 leaves 0x1 and yields just
    // the name of bit 0.
    return bitNamesText(protectBits & ~(uint32_t(1) << kFullChargeBit), kTableProtectBits, protectList);
}

QString tableAlarmText(uint32_t alarmBits, uint32_t protectBits)
{
    QString text;
    if (protectBits & (uint32_t(1) << kFullChargeBit))
        text = alarmList(int(sl_alarmList.size()) - 1) + "-";
    // The battery-full text is taken as the last list entry, so it must remain last. Protection
    // bit 25 together with alarm bit 0 gives "电池满电-单体过压-" before translation.
    return text + bitNamesText(alarmBits, kAlarmBits, alarmList);
}
