#include "platform/heldfolder.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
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

// The user's own choice: a link this user or the system made.
bool trusted(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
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

// The target of the link `name` in `dir`, when this user or the system made
// it. A link replaced while it was read is another inode: read again.
bool trustedTarget(int dir, const QByteArray &name, QByteArray *target, int *why)
{
    for (int tries = 0; tries < kMaxLinks; ++tries) {
        struct stat before, after;
        if (::fstatat(dir, name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(errno, why);
        if (!S_ISLNK(before.st_mode))
            return fail(ENOTDIR, why);
        if (!trusted(before.st_uid))
            return fail(FileError::kForeignLink, why);
        QByteArray buffer(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(dir, name.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return fail(errno, why);
        if (n >= buffer.size())
            return fail(ENAMETOOLONG, why);
        if (::fstatat(dir, name.constData(), &after, AT_SYMLINK_NOFOLLOW) == 0 && after.st_dev == before.st_dev
            && after.st_ino == before.st_ino) {
            *target = buffer.left(int(n));
            return true;
        }
    }
    return fail(ELOOP, why);
}

// The folder at `path` opened name by name, no name followed but a trusted
// link, and its own last name made when missing; -1, with *why, when none.
int openChecked(const QByteArray &path, int *why)
{
    int dir = openStart(path.startsWith('/'));
    if (dir < 0)
        return noFolder(errno, why);
    QList<Step> steps = stepsOf(path);
    if (!steps.isEmpty())
        steps.last().ownLast = true;
    int links = 0;
    bool made = false;
    while (!steps.isEmpty()) {
        const Step step = steps.takeFirst();
        const int next = ::openat(dir, step.name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            ::close(dir);
            dir = next;
            continue;
        }
        int reason = errno;
        struct stat st;
        const bool link = ::fstatat(dir, step.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        QByteArray target;
        if (link && ++links > kMaxLinks) {
            reason = ELOOP;
        } else if (link && trustedTarget(dir, step.name, &target, &reason)) {
            steps = stepsOf(target) + steps;
            if (target.startsWith('/')) {
                ::close(dir);
                dir = openStart(true);
                if (dir < 0)
                    return noFolder(errno, why);
            }
            continue;
        } else if (!link && reason == ENOENT && step.ownLast && !made) {
            // One level, as the recordings always made their folder.
            made = true;
            if (::mkdirat(dir, step.name.constData(), 0777) == 0 || errno == EEXIST) {
                steps.prepend(step);
                continue;
            }
            reason = errno;
        }
        ::close(dir);
        return noFolder(reason, why);
    }
    return dir;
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

bool HeldFolder::open(const QString &path, int *why)
{
    close();
    if (path.isEmpty())
        return fail(ENOENT, why);
    m_fd = openChecked(QFile::encodeName(path), why);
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
    // The held folder is open for its path only: listing needs it open for reading.
    const int fd = isOpen() ? ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0)
        return fail(isOpen() ? errno : EBADF, why);
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return fail(error, why);
    }
    const uid_t me = ::geteuid();
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
            names->append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return true;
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
