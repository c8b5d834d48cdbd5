// The hold of a recording folder: taken once per folder and process, refused
// while another process holds it, given up with the last holder, and known to
// be lost when the folder is deleted or swapped.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folderlock.h"
#include "tests/support/lockfailure.h"
#include "tests/support/readonlyguard.h"

namespace {

// True when a process other than this one could take the folder now: a lock
// of a file opened anew is refused while this process holds it.
bool freeForOthers(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + "/" + FolderLock::kFileName).constData(), O_RDONLY | O_CREAT, 0644);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

} // namespace

class TestFolderLock : public QObject
{
    Q_OBJECT
private slots:
    void heldUntilTheLastHolderGoes();
    void takenByAnotherIsInUse();
    void lostWithTheFolder();
    void noFolderNoLock();
    void heldWhereTheFolderHasNoLocks_data();
    void heldWhereTheFolderHasNoLocks();
    void lockFileOfAnotherUser();
};

void TestFolderLock::heldUntilTheLastHolderGoes()
{
    QTemporaryDir dir;
    FolderLock real;
    {
        FolderLock poll;
        QCOMPARE(real.take(dir.path()), FolderLock::State::Held);
        QCOMPARE(poll.take(dir.path() + "/."), FolderLock::State::Held);  // the same folder by another name
        QVERIFY(real.holds(dir.path()) && poll.holds(dir.path()));
        QVERIFY(!freeForOthers(dir.path()));
    }
    QVERIFY(!freeForOthers(dir.path()));
    real.release();
    QVERIFY(!real.holds(dir.path()));
    QVERIFY(freeForOthers(dir.path()));
}

void TestFolderLock::takenByAnotherIsInUse()
{
    QTemporaryDir dir;
    const int other = ::open(QFile::encodeName(dir.filePath(FolderLock::kFileName)).constData(), O_RDWR | O_CREAT, 0644);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    FolderLock lock;
    QCOMPARE(lock.take(dir.path()), FolderLock::State::InUse);
    QVERIFY(!lock.holds(dir.path()));
    ::close(other);
    QCOMPARE(lock.take(dir.path()), FolderLock::State::Held);
}

void TestFolderLock::lostWithTheFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("dataReal");
    QVERIFY(QDir().mkdir(folder));
    FolderLock lock;
    QCOMPARE(lock.take(folder), FolderLock::State::Held);
    QVERIFY(QDir().rename(folder, folder + ".old"));
    QVERIFY(!lock.holds(folder));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(!lock.holds(folder));
    QCOMPARE(lock.take(folder), FolderLock::State::Held);
    QVERIFY(lock.holds(folder));
    QVERIFY(freeForOthers(folder + ".old"));  // the earlier hold was given up
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(!lock.holds(folder));
}

void TestFolderLock::noFolderNoLock()
{
    QTemporaryDir dir;
    FolderLock lock;
    QString error;
    QCOMPARE(lock.take(dir.filePath("missing"), &error), FolderLock::State::Failed);
    QVERIFY(!error.isEmpty());
    QFile file(dir.filePath("a-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(lock.take(file.fileName()), FolderLock::State::Failed);
    ReadOnlyGuard readOnly(dir.path());
    QCOMPARE(lock.take(dir.path()), FolderLock::State::Failed);
    QVERIFY(!lock.holds(dir.path()));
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
        QString why;
        QCOMPARE(lock.take(dir.path(), &why), FolderLock::State::Held);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(lock.holds(dir.path()));
        FolderLock poll;
        QCOMPARE(poll.take(dir.path()), FolderLock::State::Held);
    }
    lock.release();
    QVERIFY(!lock.holds(dir.path()));
    QCOMPARE(lock.take(dir.path()), FolderLock::State::Held);
}

// In a folder shared by users, the lock file another user made (0644) is
// taken: it is opened for reading only. As root the file stays root's and
// the lock is taken as the user "nobody"; otherwise a file of this user that
// nobody may write stands for it. Either way an open for writing would fail.
void TestFolderLock::lockFileOfAnotherUser()
{
    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QByteArray lockFile = QFile::encodeName(dir.filePath(FolderLock::kFileName));
    const bool root = ::geteuid() == 0;
    const int made = ::open(lockFile.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(made >= 0);
    ::close(made);
    QCOMPARE(::chmod(lockFile.constData(), root ? 0644 : 0444), 0);
    FolderLock lock;
    QString why;
    FolderLock::State state = FolderLock::State::Failed;
    bool writable = true;
    {
        const uid_t nobody = 65534;
        QVERIFY(!root || ::seteuid(nobody) == 0);
        const auto back = qScopeGuard([root] {
            if (root)
                (void)::seteuid(0);
        });
        const int fd = ::open(lockFile.constData(), O_RDWR);
        writable = fd >= 0;
        if (fd >= 0)
            ::close(fd);
        state = lock.take(dir.path(), &why);
    }
    QVERIFY(!writable);
    QVERIFY2(state == FolderLock::State::Held, qPrintable(why));
    QVERIFY(!freeForOthers(dir.path()));
    lock.release();
    QVERIFY(freeForOthers(dir.path()));
}

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
