// The hold of a recording folder: taken once per folder and process, refused
// while another process holds it, given up with the last holder, and known to
// be lost when the folder is deleted or swapped.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/folderlock.h"
#include "tests/support/readonlyguard.h"

namespace {

// True when a process other than this one could take the folder now: a lock
// of a file opened anew is refused while this process holds it.
bool freeForOthers(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + "/" + FolderLock::kFileName).constData(), O_RDWR | O_CREAT, 0644);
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

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
