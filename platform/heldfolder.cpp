#include "platform/heldfolder.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/fileerror.h"

namespace {

// As many links as the system follows on one path.
constexpr int kMaxLinks = 40;

// One name on the way to the folder; `ownLast` marks the path's own last
// name, the only one ever made.
struct Step {
    QByteArray name;
    bool ownLast = false;
};

bool fail(int reason, int *why)
{
    if (why)
        *why = reason;
    return false;
}

int noFolder(int reason, int *why)
{
    fail(reason, why);
    return -1;
}

// This user or the system (root).
bool trusted(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// Whether a link made by `owner` in `folder` can only have been put there by
// this user or the system. Others may write a folder that is not this
// user's or the system's, or that a group or everyone may write (an access
// list shows in the group's bits): there only this user's own links count.
// A sticky folder is no exception: its bit keeps others from removing or
// replacing a name, not from adding one, so a link the system made in a
// folder all may write can be moved into /tmp by anyone, and is not followed
// there (the kernel's protected_symlinks rule would follow it).
bool placedByNoOneElse(const struct stat &folder, uid_t owner)
{
    const bool othersWrite = !trusted(folder.st_uid) || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !othersWrite || owner == ::geteuid();
}

QList<Step> stepsOf(const QByteArray &path)
{
    QList<Step> steps;
    for (const QByteArray &name : path.split('/')) {
        if (!name.isEmpty() && name != ".")
            steps.append({name, false});
    }
    return steps;
}

int openStart(bool absolute)
{
    return ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The path of `name` in the folder at `where`, as the user would write it.
QByteArray placeOf(const QByteArray &where, const QByteArray &name)
{
    return where.isEmpty() || where.endsWith('/') ? where + name : where + '/' + name;
}

// The target of the link `name` in `dir`, when no one else could have put it
// there. A link replaced while it was read is another inode, or another
// user's: read again.
bool followableTarget(int dir, const QByteArray &name, QByteArray *target, int *why)
{
    struct stat folder;
    if (::fstat(dir, &folder) != 0)
        return fail(errno, why);
    for (int tries = 0; tries < kMaxLinks; ++tries) {
        struct stat before, after;
        if (::fstatat(dir, name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(errno, why);
        if (!S_ISLNK(before.st_mode))
            return fail(ENOTDIR, why);
        if (!placedByNoOneElse(folder, before.st_uid))
            return fail(FileError::kForeignLink, why);
        QByteArray buffer(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(dir, name.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return fail(errno, why);
        if (n >= buffer.size())
            return fail(ENAMETOOLONG, why);
        if (::fstatat(dir, name.constData(), &after, AT_SYMLINK_NOFOLLOW) == 0 && after.st_dev == before.st_dev
            && after.st_ino == before.st_ino && after.st_uid == before.st_uid) {
            *target = buffer.left(int(n));
            return true;
        }
    }
    return fail(ELOOP, why);
}

// The folder at `path` opened name by name, no name followed but a link no
// one else could have put there, and its own last name made when missing;
// -1, with *why, when none (and *link, for a link refused, where it stands).
int openChecked(const QByteArray &path, int *why, QByteArray *link)
{
    int dir = openStart(path.startsWith('/'));
    if (dir < 0)
        return noFolder(errno, why);
    QList<Step> steps = stepsOf(path);
    if (!steps.isEmpty())
        steps.last().ownLast = true;
    QByteArray where = path.startsWith('/') ? "/" : "";
    int links = 0;
    bool made = false;
    while (!steps.isEmpty()) {
        const Step step = steps.takeFirst();
        const int next = ::openat(dir, step.name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            ::close(dir);
            dir = next;
            where = placeOf(where, step.name);
            continue;
        }
        int reason = errno;
        struct stat st;
        const bool isLink = ::fstatat(dir, step.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        QByteArray target;
        if (isLink && ++links > kMaxLinks) {
            reason = ELOOP;
        } else if (isLink && followableTarget(dir, step.name, &target, &reason)) {
            steps = stepsOf(target) + steps;
            if (target.startsWith('/')) {
                ::close(dir);
                dir = openStart(true);
                where = "/";
                if (dir < 0)
                    return noFolder(errno, why);
            }
            continue;
        } else if (!isLink && reason == ENOENT && step.ownLast && !made) {
            // One level, as the recordings always made their folder.
            made = true;
            if (::mkdirat(dir, step.name.constData(), 0777) == 0 || errno == EEXIST) {
                steps.prepend(step);
                continue;
            }
            reason = errno;
        }
        if (reason == FileError::kForeignLink)
            *link = placeOf(where, step.name);
        ::close(dir);
        return noFolder(reason, why);
    }
    return dir;
}

// Calls `take` with the folder open for reading and each name in it; false,
// with *why, when it cannot be listed.
bool listFolder(int folder, const std::function<void(int, const char *)> &take, int *why)
{
    // The held folder is open for its path only: listing needs it open for reading.
    const int fd = folder >= 0 ? ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0)
        return fail(folder >= 0 ? errno : EBADF, why);
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return fail(error, why);
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            take(fd, entry->d_name);
    }
    ::closedir(dir);
    return true;
}

} // namespace

HeldFolder::~HeldFolder()
{
    close();
}

HeldFolder::HeldFolder(HeldFolder &&other) noexcept
{
    *this = std::move(other);
}

HeldFolder &HeldFolder::operator=(HeldFolder &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

bool HeldFolder::open(const QString &path, int *why, QString *link)
{
    close();
    if (path.isEmpty())
        return fail(ENOENT, why);
    QByteArray refused;
    m_fd = openChecked(QFile::encodeName(path), why, &refused);
    if (link)
        *link = QFile::decodeName(refused);
    struct stat st;
    if (m_fd >= 0 && ::fstat(m_fd, &st) != 0) {
        fail(errno, why);
        close();
    }
    if (m_fd < 0)
        return false;
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    return true;
}

void HeldFolder::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool HeldFolder::sameAs(const HeldFolder &other) const
{
    return isOpen() && other.isOpen() && m_device == other.m_device && m_inode == other.m_inode;
}

bool HeldFolder::namedBy(const QString &path) const
{
    struct stat st;
    return isOpen() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && quint64(st.st_dev) == m_device
        && quint64(st.st_ino) == m_inode;
}

bool HeldFolder::ownFiles(QStringList *names, int *why) const
{
    names->clear();
    const uid_t me = ::geteuid();
    return listFolder(
        m_fd,
        [names, me](int fd, const char *name) {
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
                names->append(QFile::decodeName(name));
        },
        why);
}

bool HeldFolder::names(QStringList *names, int *why) const
{
    names->clear();
    return listFolder(m_fd, [names](int, const char *name) { names->append(QFile::decodeName(name)); }, why);
}

bool HeldFolder::removeOwnFile(const QString &name, int *why) const
{
    if (!isOpen())
        return fail(EBADF, why);
    const QByteArray native = QFile::encodeName(name);
    struct stat st;
    if (::fstatat(m_fd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errno, why);
    if (S_ISLNK(st.st_mode))
        return fail(FileError::kLink, why);
    if (!S_ISREG(st.st_mode))
        return fail(FileError::kNotRegular, why);
    if (st.st_uid != ::geteuid())
        return fail(EPERM, why);
    return ::unlinkat(m_fd, native.constData(), 0) == 0 || fail(errno, why);
}
