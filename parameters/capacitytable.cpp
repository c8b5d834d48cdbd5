/*
 * Holds the constant rows that tie each capacity setting to its register, its parameter-file key,
 * its scale and the widgets that edit it, and hands them out by index. The two Bits rows have no
 * edit box of their own: their check boxes sit in a second table, whose rows repeat the register
 * address of the word they belong to. That address is the only link between the two tables.
 * Nothing here changes at run time, so the lookups need no set-up and no order of calls.
 */
#include "parameters/capacitytable.h"

namespace {

constexpr FieldScale plain = FieldScale::integer();
// The first argument is the divisor and the second sets the decimals, so a raw 9875 in soc stands
// for 98.75.
constexpr FieldScale hundredths = FieldScale::shortest(100, 2);
constexpr FieldScale tenths = FieldScale::shortest(10, 1);
// Cumulative totals: unsigned 32-bit in 0.1 Ah, shown with every digit.
constexpr FieldScale total = FieldScale::shortest(10, 1, 32);
constexpr FieldScale none{};

// Rows follow register order without gaps: allChg at 0x2010 takes 4 bytes, so allDsg starts at
// 0x2014. The number in a key counts registers, not rows: (0x2014 - 0x2000) / 2 = 10 gives z010,
// and a 32-bit total uses up two numbers. A row too many does not compile, but a row too few
// leaves a zeroed one with null names at the end, so kFields must change with the rows.
const ConfigField fields[CapacityTable::kFields] = {
    {"nomCap", "z000_nomCap", nullptr, 0x2000, 2, ConfigKind::Number, hundredths, 0, "editCapNom", "btnSetCapNom", 2, "标称容量"},
    {"fullCap", "z001_fullCap", nullptr, 0x2002, 2, ConfigKind::Number, hundredths, 0, "editCapFull", "btnSetCapFull", 2, "满充容量"},
    {"rmCap", "z002_rmCap", nullptr, 0x2004, 2, ConfigKind::Number, hundredths, 0, "editCapRm", "btnSetCapRm", 2, "剩余容量"},
    {"soc", "z003_soc", nullptr, 0x2006, 2, ConfigKind::Number, hundredths, 0, "editSoc", "btnSetSoc", 2, "SOC"},
    {"soh", "z004_soh", nullptr, 0x2008, 2, ConfigKind::Number, plain, 0, "editSoh", "btnSetSoh", 2, "SOH"},
    {"cycle", "z005_cycle", nullptr, 0x200A, 2, ConfigKind::Number, plain, 0, "editCycNum", "btnSetCycNum", 2, "循环次数"},
    {"cycFalloffFac", "z006_cycFalloffFac", nullptr, 0x200C, 2, ConfigKind::Number, plain, 0, "editCycFalloffFac", "btnSetCycFalloffFac", 2, "循环衰减系数"},
    {"cycFac", "z007_cycFac", nullptr, 0x200E, 2, ConfigKind::Number, plain, 0, "editCycFac", "btnSetCycFac", 2, "循环系数"},
    {"allChg", "z008_allChg_H", "z009_allChg_L", 0x2010, 4, ConfigKind::Number, total, 0, "editCapAllChg", "btnSetCapAllChg", 4, "累计充电容量"},
    {"allDsg", "z010_allDsg_H", "z011_allDsg_L", 0x2014, 4, ConfigKind::Number, total, 0, "editCapAllDsg", "btnSetCapAllDsg", 4, "累计放电容量"},
    {"selfPowFac", "z012_selfPowFac", nullptr, 0x2018, 2, ConfigKind::Number, plain, 0, "editSelfDischarge", "btnSetSelfDischarge", 2, "BMS运行功耗"},
    {"ocvAdjVol1", "z013_ocvAdjVol1", nullptr, 0x201A, 2, ConfigKind::Number, plain, 0, "editOCVadjVol1", "btnSetOCVadjVol1", 2, "OCV校准电压1"},
    {"ocvAdjSoc1", "z014_ocvAdjSoc1", nullptr, 0x201C, 2, ConfigKind::Number, plain, 0, "editOCVadjSoc1", "btnSetOCVadjSoc1", 2, "OCV校准SOC1"},
    {"ocvAdjVol2", "z015_ocvAdjVol2", nullptr, 0x201E, 2, ConfigKind::Number, plain, 0, "editOCVadjVol2", "btnSetOCVadjVol2", 2, "OCV校准电压2"},
    {"ocvAdjSoc2", "z016_ocvAdjSoc2", nullptr, 0x2020, 2, ConfigKind::Number, plain, 0, "editOCVadjSoc2", "btnSetOCVadjSoc2", 2, "OCV校准SOC2"},
    {"ocvAdjVol3", "z017_ocvAdjVol3", nullptr, 0x2022, 2, ConfigKind::Number, plain, 0, "editOCVadjVol3", "btnSetOCVadjVol3", 2, "OCV校准电压3"},
    {"ocvAdjSoc3", "z018_ocvAdjSoc3", nullptr, 0x2024, 2, ConfigKind::Number, plain, 0, "editOCVadjSoc3", "btnSetOCVadjSoc3", 2, "OCV校准SOC3"},
    {"ocvAdjVol4", "z019_ocvAdjVol4", nullptr, 0x2026, 2, ConfigKind::Number, plain, 0, "editOCVadjVol4", "btnSetOCVadjVol4", 2, "OCV校准电压4"},
    {"ocvAdjSoc4", "z020_ocvAdjSoc4", nullptr, 0x2028, 2, ConfigKind::Number, plain, 0, "editOCVadjSoc4", "btnSetOCVadjSoc4", 2, "OCV校准SOC4"},
    {"chgNeedVol", "z021_chgNeedVol", nullptr, 0x202A, 2, ConfigKind::Number, tenths, 0, "edit_chgNeedVol", "btn_chgNeedVol", 2, "充电需求电压"},
    {"chgNeedCur", "z022_chgNeedCur", nullptr, 0x202C, 2, ConfigKind::Number, tenths, 0, "edit_chgNeedCur", "btn_chgNeedCur", 2, "充电需求电流"},
    {"dsgNeedVol", "z023_dsgNeedVol", nullptr, 0x202E, 2, ConfigKind::Number, tenths, 0, "edit_dsgNeedVol", "btn_dsgNeedVol", 2, "放电需求电压"},
    {"dsgNeedCur", "z024_dsgNeedCur", nullptr, 0x2030, 2, ConfigKind::Number, tenths, 0, "edit_dsgNeedCur", "btn_dsgNeedCur", 2, "放电需求电流"},
    {"bunch", "z025_bunch", nullptr, 0x2032, 2, ConfigKind::Number, plain, 0, "edit_bunch", "btn_bunch", 2, "电池串数"},
    {"rsns", "z026_rsns", nullptr, 0x2034, 2, ConfigKind::Number, FieldScale::shortest(1000, 3), 0, "edit_RsNs", "btn_RsNs", 2, "采样电阻系数"},
    {"tempNum", "z027_tempNum", nullptr, 0x2036, 2, ConfigKind::Number, plain, 0, "edit_tempNum", "btn_tempNum", 2, "温度个数"},
    {"scVol", "z028_scVol", nullptr, 0x2038, 2, ConfigKind::Number, plain, 0, "edit_scVol", "btn_scVol", 2, "短路电流"},
    {"scDelay", "z029_scDelay", nullptr, 0x203A, 2, ConfigKind::Number, plain, 0, "edit_scDelay", "btn_scDelay", 2, "短路延时档位"},
    {"socCfg", "z030_socCfg", nullptr, 0x203C, 2, ConfigKind::Bits, none, 0, nullptr, "btn_capMode", 2, "容量算法配置"},
    {"functionCfg", "z031_functionCfg", nullptr, 0x203E, 2, ConfigKind::Bits, none, 0, nullptr, "btn_function", 2, "功能配置"},
};

// Capacity algorithm options: 4-bit fields, on when they hold 5. Function
// options: 2-bit fields, on when they hold 1. Other values show as off; an
// untouched box writes its field back as it was.
const ConfigBit bits[CapacityTable::kBits] = {
    {0x203C, "chk_capStuby", 0x000F, 0x0005},
    {0x203C, "chk_socCurve", 0x00F0, 0x0050},
    {0x203E, "chk_heat", 0x0003, 0x0001},
    {0x203E, "chk_beep", 0x000C, 0x0004},
    {0x203E, "chk_VTD", 0x0030, 0x0010},
    {0x203E, "chk_location", 0x00C0, 0x0040},
    {0x203E, "chk_res1", 0x0300, 0x0100},
    {0x203E, "chk_res2", 0x0C00, 0x0400},
    {0x203E, "chk_res3", 0x3000, 0x1000},
    {0x203E, "chk_res4", 0xC000, 0x4000},
};

} // namespace

// Takes the place in the table, 0 to kFields - 1, not the key number: allDsg is index 9 although
// its key is z010. The reference points into static storage and stays valid for the whole run.
const ConfigField &CapacityTable::field(int index)
{
    return fields[index];
}

// Indexes 0 and 1 belong to 0x203C, 2 to 9 to 0x203E. If 0x203C holds 0x0051, the mask 0x00F0
// leaves 0x0050 and chk_socCurve is ticked, while 0x000F leaves 0x0001 instead of 0x0005 and
// chk_capStuby is not. Masks under one address do not overlap, so a box can change its own field
// and leave its neighbours alone.
const ConfigBit &CapacityTable::bit(int index)
{
    return bits[index];
}
