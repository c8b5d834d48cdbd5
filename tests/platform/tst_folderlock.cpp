// The hold of a recording folder: taken once per folder and process, refused
// while another process holds it, given up with the last holder, and taken in
// the folder held open, whatever its path names meanwhile.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"
#include "platform/folderlock.h"
#include "platform/heldfolder.h"
#include "tests/support/anotheruser.h"
#include "tests/support/lockfailure.h"
#include "tests/support/readonlyguard.h"
#include "tests/support/nonregularfiles.h"

Q_DECLARE_METATYPE(FolderLock::State)

namespace {

// True when a process other than this one could take the folder now: a lock
// of a file opened anew is refused while this process holds it.
bool freeForOthers(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder + "/" + FolderLock::kFileName);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0644);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

// Takes the folder at `path`, held open first.
FolderLock::State take(FolderLock &lock, const QString &path, int *why = nullptr)
{
    HeldFolder folder;
    if (!folder.open(path, why))
        return FolderLock::State::Failed;
    return lock.take(folder, why);
}

} // namespace

class TestFolderLock : public QObject
{
    Q_OBJECT
private slots:
    void heldUntilTheLastHolderGoes();
    void takenByAnotherIsInUse();
    void takenInTheFolderHeld();
    void noFolderNoLock();
    void heldWhereTheFolderHasNoLocks_data();
    void heldWhereTheFolderHasNoLocks();
    void lockedWhereLocksNeedWriting();
    void lockFileOfAnotherUser_data();
    void lockFileOfAnotherUser();
    void noLockThroughWhatIsNoFile_data();
    void noLockThroughWhatIsNoFile();
};

void TestFolderLock::heldUntilTheLastHolderGoes()
{
    QTemporaryDir dir;
    FolderLock real;
    {
        FolderLock poll;
        QCOMPARE(take(real, dir.path()), FolderLock::State::Held);
        QCOMPARE(take(poll, dir.path() + "/."), FolderLock::State::Held);  // the same folder by another name
        QCOMPARE(poll.state(), FolderLock::State::Held);
        QVERIFY(!freeForOthers(dir.path()));
    }
    QVERIFY(!freeForOthers(dir.path()));
    real.release();
    QCOMPARE(real.state(), FolderLock::State::Failed);
    QVERIFY(freeForOthers(dir.path()));
}

void TestFolderLock::takenByAnotherIsInUse()
{
    QTemporaryDir dir;
    const int other = ::open(QFile::encodeName(dir.filePath(FolderLock::kFileName)).constData(), O_RDWR | O_CREAT, 0644);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    FolderLock lock;
    QCOMPARE(take(lock, dir.path()), FolderLock::State::InUse);
    QCOMPARE(lock.state(), FolderLock::State::Failed);
    ::close(other);
    QCOMPARE(take(lock, dir.path()), FolderLock::State::Held);
}

// The lock file is made in the folder held, though its path names another
// folder by then; taking that one gives up the earlier hold.
void TestFolderLock::takenInTheFolderHeld()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dataReal");
    QVERIFY(QDir().mkdir(path));
    HeldFolder folder;
    QVERIFY(folder.open(path));
    QVERIFY(QDir().rename(path, path + ".old"));
    QVERIFY(QDir().mkdir(path));
    FolderLock lock;
    QCOMPARE(lock.take(folder), FolderLock::State::Held);
    QVERIFY(!freeForOthers(path + ".old"));
    QVERIFY(!QFileInfo::exists(path + "/" + FolderLock::kFileName));
    QCOMPARE(take(lock, path), FolderLock::State::Held);
    QVERIFY(!freeForOthers(path));
    QVERIFY(freeForOthers(path + ".old"));  // the earlier hold was given up
}

void TestFolderLock::noFolderNoLock()
{
    QTemporaryDir dir;
    FolderLock lock;
    int why = 0;
    QCOMPARE(lock.take(HeldFolder(), &why), FolderLock::State::Failed);
    QCOMPARE(why, EBADF);
    ReadOnlyGuard readOnly(dir.path());
    QCOMPARE(take(lock, dir.path(), &why), FolderLock::State::Failed);
    QCOMPARE(why, EACCES);
    QCOMPARE(lock.state(), FolderLock::State::Failed);
}

void TestFolderLock::heldWhereTheFolderHasNoLocks_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("no lock service") << ENOLCK;
    QTest::newRow("locks not supported") << EOPNOTSUPP;
}

// The lock guards what it can: where the file system has none, the folder is
// held all the same, and given up as usual.
void TestFolderLock::heldWhereTheFolderHasNoLocks()
{
    QFETCH(int, error);
    QTemporaryDir dir;
    FolderLock lock;
    {
        LockFailure noLocks(error);
        int why = 0;
        QCOMPARE(take(lock, dir.path(), &why), FolderLock::State::Unguarded);
        QCOMPARE(why, 0);
        QCOMPARE(lock.state(), FolderLock::State::Unguarded);
        FolderLock poll;
        QCOMPARE(take(poll, dir.path()), FolderLock::State::Unguarded);
    }
    lock.release();
    QCOMPARE(lock.state(), FolderLock::State::Failed);
    QCOMPARE(take(lock, dir.path()), FolderLock::State::Held);
    QCOMPARE(lock.state(), FolderLock::State::Held);
}

// Where a lock needs the file open for writing (a network file system), the
// folder's own lock file is opened so, and the lock really guards.
void TestFolderLock::lockedWhereLocksNeedWriting()
{
    QTemporaryDir dir;
    LockFailure writeLocks(EBADF, LockFailure::Files::ReadOnly);
    FolderLock lock;
    QCOMPARE(take(lock, dir.path()), FolderLock::State::Held);
    QVERIFY(!freeForOthers(dir.path()));
    lock.release();
    QVERIFY(freeForOthers(dir.path()));
}

void TestFolderLock::lockFileOfAnotherUser_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("locksNeedWriting");
    QTest::addColumn<FolderLock::State>("state");
    QTest::newRow("readable (0644)") << true << false << FolderLock::State::Held;
    QTest::newRow("readable, locks need writing") << true << true << FolderLock::State::Unlockable;
    QTest::newRow("unreadable (0600)") << false << false << FolderLock::State::Unlockable;
}

// In a folder shared by users, the lock file another user made (0644) is
// taken: opened for reading only, where writing is refused. As root the file
// stays root's and the lock is taken as the user "nobody"; otherwise a file
// of this user that nobody may write (or read) stands for it. Where the lock
// cannot be taken so, the folder counts as one that cannot be locked, told
// as such: the folder itself can be written.
void TestFolderLock::lockFileOfAnotherUser()
{
    QFETCH(bool, readable);
    QFETCH(bool, locksNeedWriting);
    QFETCH(FolderLock::State, state);
    QTemporaryDir dir;
    QVERIFY(AnotherUser::share(dir.path()));
    const QByteArray lockFile = QFile::encodeName(dir.filePath(FolderLock::kFileName));
    const bool root = ::geteuid() == 0;
    const int made = ::open(lockFile.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(made >= 0);
    ::close(made);
    QCOMPARE(::chmod(lockFile.constData(), readable ? (root ? 0644 : 0444) : (root ? 0600 : 0000)), 0);
    std::unique_ptr<LockFailure> writeLocks;
    if (locksNeedWriting)
        writeLocks.reset(new LockFailure(EBADF, LockFailure::Files::ReadOnly));
    FolderLock lock;
    int why = 0;
    FolderLock::State taken = FolderLock::State::Failed;
    bool writable = true;
    bool folderWritable = false;
    {
        const AnotherUser other;
        QCOMPARE(other.switched(), root);
        const int fd = ::open(lockFile.constData(), O_RDWR);
        writable = fd >= 0;
        if (fd >= 0)
            ::close(fd);
        folderWritable = ::faccessat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), W_OK, AT_EACCESS) == 0;
        taken = take(lock, dir.path(), &why);
    }
    QVERIFY(!writable);
    QVERIFY(folderWritable);
    QVERIFY2(taken == state, qPrintable(FileError::of(why)));
    if (state == FolderLock::State::Held) {
        QVERIFY(!freeForOthers(dir.path()));
        lock.release();
    } else {
        QCOMPARE(FileError::of(why), QString("没有权限"));
        QCOMPARE(lock.state(), FolderLock::State::Failed);
    }
    writeLocks.reset();
    QVERIFY(freeForOthers(dir.path()));
}

void TestFolderLock::noLockThroughWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to a file outside") << "link" << "是符号链接";
    QTest::newRow("link to no file yet") << "dangling" << "是符号链接";
    QTest::newRow("named pipe") << "pipe" << "不是普通文件";
    QTest::newRow("folder") << "folder" << "不是普通文件";
}

// Whatever another user put in the lock file's place is neither opened
// through nor waited on: the folder cannot be locked, and says why.
void TestFolderLock::noLockThroughWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath("dataReal");
    QVERIFY(QDir().mkdir(folder));
    const QString outside = dir.filePath("outside");
    const QString lockFile = folder + "/" + FolderLock::kFileName;
    QFile target(outside);
    QVERIFY(target.open(QIODevice::WriteOnly) && target.write("kept\n") == 5);
    target.close();
    if (kind == "link")
        QVERIFY(QFile::link(outside, lockFile));
    if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("made"), lockFile));
    if (kind == "pipe")
        QVERIFY(NonRegularFiles::makePipe(lockFile));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(lockFile));
    FolderLock lock;
    int why = 0;
    FolderLock::State state = FolderLock::State::Held;
    QVERIFY(NonRegularFiles::returnsWithoutWriter(lockFile, [&] { state = take(lock, folder, &why); }));
    QCOMPARE(state, FolderLock::State::Unlockable);
    QCOMPARE(FileError::of(why), reason);
    QVERIFY(!QFileInfo::exists(dir.filePath("made")));
    QCOMPARE(QFileInfo(outside).size(), 5);
}

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
