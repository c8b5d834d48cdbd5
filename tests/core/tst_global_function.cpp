/*
 * Exercises the program's start-up and saving functions against real files: settings, window
 * title, icon, help folders and recording files. The functions work on globals such as g_config,
 * saveRealPath and savePollPath and on paths relative to the working directory, so init enters a
 * new temporary folder and then resets the globals with dataInit. A typical case writes a file,
 * calls inputConfig or a getter, and compares the globals, the files left on disk and the message
 * kept for the user. Cases about saving go on to outputConfig and RecordingStatus, a single
 * instance that outlives each case.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <memory>

#include "core/accessstore.h"
#include "core/catalogue.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "core/recordingstatus.h"
#include "core/unusedconfig.h"
#include "core/unusedicon.h"
#include "core/unusedtitle.h"
#include "mainwindow/startup.h"
#include "platform/heldfolder.h"
#include "tests/support/anotheruser.h"
#include "tests/support/fulldisk.h"
#include "tests/support/readonlyguard.h"
#include "tests/support/nonregularfiles.h"

namespace {

// Makes the parent folder when it is missing and replaces earlier content. A QVERIFY that fails
// here leaves only this helper; the calling case carries on. The bytes reach the disk when f is
// closed on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Lives outside the class because a Qt message handler is a plain function with no object to write
// to. Cases clear it before they install the handler.
QStringList warnings;

// Keeps warnings and drops other message types, so the counts compared below cover warnings alone.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

// Gives an empty array both for an empty file and for one that cannot be opened; where the
// difference matters, check for existence separately.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Encodes a plain image in memory, so icon cases can pick exact dimensions without image files
// stored beside the tests.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

// Lets a table column hold the call to run, as namedPipeInPlaceOfAFile_data does.
Q_DECLARE_METATYPE(std::function<void()>)

// Every case runs in a fresh, empty working directory.
class TestGlobalFunction : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartInEmptyFolder();
    void defaults();
    void readValues_data();
    void readValues();
    void badFileCountKeepsDefault_data();
    void badFileCountKeepsDefault();
    void malformedFileChangesNothing_data();
    void malformedFileChangesNothing();
    void configFolderInPlaceOfFile();
    void unusedSettingsAreToldWhy_data();
    void unusedSettingsAreToldWhy();
    void unusedSettingsAreNeverReplacedUnkept();
    void earlierKeptSettingsStay();
    void unreadableSettingsSayWhy();
    void everyKeptNameTakenIsTold();
    void unusablePathFallsBackToDefault_data();
    void unusablePathFallsBackToDefault();
    void writtenBytesAreExact();
    void writeReplacesWholeFile();
    void writeThenReadRoundTrips();
    void fullDiskKeepsSettingsAndSaysSo();
    void title_data();
    void title();
    void iconPath_data();
    void iconPath();
    void namedPipeInPlaceOfAFile_data();
    void namedPipeInPlaceOfAFile();
    void helpFolders();
    void buildTxtMakesEmptyFile();
    void outputDataAppendsUnchanged();

private:
    // Owned by the running case: created in init and deleted in cleanup, which also removes the
    // folder from disk.
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
};

// The order matters: dataInit builds the default recording paths from the working directory, so
// the new folder must be entered first.
void TestGlobalFunction::init()
{
    m_oldCwd = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    QDir::setCurrent(m_dir->path());
    dataInit();
}

// The old directory is restored before the delete, because some platforms refuse to remove a
// folder that is a process's working directory.
void TestGlobalFunction::cleanup()
{
    QDir::setCurrent(m_oldCwd);
    delete m_dir;
}

// Between them the three reads create config with an empty title.txt and an empty Icon folder. No
// config.json appears, as settings are written only by a save.
void TestGlobalFunction::firstStartInEmptyFolder()
{
    inputConfig();
    getUpperIcon();
    QCOMPARE(getUpperTitle(), QString());
    QVERIFY(QFileInfo(m_dir->path() + "/config").isDir());
    QVERIFY(QFile::exists(m_dir->path() + "/config/title.txt"));
    QCOMPARE(QFileInfo(m_dir->path() + "/config/title.txt").size(), 0);
    QVERIFY(!QFile::exists(m_dir->path() + "/config/config.json"));
    QVERIFY(QFileInfo(m_dir->path() + "/Icon").isDir());
    QVERIFY(QDir(m_dir->path() + "/Icon").isEmpty());
}

// Looks at what dataInit alone sets, with no settings file read. The masks start with every bit
// set.
void TestGlobalFunction::defaults()
{
    QCOMPARE(g_config.pollMask.load(), ~uint64_t(0));
    QCOMPARE(int(g_config.curAddr), 1);
    QCOMPARE(int(g_config.linkState), int(LINK_IDLE));
    QCOMPARE(g_config.f_saveReal, 1);
    QCOMPARE(g_config.saveRealMaxNum, 10);
    QCOMPARE(g_config.f_savePoll, 1);
    QCOMPARE(g_config.savePollMaxNum, 10);
    QCOMPARE(int(g_config.f_firstOpenPoll), 1);
    QCOMPARE(g_config.f_openPoll, 1);
    QCOMPARE(g_config.f_installDrive, 0);
    QCOMPARE(int(g_config.f_language), 0);
    QCOMPARE(g_config.writeAllMaskPerf.load(), ~uint32_t(0));
    QCOMPARE(g_config.writeAllMaskPack.load(), ~uint32_t(0));
    QCOMPARE(g_config.writeAllMaskCap.load(), ~uint32_t(0));
    // The default folders lie in the working directory as absolute, cleaned paths.
    QCOMPARE(saveRealPath, QDir::cleanPath(m_dir->path() + "/dataReal"));
    QCOMPARE(savePollPath, QDir::cleanPath(m_dir->path() + "/dataPoll"));
}

void TestGlobalFunction::readValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("saveRealMaxNum");
    QTest::addColumn<int>("savePollMaxNum");
    QTest::addColumn<int>("openPoll");
    QTest::newRow("language only") << QByteArray(R"({"g_config.f_language": 2})") << 2 << 10 << 10 << 1;
    // 258 is 0x102; its low byte is 2, so the row expects the same language as the one above.
    QTest::newRow("language keeps its low 8 bits") << QByteArray(R"({"g_config.f_language": 258})") << 2 << 10 << 10
                                                   << 1;
    // A key that is present with a wrong type differs from a missing key: null turns the flag to
    // 0, while leaving the key out keeps the default 1.
    QTest::newRow("a flag of the wrong type reads as 0") << QByteArray(R"({"g_config.f_openPoll": null})") << 0 << 10
                                                        << 10 << 0;
    // 0 is a valid count and must not be taken for "not set"; 99 is accepted as well, while 150 is
    // refused in badFileCountKeepsDefault.
    QTest::newRow("file counts the user set, 0 included")
        << QByteArray(R"({"g_config.saveRealMaxNum": 0, "g_config.savePollMaxNum": 99})") << 0 << 0 << 99 << 1;
    QTest::newRow("all values, unknown keys ignored")
        << QByteArray(R"({"g_config.f_language": 1, "g_config.saveRealMaxNum": 3, "g_config.savePollMaxNum": 4,
                        "g_config.f_openPoll": 0, "other": 7})")
        << 1 << 3 << 4 << 0;
}

void TestGlobalFunction::readValues()
{
    QFETCH(QByteArray, json);
    writeFile("config/config.json", json);
    inputConfig();
    QFETCH(int, language);
    QFETCH(int, saveRealMaxNum);
    QFETCH(int, savePollMaxNum);
    QFETCH(int, openPoll);
    QCOMPARE(int(g_config.f_language), language);
    QCOMPARE(g_config.saveRealMaxNum, saveRealMaxNum);
    QCOMPARE(g_config.savePollMaxNum, savePollMaxNum);
    QCOMPARE(g_config.f_openPoll, openPoll);
    // No row names this key, so it must keep its default through every read.
    QCOMPARE(g_config.f_saveReal, 1);
}

void TestGlobalFunction::badFileCountKeepsDefault_data()
{
    QTest::addColumn<QByteArray>("value");
    // The inner quotes belong to the value: this is the JSON string "5", not the number 5.
    QTest::newRow("string") << QByteArray(R"("5")");
    QTest::newRow("fraction") << QByteArray("10.5");
    QTest::newRow("negative") << QByteArray("-1");
    QTest::newRow("huge") << QByteArray("1e10");
    QTest::newRow("above the settings' range") << QByteArray("150");
    QTest::newRow("true") << QByteArray("true");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("object") << QByteArray("{}");
}

// Read as 0, such a count would delete every earlier recording at the next
// start; the default stays, with one diagnostic line per count.
void TestGlobalFunction::badFileCountKeepsDefault()
{
    QFETCH(QByteArray, value);
    // The value is pasted in as raw JSON for both counts, so one read yields two warnings, the
    // real-time count first.
    writeFile("config/config.json",
              "{\"g_config.saveRealMaxNum\": " + value + ", \"g_config.savePollMaxNum\": " + value + "}");
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    inputConfig();
    // The former handler goes back before the checks, since a failing check returns at once and
    // would leave the collector installed.
    qInstallMessageHandler(previous);
    QCOMPARE(g_config.saveRealMaxNum, 10);
    QCOMPARE(g_config.savePollMaxNum, 10);
    QCOMPARE(warnings.size(), 2);
    QVERIFY(warnings[0].contains("g_config.saveRealMaxNum"));
    QVERIFY(warnings[1].contains("g_config.savePollMaxNum"));
}

void TestGlobalFunction::malformedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("syntax error") << QByteArray(R"({"g_config.f_language": 2,)");
    QTest::newRow("array at top level") << QByteArray(R"([{"g_config.f_language": 2}])");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("\xff\xfe garbage");
    // The explicit length is needed because the first byte is zero, where a C string would end.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\x7f\x80", 5);
    QTest::newRow("a number") << QByteArray("2");
    // The raw literals supply the opening up to the quote of "pad" and the closing quote and
    // brace. With 70000 bytes of padding the file passes the limit of 64 KB, or 65536 bytes, while
    // its JSON stays valid.
    QTest::newRow("valid, but larger than any settings file")
        << R"({"g_config.f_language": 2, "pad": ")" + QByteArray(70000, 'x') + R"("})";
}

// Nothing of the file is used, the user is told at start, and the file is
// kept aside so that the first saved setting does not replace it.
void TestGlobalFunction::malformedFileChangesNothing()
{
    QFETCH(QByteArray, json);
    writeFile("config/config.json", json);
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    inputConfig();
    qInstallMessageHandler(previous);
    QCOMPARE(int(g_config.f_language), 0);
    QCOMPARE(g_config.saveRealMaxNum, 10);
    QCOMPARE(saveRealPath, QDir::cleanPath(m_dir->path() + "/dataReal"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings[0].contains("config.json"));
    QVERIFY(!UnusedConfig::message().isEmpty());

    // The file was moved, not copied: the old name is free and the bytes are under .bad.
    QVERIFY(!QFile::exists("config/config.json"));
    QCOMPARE(readFile("config/config.json.bad"), json);
    // A changed setting is then saved, which must create a new config.json and leave the kept copy
    // as it was.
    g_config.f_language = 2;
    outputConfig();
    QVERIFY(readFile("config/config.json").contains("\"g_config.f_language\": 2,"));
    QCOMPARE(readFile("config/config.json.bad"), json);
}

// A folder at the file's name cannot be read as settings. The start goes on with defaults after a
// single warning.
void TestGlobalFunction::configFolderInPlaceOfFile()
{
    QVERIFY(QDir().mkpath("config/config.json"));
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    inputConfig();
    qInstallMessageHandler(previous);
    QCOMPARE(g_config.saveRealMaxNum, 10);
    QCOMPARE(warnings.size(), 1);
}

void TestGlobalFunction::unusedSettingsAreToldWhy_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("why");
    // Found where the member that lacks it before begins, as JSON tools say.
    QTest::newRow("a comma missing at the end of line 3")
        << QByteArray("{\r\n    \"g_config.f_language\": 2,\r\n    \"saveRealPath\": \"D:/rec\"\r\n"
                      "    \"g_config.saveRealMaxNum\": 20\r\n}\r\n")
        << "JSON 格式错误（第 4 行附近）";
    // Valid JSON far over the limit has to be refused for its size, not reported as a syntax
    // error.
    QTest::newRow("10 MB of valid JSON")
        << R"({"g_config.f_language": 2, "pad": ")" + QByteArray(10 * 1024 * 1024, 'x') + R"("})"
        << "大于 64 KB";
    QTest::newRow("an array") << QByteArray(R"([{"g_config.f_language": 2}])") << "内容不是 JSON 对象";
}

void TestGlobalFunction::unusedSettingsAreToldWhy()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, why);
    writeFile("config/config.json", json);
    inputConfig();
    const QString file = QDir::toNativeSeparators(m_dir->path() + "/config/config.json");
    // The arg call with several strings fills all places in one pass, so a percent sign in a path
    // is not taken for a later placeholder.
    QCOMPARE(UnusedConfig::message(),
             QString("设置文件 %1 未使用：%2。本次使用默认设置，原文件已另存为 %3。").arg(file, why, file + ".bad"));
    // A file that is used again says nothing.
    writeFile("config/config.json", "{}");
    // Each read sets the message anew, so a good file clears what the previous read reported.
    inputConfig();
    QCOMPARE(UnusedConfig::message(), QString());
}

// While the unused file cannot be moved aside, no save replaces it: the user
// is told, and the first save after the folder can be written keeps it first.
void TestGlobalFunction::unusedSettingsAreNeverReplacedUnkept()
{
    // A comma is missing between the two members, so the file cannot be parsed.
    const QByteArray handEdited = "{\"saveRealPath\": \"D:/rec\" \"g_config.saveRealMaxNum\": 20}";
    writeFile("config/config.json", handEdited);
    RecordingStatus &status = RecordingStatus::instance();
    {
        // The folder is read-only until this block ends, which blocks both moving the old file
        // aside and writing a new one.
        ReadOnlyGuard readOnly("config");
        inputConfig();
        const QString file = QDir::toNativeSeparators(m_dir->path() + "/config/config.json");
        QVERIFY2(UnusedConfig::message().contains("原文件无法另存为 " + file + ".bad（没有权限）"),
                 qPrintable(UnusedConfig::message()));
        g_config.f_language = 2;
        outputConfig();
        // The refused save must leave the user's own text byte for byte in place, and the status
        // then names the reason and the folder.
        QCOMPARE(readFile("config/config.json"), handEdited);
        QVERIFY(!QFile::exists("config/config.json.bad"));
        QCOMPARE(status.sentences(),
                 QStringList{QString("设置无法保存（未使用的设置文件无法另存：没有权限，下次启动仍用原设置）：%1")
                                 .arg(QDir::toNativeSeparators(m_dir->path() + "/config"))});
    }
    // With the folder writable again, one save does both steps in order: it moves the old file to
    // .bad, then writes the new one. That also clears the Settings failure.
    outputConfig();
    QVERIFY(!status.failing(RecordingStatus::Settings));
    QCOMPARE(readFile("config/config.json.bad"), handEdited);
    QVERIFY(readFile("config/config.json").contains("\"g_config.f_language\": 2,"));
}

// Each unusable file of a start is kept under a name of its own: the one an
// earlier start kept aside is never replaced, not even by a link's name.
void TestGlobalFunction::earlierKeptSettingsStay()
{
    const QString file = QDir::toNativeSeparators(m_dir->path() + "/config/config.json");
    QVERIFY(QDir().mkpath("config"));
    // A dangling link takes the name .bad.1. QFile::exists follows links and would call that name
    // free, so the search for a name has to notice the link itself.
    QVERIFY(QFile::link("nowhere", "config/config.json.bad.1"));
    const QList<QByteArray> unusable = {"{\"g_config.f_language\": 2", "[1]", "{,}"};
    // The first file takes .bad; the second finds .bad and the link .bad.1 taken and gets .bad.2;
    // the third gets .bad.3.
    const QStringList names = {".bad", ".bad.2", ".bad.3"};
    for (int i = 0; i < unusable.size(); ++i) {
        writeFile("config/config.json", unusable[i]);
        inputConfig();
        QVERIFY2(UnusedConfig::message().endsWith("原文件已另存为 " + file + names[i] + "。"),
                 qPrintable(UnusedConfig::message()));
    }
    for (int i = 0; i < unusable.size(); ++i)
        QCOMPARE(readFile("config/config.json" + names[i]), unusable[i]);
    // The link must still be a link, neither replaced nor written through.
    QCOMPARE(NonRegularFiles::kindOf("config/config.json.bad.1"), QString("link"));
    QVERIFY(!QFile::exists("config/config.json"));
}

// A settings file that cannot be read says why: here a link that leads to
// itself. The link is kept aside as it is.
void TestGlobalFunction::unreadableSettingsSayWhy()
{
    const QString file = QDir::toNativeSeparators(m_dir->path() + "/config/config.json");
    QVERIFY(QDir().mkpath("config"));
    // A relative link target is resolved from the link's own folder, so config/config.json points
    // at itself.
    QVERIFY(QFile::link("config.json", "config/config.json"));
    inputConfig();
    QCOMPARE(UnusedConfig::message(),
             QString("设置文件 %1 未使用：无法读取（链接层数过多）。本次使用默认设置，原文件已另存为 %1.bad。").arg(file));
    QCOMPARE(NonRegularFiles::kindOf("config/config.json.bad"), QString("link"));
    // Told at start in the language the window has loaded since, reason and all.
    QTranslator english;
    // Source texts are Chinese; the catalogue for language 2 supplies the English ones. The
    // message must be put together when asked for, not stored as a finished sentence, or it would
    // stay Chinese here.
    QVERIFY(english.load(cataloguePath(2)));
    QCoreApplication::installTranslator(&english);
    const QString told = UnusedConfig::message();
    // Removed before the comparison so that the texts of later cases are the source texts even if
    // this check fails.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(told, QString("The settings file %1 was not used: it cannot be read (Too many levels of links). "
                           "The default settings apply; the file was kept as %1.bad.").arg(file));
}

// With every name to keep it under taken, the unused file stays where it is,
// no save replaces it, and the user is told that the names are all taken.
void TestGlobalFunction::everyKeptNameTakenIsTold()
{
    const QString file = QDir::toNativeSeparators(m_dir->path() + "/config/config.json");
    QVERIFY(QDir().mkpath("config"));
    QVERIFY(QFile::link("nowhere", "config/config.json.bad"));
    // Together with .bad itself this uses up all 1000 names, the numbered ones running from 1 to
    // 999.
    for (int i = 1; i < 1000; ++i)
        QVERIFY(QFile::link("nowhere", QString("config/config.json.bad.%1").arg(i)));
    writeFile("config/config.json", "[1]");
    inputConfig();
    QCOMPARE(UnusedConfig::message(),
             QString("设置文件 %1 未使用：内容不是 JSON 对象。本次使用默认设置；%1.bad 至 %1.bad.999 已全部被占用，"
                     "原文件无法另存，在此之前设置更改不会保存。")
                 .arg(file));
    // The save gives up before writing: config.json keeps its content and the Settings failure is
    // raised.
    outputConfig();
    QCOMPARE(readFile("config/config.json"), QByteArray("[1]"));
    QVERIFY(RecordingStatus::instance().failing(RecordingStatus::Settings));
    // A name made free again takes the file at the next save.
    QVERIFY(QFile::remove("config/config.json.bad.500"));
    outputConfig();
    QCOMPARE(readFile("config/config.json.bad.500"), QByteArray("[1]"));
    QVERIFY(!RecordingStatus::instance().failing(RecordingStatus::Settings));
}

void TestGlobalFunction::unusablePathFallsBackToDefault_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty string") << QByteArray(R"({"saveRealPath": "", "savePollPath": ""})");
    // A value that is no string, null included, is treated like an empty one.
    QTest::newRow("number") << QByteArray(R"({"saveRealPath": 5, "savePollPath": null})");
}

// An empty recording folder would make rotation act in the working directory.
void TestGlobalFunction::unusablePathFallsBackToDefault()
{
    QFETCH(QByteArray, json);
    writeFile("config/config.json", json);
    inputConfig();
    QCOMPARE(saveRealPath, QDir::cleanPath(m_dir->path() + "/dataReal"));
    QCOMPARE(savePollPath, QDir::cleanPath(m_dir->path() + "/dataPoll"));
}

// Fixes the layout of the saved file: keys in alphabetical order, four spaces of indent, CR LF
// after every line including the last, and non-ASCII path characters as plain UTF-8 instead of
// escapes.
void TestGlobalFunction::writtenBytesAreExact()
{
    g_config.f_language = 2;
    g_config.f_installDrive = 1;
    saveRealPath = "/data/实时";
    savePollPath = "D:/poll";
    outputConfig();
    const QByteArray expected = QByteArray("{\r\n"
                                           "    \"g_config.f_installDrive\": 1,\r\n"
                                           "    \"g_config.f_language\": 2,\r\n"
                                           "    \"g_config.f_openPoll\": 1,\r\n"
                                           "    \"g_config.f_savePoll\": 1,\r\n"
                                           "    \"g_config.f_saveReal\": 1,\r\n"
                                           "    \"g_config.savePollMaxNum\": 10,\r\n"
                                           "    \"g_config.saveRealMaxNum\": 10,\r\n"
                                           "    \"savePollPath\": \"D:/poll\",\r\n"
                                           "    \"saveRealPath\": \"/data/")
                                + QString("实时").toUtf8() + "\"\r\n}\r\n";
    QCOMPARE(readFile("config/config.json"), expected);
}

void TestGlobalFunction::writeReplacesWholeFile()
{
    // The old content is much longer than the new, so writing over it without cutting the file
    // would leave a tail with "junk".
    writeFile("config/config.json", QByteArray(5000, ' ') + R"({"junk": 1})");
    outputConfig();
    const QByteArray written = readFile("config/config.json");
    QVERIFY(written.startsWith("{\r\n    \"g_config.f_installDrive\""));
    QVERIFY(!written.contains("junk"));
    // Nine settings and the two braces, one line each.
    QCOMPARE(written.count('\n'), 11);
}

// Each value differs from its default, so a key missing from either the writing or the reading
// side shows up.
void TestGlobalFunction::writeThenReadRoundTrips()
{
    g_config.f_language = 1;
    g_config.f_saveReal = 0;
    g_config.saveRealMaxNum = 3;
    g_config.f_savePoll = 0;
    g_config.savePollMaxNum = 7;
    g_config.f_installDrive = 1;
    g_config.f_openPoll = 0;
    saveRealPath = "/tmp/r";
    savePollPath = "/tmp/p";
    outputConfig();
    // Resets the globals, so that what is compared afterwards can come only from the file.
    dataInit();
    inputConfig();
    QCOMPARE(int(g_config.f_language), 1);
    QCOMPARE(g_config.f_saveReal, 0);
    QCOMPARE(g_config.saveRealMaxNum, 3);
    QCOMPARE(g_config.f_savePoll, 0);
    QCOMPARE(g_config.savePollMaxNum, 7);
    QCOMPARE(g_config.f_installDrive, 1);
    QCOMPARE(g_config.f_openPoll, 0);
    QCOMPARE(saveRealPath, QString("/tmp/r"));
    QCOMPARE(savePollPath, QString("/tmp/p"));
}

// A settings change that cannot be saved keeps the earlier file, which the
// next start reads, and stays in the status text until a later save works.
void TestGlobalFunction::fullDiskKeepsSettingsAndSaysSo()
{
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.enter());
    // A first save while there is room gives the earlier file that the failed save must preserve.
    g_config.f_language = 2;
    outputConfig();
    const QByteArray earlier = disk.bytesOf("config/config.json");
    QVERIFY(earlier.contains("\"g_config.f_language\": 2,"));
    QVERIFY(disk.fill());

    RecordingStatus &status = RecordingStatus::instance();
    QSignalSpy told(&status, &RecordingStatus::changed);
    g_config.f_language = 1;
    outputConfig();
    QCOMPARE(disk.bytesOf("config/config.json"), earlier);
    // A failed save may leave no half-written or temporary file beside the settings.
    QCOMPARE(disk.files(), QStringList{"config/config.json"});
    QCOMPARE(told.count(), 1);
    QCOMPARE(status.sentences(), QStringList{QString("设置无法保存（磁盘空间不足，下次启动仍用原设置）：%1")
                                                 .arg(QDir::toNativeSeparators(disk.filePath("config")))});
    outputConfig();
    // The same failure a second time emits no further signal; changed reports a change of state,
    // not each attempt.
    QCOMPARE(told.count(), 1);

    disk.release();
    outputConfig();
    QVERIFY(status.sentences().isEmpty());
    // Back to defaults, language 0, before reading: the 1 found below proves the last save reached
    // the disk.
    dataInit();
    inputConfig();
    QCOMPARE(int(g_config.f_language), 1);
}

void TestGlobalFunction::title_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("why");  // told at start when not used
    // Line breaks are part of the returned title; nothing is trimmed, so even a title made only of
    // them counts as one.
    QTest::newRow("word with CR LF") << QByteArray("Pack\r\n") << QString("Pack\r\n") << QString();
    QTest::newRow("only line breaks") << QByteArray("\r\n\n") << QString("\r\n\n") << QString();
    QTest::newRow("UTF-8") << QString("储能").toUtf8() << QString("储能") << QString();
    // The limit of 4 KB is inclusive: 4096 bytes are used and 4097 are refused.
    QTest::newRow("longest usable title") << QByteArray(4096, 'T') << QString(4096, 'T') << QString();
    // Refused before it is read, as an unusable file: the built-in title shows.
    QTest::newRow("larger than any title") << QByteArray(4097, 'T') << QString() << "大于 4 KB";
}

void TestGlobalFunction::title()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(QString, why);
    writeFile("config/title.txt", content);
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QCOMPARE(getUpperTitle(), title);
    qInstallMessageHandler(previous);
    // One warning goes with the refused file and none with a usable one.
    QCOMPARE(warnings.size(), title.isEmpty() ? 1 : 0);
    // Unlike unusable settings, a refused title file stays under its own name.
    QCOMPARE(readFile("config/title.txt"), content);
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(m_dir->path() + "/config/title.txt"));
    QCOMPARE(UnusedTitle::message(),
             why.isEmpty() ? QString() : QString("标题文件 %1 未使用：%2。窗口使用默认标题。").arg(path, why));
}

void TestGlobalFunction::iconPath_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<qint64>("size");         // the file grown to this, sparse; 0 as written
    QTest::addColumn<QString>("made");        // "" as written, "loop": a link to itself, "unreadable" by the user
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("why");  // told at start when not used
    // Having no icon is normal, so this row expects no path and no message either.
    QTest::newRow("no file") << QByteArray() << qint64(0) << "" << false << QString();
    QTest::newRow("icon") << png(256, 256) << qint64(0) << "" << true << QString();
    QTest::newRow("not an image") << QByteArray("x") << qint64(0) << "" << false << "不是可显示的图片";
    // The first 80 bytes still contain the PNG signature and header, 33 bytes, so the dimensions
    // can be read although the picture cannot. Looking at the header alone would not be enough.
    QTest::newRow("a damaged image") << png(64, 64).left(80) << qint64(0) << "" << false << "不是可显示的图片";
    QTest::newRow("a link that leads to itself") << QByteArray() << qint64(0) << "loop" << false
                                                 << "无法读取（链接层数过多）";
    QTest::newRow("a file the user may not read")
        << png(16, 16) << qint64(0) << "unreadable" << false << "无法读取（没有权限）";
    // One pixel over on one side is enough: the limit applies to width and height separately, not
    // to the area.
    QTest::newRow("wider than any icon") << png(4097, 1) << qint64(0) << "" << false << "大于 4096×4096 像素";
    QTest::newRow("taller than any icon") << png(1, 4097) << qint64(0) << "" << false << "大于 4096×4096 像素";
    // The content is a good 16 by 16 image, grown one byte past 64 MB, so only the file size can
    // be the reason.
    QTest::newRow("file larger than any icon") << png(16, 16) << qint64(64 * 1024 * 1024 + 1) << "" << false
                                               << "大于 64 MB";
}

// An icon file the window cannot show is told at start, with the reason; the
// user it cannot be read by is the one the tool runs as (an ordinary user,
// where the tests run as root).
void TestGlobalFunction::iconPath()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QString, made);
    QFETCH(bool, used);
    QFETCH(QString, why);
    if (!content.isEmpty())
        writeFile("Icon/icon.png", content);
    if (size > 0)
        QVERIFY(QFile::resize("Icon/icon.png", size));
    if (made == "loop")
        QVERIFY(QDir().mkpath("Icon") && QFile::link("icon.png", "Icon/icon.png"));
    if (made == "unreadable") {
        QVERIFY(QFile::setPermissions("Icon/icon.png", QFileDevice::Permissions()));
        // QTemporaryDir opens its folder to the owner alone. Sharing both folders lets the other
        // user reach the icon, so that the refusal comes from the file's own permissions.
        QVERIFY(AnotherUser::share(m_dir->path()) && AnotherUser::share("Icon"));
    }
    const QString path = QDir::cleanPath(m_dir->path() + "/Icon/icon.png");
    {
        // Null in the other rows, which run as the current user. The block ends the change of user
        // before the checks that follow.
        const std::unique_ptr<AnotherUser> user(made == "unreadable" ? new AnotherUser : nullptr);
        QCOMPARE(getUpperIcon(), used ? path : QString());
    }
    QCOMPARE(UnusedIcon::message(),
             why.isEmpty() ? QString() : QString("图标文件 %1 未使用：%2。").arg(QDir::toNativeSeparators(path), why));
}

void TestGlobalFunction::namedPipeInPlaceOfAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<std::function<void()>>("read");
    QTest::newRow("config.json") << "config/config.json" << std::function<void()>(inputConfig);
    QTest::newRow("device.json") << "config/device.json" << std::function<void()>(DeviceProfile::reload);
    // The constructor does the reading, so making a store and dropping it is the whole call.
    QTest::newRow("access.json") << "config/access.json" << std::function<void()>([] { AccessStore store; });
    QTest::newRow("title.txt") << "config/title.txt" << std::function<void()>([] { QCOMPARE(getUpperTitle(), QString()); });
    QTest::newRow("icon.png") << "Icon/icon.png" << std::function<void()>([] { QCOMPARE(getUpperIcon(), QString()); });
}

// A named pipe is not read: the start goes on with the defaults, and the
// debug output says why.
void TestGlobalFunction::namedPipeInPlaceOfAFile()
{
    QFETCH(QString, file);
    QFETCH(std::function<void()>, read);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(NonRegularFiles::makePipe(file));
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // Opening a pipe to read normally waits until something opens it to write. A reader that does
    // not check the file type first would hang the start, so the call has to come back without a
    // writer.
    const bool byItself = NonRegularFiles::returnsWithoutWriter(file, read);
    qInstallMessageHandler(previous);
    QVERIFY(byItself);
    // Exactly one warning is allowed, and either language is accepted for its text.
    QVERIFY2(warnings.size() == 1 && (warnings.first().contains("不是普通文件") || warnings.first().contains("not a regular file")), qPrintable(warnings.join('\n')));
    // No regular file may have been put at the pipe's name.
    QVERIFY(!QFileInfo(file).isFile());
}

// Language 0 reads help/Chinese and 2 reads help/English. Files of any suffix are listed by
// absolute path, and subfolders are left out.
void TestGlobalFunction::helpFolders()
{
    writeFile("help/Chinese/a.pdf", "a");
    writeFile("help/Chinese/b.txt", "b");
    QDir().mkpath("help/Chinese/sub");
    writeFile("help/English/manual.pdf", "m");

    g_config.f_language = 0;
    QStringList list = inputHelpLis();
    // Sorted because the order of the list is not part of what is checked.
    list.sort();
    const QString base = QDir::cleanPath(m_dir->path() + "/help/Chinese/");
    QCOMPARE(list, QStringList({base + "/a.pdf", base + "/b.txt"}));
    g_config.f_language = 2;
    QCOMPARE(inputHelpLis(), QStringList(QDir::cleanPath(m_dir->path() + "/help/English/manual.pdf")));
    // No folder for language 1 was made here, so the list is empty instead of falling back to
    // another language.
    g_config.f_language = 1;
    QVERIFY(inputHelpLis().isEmpty());
    QDir("help/English").removeRecursively();
    g_config.f_language = 2;
    QVERIFY(inputHelpLis().isEmpty());
}

void TestGlobalFunction::buildTxtMakesEmptyFile()
{
    QVERIFY(!buildTxt(QString()));
    // A missing parent folder is not created; the call fails.
    QVERIFY(!buildTxt(m_dir->path() + "/missing/file.csv"));
    writeFile("old.csv", "old content");
    // An existing file is emptied and the call succeeds, so callers lose earlier content under
    // that name.
    QVERIFY(buildTxt(m_dir->path() + "/old.csv"));
    QCOMPARE(readFile("old.csv"), QByteArray());

    // A link at the name is replaced by the file, never written through: the
    // file it points to keeps its bytes, and a dangling one makes no target.
    writeFile("outside.csv", "kept");
    QVERIFY(QFile::link(m_dir->path() + "/outside.csv", m_dir->path() + "/linked.csv"));
    QVERIFY(buildTxt(m_dir->path() + "/linked.csv"));
    QVERIFY(!QFileInfo(m_dir->path() + "/linked.csv").isSymLink());
    QCOMPARE(readFile("outside.csv"), QByteArray("kept"));
    QVERIFY(QFile::link(m_dir->path() + "/nowhere.csv", m_dir->path() + "/dangling.csv"));
    // A dangling link makes the call fail, whereas the working link above was replaced and the
    // call succeeded.
    QVERIFY(!buildTxt(m_dir->path() + "/dangling.csv"));
    QVERIFY(!QFile::exists(m_dir->path() + "/nowhere.csv"));
}

void TestGlobalFunction::outputDataAppendsUnchanged()
{
    HeldFolder folder;
    QVERIFY(folder.open(m_dir->path()));
    // New creates the file; the two Existing calls add to its end. Line ends pass through as
    // given, so "\n" and "\r\n" can stand in one file.
    QCOMPARE(outputData(folder, "out.csv", "当前时间,\n", AppendingFile::Mode::New), AppendingFile::Outcome::Written);
    QCOMPARE(outputData(folder, "out.csv", "a,b,\n", AppendingFile::Mode::Existing), AppendingFile::Outcome::Written);
    QCOMPARE(outputData(folder, "out.csv", "c,\r\n", AppendingFile::Mode::Existing), AppendingFile::Outcome::Written);
    // Text is written in the system's locale encoding, not always UTF-8, so the expected bytes
    // come from the same codec.
    QCOMPARE(readFile("out.csv"), QTextCodec::codecForLocale()->fromUnicode("当前时间,\n") + "a,b,\nc,\r\n");
    // A folder deleted since it was opened takes no new file.
    QVERIFY(folder.open(m_dir->path() + "/gone"));
    QVERIFY(QDir(m_dir->path()).rmdir("gone"));
    int why = 0;
    QCOMPARE(outputData(folder, "x.csv", "lost", AppendingFile::Mode::New, &why), AppendingFile::Outcome::Failed);
    // The optional last argument receives the errno value of the failure, here that the folder no
    // longer exists.
    QCOMPARE(why, ENOENT);
    // The failed write must not bring the deleted folder back.
    QVERIFY(!QFileInfo::exists(m_dir->path() + "/gone"));
}

QTEST_GUILESS_MAIN(TestGlobalFunction)
#include "tst_global_function.moc"
