#include <QDir>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "core/recordingfile.h"
#include "platform/folderlock.h"
#include "tests/support/accesslist.h"
#include "tests/support/anotheruser.h"
#include "tests/support/birthclock.h"
#include "tests/support/lockfailure.h"
#include "tests/support/readonlyguard.h"
#include "tests/support/nonregularfiles.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "实时数据-";
const char kFormat[] = "yyyy_MM_dd_hh_mm_ss";
const QDateTime kStart(QDate(2024, 6, 1), QTime(12, 0, 0));
const QString kHeader = "当前时间,BMS地址,\n";

// What a recording in a folder without locks says at its start.
QString noLocksText(const QString &folder)
{
    return QString("旧的实时数据文件不删除（文件夹不支持文件锁，文件数不受限制）：%1").arg(folder);
}

// What a recording says at its start where no one but the user and root may
// change `folder` is not so: it deletes no old recording.
QString unprovenText(const QString &folder)
{
    return QString("旧的实时数据文件不删除（此文件夹不只您可更改；请改选自身及上级都只有您可更改的文件夹）：%1").arg(folder);
}

// The account's name as the system's list has it, or its number.
QString accountName(uid_t uid)
{
    const struct passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QByteArray local(const QString &text)
{
    return QTextCodec::codecForLocale()->fromUnicode(text);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What is in `folder`, hidden files too, each file with what it holds.
QStringList contentsOf(const QString &folder)
{
    QStringList contents;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name))
        contents << name + ": " + QString::fromLocal8Bit(readFile(dir.filePath(name)));
    return contents;
}

// The time zone and the file mode mask of the process while it lives.
class ZoneAndMask
{
public:
    ZoneAndMask(const QByteArray &zone, mode_t mask)
        : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_zone(qgetenv("TZ")), m_mask(::umask(mask))
    {
        if (!zone.isEmpty())
            qputenv("TZ", zone);
        ::tzset();
    }
    ~ZoneAndMask()
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        ::tzset();
        ::umask(m_mask);
    }

private:
    bool m_hadZone;
    QByteArray m_zone;
    mode_t m_mask;
};

// Files may grow to at most `bytes` while it lives; a longer write fails with
// EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestRecordingFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void headerThenLines();
    void readOnlyFolderIsReportedOnceAndRecovers();
    void missingFolderIsMadeOnceItCanBe();
    void failedWriteLeavesNoHalfLineAndRecovers();
    void goneFileBeginsAgainWithItsHeader_data();
    void goneFileBeginsAgainWithItsHeader();
    void folderInUseIsLeftAlone();
    void bothRecordingsShareAFolder();
    void recordsWhereTheFolderHasNoLocks();
    void twoInstancesWhereLocksFail();
    void startedInTheSameSecond_data();
    void startedInTheSameSecond();
    void namesAnotherUserPlantedCostNoLine_data();
    void namesAnotherUserPlantedCostNoLine();
    void lockFileOfAnotherUserIsTold();
    void nothingDoneWhereALinkOthersPlacedLeads_data();
    void nothingDoneWhereALinkOthersPlacedLeads();
    void oldFilesNotDeletedAreTold();
    void plantedNamesPushNoRecordingOut_data();
    void plantedNamesPushNoRecordingOut();
    void noNameAheadOfItsTime_data();
    void noNameAheadOfItsTime();
    void commonSetups_data();
    void commonSetups();
    void renamedFoldersLoseNothing_data();
    void renamedFoldersLoseNothing();
    void linkedRecordingsPushNoneOut_data();
    void linkedRecordingsPushNoneOut();
    void oldestByWhenMade_data();
    void oldestByWhenMade();

private:
    RecordingFolder folder(const QString &path) const { return RecordingFolder(path, kPrefix, kFormat); }
    // The user's recordings in the folder at `path`.
    QStringList ownFiles(const QString &path) const
    {
        HeldFolder held;
        QStringList names;
        held.open(path);
        folder(path).ownFiles(held, &names);
        return names;
    }
    QString statusText() const { return RecordingStatus::instance().sentences().join("  "); }
    // A folder "team" below the test's folder, root's, of the group `*team`
    // of several accounts, with `mode`; empty where there is no such group
    // or the tests do not run as root.
    QString makeTeamFolder(int mode, gid_t *team) const
    {
        const QString path = m_dir->path() + "/team";
        const bool made = ::geteuid() == 0 && AnotherUser::sharedGroup(team) && AnotherUser::share(m_dir->path(), 0755)
            && QDir().mkdir(path) && AnotherUser::own(path, 0, *team) && AnotherUser::share(path, mode);
        return made ? path : QString();
    }

    QTemporaryDir *m_dir = nullptr;
    QString m_file;
    RecordingFile *m_recording = nullptr;
};

void TestRecordingFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // What an earlier case left to tell goes with a recording started anew.
    RecordingStatus::instance().started(RecordingStatus::Real);
    m_file.clear();
    m_recording = new RecordingFile(RecordingStatus::Real, &m_file);
}

void TestRecordingFile::cleanup()
{
    // Every case ends with recording working again.
    QVERIFY(!RecordingStatus::instance().failing(RecordingStatus::Real));
    delete m_recording;
    delete m_dir;
}

void TestRecordingFile::headerThenLines()
{
    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    m_recording->start(folder(m_dir->path()), 10, kHeader, kStart);
    QCOMPARE(m_file, m_dir->path() + "/实时数据-2024_06_01_12_00_00.csv");
    m_recording->append("a,1,\n");
    m_recording->append("b,2,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "a,1,\nb,2,\n"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(statusText(), QString());
}

void TestRecordingFile::readOnlyFolderIsReportedOnceAndRecovers()
{
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path));
    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    {
        ReadOnlyGuard readOnly(path);
        m_recording->start(folder(path), 10, kHeader, kStart);
        QVERIFY(!QFile::exists(m_file));
        for (int i = 0; i < 5; ++i)
            m_recording->append("lost,\n");
        QVERIFY(!QFile::exists(m_file));
        QCOMPARE(changed.count(), 1);  // told once, not once a line
        QVERIFY(RecordingStatus::instance().failing(RecordingStatus::Real));
        QCOMPARE(statusText(), QString("实时数据无法写入（没有权限，可写入后自动继续记录）：%1").arg(path));
    }
    // Writable again: the next line makes the file, header first, and the
    // lines lost stay told until the recording starts again.
    m_recording->append("kept,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(statusText(), QString("实时数据曾未能记录（没有权限；丢失 5 行）：%1").arg(path));
    m_recording->append("kept again,\n");
    QCOMPARE(changed.count(), 2);
    m_recording->start(folder(path), 10, kHeader, kStart.addSecs(60));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(statusText(), QString());
}

void TestRecordingFile::missingFolderIsMadeOnceItCanBe()
{
    const QString parent = m_dir->path() + "/missing";
    const QString path = parent + "/dataReal";
    m_recording->start(folder(path), 10, kHeader, kStart);
    m_recording->append("lost,\n");
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(statusText().contains(QFileInfo(m_file).path()));

    QVERIFY(QDir().mkdir(parent));
    m_recording->append("kept,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
    QCOMPARE(statusText(), QString("实时数据曾未能记录（文件或文件夹不存在；丢失 1 行）：%1").arg(path));
}

void TestRecordingFile::failedWriteLeavesNoHalfLineAndRecovers()
{
    m_recording->start(folder(m_dir->path()), 10, kHeader, kStart);
    m_recording->append("first,\n");
    const QByteArray before = readFile(m_file);
    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    {
        // The file cannot grow by a whole line, as on a full disk.
        FileSizeLimit limit(rlim_t(before.size() + 4));
        m_recording->append("second line,\n");
        m_recording->append("third line,\n");
        QCOMPARE(readFile(m_file), before);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(statusText(), QString("实时数据无法写入（文件过大，可写入后自动继续记录）：%1").arg(m_dir->path()));
    }
    m_recording->append("fourth,\n");
    QCOMPARE(readFile(m_file), before + "fourth,\n");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(statusText(), QString("实时数据曾未能记录（文件过大；丢失 2 行）：%1").arg(m_dir->path()));
}

void TestRecordingFile::goneFileBeginsAgainWithItsHeader_data()
{
    QTest::addColumn<QString>("gone");
    QTest::newRow("file deleted") << "file";
    QTest::newRow("folder deleted") << "folder";
    QTest::newRow("folder swapped for a new one") << "swapped";
}

// The next line makes what is missing again, as at start (the folder one
// level), and the file begins with its header; nothing is lost unsaid.
void TestRecordingFile::goneFileBeginsAgainWithItsHeader()
{
    QFETCH(QString, gone);
    const QString path = m_dir->path() + "/dataReal";
    m_recording->start(folder(path), 10, kHeader, kStart);
    m_recording->append("first,\n");
    const QByteArray before = readFile(m_file);
    if (gone == "file")
        QVERIFY(QFile::remove(m_file));
    if (gone == "folder")
        QVERIFY(QDir(path).removeRecursively());
    if (gone == "swapped") {
        QVERIFY(QDir().rename(path, path + ".old"));
        QVERIFY(QDir().mkdir(path));
    }
    m_recording->append("second,\n");
    m_recording->append("third,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "second,\nthird,\n"));
    if (gone == "swapped")
        QCOMPARE(readFile(path + ".old/" + QFileInfo(m_file).fileName()), before);
    QCOMPARE(statusText(), QString());
}

// Another instance records in the folder: this one records nothing there,
// deletes none of its files and says so, until it records elsewhere.
void TestRecordingFile::folderInUseIsLeftAlone()
{
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path));
    const QString theirs = path + "/实时数据-2024_05_31_08_00_00.csv";
    QFile f(theirs);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("header,\nline,\n") > 0);
    f.close();
    // As another process holds it: a lock of an open file of its own.
    const int other = ::open(QFile::encodeName(path + "/" + FolderLock::kFileName).constData(), O_RDWR | O_CREAT, 0644);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);

    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    m_recording->start(folder(path), 1, kHeader, kStart);
    QCOMPARE(m_file, QString());
    m_recording->append("lost,\n");
    QCOMPARE(QDir(path).entryList(QDir::Files), QStringList{QFileInfo(theirs).fileName()});
    QCOMPARE(readFile(theirs), QByteArray("header,\nline,\n"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(statusText(), QString("实时数据未记录（另一个运行中的本工具正在此文件夹中记录）：%1").arg(path));

    // Once the other instance has ended, a new start records again.
    ::close(other);
    m_recording->start(folder(path), 1, kHeader, kStart);
    m_recording->append("kept,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
    QVERIFY(!QFile::exists(theirs));  // rotated away now: this instance holds the folder
    QCOMPARE(statusText(), QString());
}

// One instance may keep both recordings in one folder.
void TestRecordingFile::bothRecordingsShareAFolder()
{
    QString pollFile;
    RecordingFile poll(RecordingStatus::Parallel, &pollFile);
    const RecordingFolder pollFolder(m_dir->path(), "并机数据-", kFormat);
    m_recording->start(folder(m_dir->path()), 10, kHeader, kStart);
    poll.start(pollFolder, 10, "序号,\n", kStart);
    m_recording->append("real,\n");
    poll.append("poll,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "real,\n"));
    QCOMPARE(readFile(pollFile), local("序号,\npoll,\n"));
    QCOMPARE(statusText(), QString());
}

// A network folder without its lock service: the recording goes on, but
// deletes nothing, as another instance may record there unnoticed.
void TestRecordingFile::recordsWhereTheFolderHasNoLocks()
{
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path));
    LockFailure noLocks(ENOLCK);
    m_recording->start(folder(path), 2, kHeader, kStart);
    m_recording->append("a,1,\n");
    const QString first = m_file;
    QCOMPARE(readFile(first), local(kHeader + "a,1,\n"));
    m_recording->start(folder(path), 1, kHeader, kStart.addSecs(60));
    m_recording->append("b,2,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "b,2,\n"));
    QCOMPARE(readFile(first), local(kHeader + "a,1,\n"));
    QCOMPARE(ownFiles(path).size(), 2);
    QCOMPARE(statusText(), noLocksText(path));
}

// Two instances in a folder where locks fail, the second started 15 s after
// the first with a file count of 1: every line of the first is kept, and no
// earlier recording is deleted either.
void TestRecordingFile::twoInstancesWhereLocksFail()
{
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path));
    const QString earlier = path + "/实时数据-2024_05_31_08_00_00.csv";
    QFile f(earlier);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("header,\nline,\n") > 0);
    f.close();
    LockFailure noLocks(ENOLCK);
    QString secondFile;
    RecordingFile second(RecordingStatus::Real, &secondFile);

    m_recording->start(folder(path), 1, kHeader, kStart);
    QString expected = kHeader;
    for (int i = 0; i < 12; ++i) {
        m_recording->append(QString("first %1,\n").arg(i));
        expected += QString("first %1,\n").arg(i);
    }
    second.start(folder(path), 1, kHeader, kStart.addSecs(15));
    for (int i = 12; i < 26; ++i) {
        m_recording->append(QString("first %1,\n").arg(i));
        expected += QString("first %1,\n").arg(i);
        second.append(QString("second %1,\n").arg(i));
    }
    QVERIFY(secondFile != m_file);
    QCOMPARE(readFile(m_file), local(expected));
    QCOMPARE(readFile(secondFile).count('\n'), 1 + 14);
    QCOMPARE(readFile(earlier), QByteArray("header,\nline,\n"));
    QCOMPARE(ownFiles(path).size(), 3);
    QCOMPARE(statusText(), noLocksText(path));
}

void TestRecordingFile::startedInTheSameSecond_data()
{
    QTest::addColumn<bool>("locksFail");
    QTest::addColumn<bool>("sameRecording");
    QTest::newRow("two instances, locks fail") << true << false;
    QTest::newRow("two recordings of one process") << false << false;
    QTest::newRow("a recording started again") << false << true;
}

// A new file is never one another recording made: started in the same
// second, the later one takes the next free name (the same time, a counter
// after it), header first, and the earlier file holds its own lines only,
// under one header.
void TestRecordingFile::startedInTheSameSecond()
{
    QFETCH(bool, locksFail);
    QFETCH(bool, sameRecording);
    std::unique_ptr<LockFailure> noLocks(locksFail ? new LockFailure(ENOLCK) : nullptr);
    QString otherFile;
    RecordingFile other(RecordingStatus::Real, &otherFile);
    RecordingFile &later = sameRecording ? *m_recording : other;
    QString &laterFile = sameRecording ? m_file : otherFile;

    m_recording->start(folder(m_dir->path()), 10, kHeader, kStart);
    m_recording->append("early,\n");
    const QString earlyFile = m_file;
    later.start(folder(m_dir->path()), 10, kHeader, kStart);
    later.append("late,\n");
    if (!sameRecording)
        m_recording->append("early again,\n");
    QCOMPARE(laterFile, folder(m_dir->path()).fileFor(kStart, 1));
    QCOMPARE(readFile(earlyFile), local(kHeader + "early,\n" + (sameRecording ? "" : "early again,\n")));
    QCOMPARE(readFile(laterFile), local(kHeader + "late,\n"));
    QCOMPARE(statusText(), locksFail ? noLocksText(m_dir->path()) : QString());
}

void TestRecordingFile::namesAnotherUserPlantedCostNoLine_data()
{
    QTest::addColumn<bool>("asUser");  // the tool run by an ordinary user, else by root
    QTest::addColumn<int>("mode");     // of the folder shared with the other user
    QTest::addColumn<bool>("parallel");  // the parallel data, named by the millisecond
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("names");  // planted at the names of the coming files
    for (const bool asUser : {false, true}) {
        for (const int mode : {0777, 01777}) {
            const QString where = QString(mode == 0777 ? ", shared folder" : ", sticky folder")
                + (asUser ? ", tool run by a user" : ", tool run by root");
            QTest::newRow(qPrintable("links to a file outside" + where)) << asUser << mode << false << "link" << 20;
            QTest::newRow(qPrintable("links to files not there yet" + where))
                << asUser << mode << false << "dangling" << 20;
            QTest::newRow(qPrintable("named pipes" + where)) << asUser << mode << false << "pipe" << 3;
            // More than the names one line tries.
            QTest::newRow(qPrintable("files" + where)) << asUser << mode << false << "file" << 150;
            QTest::newRow(qPrintable("links, parallel data" + where)) << asUser << mode << true << "link" << 20;
        }
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        QTest::newRow(qPrintable("a thousand links, sticky folder" + as)) << asUser << 01777 << false << "link"
                                                                          << 1000;
        // Only where the other user may delete the user's file.
        QTest::newRow(qPrintable("a link in place of the file in use, shared folder" + as))
            << asUser << 0777 << false << "swap" << 1;
        QTest::newRow(qPrintable("their file in place of the file in use, shared folder" + as))
            << asUser << 0777 << false << "swap file" << 1;
    }
}

// A shared folder (writable by all, or sticky) where another user planted
// links, pipes or files at the names the coming recording files will have,
// or put a link or a file of theirs in place of the file in use: nothing is
// written where a link points or to their file, nothing is made there, and
// no line is lost: each name taken is passed over within the line, and the
// first free one holds it, header first. Nothing is told, but where others
// may rename what is in the folder: there no old recording is deleted.
void TestRecordingFile::namesAnotherUserPlantedCostNoLine()
{
    QFETCH(bool, asUser);
    QFETCH(int, mode);
    QFETCH(bool, parallel);
    QFETCH(QString, planted);
    QFETCH(int, names);
    if (::geteuid() != 0)
        QSKIP("another user needs the tests to run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    QVERIFY(AnotherUser::share(m_dir->path(), 01777));  // as /tmp is
    const QString path = m_dir->path() + "/shared";
    QVERIFY(QDir().mkdir(path));
    QVERIFY(AnotherUser::share(path, mode));
    const QString outside = m_dir->path() + "/outside";
    const QString secret = outside + "/secret";
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
        QVERIFY(QDir().mkdir(outside));
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("the user's own,\n") > 0);
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    const RecordingFolder recording = parallel ? RecordingFolder(path, "并机数据-", "yyyy_MM_dd_hh_mm_ss_zzz")
                                               : folder(path);
    // The names the recording passes over to: its start time, then the counters after it.
    QStringList coming;
    for (int counter = 0; counter <= names; ++counter)
        coming << recording.fileFor(kStart, counter);
    const auto plant = [&](const QString &name, int i) {
        const AnotherUser other(asUser ? AnotherUser::kSecond : AnotherUser::kNobody);
        QVERIFY(other.switched());
        if (planted == "pipe") {
            QVERIFY(NonRegularFiles::makePipe(name));
        } else if (planted.endsWith("file")) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("theirs,\n") > 0);
        } else {
            QVERIFY(QFile::link(planted == "dangling" ? outside + QString("/made-%1").arg(i) : secret, name));
        }
    };

    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    const bool swap = planted.startsWith("swap");
    if (swap) {
        // The other user deletes the file in use and puts their own in its place.
        {
            const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
            m_recording->start(recording, 10, kHeader, kStart);
            m_recording->append("kept,\n");
        }
        QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
        {
            const AnotherUser other(asUser ? AnotherUser::kSecond : AnotherUser::kNobody);
            QVERIFY(QFile::remove(m_file));
        }
        plant(m_file, 0);
    } else {
        for (int i = 0; i < names; ++i)
            plant(coming.at(i), i);
    }
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
        QVERIFY(NonRegularFiles::returnsWithoutWriter(coming.first(), [&] {
            if (!swap)
                m_recording->start(recording, 10, kHeader, kStart);
            for (int i = 0; i < 3; ++i)
                m_recording->append(QString("line %1,\n").arg(i));
        }));
    }
    QCOMPARE(m_file, coming.at(names));
    QCOMPARE(readFile(m_file), local(kHeader + "line 0,\nline 1,\nline 2,\n"));
    const bool sticky = mode & 01000;
    QCOMPARE(statusText(), sticky ? QString() : unprovenText(path));
    QCOMPARE(changed.count(), sticky ? 0 : 1);
    QCOMPARE(readFile(secret), QByteArray("the user's own,\n"));
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"secret"});
    const QString kind = planted == "pipe" ? "pipe" : planted.endsWith("file") ? "file" : "link";
    for (int i = 0; i < names; ++i)
        QCOMPARE(NonRegularFiles::kindOf(coming.at(i)), kind);
    if (planted.endsWith("file"))
        QCOMPARE(readFile(coming.first()), QByteArray("theirs,\n"));
}

// Another user's lock file that this user cannot open: the folder can be
// written, but not locked, and the status bar says just that. Once the lock
// file can be opened, the next line records.
void TestRecordingFile::lockFileOfAnotherUserIsTold()
{
    const QString path = m_dir->path() + "/shared";
    QVERIFY(QDir().mkdir(path));
    QVERIFY(AnotherUser::share(m_dir->path()) && AnotherUser::share(path));
    const QString lockFile = path + "/" + FolderLock::kFileName;
    QFile f(lockFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(f.setPermissions(QFileDevice::Permissions()));
    {
        const AnotherUser other;
        m_recording->start(folder(path), 1, kHeader, kStart);
        m_recording->append("lost,\n");
        QCOMPARE(statusText(), QString("实时数据未记录（无法锁定此文件夹：没有权限）：%1").arg(path));
        QCOMPARE(ownFiles(path), QStringList());
    }
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        const AnotherUser other;
        m_recording->append("kept,\n");
    }
    QCOMPARE(readFile(m_file), local(kHeader + "kept,\n"));
    QCOMPARE(statusText(), QString("实时数据曾未能记录（无法锁定此文件夹：没有权限；丢失 1 行）：%1").arg(path));
}

void TestRecordingFile::nothingDoneWhereALinkOthersPlacedLeads_data()
{
    QTest::addColumn<bool>("asUser");    // the tool run by an ordinary user, else by root
    QTest::addColumn<QString>("shared"); // the folder the other user may write: "shared", "sticky",
                                         // "the user's sticky", "their sticky", "theirs" (their own, 0755)
    QTest::addColumn<QString>("where");  // "name", "above", swapped while recording: "swapped", "swapped above"
    QTest::addColumn<QString>("by");     // who made the link: "other", or, moved there by the other user
                                         // from a folder all may write, "own" (the user's) or "system"
    QTest::addColumn<bool>("theirs");    // the link leads to the other user's folder, else to one of the user's
    for (const bool asUser : {false, true}) {
        for (const QString &shared : QStringList{"shared", "sticky", "the user's sticky", "their sticky", "theirs"}) {
            // Elsewhere the user's folder cannot be moved by another user.
            const QStringList wheres = shared == "shared" ? QStringList{"name", "above", "swapped", "swapped above"}
                                                          : QStringList{"name", "above"};
            // The system's link is the user's own for a tool run by root.
            for (const QString &by : asUser ? QStringList{"other", "own", "system"} : QStringList{"other", "own"}) {
                for (const QString &where : wheres) {
                    for (const bool theirs : by == "other" ? QList<bool>{true, false} : QList<bool>{false}) {
                        const QString whose = by == "other" ? "another user's" : by == "own" ? "the user's" : "the system's";
                        QTest::newRow(qPrintable(QString("%1 folder, %2 link %3 to %4 folder, tool run by %5")
                                                     .arg(shared, whose, where == "name" ? "at its name" : where,
                                                          theirs ? "their" : "the user's", asUser ? "a user" : "root")))
                            << asUser << shared << where << by << theirs;
                    }
                }
            }
        }
    }
}

// Another user plants a link at the recording folder's name or at a folder
// above it in a folder they may write (writable by all, sticky, or their
// own), before the start or in place of the folder moved aside while
// recording: one of their own, or one the user or the system made that they
// moved there from a folder all may write. The link leads to a folder of
// theirs, or to one of the user's with recordings in it: nothing is made,
// written or deleted there (no lock file, no folder, no recording), the user
// is told why, where the link stands and whose it is when not theirs, and
// what to choose instead; once the link is gone the recording goes on by
// itself.
void TestRecordingFile::nothingDoneWhereALinkOthersPlacedLeads()
{
    QFETCH(bool, asUser);
    QFETCH(QString, shared);
    QFETCH(QString, where);
    QFETCH(QString, by);
    QFETCH(bool, theirs);
    if (::geteuid() != 0)
        QSKIP("another user needs the tests to run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    const uid_t them = asUser ? AnotherUser::kSecond : AnotherUser::kNobody;
    const auto asTheUser = [&] { return std::unique_ptr<AnotherUser>(asUser ? new AnotherUser(me) : nullptr); };
    QVERIFY(AnotherUser::share(m_dir->path(), 01777));  // as /tmp is
    const QString folderPath = m_dir->path() + "/shared";
    {
        const AnotherUser maker(shared == "the user's sticky" ? me : shared.startsWith("their") ? them : 0);
        QVERIFY(QDir().mkdir(folderPath));
        QVERIFY(AnotherUser::share(folderPath, shared == "shared" ? 0777 : shared == "theirs" ? 0755 : 01777));
    }
    const bool above = where.endsWith("above");
    const bool swapped = where.startsWith("swapped");
    const QString linked = folderPath + (above ? "/work" : "/dataReal");
    const QString path = folderPath + (above ? "/work/dataReal" : "/dataReal");
    // The user's recordings elsewhere, the oldest first.
    const QString mine = m_dir->path() + "/mine/dataReal";
    {
        const auto user = asTheUser();
        QVERIFY(QDir().mkpath(mine));
        for (int day = 1; day <= 5; ++day) {
            QFile f(mine + QString("/实时数据-2024_05_0%1_08_00_00.csv").arg(day));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("header,\nline,\n") > 0);
        }
    }
    const QString trap = m_dir->path() + "/trap";
    const QString drop = m_dir->path() + "/drop";
    {
        const AnotherUser other(them);
        QVERIFY(QDir().mkdir(trap));
        QVERIFY(AnotherUser::share(trap));
    }
    QVERIFY(QDir().mkdir(drop));
    QVERIFY(AnotherUser::share(drop));
    const QString target = theirs ? trap : (above ? m_dir->path() + "/mine" : mine);
    if (by == "system") {
        QVERIFY(QFile::link(target, drop + "/link"));
    } else if (by == "own") {
        const auto user = asTheUser();
        QVERIFY(QFile::link(target, drop + "/link"));
    }
    const QStringList before = contentsOf(mine);
    if (swapped) {
        const auto user = asTheUser();
        QVERIFY(QDir().mkpath(path));
        m_recording->start(folder(path), 1, kHeader, kStart);
        m_recording->append("first,\n");
    }
    {
        // The other user moves the folder aside, where it is there, and puts the link in its place.
        const AnotherUser other(them);
        if (swapped)
            QVERIFY(QDir().rename(linked, linked + ".moved"));
        if (by == "other")
            QVERIFY(QFile::link(target, linked));
        else
            QVERIFY(QDir().rename(drop + "/link", linked));
    }
    QSignalSpy changed(&RecordingStatus::instance(), &RecordingStatus::changed);
    {
        const auto user = asTheUser();
        if (!swapped)
            m_recording->start(folder(path), 1, kHeader, kStart);
        m_recording->append("second,\n");
        m_recording->append("third,\n");
    }
    QCOMPARE(contentsOf(mine), before);
    QCOMPARE(contentsOf(trap), QStringList());
    const QString owner = by == "own" ? QString() : by == "system" ? QString("root") : accountName(them);
    const QString place = owner.isEmpty() ? linked : QString("%1（%2 的符号链接）").arg(linked, owner);
    // Started before the swap, in a folder all may write, it deleted nothing.
    const QString started = swapped ? "  " + unprovenText(folderPath) : QString();
    QCOMPARE(statusText(),
             QString("实时数据未记录（符号链接所在的文件夹不只您可写入；请改选文件夹本身，或只有您可写入的文件夹中的链接）：%1")
                     .arg(place)
                 + started);
    QCOMPARE(changed.count(), 1);
    // The link gone and the folder back where it was (in their own folder,
    // one they made for the user): recording goes on in its file, or begins
    // one, and the lines lost are told.
    QVERIFY(QFile::remove(linked));
    if (shared == "theirs") {
        const AnotherUser other(them);
        QVERIFY(QDir().mkdir(linked));
        QVERIFY(AnotherUser::share(linked));
    }
    {
        const auto user = asTheUser();
        if (swapped)
            QVERIFY(QDir().rename(linked + ".moved", linked));
        else if (above && shared != "theirs")
            QVERIFY(QDir().mkdir(linked));
        m_recording->append("fourth,\n");
    }
    QCOMPARE(readFile(m_file), local(kHeader + (swapped ? "first,\n" : "") + "fourth,\n"));
    QCOMPARE(statusText(),
             QString("实时数据曾未能记录（符号链接所在的文件夹不只您可写入；丢失 2 行）：%1").arg(place) + started);
}

// Old recordings in a folder that became read-only (its lock file still
// opens) cannot be deleted: the start says so beside the file it cannot
// make, and the notice stays until a start deletes them.
void TestRecordingFile::oldFilesNotDeletedAreTold()
{
    const QString path = m_dir->path() + "/dataReal";
    m_recording->start(folder(path), 10, kHeader, kStart);
    m_recording->append("first,\n");
    const QString first = m_file;
    {
        ReadOnlyGuard readOnly(path);
        m_recording->start(folder(path), 1, kHeader, kStart.addSecs(60));
        QVERIFY(QFile::exists(first));
        QCOMPARE(RecordingStatus::instance().sentences(),
                 (QStringList{QString("实时数据无法写入（没有权限，可写入后自动继续记录）：%1").arg(path),
                              QString("旧的实时数据文件未能删除（没有权限）：%1").arg(path)}));
    }
    m_recording->append("second,\n");
    QCOMPARE(readFile(m_file), local(kHeader + "second,\n"));
    QCOMPARE(statusText(), QString("旧的实时数据文件未能删除（没有权限）：%1").arg(path));
    m_recording->start(folder(path), 1, kHeader, kStart.addSecs(120));
    QVERIFY(!QFile::exists(first));
    QCOMPARE(statusText(), QString());
}

void TestRecordingFile::noNameAheadOfItsTime_data()
{
    QTest::addColumn<bool>("asUser");  // the tool run by an ordinary user, else by root
    QTest::addColumn<int>("mode");     // of the folder shared with the other user
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("names");    // planted at each kind of coming name
    for (const bool asUser : {false, true}) {
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        QTest::newRow(qPrintable("300 links, sticky folder" + as)) << asUser << 01777 << "links" << 300;
        QTest::newRow(qPrintable("1000 files, shared folder" + as)) << asUser << 0777 << "files" << 1000;
    }
}

// Another user plants names at the start time of a recording and at the
// times after it, and at its counters too, then takes them away again. The
// recording started at that time still tells it in its name (the next free
// counter after it); so with a file count of 2 the recordings started 3 s
// and 6 s later keep, and the first one goes.
void TestRecordingFile::noNameAheadOfItsTime()
{
    QFETCH(bool, asUser);
    QFETCH(int, mode);
    QFETCH(QString, planted);
    QFETCH(int, names);
    if (::geteuid() != 0)
        QSKIP("another user needs the tests to run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    const uid_t them = asUser ? AnotherUser::kSecond : AnotherUser::kNobody;
    const auto asTheUser = [&] { return std::unique_ptr<AnotherUser>(asUser ? new AnotherUser(me) : nullptr); };
    QVERIFY(AnotherUser::share(m_dir->path(), 01777));  // as /tmp is
    const QString path = m_dir->path() + "/shared";
    QVERIFY(QDir().mkdir(path));
    QVERIFY(AnotherUser::share(path, mode));
    const RecordingFolder recording = folder(path);
    QStringList theirs;
    {
        const AnotherUser other(them);
        for (int i = 0; i < names; ++i) {
            theirs << recording.fileFor(kStart.addSecs(i)) << recording.fileFor(kStart, i + 1);
            for (const QString &name : theirs.mid(theirs.size() - 2)) {
                if (planted == "links") {
                    QVERIFY(QFile::link(m_dir->path() + "/elsewhere", name));
                } else {
                    QFile f(name);
                    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("theirs,\n") > 0);
                }
            }
        }
    }
    QStringList mine;
    {
        const auto user = asTheUser();
        m_recording->start(recording, 2, kHeader, kStart);
        m_recording->append("first,\n");
        mine << m_file;
    }
    {
        const AnotherUser other(them);
        for (const QString &name : qAsConst(theirs))
            QVERIFY(QFile::remove(name));
    }
    for (const int later : {3, 6}) {
        const auto user = asTheUser();
        m_recording->start(recording, 2, kHeader, kStart.addSecs(later));
        m_recording->append(QString("%1 s later,\n").arg(later));
        mine << m_file;
    }
    QStringList kept;
    {
        const auto user = asTheUser();
        kept = ownFiles(path);
    }
    // Where others may rename what is in the folder, none goes.
    const bool sticky = mode & 01000;
    QStringList expected;
    for (const QString &file : sticky ? mine.mid(1) : mine)
        expected << QFileInfo(file).fileName();
    QCOMPARE(kept, expected);
    QCOMPARE(readFile(mine.at(1)), local(kHeader + "3 s later,\n"));
    QCOMPARE(mine.at(0), recording.fileFor(kStart, names + 1));
    QCOMPARE(mine.at(1), recording.fileFor(kStart.addSecs(3)));
    QCOMPARE(statusText(), sticky ? QString() : unprovenText(path));
}

void TestRecordingFile::commonSetups_data()
{
    QTest::addColumn<bool>("asUser");  // the tool run by an ordinary user with a group of its own, else by root
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("recorded");  // through the link, else refused
    for (const bool asUser : {false, true}) {
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        QTest::newRow(qPrintable("the system's link in the user's folder its private group may write" + as))
            << asUser << "private group" << true;
        QTest::newRow(qPrintable("the user's link in the user's team folder" + as)) << asUser << "team" << false;
        QTest::newRow(qPrintable("the user's link in the user's folder an access list lets another user write" + as))
            << asUser << "access list" << false;
    }
    QTest::newRow("a user's link in their own folder, tool run by root from it") << false << "their home" << false;
}

// Set-ups users make: the system's (root's) link in the user's folder that
// the user's private group may write (umask 002 gives 775) is the user's
// choice and followed; a link in a team folder (2775, a group of several)
// or in a folder whose access list lets another user write is refused, and
// so is a user's own link in their folder with the tool run as root from it,
// told as that user's link. Refused, nothing is done where it leads; that
// user's folder chosen itself, the tool run as root records there but
// deletes nothing of theirs.
void TestRecordingFile::commonSetups()
{
    QFETCH(bool, asUser);
    QFETCH(QString, setup);
    QFETCH(bool, recorded);
    if (::geteuid() != 0)
        QSKIP("other accounts need the tests to run as root");
    uid_t account = 0;
    gid_t accountGroup = 0;
    gid_t team = 0;
    if (!AnotherUser::withPrivateGroup(&account, &accountGroup) || !AnotherUser::sharedGroup(&team))
        QSKIP("no account with a group of its own, or no group of several accounts");
    const uid_t me = asUser ? account : 0;
    const gid_t myGroup = asUser ? accountGroup : 0;
    // Whose the folder and its link are.
    const uid_t owner = setup == "their home" ? account : me;
    const uid_t linkOwner = setup == "private group" ? 0 : owner;
    QVERIFY(AnotherUser::share(m_dir->path(), 0755));
    const QString home = m_dir->path() + "/home";
    const QString target = m_dir->path() + "/target";
    for (const QString &made : {home, target}) {
        QVERIFY(QDir().mkdir(made));
        QVERIFY(AnotherUser::own(made, owner, setup == "team" && made == home ? team : owner == me ? myGroup : accountGroup));
    }
    QVERIFY(AnotherUser::share(home, setup == "private group" ? 0775 : setup == "team" ? 02775 : 0755));
    if (setup == "access list" && !AccessList::letWrite(home, AnotherUser::kNobody))
        QSKIP("the file system keeps no access lists");
    for (int day = 1; day <= 5; ++day) {
        const QString name = target + QString("/实时数据-2024_05_0%1_08_00_00.csv").arg(day);
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("header,\nline,\n") > 0);
        QVERIFY(AnotherUser::own(name, owner));
    }
    const QString link = home + "/dataReal";
    QVERIFY(QFile::link(target, link));
    QVERIFY(AnotherUser::own(link, linkOwner));
    const QStringList before = contentsOf(target);
    QStringList recordings;
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
        m_recording->start(folder(link), recorded ? 10 : 1, kHeader, kStart);
        m_recording->append("line,\n");
        recordings = ownFiles(target);
    }
    if (recorded) {
        QCOMPARE(readFile(target + "/" + QFileInfo(m_file).fileName()), local(kHeader + "line,\n"));
        QCOMPARE(recordings.size(), 6);
        QCOMPARE(statusText(), QString());
        return;
    }
    QCOMPARE(contentsOf(target), before);
    const QString place = linkOwner == me ? link : QString("%1（%2 的符号链接）").arg(link, accountName(linkOwner));
    QCOMPARE(statusText(),
             QString("实时数据未记录（符号链接所在的文件夹不只您可写入；请改选文件夹本身，或只有您可写入的文件夹中的链接）：%1")
                 .arg(place));
    // Choosing the folder itself records there.
    QVERIFY(QFile::remove(link));
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
        m_recording->start(folder(target), 10, kHeader, kStart.addSecs(60));
        m_recording->append("again,\n");
    }
    QCOMPARE(readFile(m_file), local(kHeader + "again,\n"));
    QCOMPARE(statusText(), owner == me ? QString() : unprovenText(target));
}

void TestRecordingFile::renamedFoldersLoseNothing_data()
{
    QTest::addColumn<bool>("asUser");  // the tool run by an ordinary user, else by root
    QTest::addColumn<int>("mode");     // of the team folder (root's, of the team's group)
    QTest::addColumn<bool>("viaLink"); // the path chosen is the user's own link in `rec`, else `rec`
    for (const bool asUser : {false, true}) {
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        for (const bool viaLink : {false, true}) {
            const QString form = viaLink ? ", the user's link in it chosen" : ", the folder chosen";
            QTest::newRow(qPrintable("team folder 2775" + form + as)) << asUser << 02775 << viaLink;
            QTest::newRow(qPrintable("folder all may write 0777" + form + as)) << asUser << 0777 << viaLink;
            QTest::newRow(qPrintable("sticky team folder 3775" + form + as)) << asUser << 03775 << viaLink;
        }
    }
}

// A team folder holds the user's folders `rec` (chosen) and `archive` (five
// earlier recordings); a teammate, who may rename entries there though not
// write inside them, runs `mv rec rec.x; mv archive rec`. The next start
// (file count 2) records where the path now leads, but deletes nothing:
// where the folder stands, others may change, and the red line says so,
// naming that folder. The same where the path chosen is the user's own link
// in `rec` (each of the two folders holds one, to a folder of the user's
// elsewhere). In a sticky team folder the rename fails, and the recording's
// own folder is kept to its count.
void TestRecordingFile::renamedFoldersLoseNothing()
{
    QFETCH(bool, asUser);
    QFETCH(int, mode);
    QFETCH(bool, viaLink);
    gid_t team = 0;
    const QString teamFolder = makeTeamFolder(mode, &team);
    if (teamFolder.isEmpty())
        QSKIP("no group of several accounts, or the tests do not run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    const uid_t mate = asUser ? AnotherUser::kSecond : AnotherUser::kNobody;
    const auto asTheUser = [&] { return std::unique_ptr<AnotherUser>(asUser ? new AnotherUser(me, team) : nullptr); };
    // Where the recordings are: in the two folders, or where their links lead.
    const QString rec = viaLink ? m_dir->path() + "/current" : teamFolder + "/rec";
    const QString archive = viaLink ? m_dir->path() + "/kept" : teamFolder + "/archive";
    const auto write = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("header,\nline,\n") > 0;
    };
    const QStringList earlier{"实时数据-2024_04_30_08_00_00.csv", "实时数据-2024_05_31_08_00_00.csv"};
    QStringList archived;
    if (viaLink) {
        // The user's own folders elsewhere, where only the user may write.
        for (const QString &made : {rec, archive})
            QVERIFY(QDir().mkdir(made) && AnotherUser::own(made, me));
    }
    {
        const auto user = asTheUser();
        for (const QString &made : {teamFolder + "/rec", teamFolder + "/archive"})
            QVERIFY(QDir().mkdir(made));
        if (viaLink) {
            QVERIFY(QFile::link(rec, teamFolder + "/rec/data"));
            QVERIFY(QFile::link(archive, teamFolder + "/archive/data"));
        }
        for (const QString &name : earlier)
            QVERIFY(write(rec + "/" + name));
        for (int day = 1; day <= 5; ++day) {
            archived << QString("实时数据-2024_05_0%1_08_00_00.csv").arg(day);
            QVERIFY(write(archive + "/" + archived.last()));
        }
    }
    bool renamed = false;
    {
        const AnotherUser teammate(mate, team);
        QVERIFY(teammate.switched());
        renamed = QDir().rename(teamFolder + "/rec", teamFolder + "/rec.x")
            && QDir().rename(teamFolder + "/archive", teamFolder + "/rec");
    }
    const bool sticky = mode & 01000;
    QCOMPARE(renamed, !sticky);
    {
        const auto user = asTheUser();
        m_recording->start(folder(teamFolder + (viaLink ? "/rec/data" : "/rec")), 2, kHeader, kStart);
        m_recording->append("line,\n");
    }
    // Where the two are now, and what each holds.
    const QString archiveNow = viaLink || !renamed ? archive : teamFolder + "/rec";
    const QString recNow = viaLink || !renamed ? rec : teamFolder + "/rec.x";
    const QString made = QFileInfo(m_file).fileName();
    QStringList archiveHolds = archived;
    QStringList recHolds = earlier;
    if (sticky)
        recHolds = QStringList{earlier.last(), made};
    else
        archiveHolds << made;
    QCOMPARE(QDir(archiveNow).entryList(QDir::Files, QDir::Name), archiveHolds);
    QCOMPARE(QDir(recNow).entryList(QDir::Files, QDir::Name), recHolds);
    QCOMPARE(readFile((sticky ? recNow : archiveNow) + "/" + made), local(kHeader + "line,\n"));
    QCOMPARE(statusText(), sticky ? QString() : unprovenText(teamFolder));
}

void TestRecordingFile::linkedRecordingsPushNoneOut_data()
{
    QTest::addColumn<bool>("asUser");  // the tool run by an ordinary user, else by root
    QTest::newRow("tool run by root") << false;
    QTest::newRow("tool run by a user") << true;
}

// In a set-group-id and sticky team folder, with the user's umask 002 (the
// recordings 0664, of the team's group), a teammate hard-links recording A
// under names of the far future. A file linked elsewhere too is no longer
// the user's own recording: neither it nor its links count, so the next
// start (file count 2) deletes nothing, and B, never linked, stays.
void TestRecordingFile::linkedRecordingsPushNoneOut()
{
    QFETCH(bool, asUser);
    gid_t team = 0;
    const QString path = makeTeamFolder(03775, &team);
    if (path.isEmpty())
        QSKIP("no group of several accounts, or the tests do not run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    const uid_t mate = asUser ? AnotherUser::kSecond : AnotherUser::kNobody;
    const auto asTheUser = [&] { return std::unique_ptr<AnotherUser>(asUser ? new AnotherUser(me, team) : nullptr); };
    const ZoneAndMask mask(QByteArray(), 002);
    QStringList mine;
    for (int n = 0; n < 2; ++n) {
        const auto user = asTheUser();
        m_recording->start(folder(path), 2, kHeader, kStart.addSecs(60 * n));
        m_recording->append(QString("recording %1,\n").arg(n));
        mine << m_file;
    }
    struct stat a;
    QCOMPARE(::stat(QFile::encodeName(mine.first()).constData(), &a), 0);
    QCOMPARE(a.st_mode & 07777, mode_t(0664));
    QCOMPARE(a.st_gid, team);
    QStringList links;
    {
        const AnotherUser teammate(mate, team);
        QVERIFY(teammate.switched());
        for (int counter = 0; counter < 3; ++counter) {
            links << folder(path).fileFor(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), counter);
            QCOMPARE(::link(QFile::encodeName(mine.first()).constData(), QFile::encodeName(links.last()).constData()),
                     0);
        }
    }
    {
        const auto user = asTheUser();
        m_recording->start(folder(path), 2, kHeader, kStart.addSecs(120));
        m_recording->append("recording 2,\n");
    }
    QCOMPARE(readFile(mine.at(1)), local(kHeader + "recording 1,\n"));
    QCOMPARE(readFile(mine.at(0)), local(kHeader + "recording 0,\n"));
    for (const QString &link : qAsConst(links))
        QCOMPARE(readFile(link), local(kHeader + "recording 0,\n"));
    QCOMPARE(readFile(m_file), local(kHeader + "recording 2,\n"));
    QCOMPARE(statusText(), QString());
}

void TestRecordingFile::oldestByWhenMade_data()
{
    QTest::addColumn<bool>("asUser");        // the tool run by an ordinary user, else by root
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("earlier");  // an earlier version's recordings, made first
    QTest::addColumn<QStringList>("starts");   // the recordings' starts, UTC
    QTest::addColumn<QStringList>("kept");     // after the last start, with a file count of 2
    for (const bool asUser : {false, true}) {
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        // Europe/Berlin's rule: the clocks go back from 03:00 to 02:00 on the
        // last Sunday of October. Made at 00:50, 01:10 and 01:30 UTC.
        QTest::newRow(qPrintable("the autumn hour, Europe/Berlin" + as))
            << asUser << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << QStringList()
            << QStringList{"2024-10-27T00:50:00Z", "2024-10-27T01:10:00Z", "2024-10-27T01:30:00Z"}
            << QStringList{"实时数据-2024_10_27_02_10_00.csv", "实时数据-2024_10_27_02_30_00.csv"};
        // The version before passed over a thousand taken names to later
        // seconds: made at 12:00, its name tells 12:16:40.
        QTest::newRow(qPrintable("an earlier version's name ahead of its time" + as))
            << asUser << QByteArray("UTC0") << QStringList{"实时数据-2024_06_01_12_16_40.csv"}
            << QStringList{"2024-06-01T12:05:00Z", "2024-06-01T12:10:00Z"}
            << QStringList{"实时数据-2024_06_01_12_05_00.csv", "实时数据-2024_06_01_12_10_00.csv"};
    }
}

// Rotation deletes the recording made first, whatever the local time in the
// names tells: a name of the hour the autumn change repeats, or one an
// earlier version gave ahead of its time, never outranks a newer recording.
void TestRecordingFile::oldestByWhenMade()
{
    QFETCH(bool, asUser);
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, kept);
    if (asUser && ::geteuid() != 0)
        QSKIP("another user needs the tests to run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    const auto asTheUser = [&] { return std::unique_ptr<AnotherUser>(asUser ? new AnotherUser(me) : nullptr); };
    const ZoneAndMask zoned(zone, 022);
    QVERIFY(AnotherUser::share(m_dir->path(), 0755));
    const QString path = m_dir->path() + "/dataReal";
    QVERIFY(QDir().mkdir(path) && AnotherUser::own(path, me));
    const auto user = asTheUser();
    for (const QString &name : qAsConst(earlier)) {
        QFile f(path + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("header,\nearlier,\n") > 0);
        f.close();
        if (!BirthClock::passBirthOf(f.fileName()))
            QSKIP("the file system keeps no birth times");
    }
    for (const QString &start : qAsConst(starts)) {
        m_recording->start(folder(path), 2, kHeader, QDateTime::fromString(start, Qt::ISODate).toLocalTime());
        m_recording->append(start + ",\n");
        if (!BirthClock::passBirthOf(m_file))
            QSKIP("the file system keeps no birth times");
    }
    QCOMPARE(ownFiles(path), kept);
    QCOMPARE(readFile(path + "/" + kept.last()), local(kHeader + starts.last() + ",\n"));
    QCOMPARE(statusText(), QString());
}

QTEST_GUILESS_MAIN(TestRecordingFile)

void TestRecordingFile::plantedNamesPushNoRecordingOut_data()
{
    QTest::addColumn<int>("mode");           // of the folder shared with the other user
    QTest::addColumn<QString>("planted");    // "files", or "links" to the user's first recording
    for (const int mode : {0777, 01777}) {
        const QString shared = mode == 0777 ? ", shared folder" : ", sticky folder";
        QTest::newRow(qPrintable("another user's files dated 2099" + shared)) << mode << "files";
        QTest::newRow(qPrintable("another user's links dated 2099" + shared)) << mode << "links";
    }
}

// Another user plants, once, ten names dated 2099 that recordings would have,
// in a folder shared with the user: start after start, the user's newest
// recordings stay (as many as the file count; all of them where others may
// rename what is in the folder), and nothing of the other user's goes.
void TestRecordingFile::plantedNamesPushNoRecordingOut()
{
    QFETCH(int, mode);
    QFETCH(QString, planted);
    if (::geteuid() != 0)
        QSKIP("another user's files need the tests to run as root");
    QVERIFY(AnotherUser::share(m_dir->path(), 01777));  // as /tmp is
    const QString path = m_dir->path() + "/shared";
    QVERIFY(QDir().mkdir(path));
    QVERIFY(AnotherUser::share(path, mode));
    const RecordingFolder recording = folder(path);
    QStringList theirs;
    {
        const AnotherUser other;
        for (int i = 0; i < 10; ++i) {
            theirs << recording.fileFor(QDateTime(QDate(2099, 1, 1), QTime(0, 0, i)));
            if (planted == "links") {
                QVERIFY(QFile::link(recording.fileFor(kStart), theirs.last()));
            } else {
                QFile f(theirs.last());
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write("theirs,\n") > 0);
            }
        }
    }
    QStringList mine;
    for (int n = 0; n < 5; ++n) {
        m_recording->start(recording, 3, kHeader, kStart.addSecs(60 * n));
        m_recording->append(QString("line %1,\n").arg(n));
        mine << QFileInfo(m_file).fileName();
    }
    const bool sticky = mode & 01000;
    QCOMPARE(ownFiles(path), sticky ? mine.mid(2) : mine);
    QCOMPARE(readFile(m_file), local(kHeader + "line 4,\n"));
    for (const QString &name : qAsConst(theirs)) {
        QCOMPARE(NonRegularFiles::kindOf(name), planted == "links" ? "link" : "file");
        if (planted == "files")
            QCOMPARE(readFile(name), QByteArray("theirs,\n"));
    }
    QCOMPARE(statusText(), sticky ? QString() : unprovenText(path));
}

#include "tst_recordingfile.moc"
