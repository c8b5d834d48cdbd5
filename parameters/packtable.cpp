/*
 * Describes each setting of the pack block as one constant row, so that code working on the block
 * can loop over rows instead of naming registers and widgets. The kind of a row decides which
 * other columns count: Choice rows use the number of items, Number rows the scale and Text rows
 * the byte length. The button columns group rows for sending, which is why there are fewer buttons
 * than rows.
 */
#include "parameters/packtable.h"

namespace {

constexpr FieldScale plain = FieldScale::integer();
// Fills the scale column of Choice and Text rows, where no numeric conversion applies.
constexpr FieldScale none{};

// Year, month and day are separate rows, but one button sends them together: btnSetBmsData starts
// at 0x1C2E and writes 6 bytes, the registers 0x1C2E, 0x1C30 and 0x1C32. Month and day must
// therefore stay right behind their year, with a null button and 0 bytes to send. A text takes 30
// bytes, or 15 registers, so bmsCode at 0x1C10 ends just before 0x1C2E. Unlike in the capacity
// table, the number in a key is the row index, so snCode is y012.
const ConfigField fields[PackTable::kFields] = {
    {"packType", "y000_packType", nullptr, 0x1C00, 2, ConfigKind::Choice, none, 2, "comPackType", "btnSetPackType", 2, "电池类型"},
    {"packManu", "y001_packManu", nullptr, 0x1C02, 2, ConfigKind::Choice, none, 3, "comPackFirm", "btnSetPackFirm", 2, "电池厂商"},
    {"balanceVol", "y002_balanceVol", nullptr, 0x1C04, 2, ConfigKind::Number, plain, 0, "editVolOpenBalance", "btnSetVolOpenBalance", 2, "均衡开启电压"},
    {"balanceDiff", "y003_balanceDiff", nullptr, 0x1C06, 2, ConfigKind::Number, plain, 0, "editVolOpenBalanceDiff", "btnSetVolOpenBalanceDiff", 2, "均衡开启压差"},
    {"hotOpenTemp", "y004_hotOpenTemp", nullptr, 0x1C08, 2, ConfigKind::Number, FieldScale::temperature(), 0, "editTempHotOpen", "btnSetTempHotOpen", 2, "加热开启温度"},
    {"hotCloseTemp", "y005_hotCloseTemp", nullptr, 0x1C0A, 2, ConfigKind::Number, FieldScale::temperature(), 0, "editTempHotClose", "btnSetTempHotClose", 2, "加热停止温度"},
    {"fullAdjVol", "y006_fullAdjVol", nullptr, 0x1C0C, 2, ConfigKind::Number, FieldScale::shortest(100, 2), 0, "editVolFullAdj", "btnSetVolFullAdj", 2, "满充电校准电压"},
    {"fullAdjCur", "y007_fullAdjCur", nullptr, 0x1C0E, 2, ConfigKind::Number, plain, 0, "editCurFullAdj", "btnSetCurFullAdj", 2, "满充电校准电流"},
    {"bmsCode", "y008_bmsCode", nullptr, 0x1C10, 30, ConfigKind::Text, none, 0, "editBmsBarCode", "btnSetBmsBarCode", 30, "BMS SN码"},
    {"bmsYear", "y009_bmsYear", nullptr, 0x1C2E, 2, ConfigKind::Number, plain, 0, "editBmsYear", "btnSetBmsData", 6, "BMS出厂日期"},
    {"bmsMonth", "y010_bmsMonth", nullptr, 0x1C30, 2, ConfigKind::Number, plain, 0, "editBmsMonth", nullptr, 0, "BMS出厂日期"},
    {"bmsDay", "y011_bmsDay", nullptr, 0x1C32, 2, ConfigKind::Number, plain, 0, "editBmsDay", nullptr, 0, "BMS出厂日期"},
    {"snCode", "y012_snCode", nullptr, 0x1C34, 30, ConfigKind::Text, none, 0, "editSNCode", "btnSetSNCode", 30, "PACK SN码"},
    {"packYear", "y013_packYear", nullptr, 0x1C52, 2, ConfigKind::Number, plain, 0, "editPackYear", "btnSetPackData", 6, "Pack出厂日期"},
    {"packMonth", "y014_packMonth", nullptr, 0x1C54, 2, ConfigKind::Number, plain, 0, "editPackMonth", nullptr, 0, "Pack出厂日期"},
    {"packDay", "y015_packDay", nullptr, 0x1C56, 2, ConfigKind::Number, plain, 0, "editPackDay", nullptr, 0, "Pack出厂日期"},
    {"manuCode", "y016_manuCode", nullptr, 0x1C58, 30, ConfigKind::Text, none, 0, "editFactoryCode", "btnSetFactoryCode", 30, "BarCode码"},
    {"dealType", "y017_dealType", nullptr, 0x1C76, 2, ConfigKind::Choice, none, 16, "comDealConfig", "btnSetDealConfig", 2, "Can协议"},
    {"sleepVol", "y018_sleepVol", nullptr, 0x1C78, 2, ConfigKind::Number, plain, 0, "editSleepVol", "btnSetSleepVol", 2, "待机休眠电压"},
    {"sleepDelay", "y019_sleepDelay", nullptr, 0x1C7A, 2, ConfigKind::Number, plain, 0, "editSleepDelay", "btnSetSleepDelay", 2, "待机休眠延时"},
    {"balanceMode", "y020_balanceMode", nullptr, 0x1C7C, 2, ConfigKind::Choice, none, 2, "comBalanceMode", "btnSetBalanceMode", 2, "均衡模式"},
    {"deal485Type", "y021_deal485Type", nullptr, 0x1C7E, 2, ConfigKind::Choice, none, 16, "com485DealConfig", "btnSet485DealConfig", 2, "485协议"},
    {"canBaud", "y022_canBaud", nullptr, 0x1C80, 2, ConfigKind::Choice, none, 5, "comCanBaud", "btnSetCanBaud", 2, "Can波特率"},
    {"rs485Baud", "y023_485Baud", nullptr, 0x1C82, 2, ConfigKind::Choice, none, 5, "com485Baud", "btnSet485Baud", 2, "485波特率"},
    {"sleepCur", "y024_sleepCur", nullptr, 0x1C84, 2, ConfigKind::Number, FieldScale::fixed(10, 1), 0, "editSleepCur", "btnSetSleepCur", 2, "待机休眠电流"},
    {"staticSleepDelay", nullptr, nullptr, 0x1C86, 2, ConfigKind::Number, plain, 0, "editStaticSleepDelay", "btnSetStaticSleepDelay", 2, "静态休眠延时"},
    {"bmsSoftAdd", nullptr, nullptr, 0x1C88, 2, ConfigKind::Number, plain, 0, "editBMSSoftAdd", "btnSetBMSSoftAdd", 2, "BMS软件地址"},
};

} // namespace

// The index must lie in 0 to kFields - 1, since it goes straight into the array. The row is shared
// and constant, so callers may keep the reference.
const ConfigField &PackTable::field(int index)
{
    return fields[index];
}
