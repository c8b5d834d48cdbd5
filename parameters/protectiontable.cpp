/*
 * Describes the alarm and protection block as a flat table of words plus a table of groups that
 * cut it into contiguous runs. A word's index is the handle for everything else: the register
 * address is computed from it, the group is found by comparing it with the groups' first words,
 * and the parameter-file key is built from that group, the place inside it and the field name. The
 * kind selects the number scale, and labels and units go through Qt translation at each call. Both
 * tables are constant, but their row order is part of the register layout.
 */
#include "parameters/protectiontable.h"

#include <QCoreApplication>

#include "protocol/register_map.h"

namespace {

// Labels, units and kinds by word. The form generator (tools/forms/gen_window_xncs.py)
// reads this table too: keep one row a line.
const ProtectionWord words[ProtectionTable::kWords] = {
    {"cellOV_alarmValue", "单体过压告警值", "Cell OV alarm value", "單體過壓告警值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellOV_alarmRValue", "单体过压告警恢复值", "Cell OV Alarm Release", "單體過壓告警恢復值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellOV_alarmDelay", "单体过压告警延时", "Cell OV Alarm Delay", "單體過壓告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellOV_protectValue", "单体过压保护值", "Cell OV Protect", "單體過壓保護值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellOV_protectRValue", "单体过压保护恢复值", "Cell OV Protect Release", "單體過壓保護恢復值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellOV_protectDelay", "单体过压保护延时", "Cell OV Protect Delay", "單體過壓保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellUV_alarmValue", "单体欠压告警值", "Cell UV Alarm", "單體欠壓告警值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellUV_alarmRValue", "单体欠压告警恢复值", "Cell UV Alarm Release", "單體欠壓告警恢復值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellUV_alarmDelay", "单体欠压告警延时", "Cell UV Alarm Delay", "單體欠壓告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellUV_protectValue", "单体欠压保护值", "Cell UV Protect", "單體欠壓保護值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellUV_protectRValue", "单体欠压保护恢复值", "Cell UV Protect Release", "單體欠壓保護恢復值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"cellUV_protectDelay", "单体欠压保护延时", "Cell UV Protect Delay", "單體欠壓保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"packOV_alarmValue", "总压过压告警值", "Batt OV Alarm", "總壓過壓告警值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packOV_alarmRValue", "总压过压告警恢复值", "Batt OV Alarm Release", "總壓過壓告警恢復值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packOV_alarmDelay", "总压过压告警延时", "Batt OV Alarm Delay", "總壓過壓告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"packOV_protectValue", "总压过压保护值", "Batt OV Protect", "總壓過壓保護值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packOV_protectRValue", "总压过压保护恢复值", "Batt OV Protect Release", "總壓過壓保護恢復值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packOV_protectDelay", "总压过压保护延时", "Batt OV Protect Delay", "總壓過壓保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"packUV_alarmValue", "总压欠压告警值", "Batt UV Alarm", "總壓欠壓告警值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packUV_alarmRValue", "总压欠压告警恢复值", "Batt UV Alarm Release", "總壓欠壓告警恢復值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packUV_alarmDelay", "总压欠压告警延时", "Batt UV Alarm Delay", "總壓欠壓告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"packUV_protectValue", "总压欠压保护值", "Batt UV Protect", "總壓欠壓保護值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packUV_protectRValue", "总压欠压保护恢复值", "Batt UV Protect Release", "總壓欠壓保護恢復值", "V", ProtectionKind::Volts, ProtectionVisibility::Shown},
    {"packUV_protectDelay", "总压欠压保护延时", "Batt UV Protect Delay", "總壓欠壓保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"chgOC_alarmValue", "充电过流告警值", "CHG OC Alarm", "充電過流告警值", "A", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {"chgOC_alarmRValue", "充电过流告警恢复值", "CHG OC Alarm Release", "充電過流告警恢復值", "A", ProtectionKind::Amps, ProtectionVisibility::HiddenRow},
    {"chgOC_alarmDelay", "充电过流告警延时", "CHG OC Alarm Delay", "充電過流告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"chgOC_protectValue", "充电过流保护值", "CHG OC Protect", "充電過流保護值", "A", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {"chgOC_protectDelay", "充电过流保护延时", "CHG OC Protect Delay", "充電過流保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"chgOC_protectRDelay", "充电过流恢复延时", "CHG OC Release Delay", "充電過流恢復延時", "s", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"chgOC_lockNum", "充电过流锁定次数", "CHG OC Lock Times", "充電過流鎖定次數", "次", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"chgOC2_protectValue", "充电过流2保护值", "CHG OC2 Protect", "充電過流2保護值", "A", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {"chgOC2_protectDelay", "充电过流2保护延时", "CHG OC2 Protect Delay", "充電過流2保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"chgOC2_protectRDelay", "充电过流2恢复延时", "CHG OC2 Release Delay", "充電過流2恢復延時", "s", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"dsgOC1_alarmValue", "放电过流告警值", "DSG OC Alarm", "放電過流告警值", "A", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {"dsgOC1_alarmRValue", "放电过流告警恢复值", "DSG OC Alarm Release", "放電過流告警恢復值", "A", ProtectionKind::Amps, ProtectionVisibility::HiddenRow},
    {"dsgOC1_alarmDelay", "放电过流告警延时", "DSG OC Alarm Delay", "放電過流告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"dsgOC1_protectValue", "放电过流保护值", "DSG OC Protect", "放電過流保護值", "A", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {"dsgOC1_protectDelay", "放电过流保护延时", "DSG OC Protect Delay", "放電過流保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"dsgOC1_protectRDelay", "放电过流恢复延时", "DSG OC Release Delay", "放電過流恢復延時", "s", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"dsgOC1_lockNum", "放电过流锁定次数", "DSG OC Lock Times", "放電過流鎖定次數", "次", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"dsgOC2_protectValue", "放电过流2保护值", "DSG OC2 Protect", "放電過流2保護值", "A", ProtectionKind::Amps, ProtectionVisibility::Shown},
    {"dsgOC2_protectDelay", "放电过流2保护延时", "DSG OC2 Protect Delay", "放電過流2保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"dsgOC2_protectRDelay", "放电过流2恢复延时", "DSG OC2 Release Delay", "放電過流2恢復延時", "s", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"chgOT_alarmValue", "充电高温告警值", "CHG OT Alarm", "充電高溫告警值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgOT_alarmRValue", "充电高温告警恢复值", "CHG OT Alarm Release", "充電高溫告警恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgOT_alarmDelay", "充电高温告警延时", "CHG OT Alarm Delay", "充電高溫告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"chgOT_protectValue", "充电高温保护值", "CHG OT Protect", "充電高溫保護值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgOT_protectRValue", "充电高温保护恢复值", "CHG OT Protect Release", "充電高溫保護恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgOT_protectDelay", "充电高温保护延时", "CHG OT Protect Delay", "充電高溫保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"chgUT_alarmValue", "充电低温告警值", "CHG UT Alarm", "充電低溫告警值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgUT_alarmRValue", "充电低温告警恢复值", "CHG UT ALarm Release", "充電低溫告警恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgUT_alarmDelay", "充电低温告警延时", "CHG UT Alarm Delay", "充電低溫告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"chgUT_protectValue", "充电低温保护值", "CHG UT Protect", "充電低溫保護值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgUT_protectRValue", "充电低温保护恢复值", "CHG UT Protect Release", "充電低溫保護恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"chgUT_protectDelay", "充电低温保护延时", "CHG UT Protect Delay", "充電低溫保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"dsgOT_alarmValue", "放电高温告警值", "DSG OT ALarm", "放電高溫告警值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgOT_alarmRValue", "放电高温告警恢复值", "DSG OT Alarm Release", "放電高溫告警恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgOT_alarmDelay", "放电高温告警延时", "DSG OT Alarm Delay", "放電高溫告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"dsgOT_protectValue", "放电高温保护值", "DSG OT Protect", "放電高溫保護值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgOT_protectRValue", "放电高温保护恢复值", "DSG OT Protect Release", "放電高溫保護恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgOT_protectDelay", "放电高温保护延时", "DSG OT Protect Delay", "放電高溫保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"dsgUT_alarmValue", "放电低温告警值", "DSG UT Alarm", "放電低溫告警值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgUT_alarmRValue", "放电低温告警恢复值", "DSG UT ALarm Release", "放電低溫告警恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgUT_alarmDelay", "放电低温告警延时", "DSG UT Alarm Delay", "放電低溫告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"dsgUT_protectValue", "放电低温保护值", "DSG UT Protect", "放電低溫保護值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgUT_protectRValue", "放电低温保护恢复值", "DSG UT Protect Release", "放電低溫保護恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"dsgUT_protectDelay", "放电低温保护延时", "DSG UT Protect Delay", "放電低溫保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"mosOT_alarmValue", "MOS高温告警值", "MOS OT Alarm", "MOS高溫告警值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"mosOT_alarmRValue", "MOS高温告警恢复值", "MOS OT Alarm Release", "MOS高溫告警恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"mosOT_alarmDelay", "MOS高温告警延时", "MOS OT Alarm Delay", "MOS高溫告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"mosOT_protectValue", "MOS高温保护值", "MOS OT Protect", "MOS高溫保護值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"mosOT_protectRValue", "MOS高温保护恢复值", "MOS OT Protect Release", "MOS高溫保護恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"mosOT_protectDelay", "MOS高温保护延时", "MOS OT Protect Delay", "MOS高溫保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"airOT_alarmValue", "环境高温告警值", "Ambient OT Alarm", "環境高溫告警值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"airOT_alarmRValue", "环境高温告警恢复值", "Ambient OT Alarm Release", "環境高溫告警恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"airOT_alarmDelay", "环境高温告警延时", "Ambient OT Alarm Delay", "環境高溫告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"airOT_protectValue", "环境高温保护值", "Ambient OT Protect", "環境高溫保護值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"airOT_protectRValue", "环境高温保护恢复值", "Ambient OT Protect Release", "環境高溫保護恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::Shown},
    {"airOT_protectDelay", "环境高温保护延时", "Ambient OT Protect Delay", "環境高溫保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"airUT_alarmValue", "环境低温告警值", "Ambient UT Alarm", "環境低溫告警值", "℃", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {"airUT_alarmRValue", "环境低温告警恢复值", "Ambient UT Alarm Release", "環境低溫告警恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {"airUT_alarmDelay", "环境低温告警延时", "Ambient UT Alarm Delay", "環境低溫告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {"airUT_protectValue", "环境低温保护值", "Ambient UT Protect", "環境低溫保護值", "℃", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {"airUT_protectRValue", "环境低温保护恢复值", "Ambient UT Protect Release", "環境低溫保護恢復值", "℃", ProtectionKind::Temperature, ProtectionVisibility::HiddenGroup},
    {"airUT_protectDelay", "环境低温保护延时", "Ambient UT Protect Delay", "環境低溫保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {"tempDiff_alarmValue", "温差过大告警值", "Temp Diff Alarm", "溫差過大告警值", "℃", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {"tempDiff_alarmRValue", "温差过大告警恢复值", "Temp Diff Alarm Release", "溫差過大告警恢復值", "℃", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {"tempDiff_alarmDelay", "温差过大告警延时", "Temp Diff Alarm Delay", "溫差過大告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {"tempDiff_protectValue", "温差过大保护值", "Temp Diff Protect ", "溫差過大保護值", "℃", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {"tempDiff_protectRValue", "温差过大保护恢复值", "Temp Diff Protect Release", "溫差過大保護恢復值", "℃", ProtectionKind::TemperatureDiff, ProtectionVisibility::HiddenGroup},
    {"tempDiff_protectDelay", "温差过大保护延时", "Temp Diff Protect Delay", "溫差過大保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenGroup},
    {"volDiff_alarmValue", "压差过大告警值", "Volt Diff Alarm", "壓差過大告警值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"volDiff_alarmRValue", "压差过大告警恢复值", "Volt Diff Alarm Release", "壓差過大告警恢復值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"volDiff_alarmDelay", "压差过大告警延时", "Volt Diff Alarm Delay", "壓差過大告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"volDiff_protectValue", "压差过大保护值", "Volt Diff Protect", "壓差過大保護值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"volDiff_protectRValue", "压差过大保护恢复值", "Volt Diff Protect Release", "壓差過大保護恢復值", "mV", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"volDiff_protectDelay", "压差过大保护延时", "Volt Diff Protect Delay", "壓差過大保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"socLow_alarmValue", "SOC过低告警值", "SOC Low Alarm", "SOC過低告警值", "%", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"socLow_alarmRValue", "SOC过低告警恢复值", "SOC Low Alaram Release", "SOC過低告警恢復值", "%", ProtectionKind::Plain, ProtectionVisibility::Shown},
    {"socLow_alarmDelay", "SOC过低告警延时", "SOC Low Alarm Delay", "SOC過低告警延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"socLow_protectValue", "SOC过低保护值", "SOC Low Protect", "SOC過低保護值", "%", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"socLow_protectRValue", "SOC过低保护恢复值", "SOC Low Protect Release", "SOC過低保護恢復值", "%", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
    {"socLow_protectDelay", "SOC过低保护延时", "SOC Low Protect Delay", "SOC過低保護延時", "ms", ProtectionKind::Plain, ProtectionVisibility::HiddenRow},
};

// Each run starts where the one before ends: chgOC starts at 24 with 7 words, hence chgOC2 at 31,
// and the last group, 98 plus 6, ends at kWords. Adding a word means raising its group's count and
// every firstWord after it, because groupOf relies on these starts. The box names have to be
// stored, as they do not follow the group order: groupBox_8 comes before groupBox_7, and two boxes
// are named after a field of their group.
const ProtectionGroup groups[ProtectionTable::kGroups] = {
    {"groupBox", "cellOV", 'a', "单体过压", "Cell Overvoltage", "單體過壓", 0, 6},
    {"groupBox_2", "cellUV", 'b', "单体欠压", "Cell Undervoltage", "單體欠壓", 6, 6},
    {"groupBox_3", "packOV", 'c', "总压过压", "Battery Overvoltage", "總壓過壓", 12, 6},
    {"groupBox_4", "packUV", 'd', "总压欠压", "Battery Undervoltage", "總壓欠壓", 18, 6},
    {"groupBox_5", "chgOC", 'e', "充电过流", "Charge Over Current", "充電過流", 24, 7},
    {"groupBox_6", "chgOC2", 'f', "充电过流2", "CHG Over Current 2", "充電過流2", 31, 3},
    {"groupBox_8", "dsgOC1", 'g', "放电过流", "Discharge Over Current", "放電過流", 34, 7},
    {"groupBox_7", "dsgOC2", 'h', "放电过流2", "Discharge Over Current 2", "放電過流2", 41, 3},
    {"groupBox_9", "chgOT", 'i', "充电高温", "Charge Over Temperature", "充電高溫", 44, 6},
    {"groupBox_10", "chgUT", 'j', "充电低温", "Charge Low Temperature", "充電低溫", 50, 6},
    {"groupBox_12", "dsgOT", 'k', "放电高温", "Discharge Over Temperature", "放電高溫", 56, 6},
    {"groupBox_11", "dsgUT", 'l', "放电低温", "Discharge Under Temperature", "放電低溫", 62, 6},
    {"groupBox_13", "mosOT", 'm', "MOS高温", "MOS Over Temperature", "MOS高溫", 68, 6},
    {"groupBox_15", "airOT", 'n', "环境高温", "Ambient Over Temperature", "環境高溫", 74, 6},
    {"box_airUT_alarmDelay", "airUT", 'o', "环境低温", "Ambient Under Temperature", "環境低溫", 80, 6},
    {"box_tempDiff_alarmValue", "tempDiff", 'p', "温差过大", "Temperature Over Difference", "溫差過大", 86, 6},
    {"groupBox_17", "volDiff", 'q', "压差过大", "Voltage Different Over", "壓差過大", 92, 6},
    {"groupBox_18", "socLow", 'r', "SOC过低", "SOC Low", "SOC過低", 98, 6},
};

} // namespace

// The index is the word's place in the block, 0 to kWords - 1, and goes into the array unchecked.
// The inline scale(int) also comes through here to read the kind.
const ProtectionWord &ProtectionTable::word(int index)
{
    return words[index];
}

// Groups stand in the order of their key letters, from 'a' at 0 to 'r' at 17. A group's words run
// from firstWord to firstWord + words - 1; for group 5 that is 31 to 33.
const ProtectionGroup &ProtectionTable::group(int index)
{
    return groups[index];
}

// Finds the last group that starts at or before wordIndex. Word 33 is past the start of chgOC2 at
// 31 but not that of dsgOC1 at 34, so the result is 5. A negative index ends in group 0 and one
// beyond the last word in group 17, so the result does not tell a caller that the index was out of
// range.
int ProtectionTable::groupOf(int wordIndex)
{
    int g = 0;
    // The bound is tested first because groups[g + 1] would lie past the array once g is the last
    // group. With <= the first word of a group already belongs to it: word 6 moves on to cellUV,
    // word 5 stays in cellOV.
    while (g + 1 < kGroups && groups[g + 1].firstWord <= wordIndex)
        ++g;
    return g;
}

// The table has no address column: the position of a row alone decides which register it stands
// for. Inserting a row would shift the address of every word after it.
uint16_t ProtectionTable::address(int wordIndex)
{
    // Addresses count bytes and a word is 2 bytes wide, hence the factor 2. With the block at
    // 0x1800, word 33 lies at 0x1842 and the last word, 103, at 0x18CE.
    return uint16_t(RegisterMap::protection.start + 2 * wordIndex);
}

// Word 33 is in the group with letter 'f' that starts at 31, so it is the third word there and its
// key is f3_chgOC2_protectRDelay. Letters, field names and places in the group are thus part of
// the file format: changing one changes the key, and files written with the former key no longer
// match.
QString ProtectionTable::key(int wordIndex)
{
    // groupOf accepts any index, but the field lookup below does not, so wordIndex must be 0 to
    // kWords - 1.
    const ProtectionGroup &g = groups[groupOf(wordIndex)];
    // Each arg call replaces the lowest-numbered marker still left, so the calls must come in the
    // order letter, place, field. The Latin-1 wrappers are enough because letters and field names
    // are plain ASCII, unlike the labels.
    return QString("%1%2_%3").arg(QLatin1Char(g.keyLetter)).arg(wordIndex - g.firstWord + 1).arg(
        QLatin1String(words[wordIndex].field));
}

// The overload that takes a word index reads the kind from the table and ends up here.
// ProtectionKind is a scoped enum and does not convert to int, so a call cannot pick the wrong one
// of the two.
FieldScale ProtectionTable::scale(ProtectionKind kind)
{
    // Every kind is listed and there is no default, so a compiler that warns about unhandled
    // enumerators points here when a kind is added. Without a case of its own, a new kind would
    // get the integer scale.
    switch (kind) {
    case ProtectionKind::Volts:
        return FieldScale::fixed(100, 2);
    case ProtectionKind::Amps:
        // Divisor and decimals do not match as they do for volts: the raw unit is 0.1 A but two
        // decimals are shown, so a raw 1005 becomes 100.50. A divisor of 100 would make every
        // current ten times too small.
        return FieldScale::fixed(10, 2);
    case ProtectionKind::Temperature:
        // Absolute temperatures carry an offset in the raw word, which a divisor alone could not
        // undo: with +50 degC, a raw 750 is 25.0 degC.
        return FieldScale::temperature();
    case ProtectionKind::TemperatureDiff:
        // A difference of two temperatures has no offset, since the same offset in both cancels
        // out; a raw 50 is simply 5.0 degrees. The Temperature scale would be wrong here by the
        // whole offset.
        return FieldScale::fixed(10, 1);
    case ProtectionKind::Plain:
        break;
    }
    // Reached by Plain, and by a value outside the enum, so each path returns a scale.
    return FieldScale::integer();
}

// The Chinese text in the label column is, together with the context, the key of the lookup in
// Qt's catalogues. A change to that text has to be made in the catalogues too, or the entry is no
// longer found. The english and traditional columns are not read here.
QString ProtectionTable::label(int wordIndex)
{
    // translate asks the translators installed at the moment of the call and gives back the source
    // text if none has an entry. A string fetched earlier does not follow a later change of
    // language and has to be fetched again.
    return QCoreApplication::translate(kContext, words[wordIndex].label);
}

// Many words share a unit text, so one catalogue entry serves them all, and a unit without an
// entry comes back unchanged. The unit is only a caption: the conversion follows the kind, so the
// two columns must be kept in step, as "V" is with Volts.
QString ProtectionTable::unit(int wordIndex)
{
    return QCoreApplication::translate(kContext, words[wordIndex].unit);
}
