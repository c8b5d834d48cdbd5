/*
 * Joins the protection, pack and capacity tables into one list of parameters, built on first use,
 * and finds its rows by key or by code. The indexes and workbookLines() hold pointers into that
 * list, so it must stay unchanged once built. The workbook layout is a table of its own, tied to
 * the parameters by code. Values are not kept here: reads go to the model of the parameter's
 * block.
 */
#include "paramfiles/parametertable.h"

#include <QCoreApplication>
#include <QHash>

#include "parameters/capacitytable.h"
#include "parameters/packtable.h"
#include "parameters/protectiontable.h"
#include "protocol/parametermodel.h"

namespace {

// The workbook export below its header rows, in row order; a null code is a
// blank line. Names and units are translated in the context "Window_Main" when written.
struct WorkbookEntry {
    // Compared exactly with the code that codeOf() cuts from a key; a code that matches no
    // parameter leaves its line with a null one.
    const char *code;
    const char *name;
    const char *unit;
};

// An entry's position decides its row: "a1" at index 0 takes kFirstWorkbookRow, and "b1" at index
// 7, after the blank line, comes seven rows below it. Adding or removing an entry moves all later
// ones and changes kWorkbookLines. With too few entries the array ends in null ones, which count
// as blank lines; too many do not compile.
const WorkbookEntry workbookEntries[ParameterTable::kWorkbookLines] = {
    {"a1", "单体过压告警值", "mV"},
    {"a2", "单体过压告警恢复值", "mV"},
    {"a3", "单体过压告警延时", "ms"},
    {"a4", "单体过压保护值", "mV"},
    {"a5", "单体过压保护恢复值", "mV"},
    {"a6", "单体过压保护延时", "ms"},
    {nullptr, nullptr, nullptr},
    {"b1", "单体欠压告警值", "mV"},
    {"b2", "单体欠压告警恢复值", "mV"},
    {"b3", "单体欠压告警延时", "ms"},
    {"b4", "单体欠压保护值", "mV"},
    {"b5", "单体欠压保护恢复值", "mV"},
    {"b6", "单体欠压保护延时", "ms"},
    {nullptr, nullptr, nullptr},
    {"c1", "总压过压告警值", "V"},
    {"c2", "总压过压告警恢复值", "V"},
    {"c3", "总压过压告警延时", "ms"},
    {"c4", "总压过压保护值", "V"},
    {"c5", "总压过压保护恢复值", "V"},
    {"c6", "总压过压保护延时", "ms"},
    {nullptr, nullptr, nullptr},
    {"d1", "总压欠压告警值", "V"},
    {"d2", "总压欠压告警恢复值", "V"},
    {"d3", "总压欠压告警延时", "ms"},
    {"d4", "总压欠压保护值", "V"},
    {"d5", "总压欠压保护恢复值", "V"},
    {"d6", "总压欠压保护延时", "ms"},
    {nullptr, nullptr, nullptr},
    {"e1", "充电过流告警值", "A"},
    {"e3", "充电过流告警延时", "ms"},
    {"e4", "充电过流保护值", "A"},
    {"e5", "充电过流保护延时", "ms"},
    {"e6", "充电过流恢复延时", "s"},
    {"e7", "充电过流锁定次数", ""},
    {nullptr, nullptr, nullptr},
    {"f1", "充电过流2保护值", "A"},
    {"f2", "充电过流2保护延时", "ms"},
    {"f3", "充电过流2恢复延时", "s"},
    {nullptr, nullptr, nullptr},
    {"g1", "放电过流告警值", "A"},
    {"g3", "放电过流告警延时", "ms"},
    {"g4", "放电过流保护值", "A"},
    {"g5", "放电过流保护延时", "ms"},
    {"g6", "放电过流恢复延时", "s"},
    {"g7", "放电过流锁定次数", ""},
    {nullptr, nullptr, nullptr},
    {"h1", "放电过流2保护值", "A"},
    {"h2", "放电过流2保护延时", "ms"},
    {"h3", "放电过流2恢复延时", "s"},
    {nullptr, nullptr, nullptr},
    {"i1", "充电高温告警值", "℃"},
    {"i2", "充电高温告警恢复值", "℃"},
    {"i4", "充电高温保护值", "℃"},
    {"i5", "充电高温保护恢复值", "℃"},
    {nullptr, nullptr, nullptr},
    {"j1", "充电低温告警值", "℃"},
    {"j2", "充电低温告警恢复值", "℃"},
    {"j4", "充电低温保护值", "℃"},
    {"j5", "充电低温保护恢复值", "℃"},
    {nullptr, nullptr, nullptr},
    {"k1", "放电高温告警值", "℃"},
    {"k2", "放电高温告警恢复值", "℃"},
    {"k4", "放电高温保护值", "℃"},
    {"k5", "放电高温保护恢复值", "℃"},
    {nullptr, nullptr, nullptr},
    {"l1", "放电低温告警值", "℃"},
    {"l2", "放电低温告警恢复值", "℃"},
    {"l4", "放电低温保护值", "℃"},
    {"l5", "放电低温保护恢复值", "℃"},
    {nullptr, nullptr, nullptr},
    {"m1", "MOS高温告警值", "℃"},
    {"m2", "MOS高温告警恢复值", "℃"},
    {"m4", "MOS高温保护值", "℃"},
    {"m5", "MOS高温保护恢复值", "℃"},
    {nullptr, nullptr, nullptr},
    {"n1", "环境高温告警值", "℃"},
    {"n2", "环境高温告警恢复值", "℃"},
    {"n4", "环境高温保护值", "℃"},
    {"n5", "环境高温保护恢复值", "℃"},
    {nullptr, nullptr, nullptr},
    {"q1", "压差过大告警值", "mV"},
    {"q2", "压差过大告警恢复值", "mV"},
    {"q4", "压差过大保护值", "mV"},
    {"q5", "压差过大保护恢复值", "mV"},
    {nullptr, nullptr, nullptr},
    {"r1", "SOC过低告警值", "%"},
    {"r2", "SOC过低告警恢复值", "%"},
    {"r3", "SOC过低告警延时", "ms"},
    {nullptr, nullptr, nullptr},
    {"y002", "均衡开启电压", "mV"},
    {"y003", "均衡开启压差", "mV"},
    {"y004", "加热开启温度", "℃"},
    {"y005", "加热关闭温度", "℃"},
    {"y006", "满充校准电压", "V"},
    {"y007", "满充校准电流", "mA"},
    {"y017", "CAN协议配置", "Index"},
    {"y018", "待机休眠电压", "mV"},
    {"y019", "待机休眠延时", "min"},
    {"y020", "均衡模式", "Index"},
    {"y021", "RS485协议配置", "Index"},
    {"y024", "待机休眠电流", "A"},
    {nullptr, nullptr, nullptr},
    {"z000", "标称容量", "AH"},
    {"z006", "循环衰减系数", "次/%1"},
    {"z007", "循环系数", "%"},
    {"z012", "电池自功耗系数", "天/%1"},
    {"z021", "充电需求电压", "V"},
    {"z022", "充电需求电流", "A"},
    {"z023", "放电需求电压", "V"},
    {"z024", "放电需求电流", "A"},
    {"z025", "电池串数", "串"},
    {"z026", "采样电阻值", "mΩ"},
    {"z027", "温度个数", ""},
    {"z028", "短路电路", ""},
    {"z029", "短路延时档位", ""},
    {"z030", "容量算法配置", ""},
    {"z031", "功能配置", ""},
};

QString codeOf(const QString &key)
{
    // A key such as "a1_x" gives "a1". Without an underscore indexOf() is -1, and left(-1) returns
    // the whole key.
    return key.left(key.indexOf(QLatin1Char('_')));
}

// The translation context of the capacity captions as well as the pack ones.
const char *const kPackCaptions = "Window_XTCS";

Parameter wordParameter(const QString &key, ParameterBlock block, uint16_t address, const FieldScale &scale,
                        const char *caption, const char *context, bool isChoice = false)
{
    // The 0 is the workbook row until buildParameters() finds a line for the code; a parameter
    // without one keeps 0.
    return {key, codeOf(key), block, address, false, scale, isChoice, 0, caption, context};
}

// Both tables share this walk, each passing its own accessor. One field yields no row, one row, or
// two when it has a low key.
void addConfigFields(QVector<Parameter> *rows, ParameterBlock block, int count,
                     const ConfigField &(*field)(int))
{
    for (int i = 0; i < count; ++i) {
        const ConfigField &f = field(i);
        // A field without a key has no place in the files, so it cannot be looked up or imported
        // either.
        if (!f.key)
            continue;
        const QString key = QString::fromLatin1(f.key);
        if (f.kind == ConfigKind::Text) {
            // The scale stays at its default, since a text is read and written as bytes and not
            // through word().
            rows->append({key, codeOf(key), block, f.address, true, FieldScale(), false, 0, f.label, kPackCaptions});
        } else if (f.lowKey) {
            // A 32-bit total travels as its two words, high word first.
            rows->append(wordParameter(key, block, f.address, FieldScale::integer(), f.label, kPackCaptions));
            // Addresses advance by two for a 16-bit word. A total of 70000 is stored as 1 in the
            // high word and 4464 in the low one, each exported as a plain integer under its own
            // key.
            rows->append(wordParameter(QString::fromLatin1(f.lowKey), block, uint16_t(f.address + 2),
                                       FieldScale::integer(), f.label, kPackCaptions));
        } else {
            // The choice flag makes a workbook import read the value as a whole index instead of
            // putting it through the scale.
            rows->append(wordParameter(key, block, f.address, f.scale, f.label, kPackCaptions,
                                       f.kind == ConfigKind::Choice));
        }
    }
}

QVector<Parameter> buildParameters()
{
    QVector<Parameter> rows;
    rows.reserve(ParameterTable::kParameters);
    for (int i = 0; i < ProtectionTable::kWords; ++i)
        rows.append(wordParameter(ProtectionTable::key(i), ParameterBlock::Protection, ProtectionTable::address(i),
                                  ProtectionTable::scale(i), ProtectionTable::word(i).label,
                                  ProtectionTable::kContext));
    addConfigFields(&rows, ParameterBlock::Pack, PackTable::kFields, &PackTable::field);
    addConfigFields(&rows, ParameterBlock::Capacity, CapacityTable::kFields, &CapacityTable::field);
    // Runs after all rows are appended, so codes of the three blocks can match. It reads
    // workbookEntries directly because workbookLines() itself needs parameters(), which is still
    // being built here.
    for (int line = 0; line < ParameterTable::kWorkbookLines; ++line) {
        const char *code = workbookEntries[line].code;
        for (Parameter &row : rows) {
            // There is no break: parameters that share a code all get the row, and for a code
            // listed twice the later line wins.
            if (code && row.code == QLatin1String(code))
                row.workbookRow = ParameterTable::kFirstWorkbookRow + line;
        }
    }
    return rows;
}

} // namespace

QHash<QString, const Parameter *> ParameterTable::indexBy(QString Parameter::*name)
{
    // The pointers stay good because parameters() returns a static list; rows of a copy would be
    // gone after the call. Where two rows share a name, insert() replaces the earlier one.
    QHash<QString, const Parameter *> index;
    for (const Parameter &row : parameters())
        index.insert(row.*name, &row);
    return index;
}

const QVector<Parameter> &ParameterTable::parameters()
{
    // Built once, at the first call. ParameterImport::store() finds values by the address of these
    // very rows, so callers must take references and not copy a row to look it up.
    static const QVector<Parameter> rows = buildParameters();
    return rows;
}

const QVector<WorkbookLine> &ParameterTable::workbookLines()
{
    static const QVector<WorkbookLine> lines = [] {
        QVector<WorkbookLine> built;
        // A blank line keeps its place with a null parameter, so index and row stay in step.
        for (const WorkbookEntry &entry : workbookEntries)
            built.append({entry.code ? byCode(QLatin1String(entry.code)) : nullptr, entry.name, entry.unit});
        return built;
    }();
    return lines;
}

const Parameter *ParameterTable::byKey(const QString &key)
{
    static const QHash<QString, const Parameter *> index = indexBy(&Parameter::key);
    // The match is exact, case included; an unknown key gives a null pointer, which the import
    // reports as unrecognised.
    return index.value(key);
}

const Parameter *ParameterTable::byCode(const QString &code)
{
    static const QHash<QString, const Parameter *> index = indexBy(&Parameter::code);
    // Null for an unknown code, which callers must check before use.
    return index.value(code);
}

LoadedSet ParameterTable::setOf(const Parameter &parameter)
{
    // The same mapping as in modelOf(); a new block needs a case in both, or it falls through to
    // protection.
    switch (parameter.block) {
    case ParameterBlock::Pack: return kLoadedPack;
    case ParameterBlock::Capacity: return kLoadedCapacity;
    case ParameterBlock::Protection: break;
    }
    return kLoadedProtection;
}

QString ParameterTable::caption(const Parameter &parameter)
{
    // Translated at each call, so the text follows the translator installed at that moment.
    return QCoreApplication::translate(parameter.captionContext, parameter.caption);
}

ParameterModel &ParameterTable::modelOf(const Parameter &parameter)
{
    switch (parameter.block) {
    case ParameterBlock::Pack: return ParameterModel::pack();
    case ParameterBlock::Capacity: return ParameterModel::capacity();
    case ParameterBlock::Protection: break;
    }
    return ParameterModel::protection();
}

uint16_t ParameterTable::word(const Parameter &parameter)
{
    // The raw word, before any scale; for half of a 32-bit total it is that half alone.
    return modelOf(parameter).word(parameter.address);
}

QByteArray ParameterTable::textBytes(const Parameter &parameter)
{
    // Asks for the full kTextBytes however short the text is, the length toBytes() passes on to
    // the escaping.
    return modelOf(parameter).bytes(parameter.address, kTextBytes);
}

bool ParameterTable::supplied(const Parameter &parameter)
{
    // Asks about the parameter's whole length, a text's as well as a word's;
    // ParameterFile::toBytes() leaves out what is not supplied.
    return modelOf(parameter).supplied(parameter.address, bytesOf(parameter));
}

bool ParameterTable::refused(const Parameter &parameter)
{
    return modelOf(parameter).refused(parameter.address, bytesOf(parameter));
}
