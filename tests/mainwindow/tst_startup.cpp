#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/unusedconfig.h"
#include "mainwindow/startup.h"
#include "monitor/realdatafile.h"
#include "platform/driverinstaller.h"
#include "platform/folderlock.h"
#include "platform/wholefile.h"
#include "tests/support/messageboxanswerer.h"
#include "tests/support/nonregularfiles.h"

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another instance of the tool, as far as its files go, started in `folder`
// by the helper program: a process of its own, as a second start is.
class Instance
{
public:
    // Where `locks` is false, every lock of the instance fails, as in a
    // network folder without its lock service.
    explicit Instance(const QString &folder, bool locks = true)
    {
        m_process.setWorkingDirectory(folder);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(INSTANCE_HELPER, locks ? QStringList{"start"} : QStringList{"start", "no-locks"});
    }
    ~Instance()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits for the start-up's report; false when none came.
    bool started()
    {
        for (QString line = nextLine(); !line.isNull(); line = nextLine()) {
            const QString key = line.section(' ', 0, 0);
            const QString value = line.section(' ', 1);
            if (key == "ready")
                return true;
            report.insert(key, value);
        }
        return false;
    }
    // Records one line of each kind; false when it was not answered.
    bool record()
    {
        m_process.write("line\n");
        return nextLine() == "ok ";
    }
    bool end()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit;
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QHash<QString, QString> report;

private:
    // Bounded only so that a fault fails the case instead of holding it.
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return QString();
        }
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    QProcess m_process;
};

// The file as the first instance wrote it: its header, then one line a record.
void checkRecording(const QString &path, int lines)
{
    const QList<QByteArray> text = bytesOf(path).split('\n');
    QCOMPARE(text.size(), lines + 2);  // the header, the lines, and nothing after the last LF
    QVERIFY(text.first().startsWith(QString("当前时间,").toLocal8Bit())
            || text.first().startsWith(QString("BMS地址,").toLocal8Bit()));
    QVERIFY(text.last().isEmpty());
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void windowTitle_data();
    void windowTitle();
    void windowSize_data();
    void windowSize();
    void installerMissing();
    void installerStarts();
    void fileProblemsAreTold();
    void unusableTitleOrIconIsTold_data();
    void unusableTitleOrIconIsTold();
    void secondInstanceRecordsNowhere();
    void instancesWhereLocksFailKeepEveryLine();
    void folderIsFreeOnceTheInstanceEnds();
    void nothingDeletedWhereOthersMayChangeTheFolder();
    void leftoversOfKilledSavesAreRemoved();
};

void TestStartUp::windowTitle_data()
{
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("kept");
    QTest::newRow("no title file text") << "" << "KYZ-TQ-NV-V1.22.35" << "";
    QTest::newRow("word with CR LF") << "Cabinet\r\n" << "CabinetV1.22.35" << "Cabinet";
    QTest::newRow("only line breaks") << "\r\n\n" << "V1.22.35" << "";
    QTest::newRow("breaks inside") << "储能\n系统 " << "储能系统 V1.22.35" << "储能系统 ";
}

void TestStartUp::windowTitle()
{
    QFETCH(QString, fileText);
    QFETCH(QString, title);
    QFETCH(QString, kept);
    QCOMPARE(StartUp::windowTitle(&fileText), title);
    QCOMPARE(fileText, kept);
}

void TestStartUp::windowSize_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1920 x 1040") << QRect(0, 0, 1920, 1040) << QSize(1536, 832);
    QTest::newRow("1366 x 728") << QRect(0, 0, 1366, 728) << QSize(1092, 582);
    QTest::newRow("odd, truncated") << QRect(10, 20, 1001, 999) << QSize(800, 799);
}

void TestStartUp::windowSize()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QCOMPARE(StartUp::windowSize(available), size);
}

void TestStartUp::installerMissing()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QString error;
    QVERIFY(!DriverInstaller::start(&error));
    QVERIFY(error.contains("CH343SER.exe"));
    QDir::setCurrent(old);
}

// The path is the program itself: no shell reads it, so a path with blanks
// and shell characters still names exactly that file.
void TestStartUp::installerStarts()
{
    QTemporaryDir dir(QDir::tempPath() + "/driver test $(x) XXXXXX");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkdir("serialDrive");
    const QString marker = dir.path() + "/started";
    QFile script(DriverInstaller::programPath());
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QString error;
    QVERIFY2(DriverInstaller::start(&error), qPrintable(error));
    QTRY_VERIFY(QFile::exists(marker));
    QDir::setCurrent(old);
}

// One box says all the start found wrong with the files; nothing is said
// when all is well.
void TestStartUp::fileProblemsAreTold()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkdir("config");
    QVERIFY(WholeFile::save("config/config.json", "{\"g_config.f_language\": 2,"));
    // A full-width space for the last space: it must not look like one.
    QVERIFY(WholeFile::save("config/device.json",
                            "{\"cmdFactoryReset\": \"5A 12 00\", \"writeTag\": \"A5 5A\\u3000C3\"}"));
    // Another instance records in the real-time folder: it holds its lock.
    QDir().mkdir("dataReal");
    const int other = ::open((QByteArray("dataReal/") + FolderLock::kFileName).constData(), O_RDWR | O_CREAT, 0644);
    QVERIFY(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
    // A folder where the icon should be.
    QVERIFY(QDir().mkpath("Icon/icon.png"));
    dataInit();
    inputConfig();
    DeviceProfile::reload();
    g_config.f_savePoll = 0;
    buildRealFile();
    getUpperIcon();
    {
        MessageBoxAnswerer boxes;
        StartUp::tellFileProblems(nullptr);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().icon, QMessageBox::Warning);
        QVERIFY(UnusedConfig::message().contains("config.json.bad"));
        QVERIFY(DeviceProfile::message().contains("cmdFactoryReset：“5A 12 00”不是 2 个十六进制字节"));
        QVERIFY2(boxes.boxes.first().text.contains("writeTag：“A5 5A<U+3000>C3”不是 3 个十六进制字节"),
                 qPrintable(boxes.boxes.first().text));
        QCOMPARE(boxes.boxes.first().text,
                 UnusedConfig::message() + "\n\n" + DeviceProfile::message() + "\n\n"
                     + QString("实时数据未记录（另一个运行中的本工具正在此文件夹中记录）：%1").arg(dir.filePath("dataReal"))
                     + "\n\n" + QString("图标文件 %1 未使用：不是普通文件。").arg(dir.filePath("Icon/icon.png")));
    }
    ::close(other);
    QVERIFY(QDir().rmdir("Icon/icon.png"));
    inputConfig();  // no file now
    QVERIFY(QFile::remove("config/device.json"));
    DeviceProfile::reload();  // made with the defaults
    buildRealFile();  // the folder is free
    getUpperIcon();  // none now
    MessageBoxAnswerer boxes;
    StartUp::tellFileProblems(nullptr);
    QVERIFY(boxes.boxes.isEmpty());
    QDir::setCurrent(old);
}

void TestStartUp::unusableTitleOrIconIsTold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("title, a folder") << "config/title.txt" << "folder" << "不是普通文件";
    QTest::newRow("title, a named pipe") << "config/title.txt" << "pipe" << "不是普通文件";
    QTest::newRow("title, larger than any title") << "config/title.txt" << "large" << "大于 4 KB";
    QTest::newRow("icon, a folder") << "Icon/icon.png" << "folder" << "不是普通文件";
    QTest::newRow("icon, no image") << "Icon/icon.png" << "text" << "不是可显示的图片";
    QTest::newRow("icon, a link that leads to itself") << "Icon/icon.png" << "loop" << "无法读取（链接层数过多）";
}

// A title or icon file the start cannot use is told in the start's box,
// with the reason; once it is usable, or gone, nothing is.
void TestStartUp::unusableTitleOrIconIsTold()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QVERIFY(QDir().mkdir(QFileInfo(file).path()));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(file));
    if (kind == "pipe")
        QVERIFY(NonRegularFiles::makePipe(file));
    if (kind == "large")
        QVERIFY(WholeFile::save(file, QByteArray(4097, 'T')));
    if (kind == "text")
        QVERIFY(WholeFile::save(file, "an icon"));
    if (kind == "loop")
        QVERIFY(QFile::link(QFileInfo(file).fileName(), file));
    dataInit();
    g_config.f_saveReal = 0;
    g_config.f_savePoll = 0;
    const bool title = file.startsWith("config");
    const auto read = [title] { return title ? getUpperTitle() : getUpperIcon(); };
    QCOMPARE(read(), QString());
    {
        MessageBoxAnswerer boxes;
        StartUp::tellFileProblems(nullptr);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, QString(title ? "标题文件 %1 未使用：%2。窗口使用默认标题。"
                                                         : "图标文件 %1 未使用：%2。")
                                               .arg(dir.filePath(file), why));
    }
    QVERIFY(kind == "folder" ? QDir().rmdir(file) : QFile::remove(file));
    QCOMPARE(read(), QString());
    MessageBoxAnswerer boxes;
    StartUp::tellFileProblems(nullptr);
    QVERIFY(boxes.boxes.isEmpty());
    QDir::setCurrent(old);
}

// A second instance in the folder of a first one, with a file count that
// would have it delete the first one's recording: it records nothing, deletes
// nothing, and says why; the first records on in its file, header first.
void TestStartUp::secondInstanceRecordsNowhere()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("config"));
    QVERIFY(WholeFile::save(dir.filePath("config/config.json"),
                            R"({"g_config.saveRealMaxNum": 1, "g_config.savePollMaxNum": 1})"));
    Instance first(dir.path());
    QVERIFY(first.started());
    QCOMPARE(first.report.value("status"), QString());
    const QString real = first.report.value("real");
    const QString poll = first.report.value("poll");
    QVERIFY(QFileInfo(real).path() == dir.filePath("dataReal") && QFileInfo(poll).path() == dir.filePath("dataPoll"));
    QVERIFY(first.record());

    Instance second(dir.path());
    QVERIFY(second.started());
    QCOMPARE(second.report.value("real"), QString());
    QCOMPARE(second.report.value("poll"), QString());
    QCOMPARE(second.report.value("status"),
             QString("实时数据未记录（另一个运行中的本工具正在此文件夹中记录）：%1  "
                     "并机数据未记录（另一个运行中的本工具正在此文件夹中记录）：%2")
                 .arg(dir.filePath("dataReal"), dir.filePath("dataPoll")));
    QVERIFY(second.record());
    QVERIFY(second.end());

    QVERIFY(first.record());
    QVERIFY(first.end());
    checkRecording(real, 2);
    checkRecording(poll, 2);
    QCOMPARE(QDir(dir.filePath("dataReal")).entryList(QDir::Files), QStringList{QFileInfo(real).fileName()});
}

// Two instances in one folder where locks fail, the second with a file count
// that would have it delete the first one's recording: both record, each in
// a file of its own, and every line of the first is kept.
void TestStartUp::instancesWhereLocksFailKeepEveryLine()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("config"));
    QVERIFY(WholeFile::save(dir.filePath("config/config.json"),
                            R"({"g_config.saveRealMaxNum": 1, "g_config.savePollMaxNum": 1})"));
    // Each says that it keeps every old file there.
    const QString noLocks = QString("旧的实时数据文件不删除（文件夹不支持文件锁，文件数不受限制）：%1  "
                                    "旧的并机数据文件不删除（文件夹不支持文件锁，文件数不受限制）：%2")
                                .arg(dir.filePath("dataReal"), dir.filePath("dataPoll"));
    Instance first(dir.path(), false);
    QVERIFY(first.started());
    QCOMPARE(first.report.value("status"), noLocks);
    for (int i = 0; i < 3; ++i)
        QVERIFY(first.record());

    Instance second(dir.path(), false);
    QVERIFY(second.started());
    QCOMPARE(second.report.value("status"), noLocks);
    for (const QString key : {"real", "poll"}) {
        QVERIFY(!second.report.value(key).isEmpty());
        QVERIFY(second.report.value(key) != first.report.value(key));
    }
    for (int i = 0; i < 3; ++i) {
        QVERIFY(second.record());
        QVERIFY(first.record());
    }
    QVERIFY(second.end());
    QVERIFY(first.end());
    checkRecording(first.report.value("real"), 6);
    checkRecording(first.report.value("poll"), 6);
    checkRecording(second.report.value("real"), 3);
    checkRecording(second.report.value("poll"), 3);
}

// The system frees the folder with the process, however it ends: no lock is
// left behind to keep the next start from recording.
void TestStartUp::folderIsFreeOnceTheInstanceEnds()
{
    QTemporaryDir dir;
    Instance first(dir.path());
    QVERIFY(first.started());
    QCOMPARE(first.report.value("status"), QString());
    first.kill();
    Instance next(dir.path());
    QVERIFY(next.started());
    QCOMPARE(next.report.value("status"), QString());
    QVERIFY(!next.report.value("real").isEmpty());
    QVERIFY(next.record());
    QVERIFY(next.end());
}

// Started in a working folder that stands in a folder all may write (not
// sticky), with file counts of 1: the start records in both folders, but
// deletes no earlier recording there, and says which folder others may
// change and what to choose instead.
void TestStartUp::nothingDeletedWhereOthersMayChangeTheFolder()
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString work = shared + "/work";
    QVERIFY(QDir().mkpath(work + "/config"));
    QVERIFY(WholeFile::save(work + "/config/config.json",
                            R"({"g_config.saveRealMaxNum": 1, "g_config.savePollMaxNum": 1})"));
    QStringList earlier;
    for (const QString &name : {QString("dataReal/实时数据-2024_05_01_08_00_00.csv"),
                                QString("dataPoll/并机数据-2024_05_01_08_00_00_000.csv")}) {
        QVERIFY(QDir(work).mkpath(QFileInfo(name).path()));
        earlier << work + "/" + name;
        QVERIFY(WholeFile::save(earlier.last(), "header,\nline,\n"));
    }
    Instance instance(work);
    QVERIFY(instance.started());
    for (const QString &file : qAsConst(earlier))
        QCOMPARE(bytesOf(file), QByteArray("header,\nline,\n"));
    QCOMPARE(instance.report.value("status"),
             QString("旧的实时数据文件不删除（此文件夹不只您可更改；请改选自身及上级都只有您可更改的文件夹）：%1  "
                     "旧的并机数据文件不删除（此文件夹不只您可更改；请改选自身及上级都只有您可更改的文件夹）：%1")
                 .arg(shared));
    QVERIFY(instance.record());
    QVERIFY(instance.end());
    checkRecording(instance.report.value("real"), 1);
    checkRecording(instance.report.value("poll"), 1);
}

// A save cut short leaves its temporary beside the file it did not replace
// (the settings, a program update's download); the next start removes it and
// keeps the file.
void TestStartUp::leftoversOfKilledSavesAreRemoved()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("config"));
    const QString settings = dir.filePath("config/config.json");
    const QString download = dir.filePath("KYZ-TQ-NV-V2.0.0.exe.unverified");
    const QByteArray saved = R"({"g_config.saveRealMaxNum": 3})";
    QVERIFY(WholeFile::save(settings, saved));
    QVERIFY(WholeFile::save(download, "an earlier download"));
    for (const QString &file : {settings, download}) {
        QProcess cut;
        cut.setStandardErrorFile(QProcess::nullDevice());
        cut.start(INSTANCE_HELPER, {"cut-save", file, "200000"});
        QVERIFY(cut.waitForFinished(60000));
        QCOMPARE(cut.exitStatus(), QProcess::CrashExit);
    }
    const QDir config(dir.filePath("config"));
    const QDir work(dir.path());
    QCOMPARE(config.entryList(QDir::Files | QDir::Hidden).size(), 2);
    QCOMPARE(work.entryList(QDir::Files | QDir::Hidden).size(), 2);

    Instance next(dir.path());
    QVERIFY(next.started());
    QCOMPARE(config.entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"access.json", "config.json", "device.json", "title.txt"}));
    QCOMPARE(bytesOf(settings), saved);
    QCOMPARE(work.entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{QFileInfo(download).fileName()});
    QCOMPARE(bytesOf(download), QByteArray("an earlier download"));
    QVERIFY(next.end());
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
