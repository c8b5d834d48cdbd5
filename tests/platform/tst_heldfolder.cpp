// A folder held open once its path was checked: on the way to it only the
// links in folders no one but the user and the system may write are
// followed, a missing folder is made one level and never through a link, and
// only the user's own regular files are listed and deleted in it.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"
#include "platform/heldfolder.h"
#include "tests/support/accesslist.h"
#include "tests/support/anotheruser.h"
#include "tests/support/nameswapper.h"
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

// The account's name as the system's list has it, or its number.
QString nameOf(uid_t uid)
{
    const struct passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

// The accounts a case of folders and links is made for.
struct Accounts {
    uid_t me = 0;  // the tool's
    gid_t myGroup = 0;
    uid_t other = AnotherUser::kNobody;
    gid_t team = 0;   // of several accounts
    gid_t empty = 0;  // no account is in
    QMap<QString, uid_t> owners;
    QMap<QString, gid_t> groups;
};

// The tool run by root, or by an ordinary user with a group of its own
// (`asUser`), and the accounts the folders and links `made` name. Empty
// when there are, else why the case cannot be made here.
QString accountsFor(bool asUser, const QStringList &made, Accounts *a)
{
    const bool others = made.join(' ').contains(QRegularExpression(":other|:system|>other|>system|:private|:team|:empty|acl"));
    if (!asRoot() && (asUser || others))
        return "other users' files need the tests to run as root";
    if (asUser && !AnotherUser::withPrivateGroup(&a->me, &a->myGroup))
        return "no account with a group of its own to run the tool as";
    if (others && !AnotherUser::sharedGroup(&a->team))
        return "no group of several accounts";
    if (made.join(' ').contains(":empty") && !AnotherUser::emptyGroup(&a->empty))
        return "no group that no account is in";
    a->other = asUser ? AnotherUser::kSecond : AnotherUser::kNobody;
    a->owners = {{"own", a->me}, {"other", a->other}, {"system", 0}};
    a->groups = {{"own", a->myGroup}, {"other", a->other}, {"system", 0}};
    return QString();
}

// Makes, below `base`, "path:mode:owner[:kind]" folders (owner "own",
// "other" or "system"; kind "private", the owner's group as it is anyway,
// "team" or "empty", the group; "acl" or "masked acl", an access list
// letting the other account write, or its mask taking that back) and
// "name>target>owner" links (to "rel:" a relative target), for the tool run
// by root or by a user (`asUser`), whose accounts go to *a. Empty when made,
// else what went wrong, or "skip: " and why it cannot be made here.
QString make(const QString &base, bool asUser, const QStringList &folders, const QStringList &links, Accounts *a)
{
    const QString skip = accountsFor(asUser, folders + links, a);
    if (!skip.isEmpty())
        return "skip: " + skip;
    const auto at = [&base](const QString &relative) { return base + "/" + relative; };
    for (const QString &folder : folders) {
        const QStringList parts = folder.split(':');
        const QString kind = parts.value(3);
        const gid_t group = kind == "team" ? a->team : kind == "empty" ? a->empty : a->groups.value(parts.at(2));
        if (!QDir().mkpath(at(parts.at(0))) || !AnotherUser::own(at(parts.at(0)), a->owners.value(parts.at(2)), group)
            // After the owner: a change of owner drops the set-group-id bit.
            || !AnotherUser::share(at(parts.at(0)), parts.at(1).toInt(nullptr, 8)))
            return "not made: " + folder;
        if (kind.endsWith("acl") && !AccessList::letWrite(at(parts.at(0)), a->other, kind == "masked acl"))
            return "skip: the file system keeps no access lists";
    }
    for (const QString &made : links) {
        const QStringList parts = made.split('>');
        const QString target = parts.at(1).startsWith("rel:") ? parts.at(1).mid(4) : at(parts.at(1));
        if (!QFile::link(target, at(parts.at(0))) || !AnotherUser::own(at(parts.at(0)), a->owners.value(parts.at(2))))
            return "not made: " + made;
    }
    return QString();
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
    void linkSwappedWhileLookedAt_data();
    void linkSwappedWhileLookedAt();
    void madeOneLevelOnly();
    void provesThePath_data();
    void provesThePath();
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
    // "path:mode:owner[:kind]", made first below the test's folder (which all
    // may write); owner "own", "other" or "system"; kind "private" (the
    // group of the user's folder is the user's private one, as it is
    // anyway), "team" (its group is one of several accounts, else the
    // owner's own), "acl" (an access list lets the other user write it) or
    // "masked acl" (its mask takes that back).
    QTest::addColumn<QStringList>("folders");
    // "name>target>owner": a link at name to target (below the test's folder
    // unless it is "rel:" and relative).
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("opened");  // the folder held, or "" with the reason
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("link");  // where the link refused stands
    QTest::addColumn<QString>("owner");  // whose it is, named: "other", "system", or "" for the user's own
    QTest::addColumn<QStringList>("absent");  // nothing made there

    const QStringList none;
    const QString refused = FileError::of(FileError::kSharedFolderLink);
    const QStringList elsewhere{"elsewhere:0755:own"};
    for (const bool asUser : {false, true}) {
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        const auto row = [&as, asUser](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(name + as)) << asUser;
        };
        // The user's own choice, wherever it stands.
        row("a folder") << QStringList{"dataReal:0755:own"} << none << "dataReal" << "dataReal" << "" << "" << ""
                         << none;
        // Where only the user and the system may write, whoever made the link.
        row("the user's link in the user's folder")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/dataReal>elsewhere>own"}
            << "mine/dataReal" << "elsewhere" << "" << "" << "" << none;
        row("the user's relative link in the user's folder")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/dataReal>rel:../elsewhere>own"}
            << "mine/dataReal" << "elsewhere" << "" << "" << "" << none;
        row("the user's link above it in the user's folder, the folder made below")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/work>elsewhere>own"}
            << "mine/work/dataReal" << "elsewhere/dataReal" << "" << "" << "" << none;
        row("the system's link in the system's folder")
            << QStringList{"elsewhere:0755:own", "system:0755:system"}
            << QStringList{"system/dataReal>elsewhere>system"} << "system/dataReal" << "elsewhere" << "" << "" << ""
            << none;
        row("the system's link in the system's folder its own group may write")
            << QStringList{"elsewhere:0755:own", "system:0775:system"}
            << QStringList{"system/dataReal>elsewhere>system"} << "system/dataReal" << "elsewhere" << "" << "" << ""
            << none;
        row("the system's link in the user's folder")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/dataReal>elsewhere>system"}
            << "mine/dataReal" << "elsewhere" << "" << "" << "" << none;
        row("another user's link in the user's folder, where only the system could have moved it")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/dataReal>elsewhere>other"}
            << "mine/dataReal" << "elsewhere" << "" << "" << "" << none;
        // A private group (umask 002) is the user's alone.
        row("the system's link in the user's folder its private group may write")
            << QStringList{"elsewhere:0755:own", "mine:0775:own:private"} << QStringList{"mine/dataReal>elsewhere>system"}
            << "mine/dataReal" << "elsewhere" << "" << "" << "" << none;
        row("the user's link in the user's folder its private group may write, set-group-id")
            << QStringList{"elsewhere:0755:own", "mine:02775:own:private"} << QStringList{"mine/dataReal>elsewhere>own"}
            << "mine/dataReal" << "elsewhere" << "" << "" << "" << none;
        row("the user's link in the user's folder, another user's write taken back by the mask")
            << QStringList{"elsewhere:0755:own", "mine:0755:own:masked acl"}
            << QStringList{"mine/dataReal>elsewhere>own"} << "mine/dataReal" << "elsewhere" << "" << "" << ""
            << none;
        // Where others may write too, no link, whoever made it: the user's
        // own may have been moved there by another user.
        row("the user's link at its name, in a folder all may write")
            << elsewhere << QStringList{"dataReal>elsewhere>own"} << "dataReal" << "" << refused << "dataReal" << ""
            << none;
        row("the user's relative link, in a folder all may write")
            << elsewhere << QStringList{"dataReal>rel:elsewhere>own"} << "dataReal" << "" << refused << "dataReal"
            << "" << none;
        row("the user's link above it, in a folder all may write")
            << elsewhere << QStringList{"work>elsewhere>own"} << "work/dataReal" << "" << refused << "work" << ""
            << QStringList{"elsewhere/dataReal"};
        row("the user's link in another user's sticky folder")
            << QStringList{"elsewhere:0755:own", "theirs:01777:other"} << QStringList{"theirs/dataReal>elsewhere>own"}
            << "theirs/dataReal" << "" << refused << "theirs/dataReal" << "" << none;
        row("the user's link in the user's team folder")
            << QStringList{"elsewhere:0755:own", "team:02775:own:team"} << QStringList{"team/dataReal>elsewhere>own"}
            << "team/dataReal" << "" << refused << "team/dataReal" << "" << none;
        row("the user's link in the user's folder an access list lets another user write")
            << QStringList{"elsewhere:0755:own", "mine:0755:own:acl"} << QStringList{"mine/dataReal>elsewhere>own"}
            << "mine/dataReal" << "" << refused << "mine/dataReal" << "" << none;
        // The system's link another user may have moved there. A sticky
        // folder keeps no one from moving a link in (the kernel's
        // protected_symlinks would follow this one).
        const QString system = asUser ? "system" : "";
        row("the system's link in the system's sticky folder")
            << QStringList{"elsewhere:0755:own", "tmp:01777:system"} << QStringList{"tmp/dataReal>elsewhere>system"}
            << "tmp/dataReal" << "" << refused << "tmp/dataReal" << system << none;
        row("the system's link in a folder all may write")
            << elsewhere << QStringList{"dataReal>elsewhere>system"} << "dataReal" << "" << refused << "dataReal"
            << system << none;
        row("the system's link in the user's sticky folder")
            << QStringList{"elsewhere:0755:own", "shared:01777:own"}
            << QStringList{"shared/dataReal>elsewhere>system"} << "shared/dataReal" << "" << refused
            << "shared/dataReal" << system << none;
        row("the system's link in a team folder")
            << QStringList{"elsewhere:0755:own", "team:02775:system:team"}
            << QStringList{"team/dataReal>elsewhere>system"} << "team/dataReal" << "" << refused << "team/dataReal"
            << system << none;
        // Another user's, wherever others may write: refused, and named.
        row("another user's link at its name") << elsewhere << QStringList{"dataReal>elsewhere>other"}
                                                << "dataReal" << "" << refused << "dataReal" << "other" << none;
        row("another user's link above it")
            << elsewhere << QStringList{"work>elsewhere>other"} << "work/dataReal" << "" << refused << "work"
            << "other" << QStringList{"elsewhere/dataReal"};
        row("another user's link where the user's link leads")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"}
            << QStringList{"mine/dataReal>hop>own", "hop>elsewhere>other"} << "mine/dataReal" << "" << refused
            << "hop" << "other" << none;
        row("another user's link in the user's sticky folder")
            << QStringList{"elsewhere:0755:own", "shared:01777:own"} << QStringList{"shared/dataReal>elsewhere>other"}
            << "shared/dataReal" << "" << refused << "shared/dataReal" << "other" << none;
        // The kernel would follow it, as the folder's owner made it: the
        // folder's owner is another user all the same. With the tool run as
        // root from that user's folder, the user's own link is refused so.
        row("another user's link in their own sticky folder")
            << QStringList{"elsewhere:0755:own", "theirs:01777:other"}
            << QStringList{"theirs/dataReal>elsewhere>other"} << "theirs/dataReal" << "" << refused
            << "theirs/dataReal" << "other" << none;
        row("another user's link in their own folder")
            << QStringList{"elsewhere:0755:own", "theirs:0755:other"}
            << QStringList{"theirs/dataReal>elsewhere>other"} << "theirs/dataReal" << "" << refused
            << "theirs/dataReal" << "other" << none;
        row("another user's link to no folder yet") << none << QStringList{"dataReal>nowhere>other"} << "dataReal"
                                                     << "" << refused << "dataReal" << "other"
                                                     << QStringList{"nowhere"};
        // Nothing made at the far end of a link, nor above a missing folder.
        row("the user's link to no folder yet")
            << QStringList{"mine:0755:own"} << QStringList{"mine/dataReal>nowhere>own"} << "mine/dataReal" << ""
            << FileError::of(ENOENT) << "" << "" << QStringList{"nowhere"};
        row("the user's link to itself") << QStringList{"mine:0755:own"}
                                          << QStringList{"mine/dataReal>mine/dataReal>own"} << "mine/dataReal" << ""
                                          << FileError::of(ELOOP) << "" << "" << none;
        row("a missing parent") << none << none << "missing/dataReal" << "" << FileError::of(ENOENT) << "" << ""
                                 << QStringList{"missing"};
    }
}

// Made by the user, another user or the system, in folders of every kind,
// followed or refused as the user's own choice or not; the user the tool
// runs as is root, or an ordinary user with a private group.
void TestHeldFolder::followsOnlyLinksNoOneElsePlaced()
{
    QFETCH(bool, asUser);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, links);
    QFETCH(QString, open);
    QFETCH(QString, opened);
    QFETCH(QString, reason);
    QFETCH(QString, link);
    QFETCH(QString, owner);
    QFETCH(QStringList, absent);
    Accounts accounts;
    const QString made = make(m_dir->path(), asUser, folders, links, &accounts);
    if (made.startsWith("skip: "))
        QSKIP(qPrintable(made.mid(6)));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const uid_t me = accounts.me;
    const QMap<QString, uid_t> &owners = accounts.owners;

    HeldFolder folder;
    int why = 0;
    HeldFolder::RefusedLink refusedLink;
    bool done = false;
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
        done = folder.open(path(open), &why, &refusedLink);
    }
    if (opened.isEmpty()) {
        QVERIFY(!done);
        QVERIFY(!folder.isOpen());
        QCOMPARE(FileError::of(why), reason);
        QCOMPARE(refusedLink.path, link.isEmpty() ? QString() : path(link));
        QCOMPARE(refusedLink.owner, owner.isEmpty() ? QString() : nameOf(owners.value(owner)));
    } else {
        QVERIFY2(done, qPrintable(FileError::of(why) + " " + refusedLink.path));
        QVERIFY(holds(folder, path(opened)));
    }
    for (const QString &name : absent)
        QCOMPARE(NonRegularFiles::kindOf(path(name)), QString("missing"));
}

void TestHeldFolder::linkSwappedWhileLookedAt_data()
{
    QTest::addColumn<bool>("asUser");  // the tool run by an ordinary user, else by root
    QTest::newRow("tool run by root") << false;
    QTest::newRow("tool run by a user") << true;
}

// The user's link and another user's stand side by side in a folder all may
// write; the other user exchanges the two names twice in a row, over and
// over, while the tool opens the user's link's path again and again. The
// other user's target is never held, and every open names the link refused
// at the path opened, with its owner as it was when looked at.
void TestHeldFolder::linkSwappedWhileLookedAt()
{
    QFETCH(bool, asUser);
    if (!asRoot())
        QSKIP("another user needs the tests to run as root");
    const uid_t me = asUser ? AnotherUser::kNobody : 0;
    const uid_t other = asUser ? AnotherUser::kSecond : AnotherUser::kNobody;
    QVERIFY(QDir().mkdir(path("mine")));
    QVERIFY(AnotherUser::own(path("mine"), me));
    QVERIFY(QDir().mkdir(path("trap")));
    QVERIFY(AnotherUser::own(path("trap"), other));
    QVERIFY(QFile::link(path("mine"), path("dataReal")));
    QVERIFY(AnotherUser::own(path("dataReal"), me));
    QVERIFY(QFile::link(path("trap"), path("decoy")));
    QVERIFY(AnotherUser::own(path("decoy"), other));
    struct stat trap;
    QCOMPARE(::stat(QFile::encodeName(path("trap")).constData(), &trap), 0);

    NameSwapper swapper(m_dir->path(), "dataReal", "decoy", other);
    QVERIFY(swapper.swapping());
    const quint64 before = swapper.swaps();
    int trapHeld = 0;
    QStringList unexpected;
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(me) : nullptr);
        for (int i = 0; i < 10000; ++i) {
            HeldFolder folder;
            int why = 0;
            HeldFolder::RefusedLink refused;
            if (folder.open(path("dataReal"), &why, &refused)) {
                struct stat held;
                trapHeld += ::fstat(folder.fd(), &held) == 0 && held.st_ino == trap.st_ino && held.st_dev == trap.st_dev;
                unexpected << "held";
            } else if (why != FileError::kSharedFolderLink || refused.path != path("dataReal")
                       || (!refused.owner.isEmpty() && refused.owner != nameOf(other))) {
                unexpected << FileError::of(why) + " " + refused.path + " " + refused.owner;
            }
        }
    }
    // The two raced: names were exchanged all the while.
    QVERIFY(swapper.swaps() > before);
    QCOMPARE(trapHeld, 0);
    unexpected.removeDuplicates();
    QCOMPARE(unexpected, QStringList());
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

void TestHeldFolder::provesThePath_data()
{
    QTest::addColumn<bool>("asUser");          // the tool run by an ordinary user, else by root
    QTest::addColumn<QStringList>("folders");  // as followsOnlyLinksNoOneElsePlaced makes them
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("unproven");  // the folder that fails, or "" where the path is proven

    const QStringList none;
    for (const bool asUser : {false, true}) {
        const QString as = asUser ? ", tool run by a user" : ", tool run by root";
        const auto row = [&as, asUser](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(name + as)) << asUser;
        };
        row("the user's folder") << QStringList{"dataReal:0755:own"} << none << "dataReal" << "";
        row("made in the user's folder") << QStringList{"mine:0755:own"} << none << "mine/dataReal" << "";
        row("the user's folder its private group may write")
            << QStringList{"dataReal:0775:own:private"} << none << "dataReal" << "";
        row("the user's folder all may write, sticky") << QStringList{"dataReal:01777:own"} << none << "dataReal"
                                                       << "";
        row("in the system's folder all may write, sticky")
            << QStringList{"tmp:01777:system", "tmp/dataReal:0755:own"} << none << "tmp/dataReal" << "";
        row("in a team folder, sticky") << QStringList{"team:03775:system:team", "team/dataReal:0755:own"} << none
                                        << "team/dataReal" << "";
        row("through the user's link in the user's folder")
            << QStringList{"elsewhere:0755:own", "mine:0755:own"} << QStringList{"mine/dataReal>elsewhere>own"}
            << "mine/dataReal" << "";
        // Someone else may rename the folder, or one above it, or put another in its place.
        row("the user's folder all may write") << QStringList{"dataReal:0777:own"} << none << "dataReal"
                                               << "dataReal";
        row("another user's folder") << QStringList{"dataReal:0755:other"} << none << "dataReal" << "dataReal";
        row("in a folder all may write") << QStringList{"shared:0777:system", "shared/dataReal:0755:own"} << none
                                         << "shared/dataReal" << "shared";
        row("in a team folder") << QStringList{"team:02775:system:team", "team/dataReal:0755:own"} << none
                                << "team/dataReal" << "team";
        row("in another user's folder") << QStringList{"theirs:0755:other", "theirs/dataReal:0755:own"} << none
                                        << "theirs/dataReal" << "theirs";
        row("in the user's folder an access list lets another user write")
            << QStringList{"mine:0755:own:acl", "mine/dataReal:0755:own"} << none << "mine/dataReal" << "mine";
        // Who may act as a group no account is in cannot be told (a group
        // password, a program set to run as it): it counts as others.
        row("the user's folder a group no account is in may write")
            << QStringList{"dataReal:0775:own:empty"} << none << "dataReal" << "dataReal";
        // The user's link is followed, but the folder it stands in is in a
        // team folder: another folder of the user's with a link of that
        // name may be renamed into its place.
        row("through the user's link in the user's folder in a team folder")
            << QStringList{"elsewhere:0755:own", "team:02775:system:team", "team/mine:0755:own"}
            << QStringList{"team/mine/dataReal>elsewhere>own"} << "team/mine/dataReal" << "team";
        row("through the user's link to a folder in a team folder")
            << QStringList{"team:02775:system:team", "team/elsewhere:0755:own", "mine:0755:own"}
            << QStringList{"mine/dataReal>team/elsewhere>own"} << "mine/dataReal" << "team";
    }
}

// Files are deleted only where no one but the user and the system may move
// the folder held, or any folder above it or on the way to it, or put
// another folder in its place; the folder that fails is named.
void TestHeldFolder::provesThePath()
{
    QFETCH(bool, asUser);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, links);
    QFETCH(QString, open);
    QFETCH(QString, unproven);
    QVERIFY(AnotherUser::share(m_dir->path(), 0755));
    Accounts accounts;
    const QString made = make(m_dir->path(), asUser, folders, links, &accounts);
    if (made.startsWith("skip: "))
        QSKIP(qPrintable(made.mid(6)));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    HeldFolder folder;
    QString where;
    int why = 0;
    bool proven = false;
    bool removed = false;
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(accounts.me) : nullptr);
        QVERIFY(folder.open(path(open)));
    }
    // One of the user's files, wherever it stands.
    QVERIFY(writeFile(path(open) + "/old.csv", "old"));
    QVERIFY(AnotherUser::own(path(open) + "/old.csv", accounts.me));
    {
        const std::unique_ptr<AnotherUser> user(asUser ? new AnotherUser(accounts.me) : nullptr);
        proven = folder.pathProven(&where, &why);
        removed = folder.removeOwnFile("old.csv");
    }
    QCOMPARE(proven, unproven.isEmpty());
    QCOMPARE(removed, proven);
    QCOMPARE(QFileInfo::exists(path(open) + "/old.csv"), !proven);
    QCOMPARE(where, unproven.isEmpty() ? QString() : path(unproven));
    QCOMPARE(why, unproven.isEmpty() ? 0 : int(FileError::kOthersMayChange));
}

// In a shared folder: the user's recordings are listed and may go; another
// user's file, a link (to a file of the user's, even), a file linked
// elsewhere too and a pipe neither count nor go.
void TestHeldFolder::listsAndDeletesOnlyOwnRegularFiles()
{
    if (!asRoot())
        QSKIP("another user's files need the tests to run as root");
    QVERIFY(AnotherUser::share(m_dir->path(), 01777));  // as /tmp is
    QVERIFY(QDir().mkdir(path("shared")));
    QVERIFY(AnotherUser::share(path("shared"), 01777));
    QVERIFY(writeFile(path("shared/mine.csv"), "mine"));
    QVERIFY(writeFile(path("outside.csv"), "outside"));
    QVERIFY(writeFile(path("shared/linked.csv"), "linked"));
    QCOMPARE(::link(QFile::encodeName(path("shared/linked.csv")).constData(),
                    QFile::encodeName(path("linked elsewhere.csv")).constData()),
             0);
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
    QList<HeldFolder::OwnFile> files;
    QVERIFY(folder.ownFiles(&files));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().name, QString("mine.csv"));
    struct statx made;
    QCOMPARE(::statx(AT_FDCWD, QFile::encodeName(path("shared/mine.csv")).constData(), 0, STATX_BTIME, &made), 0);
    if (made.stx_mask & STATX_BTIME)
        QCOMPARE(files.first().born, qint64(made.stx_btime.tv_sec) * 1000 + made.stx_btime.tv_nsec / 1000000);
    const struct {
        const char *name;
        QString reason;
    } kept[] = {{"theirs.csv", "没有权限"},       {"link.csv", "是符号链接"},     {"ownlink.csv", "是符号链接"},
                {"pipe.csv", "不是普通文件"},      {"folder.csv", "不是普通文件"}, {"gone.csv", "文件或文件夹不存在"},
                {"linked.csv", "没有权限"}};
    for (const auto &k : kept) {
        int why = 0;
        QVERIFY2(!folder.removeOwnFile(k.name, &why), k.name);
        QCOMPARE(FileError::of(why), k.reason);
    }
    QVERIFY(folder.removeOwnFile("mine.csv"));
    QCOMPARE(QDir(path("shared")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"folder.csv", "link.csv", "linked.csv", "ownlink.csv", "pipe.csv", "theirs.csv"}));
    QCOMPARE(QFileInfo(path("outside.csv")).size(), 7);
}

// What is done in the folder held stays there, whatever its path names since.
void TestHeldFolder::filesStayInTheFolderHeld()
{
    // The user's own folder, where the link put in the folder's place is followed.
    QVERIFY(AnotherUser::share(m_dir->path(), 0755));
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
