// A folder held open once its path was checked: on the way to it only the
// links no one but the user and the system could have put there are
// followed, a missing folder is made one level and never through a link, and
// only the user's own regular files are listed and deleted in it.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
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

    void followsOnlyLinksNoOneElsePlaced_data();
    void followsOnlyLinksNoOneElsePlaced();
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

void TestHeldFolder::followsOnlyLinksNoOneElsePlaced_data()
{
    QTest::addColumn<bool>("asUser");  // the tool run by an ordinary user, else by root
    // "path:mode:owner", made first below the test's folder (which all may
    // write); owner "own", "other" or "system".
    QTest::addColumn<QStringList>("folders");
    // "name>target>owner": a link at name to target (below the test's folder
    // unless it is "rel:" and relative).
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("opened");  // the folder held, or "" with the reason
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("link");  // where the link refused stands
    QTest::addColumn<QStringList>("absent");  // nothing made there

    const QStringList none;
    const QString refused = FileError::of(FileError::kForeignLink);
    const QStringList elsewhere{"elsewhere:0755:own"};
    for (const bool asUser : {false, true}) {
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        const auto row = [&as, asUser](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(name + as)) << asUser;
        };
        // The user's own choice, wherever it stands.
        row("a folder") << QStringList{"dataReal:0755:own"} << none << "dataReal" << "dataReal" << "" << ""
                         << none;
        row("the user's link at its name, in a folder all may write")
            << elsewhere << QStringList{"dataReal>elsewhere>own"} << "dataReal" << "elsewhere" << "" << "" << none;
        row("the user's relative link") << elsewhere << QStringList{"dataReal>rel:elsewhere>own"} << "dataReal"
                                         << "elsewhere" << "" << "" << none;
        row("the user's link above it, the folder made below")
            << elsewhere << QStringList{"work>elsewhere>own"} << "work/dataReal" << "elsewhere/dataReal" << ""
            << "" << none;
        row("the user's link in another user's sticky folder")
            << QStringList{"elsewhere:0755:own", "theirs:01777:other"} << QStringList{"theirs/dataReal>elsewhere>own"}
            << "theirs/dataReal" << "elsewhere" << "" << "" << none;
        // Where no one else may write, whoever made the link.
        row("the system's link in the system's folder")
            << QStringList{"elsewhere:0755:own", "system:0755:system"}
            << QStringList{"system/dataReal>elsewhere>system"} << "system/dataReal" << "elsewhere" << "" << ""
            << none;
        row("the system's link in the user's folder")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/dataReal>elsewhere>system"}
            << "mine/dataReal" << "elsewhere" << "" << "" << none;
        row("another user's link in the user's folder, where only the system could have moved it")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/dataReal>elsewhere>other"}
            << "mine/dataReal" << "elsewhere" << "" << "" << none;
        // The system's link another user may have moved there: the user's own
        // only when the tool runs as root. A sticky folder keeps no one from
        // moving a link in (the kernel's protected_symlinks would follow this one).
        row("the system's link in the system's sticky folder")
            << QStringList{"elsewhere:0755:own", "tmp:01777:system"} << QStringList{"tmp/dataReal>elsewhere>system"}
            << "tmp/dataReal" << (asUser ? "" : "elsewhere") << (asUser ? refused : "")
            << (asUser ? "tmp/dataReal" : "") << none;
        row("the system's link in a folder all may write")
            << elsewhere << QStringList{"dataReal>elsewhere>system"} << "dataReal" << (asUser ? "" : "elsewhere")
            << (asUser ? refused : "") << (asUser ? "dataReal" : "") << none;
        row("the system's link in the user's sticky folder")
            << QStringList{"elsewhere:0755:own", "shared:01777:own"}
            << QStringList{"shared/dataReal>elsewhere>system"} << "shared/dataReal" << (asUser ? "" : "elsewhere")
            << (asUser ? refused : "") << (asUser ? "shared/dataReal" : "") << none;
        row("the system's link in a folder a group may write")
            << QStringList{"elsewhere:0755:own", "team:0775:system"} << QStringList{"team/dataReal>elsewhere>system"}
            << "team/dataReal" << (asUser ? "" : "elsewhere") << (asUser ? refused : "")
            << (asUser ? "team/dataReal" : "") << none;
        // Another user's, wherever others may write: refused, and named.
        row("another user's link at its name") << elsewhere << QStringList{"dataReal>elsewhere>other"}
                                                << "dataReal" << "" << refused << "dataReal" << none;
        row("another user's link above it")
            << elsewhere << QStringList{"work>elsewhere>other"} << "work/dataReal" << "" << refused << "work"
            << QStringList{"elsewhere/dataReal"};
        row("another user's link where the user's link leads")
            << elsewhere << QStringList{"dataReal>hop>own", "hop>elsewhere>other"} << "dataReal" << "" << refused
            << "hop" << none;
        row("another user's link in the user's sticky folder")
            << QStringList{"elsewhere:0755:own", "shared:01777:own"} << QStringList{"shared/dataReal>elsewhere>other"}
            << "shared/dataReal" << "" << refused << "shared/dataReal" << none;
        // The kernel would follow it, as the folder's owner made it: the
        // folder's owner is another user all the same.
        row("another user's link in their own sticky folder")
            << QStringList{"elsewhere:0755:own", "theirs:01777:other"}
            << QStringList{"theirs/dataReal>elsewhere>other"} << "theirs/dataReal" << "" << refused
            << "theirs/dataReal" << none;
        row("another user's link in their own folder")
            << QStringList{"elsewhere:0755:own", "theirs:0755:other"}
            << QStringList{"theirs/dataReal>elsewhere>other"} << "theirs/dataReal" << "" << refused
            << "theirs/dataReal" << none;
        row("another user's link to no folder yet") << none << QStringList{"dataReal>nowhere>other"} << "dataReal"
                                                     << "" << refused << "dataReal" << QStringList{"nowhere"};
        // Nothing made at the far end of a link, nor above a missing folder.
        row("the user's link to no folder yet") << none << QStringList{"dataReal>nowhere>own"} << "dataReal" << ""
                                                 << FileError::of(ENOENT) << "" << QStringList{"nowhere"};
        row("the user's link to itself") << none << QStringList{"dataReal>dataReal>own"} << "dataReal" << ""
                                          << FileError::of(ELOOP) << "" << none;
        row("a missing parent") << none << none << "missing/dataReal" << "" << FileError::of(ENOENT) << ""
                                 << QStringList{"missing"};
    }
}

// Made by the user, another user or the system, in folders of every kind,
// followed or refused as the user's own choice or not; the user the tool
// runs as is root, or an ordinary user.
void TestHeldFolder::followsOnlyLinksNoOneElsePlaced()
{
    QFETCH(bool, asUser);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, links);
    QFETCH(QString, open);
    QFETCH(QString, opened);
    QFETCH(QString, reason);
    QFETCH(QString, link);
    QFETCH(QStringList, absent);
    const bool others = (folders + links).join(' ').contains(QRegularExpression(":other|:system|>other|>system"));
    if (!asRoot() && (asUser || others))
        QSKIP("other users' files need the tests to run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    const QMap<QString, uid_t> owners{
        {"own", me}, {"other", asUser ? AnotherUser::kSecond : AnotherUser::kNobody}, {"system", 0}};
    for (const QString &folder : folders) {
        const QStringList parts = folder.split(':');
        QVERIFY(QDir().mkpath(path(parts.at(0))));
        QVERIFY(AnotherUser::share(path(parts.at(0)), parts.at(1).toInt(nullptr, 8)));
        QVERIFY(AnotherUser::own(path(parts.at(0)), owners.value(parts.at(2))));
    }
    for (const QString &made : links) {
        const QStringList parts = made.split('>');
        const QString target = parts.at(1).startsWith("rel:") ? parts.at(1).mid(4) : path(parts.at(1));
        QVERIFY(QFile::link(target, path(parts.at(0))));
        QVERIFY(AnotherUser::own(path(parts.at(0)), owners.value(parts.at(2))));
    }

    HeldFolder folder;
    int why = 0;
    QString refusedLink;
    bool done = false;
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
        done = folder.open(path(open), &why, &refusedLink);
    }
    if (opened.isEmpty()) {
        QVERIFY(!done);
        QVERIFY(!folder.isOpen());
        QCOMPARE(FileError::of(why), reason);
        QCOMPARE(refusedLink, link.isEmpty() ? QString() : path(link));
    } else {
        QVERIFY2(done, qPrintable(FileError::of(why) + " " + refusedLink));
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
