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

#include "platform/accounts.h"
#include "platform/fileerror.h"
#include "platform/folderwriters.h"
#include "platform/pathproof.h"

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

// The target of the link opened (O_PATH | O_NOFOLLOW) as `link`: read through
// that descriptor, so it is the target of the very link looked at.
bool targetOf(int link, QByteArray *target, int *why)
{
    QByteArray buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(link, "", buffer.data(), size_t(buffer.size()));
    if (n < 0)
        return fail(errno, why);
    if (n >= buffer.size())
        return fail(ENAMETOOLONG, why);
    *target = buffer.left(int(n));
    return true;
}

// The walk to the folder: the folder reached so far (-1 once it failed),
// where it stands as the user would write it, the names still to go, and
// the proof of every folder it passed.
struct Walk {
    int dir = -1;
    QByteArray where;
    QList<Step> steps;
    int links = 0;
    bool made = false;
    PathProof proof;
};

// Starts the walk again at the root, for a link's absolute target.
int restartAtRoot(Walk *walk)
{
    ::close(walk->dir);
    walk->dir = openStart(true);
    walk->where = "/";
    return walk->dir >= 0 ? 0 : errno;
}

// The name `step` is missing (`error`): made once, when it is the path's own
// last name. 0 when made, else the reason.
int makeMissing(Walk *walk, const Step &step, int error)
{
    if (error != ENOENT || !step.ownLast || walk->made)
        return error;
    // One level, as the recordings always made their folder.
    walk->made = true;
    if (::mkdirat(walk->dir, step.name.constData(), 0777) != 0 && errno != EEXIST)
        return errno;
    walk->steps.prepend(step);
    return 0;
}

// The link `step`, opened as `link` and looked at as `st`: its target is the
// way on where no one else may write the folder it stands in. 0 when
// followed, else the reason (and *refused, for a link refused, which).
int follow(Walk *walk, const Step &step, int link, const struct stat &st, HeldFolder::RefusedLink *refused)
{
    if (++walk->links > kMaxLinks)
        return ELOOP;
    if (FolderWriters::othersMayWrite(walk->dir)) {
        refused->path = QFile::decodeName(placeOf(walk->where, step.name));
        refused->owner = st.st_uid == ::geteuid() ? QString() : Accounts::nameOf(st.st_uid);
        return FileError::kSharedFolderLink;
    }
    QByteArray target;
    int reason = 0;
    if (!targetOf(link, &target, &reason))
        return reason;
    walk->steps = stepsOf(target) + walk->steps;
    return target.startsWith('/') ? restartAtRoot(walk) : 0;
}

// Takes the next name of the walk: 0 when the walk goes on, else the reason.
int takeStep(Walk *walk, HeldFolder::RefusedLink *refused)
{
    const Step step = walk->steps.takeFirst();
    const int next = ::openat(walk->dir, step.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0)
        return makeMissing(walk, step, errno);
    struct stat st;
    int reason = ENOTDIR;
    if (::fstat(next, &st) != 0) {
        reason = errno;
    } else if (S_ISDIR(st.st_mode)) {
        ::close(walk->dir);
        walk->dir = next;
        walk->where = placeOf(walk->where, step.name);
        return 0;
    } else if (S_ISLNK(st.st_mode)) {
        reason = follow(walk, step, next, st, refused);
    }
    ::close(next);
    return reason;
}

// The folder at `path` opened name by name, each name opened without
// following it and looked at through that descriptor: a folder is entered, a
// link followed only where no one else may write the folder it stands in,
// and the path's own last name made when missing. -1, with *why, when none
// (and *refused, for a link refused, which). *proof: of every folder the
// walk looked in, and of the folder reached.
int openChecked(const QByteArray &path, int *why, HeldFolder::RefusedLink *refused, PathProof *proof)
{
    Walk walk;
    walk.dir = openStart(path.startsWith('/'));
    if (walk.dir < 0)
        return noFolder(errno, why);
    walk.where = path.startsWith('/') ? "/" : "";
    walk.steps = stepsOf(path);
    if (!walk.steps.isEmpty())
        walk.steps.last().ownLast = true;
    while (!walk.steps.isEmpty()) {
        walk.proof.prove(walk.dir);
        const int reason = takeStep(&walk, refused);
        if (reason != 0) {
            if (walk.dir >= 0)
                ::close(walk.dir);
            return noFolder(reason, why);
        }
    }
    walk.proof.prove(walk.dir);
    *proof = walk.proof;
    return walk.dir;
}

// One of the user's own files: a regular file this user owns, linked
// nowhere else (another user may link to a file they can read and write).
bool isOwnFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// When the file `name` of the open folder `fd` was made, in ms since the
// epoch; 0 where the file system keeps no such time.
qint64 bornAt(int fd, const char *name)
{
    struct statx stx;
    if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BTIME, &stx) != 0
        || (stx.stx_mask & STATX_BTIME) == 0)
        return 0;
    return qMax<qint64>(0, qint64(stx.stx_btime.tv_sec) * 1000 + stx.stx_btime.tv_nsec / 1000000);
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
        m_unproven = other.m_unproven;
        m_unprovenAt = other.m_unprovenAt;
    }
    return *this;
}

bool HeldFolder::open(const QString &path, int *why, RefusedLink *link)
{
    close();
    if (path.isEmpty())
        return fail(ENOENT, why);
    RefusedLink refused;
    PathProof proof;
    m_fd = openChecked(QFile::encodeName(path), why, &refused, &proof);
    if (link)
        *link = refused;
    m_unproven = proof.why();
    m_unprovenAt = proof.where();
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

bool HeldFolder::pathProven(QString *where, int *why) const
{
    if (where)
        *where = m_unprovenAt;
    if (m_unproven != 0)
        return fail(m_unproven, why);
    return isOpen() || fail(EBADF, why);
}

bool HeldFolder::ownFiles(QList<OwnFile> *files, int *why) const
{
    files->clear();
    return listFolder(
        m_fd,
        [files](int fd, const char *name) {
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && isOwnFile(st))
                files->append({QFile::decodeName(name), bornAt(fd, name)});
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
    if (!pathProven(nullptr, why))
        return false;
    const QByteArray native = QFile::encodeName(name);
    struct stat st;
    if (::fstatat(m_fd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errno, why);
    if (S_ISLNK(st.st_mode))
        return fail(FileError::kLink, why);
    if (!S_ISREG(st.st_mode))
        return fail(FileError::kNotRegular, why);
    if (!isOwnFile(st))
        return fail(EPERM, why);
    return ::unlinkat(m_fd, native.constData(), 0) == 0 || fail(errno, why);
}
