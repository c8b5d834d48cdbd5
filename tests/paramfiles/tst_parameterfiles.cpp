// The parameter table, the parameter file's bytes and the parameter workbook,
// for a fixture set of values read from a unit; what nobody supplied is left out.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <cstring>

#include "core/catalogue.h"
#include "paramfiles/excel_function.h"
#include "paramfiles/parameterfile.h"
#include "paramfiles/parametertable.h"
#include "paramfiles/parameterworkbook.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"

namespace {

// The keys of the file in file order, as the file format lists them.
const char *const protectionKeys[] = {
    "a1_cellOV_alarmValue", "a2_cellOV_alarmRValue", "a3_cellOV_alarmDelay", "a4_cellOV_protectValue",
    "a5_cellOV_protectRValue", "a6_cellOV_protectDelay", "b1_cellUV_alarmValue", "b2_cellUV_alarmRValue",
    "b3_cellUV_alarmDelay", "b4_cellUV_protectValue", "b5_cellUV_protectRValue", "b6_cellUV_protectDelay",
    "c1_packOV_alarmValue", "c2_packOV_alarmRValue", "c3_packOV_alarmDelay", "c4_packOV_protectValue",
    "c5_packOV_protectRValue", "c6_packOV_protectDelay", "d1_packUV_alarmValue", "d2_packUV_alarmRValue",
    "d3_packUV_alarmDelay", "d4_packUV_protectValue", "d5_packUV_protectRValue", "d6_packUV_protectDelay",
    "e1_chgOC_alarmValue", "e2_chgOC_alarmRValue", "e3_chgOC_alarmDelay", "e4_chgOC_protectValue",
    "e5_chgOC_protectDelay", "e6_chgOC_protectRDelay", "e7_chgOC_lockNum", "f1_chgOC2_protectValue",
    "f2_chgOC2_protectDelay", "f3_chgOC2_protectRDelay", "g1_dsgOC1_alarmValue", "g2_dsgOC1_alarmRValue",
    "g3_dsgOC1_alarmDelay", "g4_dsgOC1_protectValue", "g5_dsgOC1_protectDelay", "g6_dsgOC1_protectRDelay",
    "g7_dsgOC1_lockNum", "h1_dsgOC2_protectValue", "h2_dsgOC2_protectDelay", "h3_dsgOC2_protectRDelay",
    "i1_chgOT_alarmValue", "i2_chgOT_alarmRValue", "i3_chgOT_alarmDelay", "i4_chgOT_protectValue",
    "i5_chgOT_protectRValue", "i6_chgOT_protectDelay", "j1_chgUT_alarmValue", "j2_chgUT_alarmRValue",
    "j3_chgUT_alarmDelay", "j4_chgUT_protectValue", "j5_chgUT_protectRValue", "j6_chgUT_protectDelay",
    "k1_dsgOT_alarmValue", "k2_dsgOT_alarmRValue", "k3_dsgOT_alarmDelay", "k4_dsgOT_protectValue",
    "k5_dsgOT_protectRValue", "k6_dsgOT_protectDelay", "l1_dsgUT_alarmValue", "l2_dsgUT_alarmRValue",
    "l3_dsgUT_alarmDelay", "l4_dsgUT_protectValue", "l5_dsgUT_protectRValue", "l6_dsgUT_protectDelay",
    "m1_mosOT_alarmValue", "m2_mosOT_alarmRValue", "m3_mosOT_alarmDelay", "m4_mosOT_protectValue",
    "m5_mosOT_protectRValue", "m6_mosOT_protectDelay", "n1_airOT_alarmValue", "n2_airOT_alarmRValue",
    "n3_airOT_alarmDelay", "n4_airOT_protectValue", "n5_airOT_protectRValue", "n6_airOT_protectDelay",
    "o1_airUT_alarmValue", "o2_airUT_alarmRValue", "o3_airUT_alarmDelay", "o4_airUT_protectValue",
    "o5_airUT_protectRValue", "o6_airUT_protectDelay", "p1_tempDiff_alarmValue", "p2_tempDiff_alarmRValue",
    "p3_tempDiff_alarmDelay", "p4_tempDiff_protectValue", "p5_tempDiff_protectRValue", "p6_tempDiff_protectDelay",
    "q1_volDiff_alarmValue", "q2_volDiff_alarmRValue", "q3_volDiff_alarmDelay", "q4_volDiff_protectValue",
    "q5_volDiff_protectRValue", "q6_volDiff_protectDelay", "r1_socLow_alarmValue", "r2_socLow_alarmRValue",
    "r3_socLow_alarmDelay", "r4_socLow_protectValue", "r5_socLow_protectRValue", "r6_socLow_protectDelay",
};
// Pack keys with their record byte offsets; true for the three texts.
const struct { const char *key; int offset; bool text; } packKeys[] = {
    {"y000_packType", 0, false},
    {"y001_packManu", 2, false},
    {"y002_balanceVol", 4, false},
    {"y003_balanceDiff", 6, false},
    {"y004_hotOpenTemp", 8, false},
    {"y005_hotCloseTemp", 10, false},
    {"y006_fullAdjVol", 12, false},
    {"y007_fullAdjCur", 14, false},
    {"y008_bmsCode", 16, true},
    {"y009_bmsYear", 46, false},
    {"y010_bmsMonth", 48, false},
    {"y011_bmsDay", 50, false},
    {"y012_snCode", 52, true},
    {"y013_packYear", 82, false},
    {"y014_packMonth", 84, false},
    {"y015_packDay", 86, false},
    {"y016_manuCode", 88, true},
    {"y017_dealType", 118, false},
    {"y018_sleepVol", 120, false},
    {"y019_sleepDelay", 122, false},
    {"y020_balanceMode", 124, false},
    {"y021_deal485Type", 126, false},
    {"y022_canBaud", 128, false},
    {"y023_485Baud", 130, false},
    {"y024_sleepCur", 132, false},
};
// Entry n is word n of the capacity block, two bytes each from 0x2000: z025 lies at 0x2000 + 2 x
// 25 = 0x2032.
const char *const capacityKeys[] = {
    "z000_nomCap", "z001_fullCap", "z002_rmCap", "z003_soc",
    "z004_soh", "z005_cycle", "z006_cycFalloffFac", "z007_cycFac",
    "z008_allChg_H", "z009_allChg_L", "z010_allDsg_H", "z011_allDsg_L",
    "z012_selfPowFac", "z013_ocvAdjVol1", "z014_ocvAdjSoc1", "z015_ocvAdjVol2",
    "z016_ocvAdjSoc2", "z017_ocvAdjVol3", "z018_ocvAdjSoc3", "z019_ocvAdjVol4",
    "z020_ocvAdjSoc4", "z021_chgNeedVol", "z022_chgNeedCur", "z023_dsgNeedVol",
    "z024_dsgNeedCur", "z025_bunch", "z026_rsns", "z027_tempNum",
    "z028_scVol", "z029_scDelay", "z030_socCfg", "z031_functionCfg",
};

// Two bytes, high byte first: 365 is 0x016D and becomes 01 6D. The fixture values stay below
// 65536, so no bits are lost.
QByteArray word(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

// Pads with zeros to the 30 bytes of a text field. Longer input is not cut, so pass 30 bytes at
// most.
QByteArray text(const QByteArray &bytes)
{
    return bytes + QByteArray(30 - bytes.size(), '\0');
}

// Read from unit 1: protection word i holds 7i, pack word at byte offset o
// holds 30000 + o, capacity word n holds 60000 + n; the texts show the text rules.
void fillFixtureModels()
{
    QByteArray protection, pack, capacity;
    for (int i = 0; i < 104; ++i)
        protection += word(7 * i);
    // Runs over the whole record, including the two words at its end that have no key;
    // parameterFileBytes() relies on them.
    for (int offset = 0; offset < int(sizeof packInfo); offset += 2)
        pack += word(30000 + offset);
    for (int n = 0; n < 32; ++n)
        capacity += word(60000 + n);
    // The length is given because the literal holds a zero byte, at which the array would
    // otherwise end after "AB".
    pack.replace(16, 30, text(QByteArray("AB\0CD", 5)));                 // stops at the zero
    pack.replace(52, 30, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");             // no zero: all 30
    pack.replace(88, 30, text(QStringLiteral("电池\"\\x").toUtf8()));
    ParameterModel::protection().setRead(protection, 1);
    ParameterModel::pack().setRead(pack, 1);
    ParameterModel::capacity().setRead(capacity, 1);
}

// Builds the expected file from the key lists alone, without ParameterTable or ParameterFile, so
// an error in those cannot hide in the expectation. The order is protection, pack, capacity.
QByteArray expectedFixtureFile()
{
    QByteArrayList members;
    for (int i = 0; i < 104; ++i)
        members << QByteArray("\"") + protectionKeys[i] + "\": " + QByteArray::number(7 * i);
    // The texts as the file must show them, in the order of the three text keys. "AB" ends at the
    // zero, the second text uses its whole field, and in the third the quote and the backslash are
    // escaped while the Chinese characters stay as they are.
    const QByteArray texts[] = {"AB", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "电池\\\"\\\\x"};
    int text = 0;
    for (const auto &key : packKeys) {
        // The number follows from the byte offset: y001 at offset 2 gives 30002 and y017 at offset
        // 118 gives 30118. The texts index moves on at text keys only.
        const QByteArray value = key.text ? "\"" + texts[text++] + "\"" : QByteArray::number(30000 + key.offset);
        members << QByteArray("\"") + key.key + "\": " + value;
    }
    for (int n = 0; n < 32; ++n)
        members << QByteArray("\"") + capacityKeys[n] + "\": " + QByteArray::number(60000 + n);
    // Lines end in CR LF, members are indented by four spaces, and no comma follows the last one.
    // The comparison is byte for byte, so each of these details counts.
    return "{\r\n    " + members.join(",\r\n    ") + "\r\n}\r\n";
}

// An unreadable file gives an empty array, which can never equal the expected contents.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The models are shared by the whole program and several tests change them, so init() fills them
// afresh before each test. The tests can then run alone or in any order.
class TestParameterFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { fillFixtureModels(); }
    void tableRowsAndKeys();
    void workbookLayout();
    void valueTexts_data();
    void valueTexts();
    void parameterFileBytes();
    void parameterFileReplacesWholeOrFails();
    void unsuppliedValuesAreLeftOut();
    void workbookOfTheRecords();
    void workbookInEnglish();
};

void TestParameterFiles::tableRowsAndKeys()
{
    const QVector<Parameter> &rows = ParameterTable::parameters();
    QCOMPARE(rows.size(), ParameterTable::kParameters);
    // The index runs on through all three lists, so the position of a key is checked along with
    // its name: 104 protection, 25 pack and 32 capacity keys, 161 in total.
    int i = 0;
    for (const char *key : protectionKeys)
        QCOMPARE(rows.at(i++).key, QString::fromLatin1(key));
    for (const auto &key : packKeys) {
        QCOMPARE(rows.at(i).key, QString::fromLatin1(key.key));
        // The pack block starts at 0x1C00 and the offsets count bytes, so y024 at offset 132 has
        // address 0x1C84.
        QCOMPARE(int(rows.at(i).address), 0x1C00 + key.offset);
        QCOMPARE(rows.at(i++).isText, key.text);
    }
    for (const char *key : capacityKeys)
        QCOMPARE(rows.at(i++).key, QString::fromLatin1(key));

    QCOMPARE(int(ParameterTable::byKey("z025_bunch")->address), 0x2032);
    // byKey() takes the whole key, while byCode() takes the part before the underscore.
    QCOMPARE(ParameterTable::byCode("z025")->key, QStringLiteral("z025_bunch"));
    QCOMPARE(int(ParameterTable::byKey("z009_allChg_L")->address), 0x2012);
    // Codes match exactly: neither a capital letter nor a trailing space is forgiven.
    QVERIFY(!ParameterTable::byCode("A1"));
    QVERIFY(!ParameterTable::byCode("a1 "));

    // The record field each key names, through its model.
    const auto put = [](const char *key, const QByteArray &bytes) {
        // The result of the lookup is dereferenced unchecked, so call this with keys that the
        // table holds.
        const Parameter &parameter = *ParameterTable::byKey(key);
        ParameterTable::modelOf(parameter).setImported(parameter.address, bytes, "f.cfig");
    };
    put("y023_485Baud", word(4));
    QCOMPARE(int(packInfo.rs485Baud), 4);
    put("r6_socLow_protectDelay", word(1234));
    QCOMPARE(int(bmsProInfo.socLow_protectDelay), 1234);
    put("z008_allChg_H", word(9));
    QCOMPARE(int(adjInfo.allChg_H), 9);
    // The two halves are separate parameters: setting the high word leaves the low one at its
    // fixture value, 60000 + 9.
    QCOMPARE(int(adjInfo.allChg_L), 60009);
    put("y016_manuCode", QByteArray(30, 'x'));
    // The field is full and has no zero at its end, so the comparison has to give the length of 30
    // itself.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(packInfo.manuCode), 30), QByteArray(30, 'x'));
    QCOMPARE(int(packInfo.dealType), 30000 + 0x76); // the neighbour is untouched
    QCOMPARE(ParameterTable::caption(*ParameterTable::byKey("z009_allChg_L")), QStringLiteral("累计充电容量"));
    QCOMPARE(ParameterTable::caption(*ParameterTable::byKey("b3_cellUV_alarmDelay")), QStringLiteral("单体欠压告警延时"));
}

void TestParameterFiles::workbookLayout()
{
    const QVector<WorkbookLine> &lines = ParameterTable::workbookLines();
    QCOMPARE(lines.size(), ParameterTable::kWorkbookLines);
    // Parameter rows run from 3 to 119, which makes 117 lines. Less these 17 blank ones, the 100
    // exported parameters counted below remain.
    const QList<int> blankRows{9, 16, 23, 30, 37, 41, 48, 52, 57, 62, 67, 72, 77, 82, 87, 91, 104};
    int exported = 0;
    for (int line = 0; line < lines.size(); ++line) {
        const int row = ParameterTable::kFirstWorkbookRow + line;
        QCOMPARE(lines.at(line).parameter == nullptr, blankRows.contains(row));
        if (lines.at(line).parameter) {
            // Line and parameter point at each other, and both directions must agree: the
            // parameter found on a line has to name the row of that line.
            QCOMPARE(lines.at(line).parameter->workbookRow, row);
            ++exported;
        }
    }
    QCOMPARE(exported, 100);
    // Row 0 marks a parameter that the workbook does not carry. The numbering skips it, so e1 and
    // e3 stand on neighbouring rows although e2 comes between them in the table.
    const QList<std::pair<const char *, int>> rows{{"a1", 3}, {"e3", 32}, {"i4", 55}, {"q1", 83},
                                                   {"r3", 90}, {"y002", 92}, {"y024", 103}, {"z000", 105},
                                                   {"z031", 119}, {"e2", 0}, {"o1", 0}, {"y008", 0},
                                                   {"z008", 0}};
    for (const auto &row : rows)
        QCOMPARE(ParameterTable::byCode(row.first)->workbookRow, row.second);
}

void TestParameterFiles::valueTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("text");
    // Temperatures are stored in tenths of a degree, shifted up by 50 degrees: 950 is 95.0 - 50 =
    // 45.0, and 0 is the lowest, -50.0.
    QTest::newRow("temperature 0") << "i1" << 0 << "-50.0";
    QTest::newRow("temperature 950") << "i1" << 950 << "45.0";
    QTest::newRow("heating temperature") << "y004" << 300 << "-20.0";
    QTest::newRow("0.01 V") << "c1" << 365 << "3.65";
    // This scale divides by 100 and keeps both decimals, hence "54.40". The full voltage below
    // divides by 100 as well but drops trailing zeros: 5840 gives "58.4" and 500 gives "5".
    QTest::newRow("0.01 V, 5440") << "d1" << 5440 << "54.40";
    // The stored unit is a tenth, yet two decimals are shown: 1005 / 10 is written as "100.50".
    QTest::newRow("0.1 A, 1000") << "e1" << 1000 << "100.00";
    QTest::newRow("0.1 A, 1005") << "g4" << 1005 << "100.50";
    QTest::newRow("full voltage 500") << "y006" << 500 << "5";
    QTest::newRow("full voltage 28000") << "y006" << 28000 << "280";
    QTest::newRow("full voltage 5840") << "y006" << 5840 << "58.4";
    QTest::newRow("sleep current") << "y024" << 25 << "2.5";
    QTest::newRow("rated capacity") << "z000" << 365 << "3.65";
    QTest::newRow("demand voltage") << "z021" << 564 << "56.4";
    // Thousandths without trailing zeros: 500 gives "0.5" and 250 gives "0.25".
    QTest::newRow("resistor 500") << "z026" << 500 << "0.5";
    QTest::newRow("resistor 250") << "z026" << 250 << "0.25";
    QTest::newRow("integer") << "a1" << 3650 << "3650";
    QTest::newRow("index") << "y017" << 65535 << "65535";
}

void TestParameterFiles::valueTexts()
{
    QFETCH(QString, code);
    QFETCH(int, raw);
    QFETCH(QString, text);
    const Parameter *parameter = ParameterTable::byCode(code);
    QVERIFY(parameter);
    QCOMPARE(parameter->scale.toText(raw), text);
    // Starts at -1, which no row uses, so a toRaw() that returns true without writing a result
    // cannot pass. The round trip matters because an import has to restore exactly the value that
    // was exported.
    qint64 back = -1;
    QVERIFY(parameter->scale.toRaw(text, &back));
    QCOMPARE(back, qint64(raw));
}

void TestParameterFiles::parameterFileBytes()
{
    QCOMPARE(ParameterFile::toBytes(), expectedFixtureFile());

    // Bytes after the first zero and the two words without keys never reach the file.
    ParameterModel::pack().setTyped(0x1C86, word(111) + word(222));
    // 0x1C14 is offset 20, four bytes into the BMS code at offset 16. The code reads "AB" and a
    // zero, so this changes a byte behind its end.
    ParameterModel::pack().setTyped(0x1C14, "Z");
    QCOMPARE(ParameterFile::toBytes(), expectedFixtureFile());
}

void TestParameterFiles::parameterFileReplacesWholeOrFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.cfig"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Much longer than the export, so writing over the old file without shortening it would leave
    // a tail of x and fail the comparison.
    old.write(QByteArray(20000, 'x'));
    old.close();
    QVERIFY(ParameterFile::save(path));
    QCOMPARE(readFile(path), expectedFixtureFile());

    // A folder that does not exist is not created, and a path that is itself a folder cannot
    // become a file. Both saves have to report failure, and neither may touch the good file next
    // to them.
    QVERIFY(!ParameterFile::save(dir.filePath(QStringLiteral("missing/params.cfig"))));
    QVERIFY(!ParameterFile::save(dir.path()));
    QCOMPARE(readFile(path), expectedFixtureFile());
}

// A value nobody supplied (never read, or emptied on its page) is no key of
// the file and an empty cell of the workbook, so an import leaves it alone.
void TestParameterFiles::unsuppliedValuesAreLeftOut()
{
    ParameterModel::protection().setUnsupplied(0x1800, 2);           // a1
    // Forgets the whole pack block, so the single word typed next is the one pack value left to
    // export.
    ParameterModel::pack().clear();
    ParameterModel::pack().setTyped(0x1C02, word(2));                // y001, typed
    ParameterModel::capacity().setUnsupplied(0x203E, 2);
    // The mask covers two of the sixteen bits, so the word as a whole is still unknown and must
    // not be written with zeros for the rest.
    ParameterModel::capacity().setTypedBits(0x203E, 0x0003, 0x0001); // z031 ticked in part
    const QByteArray file = ParameterFile::toBytes();
    QVERIFY(!file.contains("a1_cellOV_alarmValue"));
    QVERIFY(file.contains("\"a2_cellOV_alarmRValue\": 7,"));
    QVERIFY(file.contains("\"y001_packManu\": 2,"));
    QVERIFY(!file.contains("y000_packType"));
    QVERIFY(!file.contains("y016_manuCode"));
    QVERIFY(!file.contains("z031_functionCfg"));
    // The separator occurs once per member: 103 protection values, one pack value and 31 capacity
    // values make 135. No text is left whose content could add another.
    QCOMPARE(file.count(": "), 104 - 1 + 1 + 32 - 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.xls"));
    QVERIFY(ParameterWorkbook::save(path));
    Excel_Function excel;
    excel.openExcel(path);
    // The row keeps its code, and only its value cell is empty.
    QCOMPARE(excel.getEcxelCellData(3, 6), QStringLiteral("a1"));
    QCOMPARE(excel.getEcxelCellData(3, 3), QString());
    QCOMPARE(excel.getEcxelCellData(4, 3), QStringLiteral("7"));
    QCOMPARE(excel.getEcxelCellData(92, 3), QString());                // y002, never read
    QCOMPARE(excel.getEcxelCellData(119, 3), QString());               // z031
    QCOMPARE(excel.getEcxelCellData(118, 3), QStringLiteral("60030")); // z030, read
}

void TestParameterFiles::workbookOfTheRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.xls"));
    QVERIFY(ParameterWorkbook::save(path));
    Excel_Function excel;
    excel.openExcel(path);
    // Two heading rows come before the first parameter row, so the last parameter, z031, stands on
    // row 119.
    QCOMPARE(excel.getEcxelRow(), 119);
    QCOMPARE(excel.getEcxelColumn(), 6);
    QCOMPARE(excel.getEcxelCellData(1, 1), QStringLiteral("FileCode:3842"));
    QCOMPARE(excel.getEcxelCellData(1, 2), QStringLiteral("参数列表"));
    QCOMPARE(excel.getEcxelCellData(2, 3), QStringLiteral("参数值"));
    for (const WorkbookLine &line : ParameterTable::workbookLines()) {
        if (!line.parameter)
            continue;
        const Parameter &parameter = *line.parameter;
        const int row = parameter.workbookRow;
        QCOMPARE(excel.getEcxelCellData(row, 6), parameter.code);
        // The value cell holds the scaled text and not the raw word, so what the user reads in the
        // workbook is in the unit of column 4.
        QCOMPARE(excel.getEcxelCellData(row, 3), parameter.scale.toText(ParameterTable::word(parameter)));
        QCOMPARE(excel.getEcxelCellData(row, 2), QString::fromUtf8(line.name));
        // Column 5 lies between unit and code and is empty on each parameter row. Moving the code
        // up to close the gap would break the layout checked here.
        QCOMPARE(excel.getEcxelCellData(row, 5), QString());
    }
    QCOMPARE(excel.getEcxelCellData(3, 3), QStringLiteral("0"));       // a1: 7 x 0
    QCOMPARE(excel.getEcxelCellData(17, 3), QStringLiteral("0.84"));   // c1: 7 x 12 in 0.01 V
    QCOMPARE(excel.getEcxelCellData(53, 3), QStringLiteral("-19.2"));  // i1: 7 x 44 in 0.1 degC +50
    QCOMPARE(excel.getEcxelCellData(106, 4), QStringLiteral("次/%1")); // z006's unit, literally
    QCOMPARE(excel.getEcxelCellData(104, 6), QString());               // a blank row
}

void TestParameterFiles::workbookInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(cataloguePath(2)));
    // Installed just around the save. It is removed before reading back, so the English found
    // below has to be in the file itself.
    QCoreApplication::installTranslator(&english);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.xls"));
    QVERIFY(ParameterWorkbook::save(path));
    QCoreApplication::removeTranslator(&english);

    Excel_Function excel;
    excel.openExcel(path);
    const QStringList headers{"Paramter Setting", "Paramter Name", "Parameter Value", "Units", "Sign"};
    QCOMPARE((QStringList{excel.getEcxelCellData(1, 2), excel.getEcxelCellData(2, 2),
                          excel.getEcxelCellData(2, 3), excel.getEcxelCellData(2, 4),
                          excel.getEcxelCellData(2, 6)}),
             headers);
    QCOMPARE(excel.getEcxelCellData(3, 2), QStringLiteral("COV alarm value"));
    QCOMPARE(excel.getEcxelCellData(92, 2), QStringLiteral("balance \nopen volt"));
    QCOMPARE(excel.getEcxelCellData(113, 2), QStringLiteral("Cell Num"));
    // The numbers do not depend on the language: this is the same text as in the Chinese workbook.
    QCOMPARE(excel.getEcxelCellData(53, 3), QStringLiteral("-19.2"));
    QCOMPARE(excel.getEcxelCellData(3, 4), QStringLiteral("mV"));
    QCOMPARE(excel.getEcxelCellData(113, 4), QStringLiteral("S")); // z025's unit 串
    QCOMPARE(excel.getEcxelCellData(108, 4), QStringLiteral("days/%1"));
    // No name and no unit is left in Chinese.
    const QRegularExpression chinese(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    // The pattern spans the common Chinese characters, and columns 2 and 4 hold name and unit.
    // Blank rows are read too and pass, because an empty text has no match.
    for (int row = ParameterTable::kFirstWorkbookRow; row <= 119; ++row) {
        for (int column : {2, 4}) {
            const QString cell = excel.getEcxelCellData(row, column);
            QVERIFY2(!chinese.match(cell).hasMatch(), qPrintable(QString("row %1: %2").arg(row).arg(cell)));
        }
    }
}

// Runs on a QCoreApplication, so the code under test has to work without widgets or a display.
QTEST_GUILESS_MAIN(TestParameterFiles)
#include "tst_parameterfiles.moc"
