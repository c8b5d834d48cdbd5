// A named pipe or a device picked in the import dialog: refused before it is
// read, without the window waiting on it; and the readers behind the dialog
// never wait on a pipe either, should one take a file's place meanwhile.
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_main.h"
#include "paramfiles/parameterformat.h"
#include "paramfiles/parameterimport.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/simulatorports.h"
#include "widgets/filedialogs.h"
#include "widgets/scanstyle.h"

// One window and one folder serve the whole class, so each row needs a file name of its own and
// has to reset the state it checks.
class TestImportNonRegularFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogRefusesWhatIsNoFile_data();
    void dialogRefusesWhatIsNoFile();
    void readersDoNotWaitOnAPipe();

private:
    QTemporaryDir m_dir;
    Window_Main *m_window = nullptr;
};

void TestImportNonRegularFiles::initTestCase()
{
    // Queued connections look argument types up by the name spelled in the signal, and uint8_t is
    // an alias that Qt does not know by itself.
    qRegisterMetaType<unsigned char>("uint8_t");
    QVERIFY(m_dir.isValid());
    DeviceProfile::reload();
    dataInit();
    g_config.f_openPoll = 0;
    // Built after dataInit() and the poll flag, so the window starts with both in place.
    m_window = new Window_Main;
    SimulatorPorts::keep(m_window);
    myScan = new ScanStyle(m_window);
}

void TestImportNonRegularFiles::cleanupTestCase()
{
    FileDialogs::setOpenFileName(nullptr);
    delete m_window;
    myScan = nullptr;
}

void TestImportNonRegularFiles::dialogRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("made");  // "pipe", "device", or "link" to /dev/zero
    QTest::newRow("named pipe as a parameter file") << "pipe.cfig" << "pipe";
    QTest::newRow("named pipe as a workbook") << "pipe.xls" << "pipe";
    // The link gives /dev/zero a suffix the import accepts, and the refusal has to judge the
    // link's target. Reading that target would never reach an end.
    QTest::newRow("/dev/zero as a parameter file, through a link") << "zero.cfig" << "link";
    QTest::newRow("/dev/zero as a workbook, through a link") << "zero.xlsx" << "link";
    QTest::newRow("device node") << "device.cfig" << "device";
}

void TestImportNonRegularFiles::dialogRefusesWhatIsNoFile()
{
    QFETCH(QString, name);
    QFETCH(QString, made);
    const QString path = m_dir.filePath(name);
    if (made == "pipe")
        QVERIFY(NonRegularFiles::makePipe(path));
    if (made == "link")
        QVERIFY(QFile::link("/dev/zero", path));
    // Making a device node usually takes root rights, so being unable to do it skips the row
    // instead of failing it.
    if (made == "device" && !NonRegularFiles::makeDevice(path))
        QSKIP("device nodes cannot be made here");
    // The path is captured by value because the function stays installed after this test returns,
    // until the next row or cleanupTestCase() replaces it.
    FileDialogs::setOpenFileName([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    g_config.loadedArgMask = 0;
    MessageBoxAnswerer boxes;
    // A plain open of a pipe for reading blocks until a writer appears, so a click that opened it
    // that way would not return.
    QVERIFY(NonRegularFiles::returnsWithoutWriter(path, [this] {
        m_window->findChild<QPushButton *>("BtnLeadArg")->click();
    }));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes.first().title, QString("导入参数"));
    QCOMPARE(boxes.boxes.first().text, QString("不是普通文件"));
    QCOMPARE(int(g_config.loadedArgMask), 0);
}

void TestImportNonRegularFiles::readersDoNotWaitOnAPipe()
{
    const QString pipe = m_dir.filePath("later.cfig");
    QVERIFY(NonRegularFiles::makePipe(pipe));
    ParameterImport import;
    // The pipe goes straight to the readers, without the dialog's check in front. Its content says
    // nothing about its form, so byContent() answers File, and each reader reports the failure in
    // its own way. A failed QCOMPARE leaves just the lambda, but still marks the test as failed.
    QVERIFY(NonRegularFiles::returnsWithoutWriter(pipe, [&] {
        QCOMPARE(ParameterFormat::byContent(pipe), ParameterFormat::File);
        QCOMPARE(import.readParameterFile(pipe), ParameterImport::Result::OpenFailed);
        QCOMPARE(import.readWorkbook(pipe), ParameterImport::Result::BadContent);
    }));
}

QTEST_MAIN(TestImportNonRegularFiles)
#include "tst_importnonregularfiles.moc"
