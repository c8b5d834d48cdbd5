// The files in config/ when a symbolic link stands in place of one: the tool
// reads through a link to a regular file, never waits on or reads a pipe or a
// device, and writes only the folder's own file: nothing is created, changed
// or replaced where a link points.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "core/accessstore.h"
#include "core/deviceprofile.h"
#include "core/global_function.h"
#include "mainwindow/startup.h"
#include "platform/canbussettings.h"
#include "tests/support/nonregularfiles.h"
#include "upgrade/b_upgradeapp.h"

Q_DECLARE_METATYPE(std::function<void()>)

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How the tool uses each file at start (each creates its file when missing),
// and the change that saves it again, where the tool has one.
struct SettingsFile {
    const char *name;
    std::function<void()> use;
    std::function<void()> save;
};

const QList<SettingsFile> &settingsFiles()
{
    static const QList<SettingsFile> files = {
        {"config.json", inputConfig, [] {
             g_config.f_language = 1;  // a language switch
             outputConfig();
         }},
        {"device.json", DeviceProfile::reload, nullptr},
        {"access.json", [] { AccessStore store; }, nullptr},
        {"title.txt", [] { getUpperTitle(); }, nullptr},
        {"canbus.json", [] { CanBusSettings::load(); }, [] { QVERIFY(CanBusSettings::load().save()); }},
        {"update.json", [] { b_UpgradeApp::serverAddress(); }, nullptr},
    };
    return files;
}

} // namespace

class TestSettingsFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linkInPlaceOfAFile_data();
    void linkInPlaceOfAFile();

private:
    QTemporaryDir *m_dir = nullptr;
    QTemporaryDir *m_elsewhere = nullptr;
    QString m_oldCwd;
};

void TestSettingsFiles::init()
{
    m_oldCwd = QDir::currentPath();
    m_dir = new QTemporaryDir;
    m_elsewhere = new QTemporaryDir;
    QVERIFY(m_dir->isValid() && m_elsewhere->isValid());
    QDir::setCurrent(m_dir->path());
    QVERIFY(QDir().mkdir("config"));
    dataInit();
}

void TestSettingsFiles::cleanup()
{
    QDir::setCurrent(m_oldCwd);
    delete m_elsewhere;
    delete m_dir;
}

void TestSettingsFiles::linkInPlaceOfAFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::function<void()>>("use");
    QTest::addColumn<std::function<void()>>("save");
    QTest::addColumn<QString>("target");  // what the link points to, outside the folder
    QTest::addColumn<QString>("after");   // what stands at config/<name> afterwards
    for (const SettingsFile &f : settingsFiles()) {
        const bool saved = bool(f.save);
        const auto row = [&](const char *target, const char *after) {
            QTest::addRow("%s, %s", f.name, target) << f.name << f.use << f.save << target << after;
        };
        // Made where it belongs, with the defaults.
        row("missing", "file");
        // Read through; a save writes the folder's own file in the link's place.
        row("file", saved ? "file" : "link");
        // Not read; the defaults apply, and a save writes the folder's own file.
        row("pipe", saved ? "file" : "link");
        row("device", saved ? "file" : "link");
    }
}

void TestSettingsFiles::linkInPlaceOfAFile()
{
    QFETCH(QString, name);
    QFETCH(std::function<void()>, use);
    QFETCH(std::function<void()>, save);
    QFETCH(QString, target);
    QFETCH(QString, after);
    const QString pointed = m_elsewhere->filePath("target");
    // Valid as any of the files, so a read through the link is seen to be used.
    const QByteArray theirs = name == "config.json" ? R"({"g_config.f_language": 2})" : "{}";
    if (target == "file") {
        QFile f(pointed);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(theirs) == theirs.size());
    } else if (target == "pipe") {
        QVERIFY(NonRegularFiles::makePipe(pointed));
    } else if (target == "device" && !NonRegularFiles::makeDevice(pointed)) {
        QSKIP("device nodes cannot be made here");
    }
    const QString path = "config/" + name;
    QVERIFY(QFile::link(pointed, path));

    QVERIFY(NonRegularFiles::returnsWithoutWriter(pointed, [&] {
        use();
        if (name == "config.json")
            QCOMPARE(int(g_config.f_language), target == "file" ? 2 : 0);
        if (save)
            save();
    }));

    QCOMPARE(NonRegularFiles::kindOf(path), after);
    // A settings file that could not be used is kept aside, the link itself.
    const bool keptAside = name == "config.json" && (target == "pipe" || target == "device");
    QCOMPARE(NonRegularFiles::kindOf(path + ".bad"), QString(keptAside ? "link" : "missing"));
    if (after == "file" && name != "title.txt")
        QVERIFY(!bytesOf(path).isEmpty());
    QCOMPARE(NonRegularFiles::kindOf(pointed), target);
    if (target == "file")
        QCOMPARE(bytesOf(pointed), theirs);
    QCOMPARE(QDir(m_elsewhere->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             target == "missing" ? QStringList() : QStringList{"target"});
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
