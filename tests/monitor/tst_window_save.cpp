// The storage settings dialog: what each control changes in the settings, in
// config.json and in the next recording file.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "core/catalogue.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "monitor/window_save.h"
#include "widgets/filedialogs.h"

namespace {

// Exercises a Window_Save dialog through its real controls, found by object name, and checks the
// effects in three places: the globals (g_config, saveRealPath, savePollPath, saveRealFile), the
// JSON file read back from disk, and the CSV files in the recording folder. Before each test
// init() makes a temporary directory the current one, resets the globals and builds a new dialog;
// cleanup() undoes this. Most tests then call showCfg() to load the settings into the controls
// before they click or set anything. The folder question is answered by a function installed with
// answerFolder(), which has to happen before a browse button is clicked.
QJsonObject savedConfig()
{
    // The path follows the current directory, which init() has moved into the temporary one. If
    // the file can't be opened the result is an empty object, whose values read as 0 or an empty
    // string.
    QFile f(QDir::currentPath() + "/config/config.json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The object is flat: in a key such as "g_config.saveRealMaxNum" the dot is part of the name.
    return QJsonDocument::fromJson(f.readAll()).object();
}

void touch(const QString &path)
{
    QFile f(path);
    // A failing QVERIFY returns from this helper alone; the test is marked as failed, but its
    // caller runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QStringList csvFiles(const QString &folder)
{
    // Sorted by name, so files whose names differ just in a fixed-width time stamp come oldest
    // first.
    return QDir(folder).entryList({"*.csv"}, QDir::Files, QDir::Name);
}

} // namespace

class TestWindowSave : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init() before and cleanup() after each test slot, so no dialog is shared
    // between tests.
    void init();
    void cleanup();

    void showCfgLoadsTheSettings();
    void storedCountOutsideTheBox();
    void folderChoiceStartsFileThere();
    void folderChoiceWhileRecordingOff();
    void cancelledChoiceChangesNothing();
    void countReachesConfigAndNextFile();
    void everyCheckingStartsANewFile();
    void parallelRecordingSettings();
    void englishTexts();

private:
    // Gives null if no child has this type and object name. The tests use the result unchecked, so
    // a renamed control needs its name changed here too.
    template <class T>
    T *child(const char *name) const { return dialog->findChild<T *>(name); }
    void answerFolder(const QString &folder);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Window_Save> dialog;
    QString oldCwd;
};

void TestWindowSave::init()
{
    // The current directory belongs to the whole process, so the old one is kept for cleanup() to
    // restore.
    oldCwd = QDir::currentPath();
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    // Comes before dataInit() and the dialog, so that relative paths they use end up in the
    // temporary directory.
    QDir::setCurrent(dir->path());
    dataInit();
    // A file name left by an earlier test would break the checks that no recording was started.
    saveRealFile.clear();
    dialog.reset(new Window_Save);
}

void TestWindowSave::cleanup()
{
    // The installed answer is shared by the whole process; dropping it here keeps it from the next
    // test.
    FileDialogs::setExistingDirectory(nullptr);
    dialog.reset();
    // Leave the temporary directory before deleting it: Windows refuses to remove a process's
    // current directory.
    QDir::setCurrent(oldCwd);
    dir.reset();
}

void TestWindowSave::answerFolder(const QString &folder)
{
    // The folder is captured by value because the function runs later, when a browse button is
    // clicked. A question asked with other arguments gets a text that can't match the expected
    // folder.
    FileDialogs::setExistingDirectory([folder](QWidget *parent, const QString &caption, const QString &start) {
        // No parent, no caption, no start folder.
        return parent || !caption.isEmpty() || !start.isEmpty() ? QString("asked wrongly") : folder;
    });
}

void TestWindowSave::showCfgLoadsTheSettings()
{
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    // The two recordings get opposite switches and different counts, so a control tied to the
    // other recording's setting shows up.
    g_config.f_saveReal = 0;
    g_config.saveRealMaxNum = 7;
    g_config.f_savePoll = 1;
    g_config.savePollMaxNum = 3;
    savePollPath = dir->path() + "/poll";
    dialog->showCfg();
    QVERIFY(!child<QCheckBox>("chk_saveReal")->isChecked());
    QCOMPARE(child<QLineEdit>("edit_saveRealPath")->text(), saveRealPath);
    QVERIFY(child<QLineEdit>("edit_saveRealPath")->isReadOnly());
    QCOMPARE(child<QSpinBox>("spin_saveRealNum")->value(), 7);
    QVERIFY(child<QCheckBox>("chk_savePoll")->isChecked());
    QCOMPARE(child<QLineEdit>("edit_savePollPath")->text(), savePollPath);
    QCOMPARE(child<QSpinBox>("spin_savePollNum")->value(), 3);
    // Filling the spin box may emit its change signal; the stored count must come through that
    // unchanged.
    QCOMPARE(g_config.saveRealMaxNum, 7);
}

// A count from the configuration file beyond the box's 0..99 becomes what
// the box shows, and is saved so.
void TestWindowSave::storedCountOutsideTheBox()
{
    g_config.saveRealMaxNum = 150;
    g_config.savePollMaxNum = -4;
    dialog->showCfg();
    // QSpinBox limits a value to its range, so 150 becomes 99. The next two checks show that the
    // setting and the file follow without any user input.
    QCOMPARE(child<QSpinBox>("spin_saveRealNum")->value(), 99);
    QCOMPARE(g_config.saveRealMaxNum, 99);
    QCOMPARE(savedConfig().value("g_config.saveRealMaxNum").toInt(), 99);
    // Below the box: it shows 0, which keeps only the new file just as -4 does.
    QCOMPARE(child<QSpinBox>("spin_savePollNum")->value(), 0);
}

void TestWindowSave::folderChoiceStartsFileThere()
{
    // f_saveReal stays as dataInit() set it, unlike in the next test, and the choice is expected
    // to open a recording file at once.
    dialog->showCfg();
    const QString folder = dir->path() + "/elsewhere";
    QVERIFY(QDir().mkdir(folder));
    answerFolder(folder);
    child<QPushButton>("btn_browseReal")->click();

    QCOMPARE(saveRealPath, folder);
    QCOMPARE(savedConfig().value("saveRealPath").toString(), folder);
    QCOMPARE(child<QLineEdit>("edit_saveRealPath")->text(), folder);
    QCOMPARE(QFileInfo(saveRealFile).absolutePath(), folder);
    // Exactly one CSV file may be there, the one saveRealFile names.
    QCOMPARE(csvFiles(folder), QStringList{QFileInfo(saveRealFile).fileName()});
    QVERIFY(QFileInfo(saveRealFile).size() > 0);  // the header line
}

void TestWindowSave::folderChoiceWhileRecordingOff()
{
    // Set before showCfg(), so that the dialog opens with the recording off. The chosen folder
    // must still be stored, but no file may be started in it.
    g_config.f_saveReal = 0;
    dialog->showCfg();
    const QString folder = dir->path() + "/elsewhere";
    QVERIFY(QDir().mkdir(folder));
    answerFolder(folder);
    child<QPushButton>("btn_browseReal")->click();
    QCOMPARE(savedConfig().value("saveRealPath").toString(), folder);
    QCOMPARE(csvFiles(folder), QStringList());
    QCOMPARE(saveRealFile, QString());
}

void TestWindowSave::cancelledChoiceChangesNothing()
{
    const QString before = saveRealPath;
    // Two answers that must be ignored: the empty string, which Qt's folder dialog returns on
    // cancel, and a path that doesn't exist and must not be created.
    for (const QString &answer : {QString(), dir->path() + "/not-there"}) {
        answerFolder(answer);
        child<QPushButton>("btn_browseReal")->click();
        child<QPushButton>("btn_browsePoll")->click();
    }
    QCOMPARE(saveRealPath, before);
    QCOMPARE(saveRealFile, QString());
    // No configuration file at all means that neither browse button saved anything in either
    // round.
    QVERIFY(!QFile::exists("config/config.json"));
    QVERIFY(!QFileInfo::exists(dir->path() + "/not-there"));
}

// The count is stored at once and takes effect at the next recording file.
void TestWindowSave::countReachesConfigAndNextFile()
{
    g_config.f_saveReal = 0;
    dialog->showCfg();
    QVERIFY(QDir().mkpath(saveRealPath));
    // Five old recordings, 2024_05_01 to 2024_05_05, put there while the recording is off.
    for (int day = 1; day <= 5; ++day)
        touch(saveRealPath + QString("/实时数据-2024_05_0%1_08_00_00.csv").arg(day));

    // setValue() emits the same change signal as typing, so no button is needed to store the
    // count.
    child<QSpinBox>("spin_saveRealNum")->setValue(2);
    QCOMPARE(g_config.saveRealMaxNum, 2);
    QCOMPARE(savedConfig().value("g_config.saveRealMaxNum").toInt(), 2);
    QCOMPARE(csvFiles(saveRealPath).size(), 5);  // not applied to the folder yet

    child<QCheckBox>("chk_saveReal")->click();
    QCOMPARE(g_config.f_saveReal, 1);
    QCOMPARE(savedConfig().value("g_config.f_saveReal").toInt(), 1);
    // The count of 2 includes the file just started: days 1 to 4 are deleted, day 5 stays and the
    // new file is the second. The new name sorts last.
    QCOMPARE(csvFiles(saveRealPath),
             (QStringList{"实时数据-2024_05_05_08_00_00.csv", QFileInfo(saveRealFile).fileName()}));
}

void TestWindowSave::everyCheckingStartsANewFile()
{
    // With a count of 1 only the new file may stay, so each switching on has to empty the folder
    // of older recordings.
    g_config.saveRealMaxNum = 1;
    dialog->showCfg();
    QVERIFY(QDir().mkpath(saveRealPath));
    // The dialog starts with the recording on, so the first click in a round switches it off and
    // the second on again. In round two the file started in round one may not remain beside the
    // new one.
    for (const char *old : {"实时数据-2023_01_01_00_00_00.csv", "实时数据-2023_02_01_00_00_00.csv"}) {
        touch(saveRealPath + "/" + old);
        child<QCheckBox>("chk_saveReal")->click();  // off: nothing happens to the folder
        QCOMPARE(g_config.f_saveReal, 0);
        QCOMPARE(savedConfig().value("g_config.f_saveReal").toInt(), 0);
        QVERIFY(QFile::exists(saveRealPath + "/" + old));
        child<QCheckBox>("chk_saveReal")->click();  // on: rotation, then a new file
        QVERIFY(!QFile::exists(saveRealPath + "/" + old));
        QCOMPARE(csvFiles(saveRealPath), QStringList{QFileInfo(saveRealFile).fileName()});
    }
}

void TestWindowSave::parallelRecordingSettings()
{
    dialog->showCfg();
    // The recording goes from on to off here, so the count and the folder below are changed while
    // it is off.
    child<QCheckBox>("chk_savePoll")->click();
    QCOMPARE(g_config.f_savePoll, 0);
    QCOMPARE(savedConfig().value("g_config.f_savePoll").toInt(), 0);
    child<QSpinBox>("spin_savePollNum")->setValue(4);
    QCOMPARE(savedConfig().value("g_config.savePollMaxNum").toInt(), 4);
    const QString folder = dir->path() + "/poll";
    QVERIFY(QDir().mkdir(folder));
    answerFolder(folder);
    child<QPushButton>("btn_browsePoll")->click();
    QCOMPARE(savePollPath, folder);
    QCOMPARE(savedConfig().value("savePollPath").toString(), folder);
    QCOMPARE(child<QLineEdit>("edit_savePollPath")->text(), folder);
    // The real-time recording is left as it was.
    QCOMPARE(savedConfig().value("saveRealPath").toString(), defaultSaveRealPath());
}

void TestWindowSave::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&english);
    // The texts are looked up during this call, so the translator must be installed by then.
    // Removing it right after keeps the other tests in the source language and leaves the texts
    // already set as they are.
    dialog->refLanguage();
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(child<QCheckBox>("chk_saveReal")->text(), QString("Save real-time data"));
    QCOMPARE(child<QLabel>("label_2")->text(), QString("paralle file count"));
    QCOMPARE(child<QPushButton>("btn_browsePoll")->text(), QString("Browse..."));
    QCOMPARE(dialog->windowTitle(), QString("Storage Settings"));
}

QTEST_MAIN(TestWindowSave)
#include "tst_window_save.moc"
