#include "platform/accounts.h"

#include <QByteArray>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Where a look-up still finds its buffer too small, something is wrong.
constexpr int kLargestBuffer = 1 << 20;

bool thisUserOrRoot(uid_t uid)
{
    return uid == ::geteuid() || uid == 0;
}

// Calls `lookUp`, one of the system's re-entrant look-ups taking (buffer,
// size, found), with a buffer grown while it is too small: true when it
// found an entry.
template <typename LookUp>
bool withBuffer(QByteArray *buffer, LookUp lookUp)
{
    buffer->resize(4096);
    for (;;) {
        bool found = false;
        const int error = lookUp(buffer->data(), size_t(buffer->size()), &found);
        if (error != ERANGE || buffer->size() >= kLargestBuffer)
            return error == 0 && found;
        buffer->resize(buffer->size() * 2);
    }
}

bool accountNamed(const char *name, uid_t *uid)
{
    struct passwd entry;
    QByteArray buffer;
    const bool found = withBuffer(&buffer, [&](char *bytes, size_t size, bool *there) {
        struct passwd *result = nullptr;
        const int error = ::getpwnam_r(name, &entry, bytes, size, &result);
        *there = result != nullptr;
        return error;
    });
    if (found)
        *uid = entry.pw_uid;
    return found;
}

// The accounts listed in group `gid`: false when one is not this user or
// root, or is no account; *any tells whether there was one.
bool listedOnlyThisUserOrRoot(gid_t gid, bool *any)
{
    struct group entry;
    QByteArray buffer;
    const bool found = withBuffer(&buffer, [&](char *bytes, size_t size, bool *there) {
        struct group *result = nullptr;
        const int error = ::getgrgid_r(gid, &entry, bytes, size, &result);
        *there = result != nullptr;
        return error;
    });
    if (!found)
        return false;
    for (char **member = entry.gr_mem; member && *member; ++member) {
        uid_t uid = 0;
        if (!accountNamed(*member, &uid) || !thisUserOrRoot(uid))
            return false;
        *any = true;
    }
    return true;
}

// The accounts whose primary group `gid` is, all of them looked at: false
// when one is not this user or root, or when they cannot all be listed;
// *any tells whether there was one.
bool primaryOnlyThisUserOrRoot(gid_t gid, bool *any)
{
    QByteArray buffer(16384, '\0');
    struct passwd entry;
    bool only = true;
    ::setpwent();
    for (;;) {
        struct passwd *result = nullptr;
        const int error = ::getpwent_r(&entry, buffer.data(), size_t(buffer.size()), &result);
        if (error == ERANGE && buffer.size() < kLargestBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (!result) {
            only = only && error == ENOENT;
            break;
        }
        if (entry.pw_gid != gid)
            continue;
        *any = true;
        if (!thisUserOrRoot(entry.pw_uid)) {
            only = false;
            break;
        }
    }
    ::endpwent();
    return only;
}

} // namespace

QString Accounts::nameOf(uid_t uid)
{
    struct passwd entry;
    QByteArray buffer;
    const bool found = withBuffer(&buffer, [&](char *bytes, size_t size, bool *there) {
        struct passwd *result = nullptr;
        const int error = ::getpwuid_r(uid, &entry, bytes, size, &result);
        *there = result != nullptr;
        return error;
    });
    return found ? QString::fromLocal8Bit(entry.pw_name) : QString::number(uid);
}

bool Accounts::onlyThisUserOrRootIn(gid_t gid)
{
    bool any = false;
    return listedOnlyThisUserOrRoot(gid, &any) && primaryOnlyThisUserOrRoot(gid, &any) && any;
}
