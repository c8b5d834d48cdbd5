#include "platform/folderwriters.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "platform/accounts.h"

namespace {

// The system.posix_acl_access attribute as Linux keeps it: a version, then
// entries of a tag, the rights and an account or group, little-endian.
constexpr quint32 kAclVersion = 2;
constexpr int kAclHeader = 4;
constexpr int kAclEntry = 8;
constexpr quint16 kNamedUser = 0x02;
constexpr quint16 kOwningGroup = 0x04;
constexpr quint16 kNamedGroup = 0x08;
constexpr quint16 kOthers = 0x20;
constexpr quint16 kWrite = 0x02;

struct AclEntry {
    quint16 tag = 0;
    quint32 id = 0;
};

enum class Acl { None, Read, Unreadable };

// The entries of the folder's access list that grant writing.
Acl writingEntries(int folder, QList<AclEntry> *entries)
{
    // A descriptor opened with O_PATH takes no fgetxattr(): its entry in
    // /proc names that very folder, whatever its path names meanwhile.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(folder);
    const char *const name = "system.posix_acl_access";
    const ssize_t size = ::getxattr(self.constData(), name, nullptr, 0);
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP ? Acl::None : Acl::Unreadable;
    QByteArray acl(int(size), '\0');
    const ssize_t read = ::getxattr(self.constData(), name, acl.data(), size_t(acl.size()));
    if (read != size || read < kAclHeader || (read - kAclHeader) % kAclEntry != 0
        || qFromLittleEndian<quint32>(acl.constData()) != kAclVersion)
        return Acl::Unreadable;
    for (int at = kAclHeader; at < acl.size(); at += kAclEntry) {
        const char *entry = acl.constData() + at;
        if (qFromLittleEndian<quint16>(entry + 2) & kWrite)
            entries->append({qFromLittleEndian<quint16>(entry), qFromLittleEndian<quint32>(entry + 4)});
    }
    return Acl::Read;
}

bool thisUserOrRoot(uid_t uid)
{
    return uid == ::geteuid() || uid == 0;
}

} // namespace

bool FolderWriters::othersMayWrite(int folder)
{
    struct stat st;
    if (::fstat(folder, &st) != 0)
        return true;
    if (!thisUserOrRoot(st.st_uid) || (st.st_mode & S_IWOTH) != 0)
        return true;
    // With an access list the group's bits are its mask, which bounds every
    // entry but the owner's: without them no one else may write.
    if ((st.st_mode & S_IWGRP) == 0)
        return false;
    QList<AclEntry> entries;
    switch (writingEntries(folder, &entries)) {
    case Acl::None:
        return !Accounts::onlyThisUserOrRootIn(st.st_gid);
    case Acl::Unreadable:
        return true;
    case Acl::Read:
        break;
    }
    for (const AclEntry &entry : qAsConst(entries)) {
        const bool others = (entry.tag == kNamedUser && !thisUserOrRoot(uid_t(entry.id)))
            || (entry.tag == kOwningGroup && !Accounts::onlyThisUserOrRootIn(st.st_gid))
            || (entry.tag == kNamedGroup && !Accounts::onlyThisUserOrRootIn(gid_t(entry.id)))
            || entry.tag == kOthers;
        if (others)
            return true;
    }
    return false;
}
