/*
 * Switches the effective user and group for the lifetime of an object, and picks accounts and
 * groups of the machine out of its passwd and group lists. The constructor records the effective
 * ids it finds and the destructor puts them back, so nested objects must end in the reverse order
 * of their making. own() makes such an object itself, to be root for a single lchown. The searches
 * read the lists afresh, take the first match, and leave their output arguments untouched when
 * they return false.
 */
#include "tests/support/anotheruser.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a process whose real user is root may take on another user and come back.
bool asRoot()
{
    return ::getuid() == 0;
}

} // namespace

AnotherUser::AnotherUser(uid_t uid)
    : AnotherUser(uid, ::getegid())
{
}

AnotherUser::AnotherUser(uid_t uid, gid_t gid)
    : m_before(::geteuid()), m_groupBefore(::getegid())
{
    // Root comes first, since in a nested object the process may be acting as an ordinary user who
    // cannot change group. The user comes last, because after that switch the right to set the
    // group is gone.
    m_switched = asRoot() && ::seteuid(0) == 0 && ::setegid(gid) == 0 && ::seteuid(uid) == 0;
}

AnotherUser::~AnotherUser()
{
    // Root again, then the group while the right to set it lasts, then the former user.
    if (m_switched)
        (void)(::seteuid(0) == 0 && ::setegid(m_groupBefore) == 0 && ::seteuid(m_before) == 0);
}

bool AnotherUser::own(const QString &path, uid_t uid)
{
    if (!asRoot())
        return true;
    // Root for this call even when an outer object has the process acting as an ordinary user;
    // that user is back once the function has returned.
    const AnotherUser system(0);
    // The user id serves as the group id too: 65534 gives 65534:65534.
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

bool AnotherUser::own(const QString &path, uid_t uid, gid_t gid)
{
    if (!asRoot())
        return true;
    const AnotherUser system(0);
    return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

namespace {

struct Account {
    uid_t uid;
    gid_t gid;
};

// The fields of each line of one of the system's own lists, read as its
// files are, not through the name service the tool asks.
QList<QStringList> linesOf(const char *path)
{
    QFile f(path);
    QList<QStringList> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The newline at the end of a file leaves an empty last piece, which is no line.
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << QString::fromLocal8Bit(line).split(':');
    }
    return lines;
}

QList<Account> accounts()
{
    QList<Account> all;
    for (const QStringList &fields : linesOf("/etc/passwd")) {
        // Fields 2 and 3 are the user id and the primary group id; a shorter line would be read
        // past its end.
        if (fields.size() >= 4)
            all.append({fields.at(2).toUInt(), fields.at(3).toUInt()});
    }
    return all;
}

// The members group `gid` lists by name.
QStringList listedIn(gid_t gid)
{
    for (const QStringList &fields : linesOf("/etc/group")) {
        // The first line with this id decides. A last field of "a,b" gives two names, an empty one
        // none.
        if (fields.size() >= 4 && fields.at(2).toUInt() == gid)
            return fields.at(3).split(',', Qt::SkipEmptyParts);
    }
    return {QString()};  // a group not listed counts as shared: who is in it is unknown
}

int primaryOf(const QList<Account> &all, gid_t gid)
{
    // The account asked about is counted as well, so 1 means that no other account has the group.
    return int(std::count_if(all.cbegin(), all.cend(), [gid](const Account &a) { return a.gid == gid; }));
}

} // namespace

bool AnotherUser::withPrivateGroup(uid_t *uid, gid_t *gid)
{
    const QList<Account> all = accounts();
    for (const Account &account : all) {
        if (account.uid != 0 && primaryOf(all, account.gid) == 1 && listedIn(account.gid).isEmpty()) {
            *uid = account.uid;
            *gid = account.gid;
            return true;
        }
    }
    return false;
}

bool AnotherUser::sharedGroup(gid_t *gid)
{
    const QList<Account> all = accounts();
    for (const Account &account : all) {
        // Two accounts with the same primary group are enough; names listed in /etc/group are not
        // looked at.
        if (account.gid != 0 && primaryOf(all, account.gid) >= 2) {
            *gid = account.gid;
            return true;
        }
    }
    return false;
}

bool AnotherUser::emptyGroup(gid_t *gid)
{
    const QList<Account> all = accounts();
    for (const QStringList &fields : linesOf("/etc/group")) {
        // value() gives an empty text on a short line, hence group 0, which the next test rejects.
        const gid_t group = fields.value(2).toUInt();
        if (fields.size() >= 4 && group != 0 && listedIn(group).isEmpty() && primaryOf(all, group) == 0) {
            *gid = group;
            return true;
        }
    }
    return false;
}

bool AnotherUser::share(const QString &path, int mode)
{
    // chmod is not subject to the umask, unlike the mode given when a folder is made, so all the
    // bits of `mode` arrive.
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}
