// The export command of the main window: the choice window, both exports of
// what the pages show, what nobody supplied left out and named, the form a
// typed name asks for, a cancelled question, a refused value and a file that
// cannot be written.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "paramfiles/dialog_exportarg.h"
#include "paramfiles/excel_function.h"
#include "paramfiles/parameterfile.h"
#include "protocol/bms_records.h"
#include "protocol/parametermodel.h"
#include "tests/support/fulldisk.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/simulatorports.h"
#include "tests/support/typing.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"

namespace {

// Gives an empty array for a file that cannot be opened, so a check that some key is absent would
// pass without any file. Pair such a check with one for a key that must be present.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The export button hands out no pointer to the window it opens, so it is searched for among the
// top-level widgets. The visibility test passes over a window that is closed but not yet deleted.
// Returns null when none is open.
Dialog_ExportArg *openChoice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *choice = qobject_cast<Dialog_ExportArg *>(widget); choice && choice->isVisible())
            return choice;
    }
    return nullptr;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row too, so every row gets a new main
// window, models full of zeros and an empty folder. Within one row, the question count and the
// list of message boxes keep growing across several exports.
class TestParameterExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportsWhatThePagesShow_data();
    void exportsWhatThePagesShow();
    void unsuppliedValuesAreLeftOutAndNamed_data();
    void unsuppliedValuesAreLeftOutAndNamed();
    void nameSaysTheForm_data();
    void nameSaysTheForm();
    void cancelledQuestionSaysNothing();
    void failedWriteKeepsOldFileAndTells_data();
    void failedWriteKeepsOldFileAndTells();
    void fullDiskKeepsTheEarlierExport_data();
    void fullDiskKeepsTheEarlierExport();
    void refusedValueExportsNothing();
    void closingTheChoiceExportsNothing();

private:
    // Looked up on each call because init() replaces the window, which would leave a stored
    // pointer dangling.
    QLineEdit *cellOvEdit() const { return m_window->findChild<QLineEdit *>("edit_cellOV_alarmValue"); }
    // Clicks the export button and answers the choice window.
    void exportThrough(bool workbook);
    // Answers the save question with the given path, and records what was asked. An empty path
    // acts as a cancelled question.
    void answerSaveWith(const QString &path);

    Window_Main *m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder; // a fresh one per test
    QDir m_dir;
    int m_questions = 0;
    QStringList m_asked; // parent, caption, folder, filter of the last question
};

void TestParameterExport::initTestCase()
{
    qRegisterMetaType<unsigned char>("uint8_t");
    DeviceProfile::reload();
}

void TestParameterExport::init()
{
    // Removed before dataInit() runs, so that settings left by an earlier test cannot reach this
    // one. The path is relative to the working directory.
    QFile::remove("config/config.json");
    dataInit();
    g_config.f_openPoll = 0;
    m_window = new Window_Main;
    SimulatorPorts::keep(m_window);
    myScan = new ScanStyle(m_window);
    myScan->hide();
    // A unit that holds zeros was read: every value is supplied.
    for (ParameterModel *model : {&ParameterModel::protection(), &ParameterModel::pack(), &ParameterModel::capacity()})
        model->setRead(QByteArray(model->registers().length(), '\0'), 1);
    // Runs once the three models hold their zeros, so the pages and the models start from the same
    // values.
    m_window->setAllArg();
    m_questions = 0;
    // Assigning the new folder destroys the previous QTemporaryDir, which deletes its directory
    // with the files in it. m_dir has to be set afterwards, or it would still point to the old
    // place.
    m_folder = std::make_unique<QTemporaryDir>();
    m_dir = QDir(m_folder->path());
}

void TestParameterExport::cleanup()
{
    // The installed function captures this test object and its path, so it is taken out after each
    // test and cannot answer a question in the next.
    FileDialogs::setSaveFileName(nullptr);
    delete m_window;
    m_window = nullptr;
    myScan = nullptr;
}

void TestParameterExport::answerSaveWith(const QString &path)
{
    // A missing parent is recorded as an empty text, which lets one list comparison cover all four
    // arguments.
    FileDialogs::setSaveFileName([this, path](QWidget *parent, const QString &caption, const QString &dir,
                                              const QString &filter) {
        ++m_questions;
        m_asked = QStringList{parent ? QStringLiteral("parent") : QString(), caption, dir, filter};
        return path;
    });
}

// Clicking the button returns while the choice window is still open, so the window can be found
// and operated from here. A failed check leaves this helper alone: the calling test goes on,
// though it is already marked as failed.
void TestParameterExport::exportThrough(bool workbook)
{
    m_window->findChild<QPushButton *>("BtnDeriveArg")->click();
    QPointer<Dialog_ExportArg> choice = openChoice();
    QVERIFY(choice);
    QCOMPARE(choice->windowTitle(), QStringLiteral("文件类型"));
    // The parameter file is the preset choice, so a radio button needs setting for the workbook
    // alone.
    QVERIFY(choice->findChild<QRadioButton *>("radio_cfig")->isChecked());
    if (workbook)
        choice->findChild<QRadioButton *>("radio_xlsx")->setChecked(true);
    choice->findChild<QPushButton *>("btn_sure")->click();
    // The window is deleted later, from the event loop. QTRY_VERIFY keeps that loop running until
    // the QPointer turns null, so the next export cannot find the old window.
    QTRY_VERIFY(choice.isNull());
}

void TestParameterExport::exportsWhatThePagesShow_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::newRow("parameter file") << false;
    QTest::newRow("workbook") << true;
}

void TestParameterExport::exportsWhatThePagesShow()
{
    QFETCH(bool, workbook);
    const QString path = m_dir.filePath(workbook ? "params.xls" : "params.cfig");
    answerSaveWith(path);
    typeInto(cellOvEdit(), QStringLiteral("3700"));
    MessageBoxAnswerer boxes;
    exportThrough(workbook);
    QCOMPARE(m_questions, 1);
    // The question comes without a parent and starts in the current folder, and its filter follows
    // the chosen form.
    QCOMPARE(m_asked, (QStringList{QString(), "Save File", ".", workbook ? "*.xls" : "*.cfig"}));
    QVERIFY(boxes.boxes.isEmpty());
    // The export carries typed text over into the record first: the field held 0 from init(), and
    // 3700 was only typed.
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 3700);
    if (workbook) {
        Excel_Function excel;
        excel.openExcel(path);
        // Row 3 is the first parameter row and column 3 holds the values, so this is the cell of
        // the value typed above.
        QCOMPARE(excel.getEcxelCellData(3, 3), QStringLiteral("3700"));
        QCOMPARE(excel.getEcxelRow(), 119);
    } else {
        QCOMPARE(readFile(path), ParameterFile::toBytes());
        QVERIFY(readFile(path).contains("    \"a1_cellOV_alarmValue\": 3700,\r\n"));
    }
}

void TestParameterExport::unsuppliedValuesAreLeftOutAndNamed_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<QString>("named");
    // The parameter file names seven values and the workbook five, since the BMS code and the date
    // have no workbook row and so are not reported as left out there.
    QTest::newRow("parameter file") << false << "7 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入），未导出：\n"
                                                "单体过压告警值\n均衡开启电压\n均衡开启压差\n加热开启温度\nBMS SN码\n"
                                                "BMS出厂日期\n功能配置";
    QTest::newRow("workbook") << true << "5 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入），未导出：\n"
                                         "单体过压告警值\n均衡开启电压\n均衡开启压差\n加热开启温度\n功能配置";
}

// A value nobody supplied (emptied, never read, an option word ticked in
// part) is not exported as 0: it is left out and the user is told which.
void TestParameterExport::unsuppliedValuesAreLeftOutAndNamed()
{
    QFETCH(bool, workbook);
    QFETCH(QString, named);
    typeInto(cellOvEdit(), QString());
    // Addresses and lengths count bytes: six bytes from 0x1C04 cover the three words at 0x1C04,
    // 0x1C06 and 0x1C08, which make three lines in the message.
    ParameterModel::pack().setUnsupplied(0x1C04, 6);             // balance voltage .. heating
    ParameterModel::pack().setUnsupplied(0x1C10, 30);            // the BMS code, not in a workbook
    ParameterModel::pack().setUnsupplied(0x1C30, 2);             // one word of a date, not in a workbook
    ParameterModel::capacity().setUnsupplied(0x203E, 2);
    // The click supplies one bit of the word while the others stay unknown, so the word is still
    // left out and still named.
    m_window->findChild<QCheckBox *>("chk_heat")->click();        // one box of the unsupplied word
    const QString path = m_dir.filePath(workbook ? "params.xls" : "params.cfig");
    answerSaveWith(path);
    MessageBoxAnswerer boxes;
    exportThrough(workbook);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("导出参数"));
    QCOMPARE(boxes.boxes.first().icon, QMessageBox::Information);
    QCOMPARE(boxes.boxes.first().text, named);
    if (workbook) {
        Excel_Function excel;
        excel.openExcel(path);
        QCOMPARE(excel.getEcxelCellData(3, 3), QString());
        // The neighbouring value was read as 0 and is written as "0", which keeps a real zero
        // apart from the empty cell above.
        QCOMPARE(excel.getEcxelCellData(4, 3), QStringLiteral("0"));
        QCOMPARE(excel.getEcxelCellData(119, 3), QString());
    } else {
        const QByteArray file = readFile(path);
        QVERIFY(!file.contains("a1_cellOV_alarmValue"));
        QVERIFY(file.contains("\"a2_cellOV_alarmRValue\": 0"));
        QVERIFY(!file.contains("y008_bmsCode"));
        QVERIFY(!file.contains("y010_bmsMonth"));
        // The message names the date as a whole, but the file leaves out just the word that is
        // unknown: the month is gone and the day stays.
        QVERIFY(file.contains("\"y011_bmsDay\": 0"));
        QVERIFY(!file.contains("z031_functionCfg"));
    }
}

void TestParameterExport::nameSaysTheForm_data()
{
    QTest::addColumn<bool>("workbookChosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("workbook");
    // A known suffix outweighs the radio button. A name without one gets the suffix of the chosen
    // form, and so does a name with a foreign suffix. The comparison minds case, so "x.XLS" with
    // the workbook chosen becomes "x.XLS.xls".
    QTest::newRow("workbook typed with the file chosen") << false << "x.xls" << "x.xls" << true;
    QTest::newRow("xlsx") << false << "x.xlsx" << "x.xlsx" << true;
    QTest::newRow("parameter file typed with the workbook chosen") << true << "x.cfig" << "x.cfig" << false;
    QTest::newRow("no suffix") << true << "x" << "x.xls" << true;
    QTest::newRow("a suffix of no form") << false << "x.txt" << "x.txt.cfig" << false;
    QTest::newRow("a suffix in capitals") << true << "x.XLS" << "x.XLS.xls" << true;
}

// A file the tool exports is one it imports, whatever name was typed.
void TestParameterExport::nameSaysTheForm()
{
    QFETCH(bool, workbookChosen);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, workbook);
    answerSaveWith(m_dir.filePath(typed));
    typeInto(cellOvEdit(), QStringLiteral("3700"));
    MessageBoxAnswerer boxes;
    exportThrough(workbookChosen);
    QVERIFY(boxes.boxes.isEmpty());
    // Comparing the whole listing also shows that no temporary or second file stays behind.
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList{written});
    // These four bytes open a ZIP archive, the container of xlsx workbooks, so the content is
    // checked independently of the suffix. A workbook named .xls starts with them too.
    QCOMPARE(readFile(m_dir.filePath(written)).startsWith("PK\x03\x04"), workbook);

    FileDialogs::setOpenFileName([&](QWidget *, const QString &, const QString &, const QString &) {
        return m_dir.filePath(written);
    });
    // Overwrites the typed 3700, so that finding 3700 at the end proves it came back from the
    // file.
    typeInto(cellOvEdit(), QStringLiteral("0"));
    m_window->findChild<QPushButton *>("BtnLeadArg")->click();
    // The function above refers to local variables, so it must be removed before this test
    // returns. The question has already been answered within the click.
    FileDialogs::setOpenFileName(nullptr);
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("导入参数成功"));
    QCOMPARE(int(bmsProInfo.cellOV_alarmValue), 3700);
}

void TestParameterExport::cancelledQuestionSaysNothing()
{
    for (bool workbook : {false, true}) {
        answerSaveWith(QString());
        MessageBoxAnswerer boxes;
        exportThrough(workbook);
        // The count is not reset between the two rounds, so it is 1 after the parameter file and 2
        // after the workbook.
        QCOMPARE(m_questions, workbook ? 2 : 1);
        QVERIFY(boxes.boxes.isEmpty());
    }
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList());
}

void TestParameterExport::failedWriteKeepsOldFileAndTells_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("device") << "device";
}

// A folder, a named pipe or a device stands where the file should go: it
// cannot be replaced, and the user is told why. It carries the suffix, so the
// save question gives its name unchanged.
void TestParameterExport::failedWriteKeepsOldFileAndTells()
{
    QFETCH(QString, kind);
    for (bool workbook : {false, true}) {
        const QString taken = m_dir.filePath(kind + (workbook ? ".xls" : ".cfig"));
        const bool made = kind == "folder" ? QDir().mkpath(taken)
            : kind == "pipe"               ? NonRegularFiles::makePipe(taken)
                                           : NonRegularFiles::makeDevice(taken);
        if (!made)
            QSKIP("device nodes cannot be made here");
        answerSaveWith(taken);
        MessageBoxAnswerer boxes;
        exportThrough(workbook);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("导出参数"));
        QCOMPARE(boxes.boxes.first().text, "导出参数失败\n" + taken + "\n不是普通文件");
        QCOMPARE(boxes.boxes.first().icon, QMessageBox::Critical);
        // Replacing by rename would succeed over a pipe or a device and destroy it, so its kind is
        // checked again after the failed export.
        QCOMPARE(NonRegularFiles::kindOf(taken), kind);
    }
}

void TestParameterExport::fullDiskKeepsTheEarlierExport_data()
{
    QTest::addColumn<bool>("workbook");
    // The bytes left free on the disk. With none the export has no space from the start; with 4096
    // it can begin and then runs out.
    QTest::addColumn<qint64>("room");
    QTest::newRow("parameter file, no room") << false << qint64(0);
    QTest::newRow("parameter file, cut short") << false << qint64(4096);
    QTest::newRow("workbook, no room") << true << qint64(0);
    QTest::newRow("workbook, cut short") << true << qint64(4096);
}

// On a full stick the user's only copy of a pack's parameters must survive.
void TestParameterExport::fullDiskKeepsTheEarlierExport()
{
    QFETCH(bool, workbook);
    QFETCH(qint64, room);
    FullDisk disk;
    QVERIFY(disk.isValid());
    const QString name = workbook ? "pack.xls" : "pack.cfig";
    const QByteArray earlier = "the only copy";
    // The earlier export has to be in place before the disk is filled, because afterwards there
    // may be no room for it.
    QVERIFY(disk.plant(name, earlier));
    QVERIFY(disk.fill(room));
    answerSaveWith(disk.filePath(name));
    MessageBoxAnswerer boxes;
    exportThrough(workbook);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("导出参数"));
    // FullDisk can limit space in two ways, and the system reports a different error for each. The
    // expected reason therefore depends on whether a disk was really mounted.
    const QString reason = disk.isMounted() ? "磁盘空间不足" : "文件过大";
    QCOMPARE(boxes.boxes.first().text, "导出参数失败\n" + disk.filePath(name) + "\n" + reason);
    QCOMPARE(disk.bytesOf(name), earlier);
    // One name in the listing means that the aborted attempt left no partial file next to the old
    // one.
    QCOMPARE(disk.files(), QStringList{name});

    // With room again the same export goes through.
    disk.release();
    exportThrough(workbook);
    // Still the single box of the failed attempt, since an export that succeeds says nothing.
    QCOMPARE(boxes.boxes.size(), 1);
    // This also proves the rows with 4096 bytes of room: the finished file really is larger than
    // that.
    QVERIFY(disk.bytesOf(name).size() > 4096);
}

// A typed text that is no value stops an export that would carry it; one
// the workbook does not carry stops nothing.
void TestParameterExport::refusedValueExportsNothing()
{
    answerSaveWith(m_dir.filePath("params.cfig"));
    typeInto(m_window->findChild<QLineEdit *>("edit_cellOV_alarmRValue"), QStringLiteral("abc"));
    MessageBoxAnswerer boxes;
    exportThrough(false);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("“单体过压告警恢复值”的值“abc”无效：不是数字或超出范围（0 至 65535）"));
    QVERIFY(!QFile::exists(m_dir.filePath("params.cfig")));

    answerSaveWith(m_dir.filePath("params.xls"));
    exportThrough(true);
    // The count includes the first refusal, so 2 means one more box. This value has a workbook
    // row, so the workbook is refused as well.
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(!QFile::exists(m_dir.filePath("params.xls")));
    typeInto(m_window->findChild<QLineEdit *>("edit_cellOV_alarmRValue"), QStringLiteral("3550"));
    // The one bad text now sits in a field the workbook does not carry, so the export succeeds and
    // the count stays at 2.
    typeInto(m_window->findChild<QLineEdit *>("edit_chgOC_alarmRValue"), QStringLiteral("x")); // no workbook row
    exportThrough(true);
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(QFile::exists(m_dir.filePath("params.xls")));
}

void TestParameterExport::closingTheChoiceExportsNothing()
{
    answerSaveWith(m_dir.filePath("params.cfig"));
    m_window->findChild<QPushButton *>("BtnDeriveArg")->click();
    QPointer<Dialog_ExportArg> choice = openChoice();
    QVERIFY(choice);
    // The window is modal although the click has already returned, so the command does not wait
    // for the user's answer.
    QVERIFY(choice->isModal());
    choice->close();
    QTRY_VERIFY(choice.isNull());
    QCOMPARE(m_questions, 0);

    // The next export opens a fresh window with the parameter file chosen.
    m_window->findChild<QPushButton *>("BtnDeriveArg")->click();
    // The QPointer went null when the first window was deleted, so it can be used again for the
    // second.
    choice = openChoice();
    QVERIFY(choice && choice->findChild<QRadioButton *>("radio_cfig")->isChecked());
    choice->close();
    QTRY_VERIFY(choice.isNull());
}

QTEST_MAIN(TestParameterExport)
#include "tst_parameterexport.moc"
