// The save every whole-file writer goes through, on a disk with room and on a
// full one, and the bounded read of the files the tool reads whole.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "platform/wholefile.h"
#include "tests/support/fulldisk.h"
#include "tests/support/lockfailure.h"
#include "tests/support/readonlyguard.h"
#include "tests/support/nonregularfiles.h"

namespace {

// Not a multiple of a page, like a parameter file.
QByteArray content(int size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += QByteArray::number(bytes.size()) + ",";
    return bytes.left(size);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Everything in the folder, sorted: files, links, pipes, devices, folders.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes a named pipe, a device or a file with `bytes` at `path`, as `kind` says.
bool make(const QString &kind, const QString &path, const QByteArray &bytes)
{
    if (kind == "pipe")
        return NonRegularFiles::makePipe(path);
    if (kind == "device")
        return NonRegularFiles::makeDevice(path);
    if (kind == "folder")
        return QDir().mkdir(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT
private slots:
    void savePutsExactlyTheBytes_data();
    void savePutsExactlyTheBytes();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void readRefusesWhatNoValidFileHolds_data();
    void readRefusesWhatNoValidFileHolds();
    void specialFilesAreNotReadNorWaitedFor_data();
    void specialFilesAreNotReadNorWaitedFor();
    void saveReplacesALinkNeverItsTarget_data();
    void saveReplacesALinkNeverItsTarget();
    void saveLeavesSpecialFilesAsTheyAre_data();
    void saveLeavesSpecialFilesAsTheyAre();
    void savedFileReaders();
    void readOnlyFileStays();
    void leftoversOfKilledSavesAreRemoved();
    void saveNeedsNoLock_data();
    void saveNeedsNoLock();
    void unlockedLeftoversGoByAge();
};

void TestWholeFile::savePutsExactlyTheBytes_data()
{
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("new file") << QByteArray() << content(4883);
    QTest::newRow("longer file replaced whole") << content(100000) << QByteArray("{}\r\n");
    QTest::newRow("empty content") << content(10) << QByteArray();
    QTest::newRow("larger than any write buffer") << QByteArray("x") << content(300000);
}

void TestWholeFile::savePutsExactlyTheBytes()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, bytes);
    FullDisk disk;
    QVERIFY(disk.isValid());
    if (!earlier.isEmpty())
        QVERIFY(disk.plant("a.cfig", earlier));
    QString error;
    QVERIFY2(WholeFile::save(disk.filePath("a.cfig"), bytes, &error), qPrintable(error));
    QCOMPARE(disk.bytesOf("a.cfig"), bytes);
    QCOMPARE(disk.files(), QStringList{"a.cfig"});
}

void TestWholeFile::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<qint64>("room");
    QTest::addColumn<int>("size");
    QTest::newRow("no room at all") << qint64(0) << 337;
    QTest::newRow("room for part of it: the write is cut") << qint64(4096) << 4883;
    QTest::newRow("cut deep inside a large file") << qint64(8192) << 200000;
}

void TestWholeFile::fullDiskKeepsTheEarlierFile()
{
    QFETCH(qint64, room);
    QFETCH(int, size);
    FullDisk disk;
    QVERIFY(disk.isValid());
    const QByteArray earlier = "the user's only copy";
    QVERIFY(disk.plant("a.cfig", earlier));
    QVERIFY(disk.fill(room));

    QString error;
    QVERIFY(!WholeFile::save(disk.filePath("a.cfig"), content(size), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(disk.bytesOf("a.cfig"), earlier);
    QCOMPARE(disk.files(), QStringList{"a.cfig"});
    // Nor does a new file appear cut.
    QVERIFY(!WholeFile::save(disk.filePath("b.cfig"), content(size)));
    QCOMPARE(disk.files(), QStringList{"a.cfig"});

    disk.release();
    QVERIFY(WholeFile::save(disk.filePath("a.cfig"), content(size)));
    QCOMPARE(disk.bytesOf("a.cfig"), content(size));
}

void TestWholeFile::readRefusesWhatNoValidFileHolds_data()
{
    QTest::addColumn<QString>("name");  // below the folder, or absolute
    QTest::addColumn<int>("size");      // of the file written there first, -1 none
    QTest::addColumn<bool>("read");
    QTest::newRow("empty file") << "f" << 0 << true;
    QTest::newRow("at the bound") << "f" << 1000 << true;
    QTest::newRow("one byte past the bound") << "f" << 1001 << false;
    QTest::newRow("missing file") << "f" << -1 << false;
    QTest::newRow("a folder") << "." << -1 << false;
    QTest::newRow("a device that never ends") << "/dev/zero" << -1 << false;
    QTest::newRow("reports no size, holds more than the bound") << "/proc/self/maps" << -1 << false;
}

void TestWholeFile::readRefusesWhatNoValidFileHolds()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, read);
    FullDisk disk;
    QVERIFY(disk.isValid());
    if (size >= 0)
        QVERIFY(disk.plant(name, content(size)));
    const QString path = name.startsWith('/') ? name : disk.filePath(name);
    QByteArray bytes = "unchanged";
    QString error;
    QCOMPARE(WholeFile::read(path, 1000, &bytes, &error), read);
    QCOMPARE(bytes, read ? content(size) : QByteArray("unchanged"));
    QCOMPARE(error.isEmpty(), read);
}

void TestWholeFile::specialFilesAreNotReadNorWaitedFor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("named pipe") << "pipe" << false;
    QTest::newRow("link to a named pipe") << "pipe" << true;
    QTest::newRow("device") << "device" << false;
    QTest::newRow("link to a device") << "device" << true;
}

// Refused by kind before anything is opened: a pipe holds no one up, and a
// device is never read.
void TestWholeFile::specialFilesAreNotReadNorWaitedFor()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    const QString special = dir.filePath("special");
    if (!make(kind, special, QByteArray()))
        QSKIP("device nodes cannot be made here");
    const QString path = throughLink ? dir.filePath("link") : special;
    if (throughLink)
        QVERIFY(QFile::link(special, path));

    QByteArray bytes = "unchanged";
    WholeFile::Refusal load = WholeFile::Refusal::None;
    bool opened = true;
    QVERIFY(NonRegularFiles::returnsWithoutWriter(special, [&] {
        load = WholeFile::load(path, 1000, &bytes);
        QFile file(path);
        WholeFile::Refusal why = WholeFile::Refusal::None;
        opened = WholeFile::openRegular(&file, &why);
        QCOMPARE(why, WholeFile::Refusal::NotRegular);
        QVERIFY(!file.isOpen());
    }));
    QCOMPARE(load, WholeFile::Refusal::NotRegular);
    QVERIFY(!opened);
    QCOMPARE(bytes, QByteArray("unchanged"));
}

void TestWholeFile::saveReplacesALinkNeverItsTarget_data()
{
    QTest::addColumn<QString>("target");  // what the link points to, in another folder
    QTest::newRow("dangling link") << "missing";
    QTest::newRow("link to a file elsewhere") << "file";
    QTest::newRow("link to a named pipe") << "pipe";
    QTest::newRow("link to a device") << "device";
    QTest::newRow("link to a folder") << "folder";
}

// The file takes the link's place; what it pointed to stays as it was.
void TestWholeFile::saveReplacesALinkNeverItsTarget()
{
    QFETCH(QString, target);
    QTemporaryDir own;
    QTemporaryDir elsewhere;
    const QString pointed = elsewhere.filePath("target");
    const QByteArray theirs = "someone else's file";
    if (target != "missing" && !make(target, pointed, theirs))
        QSKIP("device nodes cannot be made here");
    const QString path = own.filePath("config.json");
    QVERIFY(QFile::link(pointed, path));

    QString error;
    QVERIFY2(WholeFile::save(path, "{}\r\n", &error), qPrintable(error));
    QCOMPARE(NonRegularFiles::kindOf(path), QString("file"));
    QCOMPARE(bytesOf(path), QByteArray("{}\r\n"));
    QCOMPARE(NonRegularFiles::kindOf(pointed), target);
    if (target == "file")
        QCOMPARE(bytesOf(pointed), theirs);
    QCOMPARE(namesIn(elsewhere.path()),
             target == "missing" ? QStringList() : QStringList{"target"});
    QCOMPARE(namesIn(own.path()),
             QStringList{"config.json"});
}

void TestWholeFile::saveLeavesSpecialFilesAsTheyAre_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("device") << "device";
    QTest::newRow("folder") << "folder";
}

// Nothing turns a device node, a pipe or a folder into a file: the save is
// refused and says why.
void TestWholeFile::saveLeavesSpecialFilesAsTheyAre()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    if (!make(kind, path, QByteArray()))
        QSKIP("device nodes cannot be made here");
    QString error;
    QVERIFY(!WholeFile::save(path, "a,b,\r\n", &error));
    QCOMPARE(error, QString("不是普通文件"));
    QCOMPARE(NonRegularFiles::kindOf(path), kind);
    QCOMPARE(namesIn(dir.path()),
             QStringList{"export.csv"});
}

// A new file is readable as the user's other files are; a replaced one keeps
// its readers; a file of secrets is its owner's alone, from its first byte.
void TestWholeFile::savedFileReaders()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.json");
    const mode_t mask = ::umask(022);
    QVERIFY(WholeFile::save(path, "1"));
    QCOMPARE(modeOf(path), 0644);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(WholeFile::save(path, "2"));
    QCOMPARE(modeOf(path), 0640);

    const QString secret = dir.filePath("access.json");
    QVERIFY(WholeFile::save(secret, "3", nullptr, WholeFile::Readers::OwnerOnly));
    QCOMPARE(modeOf(secret), 0600);
    QVERIFY(WholeFile::save(path, "4", nullptr, WholeFile::Readers::OwnerOnly));
    QCOMPARE(modeOf(path), 0600);
    ::umask(mask);
}

// A file made read-only is not replaced, though its folder would allow it.
void TestWholeFile::readOnlyFileStays()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.json");
    QVERIFY(make("file", path, "frozen"));
    {
        ReadOnlyGuard readOnly(path);
        QString error;
        QVERIFY(!WholeFile::save(path, "new", &error));
        QCOMPARE(error, QString("文件只读"));
        QCOMPARE(bytesOf(path), QByteArray("frozen"));
        QCOMPARE(namesIn(dir.path()), QStringList{"config.json"});
    }
    QVERIFY(WholeFile::save(path, "new"));
    QCOMPARE(bytesOf(path), QByteArray("new"));
}

// A temporary is removed once no save holds it any more; a save still running
// (its lock held, as another instance's) and every other name stay.
void TestWholeFile::leftoversOfKilledSavesAreRemoved()
{
    QTemporaryDir dir;
    const QStringList kept = {
        "config.json", "config.json.backup", ".config.json.saving-abc", "config.json.saving-abcdef",
        ".config.json.saving-abcdef.old", ".device.json.saving-qwerty"};
    const QStringList left = {".config.json.saving-abcdef", ".title.txt.saving-zzzzzz"};
    for (const QString &name : kept + left)
        QVERIFY(make("file", dir.filePath(name), "x"));
    QVERIFY(make("folder", dir.filePath(".canbus.json.saving-folder"), QByteArray()));
    const int running = ::open(QFile::encodeName(dir.filePath(".device.json.saving-qwerty")).constData(), O_RDONLY);
    QVERIFY(running >= 0);
    QCOMPARE(::flock(running, LOCK_EX), 0);

    WholeFile::removeLeftovers(dir.path());
    QStringList expected = kept + QStringList{".canbus.json.saving-folder"};
    expected.sort();
    QCOMPARE(namesIn(dir.path()),
             expected);
    ::close(running);
}

void TestWholeFile::saveNeedsNoLock_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("no lock service") << ENOLCK;
    QTest::newRow("locks not supported") << EOPNOTSUPP;
}

// Where the file system has no locks (a network folder without its lock
// service) a save works all the same and leaves nothing beside its file; one
// that fails removes its temporary at once and tells the real reason.
void TestWholeFile::saveNeedsNoLock()
{
    QFETCH(int, error);
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(disk.plant("a.cfig", "earlier"));
    LockFailure noLocks(error);
    QString why;
    for (int size : {337, 5000}) {
        QVERIFY2(WholeFile::save(disk.filePath("a.cfig"), content(size), &why), qPrintable(why));
        QCOMPARE(disk.bytesOf("a.cfig"), content(size));
        QCOMPARE(disk.files(), QStringList{"a.cfig"});
    }
    QVERIFY(disk.fill(0));
    QVERIFY(!WholeFile::save(disk.filePath("a.cfig"), content(9000), &why));
    QCOMPARE(why, QString(disk.isMounted() ? "磁盘空间不足" : "文件过大"));
    QCOMPARE(disk.bytesOf("a.cfig"), content(5000));
    QCOMPARE(disk.files(), QStringList{"a.cfig"});
}

// Without locks a leftover cannot tell whether its save still runs: one
// untouched for hours is a killed save's and goes, a fresh one stays.
void TestWholeFile::unlockedLeftoversGoByAge()
{
    QTemporaryDir dir;
    const QString fresh = ".config.json.saving-abcdef";
    const QString old = ".title.txt.saving-zzzzzz";
    QVERIFY(make("file", dir.filePath(fresh), "x"));
    QVERIFY(make("file", dir.filePath(old), "x"));
    const time_t twoHoursAgo = ::time(nullptr) - 2 * 3600;
    const utimbuf times{twoHoursAgo, twoHoursAgo};
    QCOMPARE(::utime(QFile::encodeName(dir.filePath(old)).constData(), &times), 0);
    LockFailure noLocks(ENOLCK);
    WholeFile::removeLeftovers(dir.path());
    QCOMPARE(namesIn(dir.path()), QStringList{fresh});
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
