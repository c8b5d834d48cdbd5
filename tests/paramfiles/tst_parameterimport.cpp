// Parameter import: parameter files and workbooks (the tool's own, edited
// ones, other programs'), the values refused by name, the sets marked loaded,
// what the models take as the file's, and the messages of the import command.
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <functional>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "paramfiles/excel_function.h"
#include "paramfiles/parameterfile.h"
#include "paramfiles/parameterimport.h"
#include "paramfiles/parametertable.h"
#include "paramfiles/parameterworkbook.h"
#include "paramfiles/xlsxpartreader.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "protocol/task_bms.h"
#include "tests/support/enginefixture.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/simulatorports.h"
#include "tools/bmssim/simdevice.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"

namespace {

// The path starts from the environment variable BMS_SOURCE_DIR, so whoever starts the test has to
// set it. Unset, it yields an empty string and the path becomes /tests/paramfiles/fixtures/...,
// where reading a fixture fails.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("BMS_SOURCE_DIR") + QStringLiteral("/tests/paramfiles/fixtures/") + name;
}

// Gives a register word as the models hold it, high byte first: 3650 is 0x0E42 and becomes the
// bytes 0x0E, 0x42.
QByteArray word(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

// Every word of the three blocks takes `seed` plus its place, as read from
// unit 1; the texts are empty.
void fillModels(uint16_t seed)
{
    // The words are counted per model from its register block, whose length is in bytes. With seed
    // 100 the word at offset 0x86 of the pack block is 100 + 0x43 = 167; tests work out the values
    // they expect this way.
    for (ParameterModel *model : {&ParameterModel::protection(), &ParameterModel::pack(), &ParameterModel::capacity()}) {
        QByteArray bytes;
        for (int i = 0; i < model->registers().length() / 2; ++i)
            bytes += word(seed + i);
        // The three text fields of the pack block start at offsets 0x10, 0x34 and 0x58 and are 30
        // bytes long. Zeros of the same length replace the counting words there, so nothing behind
        // them moves.
        if (model == &ParameterModel::pack()) {
            for (int text : {0x10, 0x34, 0x58})
                bytes.replace(text, 30, QByteArray(30, '\0'));
        }
        // setRead() with unit 1 gives the values the origin Read. Tests rely on that to tell a
        // field an import left alone from one it wrote, whose origin is File.
        model->setRead(bytes, 1);
    }
}

// Joins the blocks in the fixed order protection, pack, capacity. workbookRoundTrip() computes
// offsets into this array, so a change of the order or of a block's length has to be made there
// too.
QByteArray modelBytes()
{
    return ParameterModel::protection().bytes() + ParameterModel::pack().bytes() + ParameterModel::capacity().bytes();
}

// Puts a text into its field as if typed. The key must be one the table knows, since the pointer
// byKey() returns is dereferenced at once.
void setText(const char *key, const QByteArray &bytes)
{
    const Parameter &parameter = *ParameterTable::byKey(key);
    // The field is written with exactly 30 bytes: longer input is cut, shorter input filled with
    // zeros. A text of 11 bytes gets 19 zeros, one of 30 bytes none, so it has no terminating
    // zero.
    ParameterTable::modelOf(parameter).setTyped(parameter.address, bytes.left(30) + QByteArray(30 - qMin(30, bytes.size()), '\0'));
}

// A failing QVERIFY leaves only this helper: the test is recorded as failed, but its function runs
// on after the call. The file is closed, and so flushed, when the QFile goes out of scope, before
// the import reads it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Rewrites one part of the zip package at `path`, as another program saving it would.
void editPart(const QString &path, const QString &part, const std::function<void(QByteArray &)> &edit)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole package is taken into memory and the file closed, because the same path is opened
    // again for writing at the end.
    QByteArray package = file.readAll();
    file.close();
    QBuffer in(&package);
    QuaZip source(&in);
    QVERIFY(source.open(QuaZip::mdUnzip));
    // All parts are collected before anything is written, in the order of the package and under
    // their names, so the new package differs from the old only in the edited part and in how it
    // is packed.
    QList<std::pair<QString, QByteArray>> parts;
    for (bool more = source.goToFirstFile(); more; more = source.goToNextFile()) {
        QuaZipFile entry(&source);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QByteArray bytes = entry.readAll();
        // The name has to match exactly. With a name the package lacks, the edit function isn't
        // called and the package is written back with its contents as they were.
        if (source.getCurrentFileName() == part)
            edit(bytes);
        parts.append({source.getCurrentFileName(), bytes});
    }
    source.close();
    QByteArray rewritten;
    QBuffer out(&rewritten);
    QuaZip zip(&out);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto &entry : parts) {
        QuaZipFile target(&zip);
        QVERIFY(target.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)));
        target.write(entry.second);
        target.close();
    }
    // Closing the zip writes its central directory into the buffer. Written to the file before
    // that, the bytes would be no readable package.
    zip.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(rewritten);
}

// A workbook with the marker and the given (code, value text) rows from row 3.
void writeWorkbook(const QString &path, const QList<std::pair<QString, QString>> &rows,
                   const QString &marker = QStringLiteral("FileCode:3842"))
{
    // The rows go through the tool's own writer, so the sheet has the layout of a real export.
    // addStoredCfg() takes the value second and the code last, the reverse of the pairs passed in
    // here; the two other columns stay empty.
    Excel_Function excel;
    excel.setStoredCfgStyle();
    for (const auto &row : rows)
        excel.addStoredCfg(QString(), row.second, QString(), row.first);
    QVERIFY(excel.saveExcel(path));
    if (marker != QLatin1String("FileCode:3842")) {
        // Rewrite A1 through a document of its own.
        QXlsx::Document document;
        document.setXlsxName(path);
        document.write(1, 1, marker);
        QVERIFY(document.saveAs(path));
    }
}

} // namespace

// Qt Test calls the private slots itself: a slot ending in _data once to fill the rows of the test
// it is named after, and init() before each test and each of its rows. The tests work on the
// program's global parameter models, g_config and myScan, so what one test leaves there is seen by
// the next unless it is set again.
class TestParameterImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void parameterFileRoundTrip();
    void parameterFileOfNotepad();
    void parameterFileValues_data();
    void parameterFileValues();
    void importWinsOverAReadSentBefore();
    void parameterFileTexts_data();
    void parameterFileTexts();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void largerThanAnyFileIsRefused();
    void lastOfARepeatedKeyWins_data();
    void lastOfARepeatedKeyWins();
    void workbookRoundTrip_data();
    void workbookRoundTrip();
    void workbookValues_data();
    void workbookValues();
    void workbooksOfOtherPrograms();
    void importCommand();
    void importSaysWhatItTookNot_data();
    void importSaysWhatItTookNot();
    void importDialogListsParameterFiles_data();
    void importDialogListsParameterFiles();

private:
    // One folder serves all tests and is removed with the object. Tests run for several rows write
    // the same file names over again, and the names missing.cfig and missing.xls must stay unused,
    // as tests expect no file there.
    QTemporaryDir m_dir;
};

// Each test and each data row starts with known values of origin Read: the first words of the
// protection block, a1, a2 and a3, hold 100, 101 and 102, and word n of a block holds 100 + n.
void TestParameterImport::init()
{
    fillModels(100);
}

// Exports values with awkward texts, overwrites the models, imports the file and compares the
// bytes of all three blocks with those exported.
void TestParameterImport::parameterFileRoundTrip()
{
    const QString name = QStringLiteral("电池包-一号·αβ");
    setText("y016_manuCode", name.toUtf8());
    // Thirty bytes fill the field to the end, so the export has to stop at the field's length and
    // not look for a zero.
    setText("y008_bmsCode", QByteArray(30, 'B'));
    // A serial number another tool wrote in a legacy code page, cut inside a character.
    const QByteArray legacy("S\xE9rie-\xB1\xE0\xBA\xC5\xE7", 11);
    setText("y012_snCode", legacy);
    const QString path = m_dir.filePath("own.cfig");
    QVERIFY(ParameterFile::save(path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("\"y012_snCode\": \"S\\udce9rie-\\udcb1\\udce0\\udcba\\udcc5\\udce7\""));
    const QByteArray exported = modelBytes();
    fillModels(2000);
    // The words at 0x1C86 and 0x1C88 have no keys in a parameter file. They are given values of
    // their own after the second fill, so the checks below can see that the import leaves both the
    // values and the origin Typed alone.
    ParameterModel::pack().setTyped(0x1C86, word(7) + word(8));

    ParameterImport import;
    QCOMPARE(import.readParameterFile(path), ParameterImport::Result::Done);
    // The sets are bits: 1 for protection, 2 for pack, 4 for capacity. A full file marks all
    // three, 1 + 2 + 4 = 7.
    QCOMPARE(int(import.loadedSets()), 7);
    QVERIFY(import.refusals().isEmpty());
    // Everything came back but the two words without keys, now the file's.
    QCOMPARE(int(packInfo.staticSleepDelay), 7);
    QCOMPARE(int(packInfo.bmsSoftAdd), 8);
    QCOMPARE(ParameterModel::pack().origin(0x1C86).kind, ParameterModel::Origin::Typed);
    QCOMPARE(ParameterModel::pack().origin(0x1C58).kind, ParameterModel::Origin::File);
    QCOMPARE(ParameterModel::pack().origin(0x1C58).file, QStringLiteral("own.cfig"));
    // The two words get the values they had at the export, 100 + 67 = 167 and 100 + 68 = 168.
    // Without this the comparison of all bytes would fail on the words the file doesn't carry.
    ParameterModel::pack().setTyped(0x1C86, word(100 + 0x86 / 2) + word(100 + 0x88 / 2));
    QCOMPARE(modelBytes(), exported);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(packInfo.manuCode)), name);
}

// Windows Notepad saves a byte-order mark in front of the text.
void TestParameterImport::parameterFileOfNotepad()
{
    const QByteArray own = ParameterFile::toBytes();
    const QString path = m_dir.filePath("notepad.cfig");
    // The edit relies on the exact form the export writes, with a1 at 100 from init() and one
    // blank after the colon. If that form changed, replace() would find nothing and the check for
    // 3650 would fail.
    writeFile(path, "\xEF\xBB\xBF" + QByteArray(own).replace("\"a1_cellOV_alarmValue\": 100", "\"a1_cellOV_alarmValue\": 3650"));
    fillModels(2000);
    ParameterImport import;
    QCOMPARE(import.readParameterFile(path), ParameterImport::Result::Done);
    QCOMPARE(int(import.loadedSets()), 7);
    QVERIFY(import.refusals().isEmpty());
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 3650);
    // Word 31 of the capacity block comes back as 131 from the exported file. After the fill with
    // 2000 it was 2031, so this shows that the rest of the file was taken as well.
    QCOMPARE(int(adjInfo.functionCfg), 100 + 31);
}

void TestParameterImport::parameterFileValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("word");      // -1: refused, the field kept
    // Expected bits of loadedSets(): 1 protection, 2 pack, 4 capacity. A known key marks its set
    // even when its value is refused, so rows with -1 expect a bit as well.
    QTest::addColumn<int>("loadedSets");
    QTest::addColumn<QString>("shown"); // how a refused value is named
    // Why it is refused: empty for no number of the word's range.
    QTest::addColumn<QString>("why");
    QTest::newRow("whole number") << QByteArray("{\"a1_cellOV_alarmValue\": 3650}") << "a1_cellOV_alarmValue"
                                  << 3650 << 1 << "" << "";
    // What counts is the value, not how it is written: 3650.0 is a whole number and taken, while
    // 3650.5 in the next row is refused and not rounded.
    QTest::newRow("whole as fraction") << QByteArray("{\"a1_cellOV_alarmValue\": 3650.0}")
                                       << "a1_cellOV_alarmValue" << 3650 << 1 << "" << "";
    QTest::newRow("fraction") << QByteArray("{\"a1_cellOV_alarmValue\": 3650.5}") << "a1_cellOV_alarmValue"
                              << -1 << 1 << "3650.5" << "";
    QTest::newRow("number as text") << QByteArray("{\"a1_cellOV_alarmValue\": \"3650\"}")
                                    << "a1_cellOV_alarmValue" << -1 << 1 << "3650"
                                    << "是文字，不是数字：参数文件中的数字不带引号";
    QTest::newRow("negative") << QByteArray("{\"y002_balanceVol\": -1}") << "y002_balanceVol" << -1 << 2 << "-1" << "";
    QTest::newRow("past the word") << QByteArray("{\"z000_nomCap\": 65536}") << "z000_nomCap" << -1 << 4 << "65536"
                                   << "";
    QTest::newRow("largest") << QByteArray("{\"z000_nomCap\": 65535}") << "z000_nomCap" << 65535 << 4 << "" << "";
    // The file carries only z008, but the row looks at z009, the other half of the pair. It has to
    // keep 100 + 9 = 109 with the origin Read: importing one half must not touch the other.
    QTest::newRow("high half alone") << QByteArray("{\"z008_allChg_H\": 3}") << "z009_allChg_L"
                                     << 100 + 9 << 4 << "" << "";
    // Keys of two blocks in one file mark both sets, 2 + 4 = 6. The key no parameter has marks
    // none and is expected in unrecognised().
    QTest::newRow("pack and capacity")
        << QByteArray("{\"y023_485Baud\": 2, \"z031_functionCfg\": 5, \"unknown\": 1}") << "y023_485Baud" << 2
        << 6 << "" << "";
    // A value that is an array or an object is named in the message as compact JSON, so the blank
    // after the comma in the file is gone in the expected text.
    QTest::newRow("an array") << QByteArray("{\"a1_cellOV_alarmValue\": [3650, 1]}") << "a1_cellOV_alarmValue"
                              << -1 << 1 << "[3650,1]" << "";
    QTest::newRow("an object") << QByteArray("{\"a1_cellOV_alarmValue\": {\"v\": 1}}") << "a1_cellOV_alarmValue"
                               << -1 << 1 << "{\"v\":1}" << "";
    QTest::newRow("null") << QByteArray("{\"a1_cellOV_alarmValue\": null}") << "a1_cellOV_alarmValue" << -1 << 1
                          << "null" << "";
}

void TestParameterImport::parameterFileValues()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(int, word);
    QFETCH(int, loadedSets);
    QFETCH(QString, shown);
    QFETCH(QString, why);
    const Parameter &parameter = *ParameterTable::byKey(key);
    // Taken before the import, because a refused value is expected to leave exactly this word
    // behind.
    const uint16_t before = ParameterTable::word(parameter);
    const QString path = m_dir.filePath("values.cfig");
    writeFile(path, json);
    ParameterImport import;
    QCOMPARE(import.readParameterFile(path), ParameterImport::Result::Done);
    QCOMPARE(int(import.loadedSets()), loadedSets);
    QCOMPARE(int(ParameterTable::word(parameter)), word < 0 ? int(before) : word);
    // A refused value, and one the file does not carry, keeps what the field
    // held and where it came from.
    QCOMPARE(ParameterTable::modelOf(parameter).origin(parameter.address).kind,
             word < 0 || !json.contains(key.toLatin1()) ? ParameterModel::Origin::Read : ParameterModel::Origin::File);
    // Built for every row but compared only where the word is -1; the other rows expect an empty
    // list. An empty reason stands for the general message with the range 0 to 65535.
    const QStringList expected{QStringLiteral("“%1”的值“%2”%3")
                                   .arg(key, shown, why.isEmpty() ? QStringLiteral("无效：不是数字或超出范围（0 至 65535）") : why)};
    QCOMPARE(import.refusals(), word < 0 ? expected : QStringList());
    // A key of no parameter is named; nothing takes its value.
    QCOMPARE(import.unrecognised(), json.contains("\"unknown\"") ? QStringList{"“unknown”"} : QStringList());
}

// A page's read of the protection block goes out, the user imports a file
// while the unit takes its time to answer, and the answer lands after the
// import: the values the file carried stay the file's, the rest is read.
void TestParameterImport::importWinsOverAReadSentBefore()
{
    // The order of steps makes the case: the request has to be out before the import and the
    // answer has to come in after it. The simulated unit is slowed down to leave room for the
    // import in between.
    EngineFixture bus;
    QVERIFY(bus.started());
    SimDevice::install(bus.sim, 1);
    bus.sim.injectFault(BmsSimulator::Fault::Slow, 1, 600);
    // The address has to be that of the unit installed above; it is also the unit init() names as
    // the source of the models' values.
    g_config.curAddr = 1;
    bus.post([&bus] { bus.engine()->task_getBmsProArgData(); });
    // Waits until the simulator has received the request. Importing earlier would make the read
    // the newer of the two, which is the case checked at the end of this test.
    QTRY_COMPARE(bus.sim.receivedCount(), 1);
    const QString path = m_dir.filePath("during.cfig");
    writeFile(path, "{\"a1_cellOV_alarmValue\": 3650}");
    ParameterImport import;
    QCOMPARE(import.readParameterFile(path), ParameterImport::Result::Done);
    QVERIFY(bus.waitIdle());
    // The read has to have succeeded. Had it failed, the imported value would stand for the wrong
    // reason.
    QVERIFY(bus.events().contains("sig_showInfomation(读取保护参数成功)"));
    const Parameter &imported = *ParameterTable::byKey("a1_cellOV_alarmValue");
    QCOMPARE(int(ParameterTable::word(imported)), 3650);
    QCOMPARE(ParameterModel::protection().origin(imported.address).file, QStringLiteral("during.cfig"));
    // 0x1802 is the word next to the imported one and not in the file. It has to hold what the
    // unit answered, so the late answer is merged word by word and not dropped as a whole.
    const QByteArray unit = bus.sim.registers(1, 0x1802, 2);
    QCOMPARE(ParameterModel::protection().bytes(0x1802, 2), unit);
    QCOMPARE(ParameterModel::protection().origin(0x1802).kind, ParameterModel::Origin::Read);

    // A read asked for after the import is newer.
    bus.run([&bus] { bus.engine()->task_getBmsProArgData(); });
    QVERIFY(bus.waitIdle());
    // The second read was asked for after the import, so now the unit's word replaces 3650 and the
    // origin goes back to Read.
    QCOMPARE(ParameterModel::protection().bytes(imported.address, 2), bus.sim.registers(1, imported.address, 2));
    QCOMPARE(ParameterModel::protection().origin(imported.address).kind, ParameterModel::Origin::Read);
}

void TestParameterImport::parameterFileTexts_data()
{
    QTest::addColumn<QByteArray>("json");
    // Null and empty differ here: the test asks isNull(), so a default-constructed QByteArray()
    // marks a refused text.
    QTest::addColumn<QByteArray>("bytes"); // the field's bytes up to the zeros; null: refused
    QTest::newRow("UTF-8") << QByteArray("{\"y008_bmsCode\": \"Zell\xC3\xA9\"}") << QByteArray("Zell\xC3\xA9");
    QTest::newRow("bytes kept as escapes") << QByteArray("{\"y008_bmsCode\": \"A\\udcff\\udce9B\"}")
                                           << QByteArray("A\xFF\xE9" "B");
    QTest::newRow("text that is no UTF-8") << QByteArray("{\"y008_bmsCode\": \"Caf\xE9\"}") << QByteArray();
    // Only half of a surrogate pair, and not one of the escapes that stand for a byte, so there is
    // no text or byte it could mean.
    QTest::newRow("lone surrogate") << QByteArray("{\"y008_bmsCode\": \"A\\ud800\"}") << QByteArray();
    QTest::newRow("not a text") << QByteArray("{\"y008_bmsCode\": 12}") << QByteArray();
}

// A text that is no UTF-8 is refused by name; the file's other values still come in.
void TestParameterImport::parameterFileTexts()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, bytes);
    const Parameter &code = *ParameterTable::byKey("y008_bmsCode");
    const QByteArray before = ParameterTable::textBytes(code);
    const QString path = m_dir.filePath("texts.cfig");
    // Cuts off the closing brace and appends a second, good value to each row's JSON. Finding 3400
    // afterwards shows that a refused text doesn't stop the values behind it.
    writeFile(path, json.chopped(1) + ", \"y002_balanceVol\": 3400}");
    ParameterImport import;
    QCOMPARE(import.readParameterFile(path), ParameterImport::Result::Done);
    QCOMPARE(int(packInfo.balanceVol), 3400);
    if (bytes.isNull()) {
        QCOMPARE(import.refusals().size(), 1);
        QVERIFY(import.refusals().first().contains(QStringLiteral("y008_bmsCode")));
        QCOMPARE(ParameterTable::textBytes(code), before);
    } else {
        QVERIFY(import.refusals().isEmpty());
        // The field is compared in its full length: the bytes of the text and zeros up to 30, so
        // nothing of an earlier, longer text may be left behind.
        QCOMPARE(ParameterTable::textBytes(code), bytes + QByteArray(30 - bytes.size(), '\0'));
    }
}

void TestParameterImport::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("workbook");
    QTest::newRow("not JSON") << QByteArray("a1_cellOV_alarmValue=3650") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("empty object") << QByteArray("{}") << false;
    // The key is a known one, but the object sits inside an array. Only an object at the top level
    // counts as a parameter file.
    QTest::newRow("array") << QByteArray("[{\"a1_cellOV_alarmValue\": 1}]") << false;
    // Keys are case-sensitive: A1_... is not a1_..., so this file carries nothing for any
    // parameter and is refused as a whole.
    QTest::newRow("no known key") << QByteArray("{\"A1_cellOV_alarmValue\": 1}") << false;
    // The literal is split after \xFF, because 5 and 0 are hex digits and would be taken into the
    // escape.
    QTest::newRow("no UTF-8 outside a text") << QByteArray("{\"a1_cellOV_alarmValue\": 36\xFF" "50}") << false;
    QTest::newRow("workbook that is text") << QByteArray("FileCode:3842") << true;
}

void TestParameterImport::refusedFilesChangeNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, workbook);
    // The bytes of all three blocks are compared before and after, so a partial import ahead of
    // the refusal would show too.
    const QByteArray before = modelBytes();
    const QString path = m_dir.filePath(workbook ? "bad.xls" : "bad.cfig");
    writeFile(path, content);
    ParameterImport import;
    QCOMPARE(workbook ? import.readWorkbook(path) : import.readParameterFile(path),
             ParameterImport::Result::BadContent);
    QCOMPARE(modelBytes(), before);
    QCOMPARE(int(import.loadedSets()), 0);

    QCOMPARE(import.readParameterFile(m_dir.filePath("missing.cfig")), ParameterImport::Result::FileMissing);
    // For a path without a file the two readers answer differently: readWorkbook() reports
    // BadContent, readParameterFile() FileMissing. The import command still tells the user of a
    // workbook that the file doesn't exist, as importCommand() checks.
    QCOMPARE(import.readWorkbook(m_dir.filePath("missing.xls")), ParameterImport::Result::BadContent);
}

// Larger than any file of its kind could be: refused as it stands, unread.
void TestParameterImport::largerThanAnyFileIsRefused()
{
    const QByteArray json = "{\"a1_cellOV_alarmValue\": 3650}";
    const QString path = m_dir.filePath("large.cfig");
    // JSON allows blanks after the closing brace, so the file reaches exactly kMaxFileBytes and is
    // still valid. This is the largest size that has to be accepted.
    writeFile(path, json + QByteArray(int(ParameterImport::kMaxFileBytes) - json.size(), ' '));
    ParameterImport import;
    QCOMPARE(import.readParameterFile(path), ParameterImport::Result::Done);
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 3650);
    // One byte past the limit. The content is valid and carries 3700, which has as many digits as
    // 3650, so the length stays right; only the size can be the reason for refusing it.
    writeFile(path, QByteArray(json).replace("3650", "3700")
                        + QByteArray(int(ParameterImport::kMaxFileBytes) + 1 - json.size(), ' '));
    QCOMPARE(import.readParameterFile(path), ParameterImport::Result::BadContent);

    const QString book = m_dir.filePath("large.xls");
    writeWorkbook(book, {{"a1", "3700"}});
    QFile file(book);
    // resize() lengthens the file on disk to one byte above the package limit. Below, a1 has to be
    // still 3650 from the first import, not 3700 from either refused file.
    QVERIFY(file.resize(QXlsx::PartReader::kMaxPackageBytes + 1));
    QCOMPARE(import.readWorkbook(book), ParameterImport::Result::BadContent);
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 3650);
}

// Both forms take the last of a key or code given twice.
void TestParameterImport::lastOfARepeatedKeyWins_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::newRow("parameter file") << false;
    QTest::newRow("workbook") << true;
}

// A full-size file with 20 of its words given twice at places spread over it,
// half of them after and half before their first place: whatever the order
// of keys, the one later in the file counts.
void TestParameterImport::lastOfARepeatedKeyWins()
{
    QFETCH(bool, workbook);
    // One entry of the file to be written; the list of them is in file order and may hold the same
    // parameter twice.
    struct Member {
        const Parameter *parameter;
        uint16_t word;
    };
    QVector<Member> members;
    for (const Parameter &parameter : ParameterTable::parameters()) {
        // Texts are left out, and for the workbook so are parameters without a row there. First
        // values count up from 10 and repeated ones from 200, so the word found after the import
        // tells which of the two places won.
        if (!parameter.isText && (!workbook || parameter.workbookRow))
            members.append({&parameter, uint16_t(10 + members.size())});
    }
    // The value each parameter should end with, keyed by the address of its entry in the table. It
    // starts with the first values and changes only where a repeat is placed later in the file.
    QHash<const Parameter *, uint16_t> expected;
    for (const Member &member : members)
        expected.insert(member.parameter, member.word);
    const int repeats = 20;
    const int step = members.size() / repeats;
    for (int k = 0; k < repeats; ++k) {
        const Parameter *parameter = members.at(k * step).parameter;
        // Finds the first place the parameter has in the list as it now stands, since earlier
        // insertions have moved the entries.
        int first = 0;
        while (members.at(first).parameter != parameter)
            ++first;
        const Member again{parameter, uint16_t(200 + k)};
        // Even rounds put the repeat behind the first place, so its value is the one expected: for
        // k = 2 and first = 16 it goes to 16 + 1 + 6 = 23. min() holds the index at the end of the
        // list.
        if (k % 2 == 0) {
            members.insert(std::min(int(members.size()), first + 1 + 3 * k), again);
            expected.insert(parameter, again.word);
        } else {
            // Odd rounds put the repeat in front: for k = 1 and first = 8 it goes to 8 - 1 - 2 =
            // 5. The entry already there stays the later one, so the expected value is left as it
            // is. max() holds the index at 0.
            members.insert(std::max(0, first - 1 - 2 * k), again);
        }
    }
    // Makes sure the file really is of full size, the 20 repeats included. With a table that lost
    // its entries the loops would pass without testing much.
    QVERIFY(members.size() >= (workbook ? 115 : 175));

    const QString path = m_dir.filePath(workbook ? "twice.xls" : "twice.cfig");
    if (workbook) {
        QList<std::pair<QString, QString>> rows;
        // A workbook holds values as they are shown, so words go through the parameter's scale,
        // and only a choice is written as its plain index. The parameter file below takes the raw
        // word for all of them.
        for (const Member &member : members)
            rows.append({member.parameter->code, member.parameter->isChoice
                                                     ? QString::number(member.word)
                                                     : member.parameter->scale.toText(member.word)});
        writeWorkbook(path, rows);
    } else {
        QByteArray json = "{\r\n";
        for (const Member &member : members)
            json += "    \"" + member.parameter->key.toLatin1() + "\": " + QByteArray::number(member.word) + ",\r\n";
        // Drops the comma and line end after the last entry, three characters, because JSON allows
        // no comma before the closing brace.
        json.chop(3);
        writeFile(path, json + "\r\n}\r\n");
    }
    ParameterImport import;
    QCOMPARE(workbook ? import.readWorkbook(path) : import.readParameterFile(path), ParameterImport::Result::Done);
    QVERIFY2(import.refusals().isEmpty(), qPrintable(import.refusals().join('\n')));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(ParameterTable::word(*it.key()) == it.value(), qPrintable(it.key()->key));
}

void TestParameterImport::workbookRoundTrip_data()
{
    QTest::addColumn<QByteArray>("recorded"); // the used range the sheet records; empty: as written
    QTest::newRow("as written") << QByteArray();
    // Rows past a recorded range too short are read all the same.
    QTest::newRow("range A1:F50") << QByteArray("A1:F50");
    QTest::newRow("range A1, as streaming writers leave it") << QByteArray("A1");
}

void TestParameterImport::workbookRoundTrip()
{
    QFETCH(QByteArray, recorded);
    fillModels(300);
    const QString path = m_dir.filePath("own.xls");
    QVERIFY(ParameterWorkbook::save(path));
    if (!recorded.isEmpty()) {
        editPart(path, "xl/worksheets/sheet1.xml", [&](QByteArray &sheet) {
            // Checked first, because replace() does nothing when the text isn't found, and the row
            // would then repeat the case "as written" without anyone noticing.
            QVERIFY(sheet.contains("<dimension ref=\"A1:F119\"/>"));
            sheet.replace("<dimension ref=\"A1:F119\"/>", "<dimension ref=\"" + recorded + "\"/>");
        });
    }
    QByteArray exported = modelBytes();
    fillModels(5000);
    // Clears the models after the fill, so that nothing counts as supplied before the import;
    // otherwise the check of supplied() at the end would mean nothing. The bytes for comparison
    // are taken after this call, whatever values it leaves.
    ParameterModel::clearAll();
    const QByteArray other = modelBytes();

    ParameterImport import;
    QCOMPARE(import.readWorkbook(path), ParameterImport::Result::Done);
    QCOMPARE(int(import.loadedSets()), 7);
    QVERIFY2(import.refusals().isEmpty(), qPrintable(import.refusals().join('\n')));
    // The 100 exported rows came back; the 61 others kept their values.
    for (const Parameter &parameter : ParameterTable::parameters()) {
        if (parameter.isText)
            continue;
        const QByteArray &expected = parameter.workbookRow ? exported : other;
        // Finds the parameter's place in modelBytes(): the protection block takes 208 bytes and
        // the pack block 138. Address 0x1C06 is in the pack block, so its offset is 208 + 6 = 214.
        const int offset = parameter.block == ParameterBlock::Protection ? parameter.address - 0x1800
            : parameter.block == ParameterBlock::Pack                    ? 208 + parameter.address - 0x1C00
                                                                         : 208 + 138 + parameter.address - 0x2000;
        // The words lie high byte first. The casts to uint8_t matter because char may be signed,
        // and a byte of 0x80 or more would otherwise count as negative.
        QVERIFY2(ParameterTable::word(parameter) == uint8_t(expected[offset]) * 256 + uint8_t(expected[offset + 1]),
                 qPrintable(parameter.key));
        // What the file carried is the file's, and only that is supplied.
        QVERIFY2(ParameterTable::supplied(parameter) == (parameter.workbookRow != 0), qPrintable(parameter.key));
    }
}

void TestParameterImport::workbookValues_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word"); // -1: refused, the field kept
    // Temperatures are stored in tenths of a degree above -50: (25.0 + 50) * 10 = 750. The lowest
    // one is therefore word 0, and -10.0 in the last row is 400.
    QTest::newRow("temperature") << "i1" << "25.0" << 750;
    QTest::newRow("lowest temperature") << "i1" << "-50.0" << 0;
    // -2 marks a cell without a value. It is neither taken nor named as refused, and as no other
    // row here has a known code, the whole workbook counts as carrying nothing.
    QTest::newRow("empty temperature: none carried") << "i1" << "" << -2;
    QTest::newRow("temperature text") << "i1" << "abc" << -1;
    QTest::newRow("0.1 A") << "e1" << "100.50" << 1005;
    QTest::newRow("0.01 V past 256") << "c1" << "256.02" << 25602;
    // Trailing zeros may be left out: with two decimals 280 means 280.00 and becomes the word
    // 28000. The resistor below has three, so 0.25 becomes 250.
    QTest::newRow("shortest form") << "y006" << "280" << 28000;
    QTest::newRow("resistor") << "z026" << "0.25" << 250;
    QTest::newRow("negative") << "a1" << "-5" << -1;
    QTest::newRow("past the word") << "a1" << "65536" << -1;
    QTest::newRow("index") << "y017" << "1" << 1;
    // A choice takes plain digits only, so "1.0" is refused, although a parameter file takes
    // 3650.0 as a whole number.
    QTest::newRow("index as fraction") << "y017" << "1.0" << -1;
    // The tool's own export has no row for o1, but the import goes by the code, so a row someone
    // added by hand is taken.
    QTest::newRow("row without a workbook row") << "o1" << "-10.0" << 400;
}

void TestParameterImport::workbookValues()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(int, word);
    const Parameter &parameter = *ParameterTable::byCode(code);
    const uint16_t before = ParameterTable::word(parameter);
    const QString path = m_dir.filePath("values.xls");
    // Codes that differ in case or by a blank are no codes.
    writeWorkbook(path, {{"A1", "1"}, {"a1 ", "2"}, {code, text}});
    // Kept to see that the rows "A1" and "a1 " written above reach nothing. Where the tested code
    // is a1 itself, the check of the word already covers it.
    const uint16_t a1 = bmsProInfo.cellOV_alarmValue;
    ParameterImport import;
    // A workbook whose one row holds no value carries nothing.
    QCOMPARE(import.readWorkbook(path), word == -2 ? ParameterImport::Result::BadContent : ParameterImport::Result::Done);
    QCOMPARE(int(ParameterTable::word(parameter)), word < 0 ? int(before) : word);
    QCOMPARE(import.refusals().size(), word == -1 ? 1 : 0);
    // setOf() gives the bit of the parameter's set. It is expected for a refused value too; only
    // the workbook with the empty cell marks no set.
    QCOMPARE(int(import.loadedSets()), word == -2 ? 0 : int(ParameterTable::setOf(parameter)));
    if (code != QLatin1String("a1"))
        QCOMPARE(bmsProInfo.cellOV_alarmValue, a1);
}

void TestParameterImport::workbooksOfOtherPrograms()
{
    ParameterImport import;
    QCOMPARE(import.readWorkbook(fixture("calc_edited.xls")), ParameterImport::Result::Done);
    QCOMPARE(int(import.loadedSets()), 7);
    QVERIFY(import.refusals().isEmpty());
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 3700);   // a number edited in Calc
    QCOMPARE(int(bmsProInfo.packOV_alarmValue), 5520);   // a text edited in Calc
    QCOMPARE(int(bmsProInfo.cellOV_alarmRValue), 3550);  // the moved row
    QCOMPARE(int(bmsProInfo.chgOT_alarmValue), 300);
    QCOMPARE(int(packInfo.fullAdjVol), 28000);
    QCOMPARE(int(adjInfo.rsns), 250);
    QCOMPARE(int(adjInfo.bunch), 16);

    // A formula never computed, a date and a time are refused by name; the rest comes in.
    fillModels(100);
    QCOMPARE(import.readWorkbook(fixture("openpyxl_cells.xls")), ParameterImport::Result::Done);
    const QStringList refused = import.refusals();
    // The count is checked before the entries, since at() may not be used past the end of the
    // list.
    QCOMPARE(refused.size(), 3);
    QCOMPARE(refused.at(0), QStringLiteral("“a1_cellOV_alarmValue”的值是一个公式，文件中没有它算出的值"));
    QCOMPARE(refused.at(1), QStringLiteral("“a2_cellOV_alarmRValue”的值“2024-03-01”是日期或时间，不是参数值"));
    QCOMPARE(refused.at(2), QStringLiteral("“a3_cellOV_alarmDelay”的值“00:05:00”是日期或时间，不是参数值"));
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 100);
    QCOMPARE(int(bmsProInfo.cellOV_alarmRValue), 101);
    QCOMPARE(int(bmsProInfo.cellOV_alarmDelay), 102);
    QCOMPARE(int(bmsProInfo.packOV_alarmValue), 5440);
    QCOMPARE(int(adjInfo.bunch), 16);
    // A date with a time is named as a spreadsheet shows it.
    const QString noon = m_dir.filePath("noon.xls");
    QVERIFY(QFile::copy(fixture("openpyxl_cells.xls"), noon));
    // QFile::copy() takes over the permissions of the source, and a fixture may be read-only in
    // the source tree. editPart() has to write the copy.
    QVERIFY(QFile::setPermissions(noon, QFile::ReadOwner | QFile::WriteOwner));
    editPart(noon, "xl/worksheets/sheet1.xml",
             [](QByteArray &sheet) { sheet.replace("<v>45352</v>", "<v>45352.5</v>"); });
    QCOMPARE(import.readWorkbook(noon), ParameterImport::Result::Done);
    // The same import object has read another file before. Finding the new text at index 1 shows
    // that each read starts its list of refusals afresh.
    QCOMPARE(import.refusals().value(1),
             QStringLiteral("“a2_cellOV_alarmRValue”的值“2024-03-01 12:00:00”是日期或时间，不是参数值"));

    const QString path = m_dir.filePath("marker.xls");
    writeWorkbook(path, {{"a1", "1"}}, QStringLiteral("FileCode:3843"));
    QCOMPARE(import.readWorkbook(path), ParameterImport::Result::BadContent);
    writeWorkbook(path, {});
    QCOMPARE(import.readWorkbook(path), ParameterImport::Result::BadContent); // headers only
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 100);
}

void TestParameterImport::importCommand()
{
    // Queued signals look up the types of their arguments by name. Without this registration Qt
    // can't deliver one that is declared with uint8_t across threads.
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
    // Settings saved by an earlier run or test would otherwise be there for dataInit(). The
    // polling switch and the model values are set after dataInit() and before the window is built.
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    fillModels(100);
    Window_Main window;
    SimulatorPorts::keep(&window);
    myScan = new ScanStyle(&window);
    QString answer;
    QStringList asked;
    // Stands in for the file dialog: it records what the window asked for and returns the name the
    // test chose. It refers to local variables, so it has to be taken out again before this
    // function ends.
    FileDialogs::setOpenFileName([&](QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter) {
        asked = QStringList{parent ? QStringLiteral("parent") : QString(), caption, dir, filter};
        return answer;
    });
    // Runs one import as the user would, by the button. The answerer has to exist before the
    // click, because a message box holds up click() until somebody closes it. The result is the
    // list of boxes that came up.
    const auto import = [&](const QString &name) {
        answer = name;
        MessageBoxAnswerer boxes;
        window.findChild<QPushButton *>("BtnLeadArg")->click();
        return boxes.boxes;
    };

    QVERIFY(import(QString()).isEmpty()); // cancelled: nothing said
    QCOMPARE(asked, (QStringList{QString(), "导入参数", QString(), "参数文件(*.cfig;*.xls;*.xlsx)"}));
    // None of these files exists, yet the message is about the type: the suffix is checked first,
    // and it is case-sensitive, as x.CFIG shows.
    for (const char *name : {"x.CFIG", "x.json", "x"}) {
        const auto boxes = import(m_dir.filePath(name));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("文件类型错误"));
        QCOMPARE(boxes.first().title, QStringLiteral("导入参数"));
    }
    QCOMPARE(import(m_dir.filePath("missing.cfig")).first().text, QStringLiteral("文件不存在"));
    QCOMPARE(import(m_dir.filePath("missing.xls")).first().text, QStringLiteral("文件不存在"));
    // A file that cannot be opened says why: here a link that leads to itself.
    QVERIFY(QFile::link(m_dir.filePath("loop.cfig"), m_dir.filePath("loop.cfig")));
    QCOMPARE(import(m_dir.filePath("loop.cfig")).first().text, QStringLiteral("打开文件失败：链接层数过多"));
    writeFile(m_dir.filePath("bad.cfig"), "{}");
    QCOMPARE(import(m_dir.filePath("bad.cfig")).first().text, QStringLiteral("文件内容错误"));
    // Failed imports must not mark any set as loaded in the configuration.
    QCOMPARE(int(g_config.loadedArgMask), 0);

    writeFile(m_dir.filePath("pack.cfig"), "{\"y002_balanceVol\": 3400}");
    auto boxes = import(m_dir.filePath("pack.cfig"));
    QCOMPARE(boxes.first().text, QStringLiteral("导入参数成功"));
    QCOMPARE(boxes.first().icon, QMessageBox::Information);
    QCOMPARE(int(g_config.loadedArgMask), 2);
    QCOMPARE(window.findChild<QLineEdit *>("editVolOpenBalance")->text(), QStringLiteral("3400"));

    writeFile(m_dir.filePath("mixed.cfig"), "{\"a1_cellOV_alarmValue\": 3650, \"a2_cellOV_alarmRValue\": \"x\", "
                                            "\"a3_cellOV_alarmDelay\": 1.5}");
    boxes = import(m_dir.filePath("mixed.cfig"));
    QCOMPARE(boxes.first().icon, QMessageBox::Warning);
    QVERIFY(boxes.first().text.contains(QStringLiteral("2 个值无效")));
    QVERIFY(boxes.first().text.contains(QStringLiteral("a2_cellOV_alarmRValue")));
    QVERIFY(boxes.first().text.contains(QStringLiteral("a3_cellOV_alarmDelay")));
    // The mask adds up over imports: 2 from the pack file before, and now 1 for protection,
    // although two of the three values in this file were refused.
    QCOMPARE(int(g_config.loadedArgMask), 3);
    QCOMPARE(window.findChild<QLineEdit *>("edit_cellOV_alarmValue")->text(), QStringLiteral("3650"));

    // The content says the form, whichever of the three names the file has.
    writeFile(m_dir.filePath("text.xls"), "{\"y003_balanceDiff\": 30}");
    QCOMPARE(import(m_dir.filePath("text.xls")).first().text, QStringLiteral("导入参数成功"));
    QCOMPARE(int(packInfo.balanceDiff), 30);
    for (const char *name : {"book.xlsx", "book.cfig"}) {
        writeWorkbook(m_dir.filePath(name), {{"y003", "40"}});
        QCOMPARE(import(m_dir.filePath(name)).first().text, QStringLiteral("导入参数成功"));
        QCOMPARE(int(packInfo.balanceDiff), 40);
        // Puts balanceDiff, at 0x1C06, back to 0. Otherwise the 40 from book.xlsx would still be
        // there and the check after book.cfig would pass without an import.
        ParameterModel::pack().setTyped(0x1C06, word(0));
    }
    FileDialogs::setOpenFileName(nullptr);
    myScan = nullptr;
}

void TestParameterImport::importSaysWhatItTookNot_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");     // a parameter file's JSON, or "book:" and a workbook's code,value rows
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("said"); // lines of the box, in order
    QTest::addColumn<int>("a2");           // the word at a2_cellOV_alarmRValue afterwards (101 as before)
    // The index into this list and the lists of messages is also the value given to f_language: 0
    // simplified, 1 traditional, 2 English.
    const char *const languages[] = {"simplified", "traditional", "English"};
    const QString misspelled = "{\"a1_cellOV_alarmValu\": 3555, \"a2_cellOV_alarmRValue\": 3444}";
    const QString upperCase = "{\"A1_CELLOV_ALARMVALUE\": 3555, \"a2_cellOV_alarmRValue\": 3444}";
    const QStringList done{"导入参数成功", "導入參數成功", "Importing parameters succeeded"};
    const QStringList keys{"无法识别的键：1 个（键名区分大小写）。这些值未导入，参数保持原值：",
                           "無法識別的鍵：1 個（鍵名區分大小寫）。這些值未導入，參數保持原值：",
                           "Keys not recognised: 1 (keys are case-sensitive). Their values were not imported; "
                           "the parameters keep their values:"};
    const QStringList codes{"“标志”列中无法识别的代码：1 个（区分大小写）。这些行的值未导入，参数保持原值：",
                            "“標誌”列中無法識別的代碼：1 個（區分大小寫）。這些行的值未導入，參數保持原值：",
                            "Codes in the “Sign” column not recognised: 1 (case-sensitive). The values of these "
                            "rows were not imported; the parameters keep their values:"};
    // Data rows of the workbook begin at row 3, so the first pair written is named as row 3.
    const QStringList row3{"第 3 行“A1”", "第 3 行“A1”", "Row 3: “A1”"};
    const QStringList badContent{"文件内容错误", "檔案內容錯誤", "File content error"};
    const QStringList invalid{"导入参数成功，1 个值无效，保留原值：", "導入參數成功，1 個值無效，保留原值：",
                              "Parameters imported; 1 values are invalid and were not changed:"};
    const QStringList text{"“a1_cellOV_alarmValue”的值“3555”是文字，不是数字：参数文件中的数字不带引号",
                           "“a1_cellOV_alarmValue”的值“3555”是文字，不是數字：參數檔案中的數字不帶引號",
                           "The value “3555” of “a1_cellOV_alarmValue” is text, not a number: numbers in a "
                           "parameter file have no quotes"};
    const int warning = int(QMessageBox::Warning);
    for (int l = 0; l < 3; ++l) {
        // Puts the language into the row's name, so that five cases in three languages give
        // fifteen rows with different names, and hands back the row to be filled.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QString("%1, %2").arg(name, languages[l])));
        };
        row("a key misspelled") << l << misspelled << warning
                                << QStringList{done[l], keys[l], "“a1_cellOV_alarmValu”"} << 3444;
        row("a key in upper case") << l << upperCase << warning
                                   << QStringList{done[l], keys[l], "“A1_CELLOV_ALARMVALUE”"} << 3444;
        row("a workbook's code in upper case") << l << "book:A1,3555;a2,3444" << warning
                                               << QStringList{done[l], codes[l], row3[l]} << 3444;
        // Nothing in this file can be imported, so the box is an error and a2 keeps its 101, but
        // the unknown key is still named to show the user why.
        row("no key known") << l << "{\"A1_CELLOV_ALARMVALUE\": 3555}" << int(QMessageBox::Critical)
                            << QStringList{badContent[l], keys[l], "“A1_CELLOV_ALARMVALUE”"} << 101;
        row("a number in quotes") << l << "{\"a1_cellOV_alarmValue\": \"3555\", \"a2_cellOV_alarmRValue\": 3444}"
                                  << warning << QStringList{invalid[l], text[l]} << 3444;
    }
}

// An import of a file with a key no parameter has, or a number written as a
// text, says so in the window's language, naming the key or the value; the
// rest of the file is imported and the value meant keeps what it was.
void TestParameterImport::importSaysWhatItTookNot()
{
    QFETCH(int, language);
    QFETCH(QString, file);
    QFETCH(int, icon);
    QFETCH(QStringList, said);
    QFETCH(int, a2);
    DeviceProfile::reload();
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    // Set after dataInit(), which fills the configuration, and before the window is built, so that
    // the window is made in this language.
    g_config.f_language = uint8_t(language);
    fillModels(100);
    Window_Main window;
    SimulatorPorts::keep(&window);
    myScan = new ScanStyle(&window);
    QString path;
    if (file.startsWith("book:")) {
        path = m_dir.filePath("unknown.xls");
        QList<std::pair<QString, QString>> rows;
        // "book:" is cut off and the rest split into rows: "A1,3555;a2,3444" gives A1 with 3555
        // and a2 with 3444.
        for (const QString &row : file.mid(5).split(';'))
            rows.append({row.section(',', 0, 0), row.section(',', 1)});
        writeWorkbook(path, rows);
    } else {
        path = m_dir.filePath("unknown.cfig");
        writeFile(path, file.toUtf8());
    }
    FileDialogs::setOpenFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    MessageBoxAnswerer boxes;
    window.findChild<QPushButton *>("BtnLeadArg")->click();
    FileDialogs::setOpenFileName(nullptr);
    myScan = nullptr;
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(int(boxes.boxes.first().icon), icon);
    // The box is compared line by line as a whole, so an extra line, or lines in another order,
    // would fail too.
    QCOMPARE(boxes.boxes.first().text.split('\n'), said);
    // In every row 3555 was meant for a1 but written in a way that isn't accepted, so a1 has to
    // keep its 100.
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 100);
    QCOMPARE(int(bmsProInfo.cellOV_alarmRValue), a2);
}

void TestParameterImport::importDialogListsParameterFiles_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("filterName");
    QTest::newRow("simplified") << 0 << QStringLiteral("参数文件");
    QTest::newRow("traditional") << 1 << QStringLiteral("參數檔案");
    QTest::newRow("English") << 2 << QStringLiteral("Parameter file");
}

// The dialog "导入参数" opens (Qt's own, as on a desktop without a native one)
// on a folder of parameter files and others: it lists every .cfig, .xls and
// .xlsx file and nothing else, its filter named in the window's language.
void TestParameterImport::importDialogListsParameterFiles()
{
    QFETCH(int, language);
    QFETCH(QString, filterName);
    // The test looks for child widgets by name and reads their contents, which works only with
    // Qt's own dialog.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // One folder for every language: the dialog opens again where it was last.
    const QDir folder(m_dir.filePath("dialog"));
    QVERIFY(folder.mkpath("."));
    // The last names try the edges of the filter: a.cfig.bak only contains the suffix, and xlsx is
    // the suffix without a dot. Neither may be listed.
    for (const char *name : {"a.cfig", "b.xls", "c.xlsx", "d.cfig", "notes.txt", "data.csv", "image.hex",
                             "a.cfig.bak", "xlsx"})
        writeFile(folder.filePath(name), "{}");
    const QStringList parameterFiles{"a.cfig", "b.xls", "c.xlsx", "d.cfig"};
    DeviceProfile::reload();
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    g_config.f_language = uint8_t(language);
    Window_Main window;
    SimulatorPorts::keep(&window);
    myScan = new ScanStyle(&window);

    QStringList listed;
    QString filterShown;
    QTimer look;
    // click() doesn't return while the modal dialog is open, so the checks run from a timer in the
    // dialog's own event loop. Until the dialog is there, each tick returns at once and the next
    // one tries again.
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first, because qWaitFor() below handles events and the timer would otherwise
        // fire again inside this function.
        look.stop();
        auto *view = dialog->findChild<QListView *>("listView");
        // The dialog's file model reads the folder in the background, so the list is rebuilt and
        // compared until it fits or five seconds have passed. Folders are left out, and the names
        // are sorted because the order shown doesn't matter.
        const auto files = [&] {
            listed.clear();
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                if (!view->model()->hasChildren(index) && !QFileInfo(folder.filePath(index.data().toString())).isDir())
                    listed << index.data().toString();
            }
            listed.sort();
            return listed == parameterFiles;
        };
        // Only a warning here: the dialog still has to be closed for click() to return, and the
        // comparison after it makes the test fail.
        if (!QTest::qWaitFor(files, 5000))
            qWarning("the dialog lists other files than the parameter files");
        filterShown = dialog->findChild<QComboBox *>("fileTypeCombo")->currentText();
        dialog->reject();
    });
    look.start(10);
    const QString old = QDir::currentPath();
    // The window asks for no particular folder, so the dialog opens in the current one. It is put
    // back afterwards, because config/config.json is found relative to it.
    QDir::setCurrent(folder.path());
    window.findChild<QPushButton *>("BtnLeadArg")->click();
    QDir::setCurrent(old);
    myScan = nullptr;

    QCOMPARE(listed, parameterFiles);
    // Only the start is compared, as the patterns follow the name in the filter text.
    QVERIFY2(filterShown.startsWith(filterName), qPrintable(filterShown));
}

// Creates the application object the windows need and runs the slots. The class is declared in
// this source file, so the moc output has to be included below it.
QTEST_MAIN(TestParameterImport)
#include "tst_parameterimport.moc"
