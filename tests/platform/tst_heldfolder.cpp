// A folder held open once its path was checked: on the way to it only the
// links this user or the system made are followed, a missing folder is made
// one level and never through a link, and only the user's own regular files
// are listed and deleted in it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"
#include "platform/heldfolder.h"
#include "tests/support/anotheruser.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/readonlyguard.h"

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// True when `folder` holds the folder at `path`.
bool holds(const HeldFolder &folder, const QString &path)
{
    struct stat held, named;
    return folder.isOpen() && ::fstat(folder.fd(), &held) == 0
        && ::stat(QFile::encodeName(path).constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

bool asRoot()
{
    return ::geteuid() == 0;
}

} // namespace

class TestHeldFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void followsOnlyTheUsersOwnLinks_data();
    void followsOnlyTheUsersOwnLinks();
    void madeOneLevelOnly();
    void listsAndDeletesOnlyOwnRegularFiles();
    void filesStayInTheFolderHeld();

private:
    QString path(const QString &relative) const { return m_dir->path() + "/" + relative; }

    QTemporaryDir *m_dir = nullptr;
};

void TestHeldFolder::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Another user may walk through it, as through a shared folder.
    QVERIFY(AnotherUser::share(m_dir->path()));
}

void TestHeldFolder::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestHeldFolder::followsOnlyTheUsersOwnLinks_data()
{
    QTest::addColumn<QStringList>("folders");  // made first
    // "name>target>owner": a link at name to target (below the test's folder
    // unless it is "rel:" and relative), made by "own", "other" or "system".
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("asOther");  // opened as the other user
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("opened");  // the folder held, or "" with the reason
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("absent");  // nothing made there

    const QStringList none;
    const QString linkReason = FileError::of(FileError::kForeignLink);
    QTest::newRow("a folder") << QStringList{"dataReal"} << none << false << "dataReal" << "dataReal" << ""
                              << none;
    QTest::newRow("the user's link at its name") << QStringList{"elsewhere"}
                                                 << QStringList{"dataReal>elsewhere>own"} << false << "dataReal"
                                                 << "elsewhere" << "" << none;
    QTest::newRow("the user's relative link") << QStringList{"elsewhere"}
                                              << QStringList{"dataReal>rel:elsewhere>own"} << false << "dataReal"
                                              << "elsewhere" << "" << none;
    QTest::newRow("the user's link above it, the folder made below")
        << QStringList{"elsewhere"} << QStringList{"work>elsewhere>own"} << false << "work/dataReal"
        << "elsewhere/dataReal" << "" << none;
    QTest::newRow("the system's link, for another user") << QStringList{"elsewhere"}
                                                         << QStringList{"dataReal>elsewhere>system"} << true
                                                         << "dataReal" << "elsewhere" << "" << none;
    QTest::newRow("another user's link at its name")
        << QStringList{"elsewhere"} << QStringList{"dataReal>elsewhere>other"} << false << "dataReal" << ""
        << linkReason << none;
    QTest::newRow("another user's link above it")
        << QStringList{"elsewhere"} << QStringList{"work>elsewhere>other"} << false << "work/dataReal" << ""
        << linkReason << QStringList{"elsewhere/dataReal"};
    QTest::newRow("another user's link where the user's link leads")
        << QStringList{"elsewhere"} << QStringList{"dataReal>hop>own", "hop>elsewhere>other"} << false
        << "dataReal" << "" << linkReason << none;
    QTest::newRow("another user's link to no folder yet")
        << none << QStringList{"dataReal>nowhere>other"} << false << "dataReal" << "" << linkReason
        << QStringList{"nowhere"};
    QTest::newRow("the user's link to no folder yet: not made through it")
        << none << QStringList{"dataReal>nowhere>own"} << false << "dataReal" << "" << FileError::of(ENOENT)
        << QStringList{"nowhere"};
    QTest::newRow("the user's link to itself") << none << QStringList{"dataReal>dataReal>own"} << false
                                               << "dataReal" << "" << FileError::of(ELOOP) << none;
    QTest::newRow("a missing parent") << none << none << false << "missing/dataReal" << "" << FileError::of(ENOENT)
                                      << QStringList{"missing"};
}

void TestHeldFolder::followsOnlyTheUsersOwnLinks()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, links);
    QFETCH(bool, asOther);
    QFETCH(QString, open);
    QFETCH(QString, opened);
    QFETCH(QString, reason);
    QFETCH(QStringList, absent);
    if (!asRoot() && (asOther || links.join(' ').contains(">other") || links.join(' ').contains(">system")))
        QSKIP("another user's files need the tests to run as root");
    for (const QString &folder : folders) {
        QVERIFY(QDir().mkpath(path(folder)));
        QVERIFY(AnotherUser::share(path(folder)));
    }
    for (const QString &link : links) {
        const QStringList parts = link.split('>');
        const QString target = parts.at(1).startsWith("rel:") ? parts.at(1).mid(4) : path(parts.at(1));
        QVERIFY(QFile::link(target, path(parts.at(0))));
        if (parts.at(2) == "other")
            QVERIFY(AnotherUser::own(path(parts.at(0))));
    }

    HeldFolder folder;
    int why = 0;
    bool done = false;
    {
        std::unique_ptr<AnotherUser> other(asOther ? new AnotherUser : nullptr);
        done = folder.open(path(open), &why);
    }
    if (opened.isEmpty()) {
        QVERIFY(!done);
        QVERIFY(!folder.isOpen());
        QCOMPARE(FileError::of(why), reason);
    } else {
        QVERIFY2(done, qPrintable(FileError::of(why)));
        QVERIFY(holds(folder, path(opened)));
    }
    for (const QString &name : absent)
        QCOMPARE(NonRegularFiles::kindOf(path(name)), QString("missing"));
}

void TestHeldFolder::madeOneLevelOnly()
{
    HeldFolder folder;
    int why = 0;
    QVERIFY(folder.open(path("dataReal"), &why));
    QVERIFY(holds(folder, path("dataReal")));
    HeldFolder again;
    QVERIFY(again.open(path("dataReal"), &why));
    QVERIFY(again.sameAs(folder));
    QVERIFY(writeFile(path("a-file"), "x"));
    QVERIFY(!folder.open(path("a-file"), &why));
    QCOMPARE(FileError::of(why), QString("路径中有一项不是文件夹"));
    QVERIFY(!again.sameAs(folder));
    ReadOnlyGuard readOnly(m_dir->path());
    QVERIFY(!folder.open(path("dataPoll"), &why));
    QCOMPARE(FileError::of(why), QString("没有权限"));
}

// In a shared folder: the user's recordings are listed and may go; another
// user's file, a link (to a file of the user's, even) and a pipe neither
// count nor go.
void TestHeldFolder::listsAndDeletesOnlyOwnRegularFiles()
{
    if (!asRoot())
        QSKIP("another user's files need the tests to run as root");
    QVERIFY(QDir().mkdir(path("shared")));
    QVERIFY(AnotherUser::share(path("shared")));
    QVERIFY(writeFile(path("shared/mine.csv"), "mine"));
    QVERIFY(writeFile(path("outside.csv"), "outside"));
    {
        const AnotherUser other;
        QVERIFY(writeFile(path("shared/theirs.csv"), "theirs"));
        QVERIFY(QFile::link(path("outside.csv"), path("shared/link.csv")));
        QVERIFY(NonRegularFiles::makePipe(path("shared/pipe.csv")));
    }
    QVERIFY(QFile::link(path("outside.csv"), path("shared/ownlink.csv")));
    QVERIFY(QDir().mkdir(path("shared/folder.csv")));

    HeldFolder folder;
    QVERIFY(folder.open(path("shared")));
    QStringList names;
    QVERIFY(folder.ownFiles(&names));
    QCOMPARE(names, QStringList{"mine.csv"});
    const struct {
        const char *name;
        QString reason;
    } kept[] = {{"theirs.csv", "没有权限"},       {"link.csv", "是符号链接"},     {"ownlink.csv", "是符号链接"},
                {"pipe.csv", "不是普通文件"},      {"folder.csv", "不是普通文件"}, {"gone.csv", "文件或文件夹不存在"}};
    for (const auto &k : kept) {
        int why = 0;
        QVERIFY2(!folder.removeOwnFile(k.name, &why), k.name);
        QCOMPARE(FileError::of(why), k.reason);
    }
    QVERIFY(folder.removeOwnFile("mine.csv"));
    QCOMPARE(QDir(path("shared")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"folder.csv", "link.csv", "ownlink.csv", "pipe.csv", "theirs.csv"}));
    QCOMPARE(QFileInfo(path("outside.csv")).size(), 7);
}

// What is done in the folder held stays there, whatever its path names since.
void TestHeldFolder::filesStayInTheFolderHeld()
{
    QVERIFY(QDir().mkdir(path("dataReal")));
    QVERIFY(writeFile(path("dataReal/old.csv"), "old"));
    HeldFolder folder;
    QVERIFY(folder.open(path("dataReal")));
    QVERIFY(QDir().rename(path("dataReal"), path("moved")));
    QVERIFY(QDir().mkdir(path("elsewhere")));
    QVERIFY(writeFile(path("elsewhere/old.csv"), "elsewhere"));
    QVERIFY(QFile::link(path("elsewhere"), path("dataReal")));
    QVERIFY(folder.removeOwnFile("old.csv"));
    QVERIFY(!QFileInfo::exists(path("moved/old.csv")));
    QCOMPARE(QFileInfo(path("elsewhere/old.csv")).size(), 9);
    HeldFolder now;
    QVERIFY(now.open(path("dataReal")));
    QVERIFY(!now.sameAs(folder));
}

QTEST_GUILESS_MAIN(TestHeldFolder)
#include "tst_heldfolder.moc"
