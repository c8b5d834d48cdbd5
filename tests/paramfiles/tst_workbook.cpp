// The workbook layer: what it writes (read back by itself and by openpyxl),
// what other programs write (fixtures saved by openpyxl, Calc and by hand),
// and damaged or hostile packages, which must load as nothing.
#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "paramfiles/excel_function.h"
#include "paramfiles/xlsxcell.h"
#include "paramfiles/xlsxcellrange.h"
#include "paramfiles/xlsxcellreference.h"
#include "paramfiles/xlsxdocument.h"

namespace {

// The source folder comes from the environment, so the test can run from a build folder elsewhere.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("BMS_SOURCE_DIR") + QStringLiteral("/tests/paramfiles/fixtures/") + name;
}

// One file of a zip archive made in memory by zipOf.
struct Entry {
    QString name;
    QByteArray bytes;
    int method; // 0 stored, 8 deflated
};

// Packs the entries, in the order given, into a zip held in memory and returns its bytes, or an
// empty array if the archive cannot be opened.
QByteArray zipOf(const QList<Entry> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const Entry &entry : entries) {
        QuaZipFile file(&zip);
        // No password and no CRC are passed. Deflated entries use the fastest level, which matters
        // for the parts of 30 MiB and more below.
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), nullptr, 0, entry.method,
                  entry.method ? Z_BEST_SPEED : 0);
        file.write(entry.bytes);
        // An archive takes one open entry at a time, so this one is closed before the next begins.
        file.close();
    }
    // Closing writes the zip's central directory; bytes taken before this would not be a complete
    // archive.
    zip.close();
    return bytes;
}

// These constants form the chain a reader follows to the sheet: the package relationships lead to
// xl/workbook.xml, its sheet "S" names the id rId1, and the workbook relationships turn that id
// into worksheets/sheet1.xml.
const QByteArray kRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
const QByteArray kWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kWorkbookRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
// Declares no content types at all; the packages made here are expected to load all the same.
const QByteArray kTypes =
    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";

// Wraps rows in a worksheet. The prolog goes between the XML declaration and the root element, the
// place where a DOCTYPE is allowed.
QByteArray sheetWith(const QByteArray &sheetData, const QByteArray &prolog = QByteArray())
{
    return "<?xml version=\"1.0\"?>" + prolog
        + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData
        + "</sheetData></worksheet>";
}

// A sound first row with an inline text, so it needs no shared strings. The damaged packages put
// their fault after it or elsewhere, so a reader that kept half a sheet would show this text in
// A1.
const QByteArray kMarkerRow =
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>FileCode:3842</t></is></c></row>";

// A minimal package around one sheet part; `sheetName` empty leaves the sheet out.
QByteArray packageWith(const QByteArray &sheet, int method = 8,
                       const QString &sheetName = QStringLiteral("xl/worksheets/sheet1.xml"))
{
    // The method applies to all parts alike; 0 leaves the XML readable in the archive's bytes, so
    // a test can change it there.
    QList<Entry> entries{{"[Content_Types].xml", kTypes, method},
                         {"_rels/.rels", kRels, method},
                         {"xl/workbook.xml", kWorkbook, method},
                         {"xl/_rels/workbook.xml.rels", kWorkbookRels, method}};
    if (!sheetName.isEmpty())
        entries.append({sheetName, sheet, method});
    return zipOf(entries);
}

// A check that fails here marks the test as failed but returns only from this helper; the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened reads as empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The interpreter that has openpyxl (the system one when a private one is first on the path).
QString pythonWithOpenpyxl()
{
    // Tries the python3 on the path first. A candidate that does not start, crashes, takes over 30
    // seconds or cannot import the module is passed over, and an empty result means that none
    // fits.
    for (const QString &candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return QString();
}

// The three parameter rows every written workbook of these tests holds.
void writeParameterWorkbook(const QString &path)
{
    // The style call fills the title row and the heading row, then each addStoredCfg takes the
    // next row: 3, 4 and 5. Name, value, unit and mark go to columns B, C, D and F; E stays free.
    Excel_Function excel;
    excel.setStoredCfgStyle();
    excel.addStoredCfg(QStringLiteral("单体过压告警值"), QStringLiteral("3650"), QStringLiteral("mV"),
                       QStringLiteral("a1"));
    // Four empty texts still use up row 4, which is why the resistor value is looked for in row 5.
    excel.addStoredCfg(QString(), QString(), QString(), QString());
    excel.addStoredCfg(QStringLiteral("采样电阻值"), QStringLiteral("0.25"), QStringLiteral("mΩ"),
                       QStringLiteral("z026"));
    QVERIFY(excel.saveExcel(path));
}

} // namespace

// A slot ending in _data supplies the table for the test of the same name, which then runs once
// for each row and reads its columns with QFETCH.
class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void cellReferences_data();
    void cellReferences();
    void cellRanges_data();
    void cellRanges();
    void writtenWorkbookReadsBack();
    void writtenWorkbookSeenByOpenpyxl();
    void mergeFormatsEveryCell();
    void saveReplacesWholeOrKeepsOldFile();
    void otherProgramsWorkbooks_data();
    void otherProgramsWorkbooks();
    void damagedPackagesLoadAsNothing_data();
    void damagedPackagesLoadAsNothing();
    void everyTruncationLoadsAsNothing();
    void badFileKeepsDocumentContent();
    void chartSheetActiveGivesNoWorksheet();
    void recordedRangeIsLeftAside_data();
    void recordedRangeIsLeftAside();
    void uncomputedFormulasAndDates();
};

// Row 0 and column 0 stand for a text that must be refused, since real rows and columns count from
// 1.
void TestWorkbook::cellReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("B2") << "B2" << 2 << 2;
    // Column letters count in base 26 without a zero: AA is 1 * 26 + 1 = 27.
    QTest::newRow("absolute") << "$AA$10" << 10 << 27;
    QTest::newRow("lower case") << "f119" << 119 << 6;
    // The largest cell allowed: XFD is 24 * 676 + 6 * 26 + 4 = 16384. The next two rows go one
    // past it in each direction.
    QTest::newRow("last cell") << "XFD1048576" << 1048576 << 16384;
    QTest::newRow("column past XFD") << "XFE1" << 0 << 0;
    QTest::newRow("row past the end") << "A1048577" << 0 << 0;
    QTest::newRow("row 0") << "A0" << 0 << 0;
    QTest::newRow("no row") << "B" << 0 << 0;
    QTest::newRow("no column") << "12" << 0 << 0;
    QTest::newRow("trailing text") << "B2x" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    // This number does not fit in 32 bits; it must be refused rather than wrap round to some row.
    QTest::newRow("huge row") << "A99999999999" << 0 << 0;
}

void TestWorkbook::cellReferences()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    const QXlsx::CellReference ref(text);
    QCOMPARE(ref.isValid(), row != 0);
    if (row == 0)
        return;
    QCOMPARE(ref.row(), row);
    QCOMPARE(ref.column(), column);
    // The reference is compared rather than the text, since "$AA$10" and "f119" need not come back
    // as they were written.
    QCOMPARE(QXlsx::CellReference(ref.toString()), ref);
}

void TestWorkbook::cellRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // Both ends count: B to D is 4 - 2 + 1 = 3 columns.
    QTest::newRow("title merge") << "B1:D1" << 1 << 3;
    QTest::newRow("used range") << "A1:F119" << 119 << 6;
    // A single cell is a range of one by one, and its text stays "B2" rather than "B2:B2".
    QTest::newRow("one cell") << "B2" << 1 << 1;
    // Ends in the wrong order are refused, not swapped.
    QTest::newRow("reversed") << "D1:B1" << 0 << 0;
    QTest::newRow("half") << "B1:" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void TestWorkbook::cellRanges()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const QXlsx::CellRange range(text);
    QCOMPARE(range.rowCount(), rows);
    QCOMPARE(range.columnCount(), columns);
    // A refused range gives an empty text, not the text it was made from.
    QCOMPARE(range.toString(), rows ? text : QString());
}

void TestWorkbook::writtenWorkbookReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.xls"));
    writeParameterWorkbook(path);

    // A second object reads the file, so the values can come only from disk and not from the
    // writer's memory.
    Excel_Function excel;
    excel.openExcel(path);
    // Title, headings and three parameter rows make 5; the mark in column F makes the width 6
    // although column E is empty.
    QCOMPARE(excel.getEcxelRow(), 5);
    QCOMPARE(excel.getEcxelColumn(), 6);
    QCOMPARE(excel.getEcxelCellData(1, 1), QStringLiteral("FileCode:3842"));
    QCOMPARE(excel.getEcxelCellData(1, 2), QStringLiteral("参数列表"));
    QCOMPARE(excel.getEcxelCellData(2, 6), QStringLiteral("标志"));
    QCOMPARE(excel.getEcxelCellData(3, 2), QStringLiteral("单体过压告警值"));
    QCOMPARE(excel.getEcxelCellData(3, 3), QStringLiteral("3650"));
    QCOMPARE(excel.getEcxelCellData(3, 6), QStringLiteral("a1"));
    // Values are written as texts, so "0.25" comes back character for character.
    QCOMPARE(excel.getEcxelCellData(5, 3), QStringLiteral("0.25"));
    QCOMPARE(excel.getEcxelCellData(5, 4), QStringLiteral("mΩ"));
    // Missing cells, past the used range too, read as empty texts.
    QCOMPARE(excel.getEcxelCellData(3, 5), QString());
    QCOMPARE(excel.getEcxelCellData(4, 2), QString());
    QCOMPARE(excel.getEcxelCellData(500, 3), QString());
    // Indexes below 1 are answered with an empty text as well.
    QCOMPARE(excel.getEcxelCellData(0, -1), QString());
}

void TestWorkbook::writtenWorkbookSeenByOpenpyxl()
{
    const QString python = pythonWithOpenpyxl();
    // Without openpyxl this test fails instead of being skipped, so the outside check cannot drop
    // out unnoticed.
    QVERIFY2(!python.isEmpty(), "python3-openpyxl is missing (scripts/install-deps.sh installs it)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.xls"));
    writeParameterWorkbook(path);

    QProcess dump;
    dump.start(python, {fixture(QStringLiteral("openpyxl_dump.py")), path});
    // The output is read only after the script has ended, so the JSON is complete.
    QVERIFY(dump.waitForFinished(60000));
    QVERIFY2(dump.exitCode() == 0, dump.readAllStandardError().constData());
    const QJsonObject seen = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();

    QCOMPARE(seen["sheets"].toVariant().toStringList(), QStringList{"Sheet1"});
    QCOMPARE(seen["merged"].toVariant().toStringList(), QStringList{"B1:D1"});
    const QJsonObject widths = seen["widths"].toObject();
    const QList<std::pair<QString, double>> expectedWidths{{"A", 15}, {"B", 30}, {"C", 30}, {"D", 30},
                                                           {"E", 10}, {"F", 30}};
    for (const auto &width : expectedWidths)
        QCOMPARE(widths[width.first].toDouble(), width.second);
    const QJsonObject heights = seen["heights"].toObject();
    // Only the title and heading rows have a height of their own; the parameter rows keep the
    // default.
    QCOMPARE(heights.keys(), (QStringList{"1", "2"}));
    QCOMPARE(heights["1"].toDouble(), 30.0);
    QCOMPARE(heights["2"].toDouble(), 30.0);

    const QJsonObject cells = seen["cells"].toObject();
    // What openpyxl should report for one cell. The colour is ARGB with the alpha first, so
    // FFFF0000 is opaque red; boxed means thin borders and centred text.
    struct Expected {
        const char *cell;
        QString value;
        double size;
        QString color;
        bool boxed;
    };
    // A1 holds the file marker and is left unstyled: default size, no border and no alignment.
    const QList<Expected> expected{
        {"A1", "FileCode:3842", 11, "FF000000", false},
        {"B1", "参数列表", 20, "FFFF0000", true},
        {"B2", "参数名称", 16, "FF0000FF", true},
        {"F2", "标志", 16, "FF0000FF", true},
        {"B3", "单体过压告警值", 13, "FF000000", true},
        {"C3", "3650", 13, "FF000000", true},
        {"F3", "a1", 13, "FF000000", true},
        {"D5", "mΩ", 13, "FF000000", true},
    };
    for (const Expected &e : expected) {
        const QJsonObject cell = cells[e.cell].toObject();
        // A cell that is absent reads as an empty object; checking that first makes the failure
        // name the cell.
        QVERIFY2(!cell.isEmpty(), e.cell);
        QCOMPARE(cell["value"].toString(), e.value);
        QCOMPARE(cell["size"].toDouble(), e.size);
        QCOMPARE(cell["color"].toString(), e.color);
        // A side without a border is a JSON null, which toString turns into an empty text.
        const QString border = e.boxed ? QStringLiteral("thin") : QString();
        for (const QJsonValue side : cell["border"].toArray())
            QCOMPARE(side.toString(), border);
        QCOMPARE(cell["horizontal"].toString(), e.boxed ? QStringLiteral("center") : QString());
        QCOMPARE(cell["vertical"].toString(), e.boxed ? QStringLiteral("center") : QString());
    }
    // openpyxl shows the other cells of a merge without their own style;
    // mergeFormatsEveryCell checks them on our side.
    QVERIFY(cells.contains("C1") && cells.contains("D1"));
    QCOMPARE(cells["C1"].toObject()["value"].toString(), QString());
    // The blank row holds bordered empty cells; column E has none.
    QVERIFY(cells.contains("B4") && cells.contains("F4"));
    QCOMPARE(cells["B4"].toObject()["border"].toArray().first().toString(), QStringLiteral("thin"));
    // These cells must be absent altogether, not merely empty.
    for (const char *none : {"E1", "E2", "E3", "E4", "E5", "A2"})
        QVERIFY2(!cells.contains(none), none);
}

void TestWorkbook::mergeFormatsEveryCell()
{
    QXlsx::Format title;
    title.setFontSize(20);
    QXlsx::Format other;
    other.setFontSize(9);
    QXlsx::Document document;
    // C1 gets a value and another format before the merge, to show that merging replaces the
    // format but keeps the value.
    document.write(QXlsx::CellReference("C1"), QStringLiteral("before"), other);
    QVERIFY(document.mergeCells(QXlsx::CellRange("B1:D1"), title));
    // D1 already belongs to B1:D1, and a cell can be part of one merge only.
    QVERIFY(!document.mergeCells(QXlsx::CellRange("D1:E2"), title)); // overlaps
    QVERIFY(!document.mergeCells(QXlsx::CellRange("E5"), title));    // one cell
    // Written without a format, so the cell must keep the title format the merge gave it.
    document.write(QXlsx::CellReference("B1"), QStringLiteral("title"));
    QXlsx::Worksheet *sheet = document.currentWorksheet();
    for (int column = 2; column <= 4; ++column)
        QCOMPARE(sheet->cellAt(1, column)->format(), title);
    QCOMPARE(sheet->cellAt(1, 2)->value().toString(), QStringLiteral("title"));
    QCOMPARE(sheet->cellAt(1, 3)->value().toString(), QStringLiteral("before"));
    // D1 was never written, so the merge itself must have created this cell: it exists, with a
    // format and no value.
    QVERIFY(sheet->cellAt(1, 4)->value().isNull());
    // The two refused merges left no formatted cells behind; otherwise the range would reach
    // column E.
    QCOMPARE(sheet->dimension().toString(), QStringLiteral("B1:D1"));
}

void TestWorkbook::saveReplacesWholeOrKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.xls"));
    // The old content is a long run of one letter, so any stretch of it left over after the save
    // would be found as "xxxx".
    writeFile(path, QByteArray(100000, 'x'));
    writeParameterWorkbook(path);
    QVERIFY(!readFile(path).contains("xxxx"));

    const QByteArray saved = readFile(path);
    QXlsx::Document document;
    document.write(1, 1, QStringLiteral("new"));
    // A folder of that name cannot be replaced by a file: the save fails.
    QVERIFY(!document.saveAs(dir.path()));
    QVERIFY(!document.saveAs(dir.filePath(QStringLiteral("missing/params.xls"))));
    // The failed saves, one of them in the same folder, must not have touched the existing file.
    QCOMPARE(readFile(path), saved);
}

// Each row gives a fixture, its expected row count and cells as "row,column=text"; nothing after
// the equals sign means the cell reads as empty.
void TestWorkbook::otherProgramsWorkbooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("cells"); // "row,column=text"

    const QStringList common{"1,1=FileCode:3842", "3,2=单体过压告警值", "3,4=mV", "3,6=a1", "3,5="};
    const QStringList saved = common
        + QStringList{"1,2=参数列表", "3,3=3650", "4,3=3550", "5,3=54.40", "6,3=-20.0", "6,4=℃", "7,3=280",
                      "8,3=0.25", "8,4=mΩ", "9,3=16", "9,6=z025"};
    QTest::newRow("openpyxl") << "openpyxl.xls" << 9 << saved;
    QTest::newRow("Calc") << "calc.xls" << 9 << saved;
    // Calc itself changed: C3 3700, C5 55.20, row 4 (a2) moved to row 10.
    QTest::newRow("Calc edited") << "calc_edited.xls" << 10
                                 << common + QStringList{"3,3=3700", "4,3=55.20", "4,6=c1", "10,3=3550",
                                                         "10,6=a2", "9,3=", "9,6="};
    // Inline and rich texts, cells and rows without references, no used range.
    QTest::newRow("hand made") << "handmade.xls" << 5
                               << common + QStringList{"3,3=3650", "5,3=5440", "5,4=V", "5,6=c1", "2,1=",
                                                       "4,3="};
}

void TestWorkbook::otherProgramsWorkbooks()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(QStringList, cells);
    // Checked first because an absent fixture would otherwise show up only as a wrong row count.
    QVERIFY(QFile::exists(fixture(file)));
    Excel_Function excel;
    excel.openExcel(fixture(file));
    QCOMPARE(excel.getEcxelRow(), rows);
    QCOMPARE(excel.getEcxelColumn(), 6);
    for (const QString &cell : cells) {
        // Splits at the first comma and the first equals sign. For "10,3=3550" they are at 2 and
        // 4: the row is "10", the column is the 4 - 2 - 1 = 1 character from position 3, and the
        // text starts at 5.
        const int comma = cell.indexOf(','), equals = cell.indexOf('=');
        const int row = cell.left(comma).toInt(), column = cell.mid(comma + 1, equals - comma - 1).toInt();
        QVERIFY2(excel.getEcxelCellData(row, column) == cell.mid(equals + 1), qPrintable(cell));
    }
}

// Most packages have a single fault and are otherwise like the sound one, so that the fault alone
// must make the reader refuse them.
void TestWorkbook::damagedPackagesLoadAsNothing_data()
{
    QTest::addColumn<QByteArray>("package");

    const QByteArray sound = packageWith(sheetWith(kMarkerRow));
    // A zip keeps its directory at the end, so the first half has lost it. The next row is the
    // reverse: the end is there, but not the entries it points to.
    QTest::newRow("truncated zip") << sound.left(sound.size() / 2);
    QTest::newRow("tail only") << sound.right(200);

    // A stored sheet with one changed byte: the CRC no longer matches.
    QByteArray wrongCrc = packageWith(sheetWith(kMarkerRow), 0);
    const int at = wrongCrc.indexOf("FileCode:3842");
    wrongCrc[at] = 'f';
    QTest::newRow("wrong CRC") << wrongCrc;

    QByteArray bomb = sheetWith(kMarkerRow);
    // Spaces between elements are legal XML and deflate to very little, so a small file unpacks to
    // 33 MiB and its size is the only thing wrong with it.
    bomb.insert(bomb.indexOf("<sheetData>"), QByteArray(33 * 1024 * 1024, ' '));
    QTest::newRow("zip bomb, one part") << packageWith(bomb);
    // Each of three parts gets 30 MiB, less than the single part above but 90 MiB together, so
    // this case is about the total.
    const QByteArray padding(30 * 1024 * 1024, ' ');
    QByteArray padded = kWorkbook;
    padded.insert(padded.indexOf("<sheets>"), padding);
    QByteArray paddedRels = kWorkbookRels;
    // The trailing space in the search text matters: without it the root element <Relationships>
    // would match first.
    paddedRels.insert(paddedRels.indexOf("<Relationship "), padding);
    QByteArray paddedSheet = sheetWith(kMarkerRow);
    paddedSheet.insert(paddedSheet.indexOf("<sheetData>"), padding);
    QTest::newRow("zip bomb, all parts")
        << zipOf({{"[Content_Types].xml", kTypes, 8}, {"_rels/.rels", kRels, 8}, {"xl/workbook.xml", padded, 8},
                  {"xl/_rels/workbook.xml.rels", paddedRels, 8}, {"xl/worksheets/sheet1.xml", paddedSheet, 8}});

    // The entity b expands to only 5 * 10 = 50 letters, so the package must be refused for its DTD
    // and not for its size.
    const QByteArray laughs = "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>";
    QTest::newRow("DTD with entities")
        << packageWith(sheetWith(kMarkerRow + "<row r=\"2\"><c t=\"inlineStr\"><is><t>&b;</t></is></c></row>",
                                 laughs));
    // A DOCTYPE that declares nothing is refused too.
    QTest::newRow("DTD alone") << packageWith(sheetWith(kMarkerRow, "<!DOCTYPE worksheet>"));
    QTest::newRow("undeclared entity")
        << packageWith(sheetWith(kMarkerRow + "<row r=\"2\"><c t=\"inlineStr\"><is><t>&x;</t></is></c></row>"));
    // The workbook still lists the sheet and its target, but the archive has no such part.
    QTest::newRow("missing sheet part") << packageWith(sheetWith(kMarkerRow), 8, QString());
    // The sheet must be found through its relationship; a part with a similar name is no
    // substitute.
    QTest::newRow("sheet under another name")
        << packageWith(sheetWith(kMarkerRow), 8, QStringLiteral("xl/worksheets/sheet2.xml"));
    // The package has no shared strings, so index 7 points at nothing.
    QTest::newRow("shared string out of range")
        << packageWith(sheetWith(kMarkerRow + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>"));
    // The leading digits must not be taken as the number 12.
    QTest::newRow("number that is none")
        << packageWith(sheetWith(kMarkerRow + "<row r=\"2\"><c r=\"A2\"><v>12abc</v></c></row>"));
    QTest::newRow("cell reference out of the sheet")
        << packageWith(sheetWith(kMarkerRow + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>"));
    // The cell has no reference of its own and takes its row from the element, so the limit must
    // hold there as well.
    QTest::newRow("row out of the sheet")
        << packageWith(sheetWith(kMarkerRow + "<row r=\"1048577\"><c><v>1</v></c></row>"));
    // The marker row is complete before the text breaks off, so this shows that rows already read
    // are dropped again.
    QTest::newRow("unclosed element") << packageWith(sheetWith(kMarkerRow + "<row r=\"2\"><c>"));
    QTest::newRow("old binary workbook") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(4096, '\0');
    QTest::newRow("empty file") << QByteArray();
}

void TestWorkbook::damagedPackagesLoadAsNothing()
{
    QFETCH(QByteArray, package);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xls"));
    writeFile(path, package);
    Excel_Function excel;
    excel.openExcel(path);
    // Zero rows, zero columns and an empty A1 together mean that no part of the sheet was kept.
    QCOMPARE(excel.getEcxelRow(), 0);
    QCOMPARE(excel.getEcxelColumn(), 0);
    QCOMPARE(excel.getEcxelCellData(1, 1), QString());
}

void TestWorkbook::everyTruncationLoadsAsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.xls"));
    writeParameterWorkbook(path);
    const QByteArray whole = readFile(path);
    const QString cut = dir.filePath(QStringLiteral("cut.xls"));
    // Cuts at 0, 37, 74 and so on, always short of the full length; a step of 37 samples the file
    // without trying each size.
    for (int size = 0; size < whole.size(); size += 37) {
        writeFile(cut, whole.left(size));
        Excel_Function excel;
        excel.openExcel(cut);
        QVERIFY2(excel.getEcxelCellData(1, 1).isEmpty(), qPrintable(QString::number(size)));
    }
    // Flipped bytes anywhere: any outcome but a crash or a hang, and never a half sheet.
    for (int at = 0; at < whole.size(); at += 53) {
        QByteArray flipped = whole;
        // XOR with a value other than zero always changes the byte.
        flipped[at] = char(flipped[at] ^ 0x5A);
        writeFile(cut, flipped);
        Excel_Function excel;
        excel.openExcel(cut);
        const int rows = excel.getEcxelRow();
        // Five rows are the whole workbook, which a flip in an unimportant byte may leave
        // readable; a count in between would be a half sheet.
        QVERIFY2(rows == 0 || rows == 5, qPrintable(QString::number(at)));
    }
}

void TestWorkbook::badFileKeepsDocumentContent()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.xls"));
    writeFile(bad, "not a workbook");
    QXlsx::Document document;
    document.write(QXlsx::CellReference("B2"), QStringLiteral("kept"));
    // The name is taken over even if the file cannot be read, but the content is replaced only by
    // a workbook that loads.
    document.setXlsxName(bad);
    QCOMPARE(document.xlsxName(), bad);
    QCOMPARE(document.currentWorksheet()->cellAt(2, 2)->value().toString(), QStringLiteral("kept"));

    // A path without a file behaves like an unreadable one.
    document.setXlsxName(dir.filePath(QStringLiteral("missing.xls")));
    QCOMPARE(document.currentWorksheet()->cellAt(2, 2)->value().toString(), QStringLiteral("kept"));

    const QString good = dir.filePath(QStringLiteral("good.xls"));
    writeFile(good, packageWith(sheetWith(kMarkerRow)));
    document.setXlsxName(good);
    // A good file replaces the content as a whole: B2 from before is gone, not merged with the new
    // cells.
    QCOMPARE(document.currentWorksheet()->cellAt(2, 2), nullptr);
    QCOMPARE(document.currentWorksheet()->cellAt(1, 1)->value().toString(), QStringLiteral("FileCode:3842"));
    QCOMPARE(document.currentWorksheet()->sheetName(), QStringLiteral("S"));
}

void TestWorkbook::chartSheetActiveGivesNoWorksheet()
{
    QByteArray rels = kWorkbookRels;
    // The relationship type tells what kind of sheet a part is. The longer search text leaves the
    // target "worksheets/sheet1.xml" alone, so the part is still found, but as a chart sheet.
    rels.replace("relationships/worksheet", "relationships/chartsheet");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.xls"));
    writeFile(path, zipOf({{"[Content_Types].xml", kTypes, 8}, {"_rels/.rels", kRels, 8},
                           {"xl/workbook.xml", kWorkbook, 8}, {"xl/_rels/workbook.xml.rels", rels, 8},
                           {"xl/worksheets/sheet1.xml", "<chartsheet/>", 8}}));
    Excel_Function excel;
    excel.openExcel(path);
    // With no worksheet to read from, the getters answer as for an empty sheet.
    QCOMPARE(excel.getEcxelRow(), 0);
    QCOMPARE(excel.getEcxelCellData(1, 1), QString());
}

// Streaming writers record "A1", Calc a whole column: the cells say how far the sheet goes.
void TestWorkbook::recordedRangeIsLeftAside_data()
{
    QTest::addColumn<QByteArray>("recorded");
    // The cells used with these ranges reach F9, so one range is far too small, one ends six rows
    // early and one is far too long.
    QTest::newRow("too short") << QByteArray("A1");
    QTest::newRow("short of the last rows") << QByteArray("A1:F3");
    QTest::newRow("whole columns") << QByteArray("A1:F1048576");
}

void TestWorkbook::recordedRangeIsLeftAside()
{
    QFETCH(QByteArray, recorded);
    QByteArray rows = kMarkerRow;
    // Rows 3 to 9 hold the marks a1 to a7 in column F. The first arg fills both %1 places with the
    // row, the second puts row - 2 after the "a", so row 9 gets a7.
    for (int row = 3; row <= 9; ++row)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"F%1\" t=\"inlineStr\"><is><t>a%2</t></is></c></row>")
                    .arg(row)
                    .arg(row - 2)
                    .toUtf8();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("range.xls"));
    // The recorded range goes in front of <sheetData>, its place in the worksheet format.
    writeFile(path, packageWith(sheetWith(rows).replace("<sheetData>",
                                                        "<dimension ref=\"" + recorded + "\"/><sheetData>")));
    Excel_Function excel;
    excel.openExcel(path);
    // The count must come from the last cell found, not from the recorded 1, 3 or 1048576 rows.
    QCOMPARE(excel.getEcxelRow(), 9);
    QCOMPARE(excel.getEcxelCellData(9, 6), QStringLiteral("a7"));
}

// openpyxl leaves a formula's result empty (<v></v>) and writes dates and
// times as numbers in date formats.
void TestWorkbook::uncomputedFormulasAndDates()
{
    Excel_Function excel;
    excel.openExcel(fixture(QStringLiteral("openpyxl_cells.xls")));
    QCOMPARE(excel.getEcxelRow(), 7);
    // A formula without a result has a type of its own, so a caller can tell it from an empty
    // cell, although both read as an empty text.
    QCOMPARE(excel.cellValue(3, 3).userType(), qMetaTypeId<QXlsx::UncalculatedFormula>());
    QCOMPARE(excel.getEcxelCellData(3, 3), QString());
    QCOMPARE(excel.cellValue(4, 3), QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC)));
    // A time without a date is a fraction of a day counted from day zero, 1899-12-30, so five past
    // midnight lands on that date. UTC keeps the comparison independent of the local time zone.
    QCOMPARE(excel.cellValue(5, 3), QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 5), Qt::UTC)));
    // A text keeps its closing zero, whereas the numeric cell in the next check comes back as a
    // double.
    QCOMPARE(excel.cellValue(6, 3), QVariant(QStringLiteral("54.40")));
    QCOMPARE(excel.cellValue(7, 3), QVariant(16.0));
    QCOMPARE(excel.getEcxelCellData(7, 6), QStringLiteral("z025"));
}

// No widgets are used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
