#include "platform/folderlock.h"

#include <QHash>
#include <QPair>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fileerror.h"
#include "platform/heldfolder.h"

namespace {

using FolderId = QPair<quint64, quint64>;  // device, inode
using State = FolderLock::State;

struct Hold {
    int fd = -1;
    int users = 0;
    State state = State::Held;
};

// The folders this process holds. One open lock file per folder: a second
// flock() of the same file from this process would be refused like another's.
// Never destroyed: locks held by static objects are released at exit after it.
QHash<FolderId, Hold> &heldFolders()
{
    static auto *held = new QHash<FolderId, Hold>;
    return *held;
}

// False, with errno set, when `folder` is no open folder.
bool folderId(const HeldFolder &folder, FolderId *id)
{
    struct stat st;
    if (!folder.isOpen()) {
        errno = EBADF;
        return false;
    }
    if (::fstat(folder.fd(), &st) != 0)
        return false;
    *id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

State refuse(State state, int reason, int *why)
{
    if (why)
        *why = reason;
    return state;
}

// Opened for writing where the folder lets it be: some network file systems
// lock only a file open for writing. Read-only where writing is refused: in
// a folder shared by users the lock file may be another user's.
int openLockFile(int folder)
{
    const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::openat(folder, FolderLock::kFileName, O_RDWR | flags, 0644);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS))
        return fd;
    return ::openat(folder, FolderLock::kFileName, O_RDONLY | flags, 0644);
}

State lockRefused(int error, int *why)
{
    if (error == EWOULDBLOCK)
        return State::InUse;
    // A network folder without its lock service.
    if (error == ENOLCK || error == EOPNOTSUPP)
        return State::Unguarded;
    // Where only a file open for writing can be locked, a read-only one
    // (another user's) cannot: that is a right this user lacks.
    return refuse(State::Unlockable, error == EBADF ? EACCES : error, why);
}

// The lock of a folder this process does not hold yet; *fd stays open while
// it is held.
State lockFolder(int folder, int *fd, int *why)
{
    struct stat st;
    // Looked at before opening: opening a device can act on it.
    const bool there = ::fstatat(folder, FolderLock::kFileName, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && !S_ISREG(st.st_mode))
        return refuse(State::Unlockable, S_ISLNK(st.st_mode) ? FileError::kLink : FileError::kNotRegular, why);
    *fd = openLockFile(folder);
    if (*fd < 0) {
        // A lock file that is there but cannot be opened is another user's:
        // the folder itself may well be writable.
        return refuse(there ? State::Unlockable : State::Failed, errno, why);
    }
    State state = State::Held;
    if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode))
        state = refuse(State::Unlockable, FileError::kNotRegular, why);
    else if (::flock(*fd, LOCK_EX | LOCK_NB) != 0)
        state = lockRefused(errno, why);
    if (state != State::Held && state != State::Unguarded) {
        ::close(*fd);
        *fd = -1;
    }
    return state;
}

} // namespace

const char *const FolderLock::kFileName = ".recording.lock";

FolderLock::~FolderLock()
{
    release();
}

FolderLock::State FolderLock::take(const HeldFolder &folder, int *why)
{
    release();
    FolderId id;
    if (!folderId(folder, &id))
        return refuse(State::Failed, errno, why);
    Hold &hold = heldFolders()[id];
    if (hold.users == 0) {
        hold.state = lockFolder(folder.fd(), &hold.fd, why);
        if (hold.state != State::Held && hold.state != State::Unguarded) {
            const State refused = hold.state;
            heldFolders().remove(id);
            return refused;
        }
    }
    ++hold.users;
    m_held = true;
    m_device = id.first;
    m_inode = id.second;
    return hold.state;
}

void FolderLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    const FolderId id(m_device, m_inode);
    Hold &hold = heldFolders()[id];
    if (--hold.users > 0)
        return;
    // The file stays: removing it could remove a lock another instance has
    // just taken on it.
    ::close(hold.fd);
    heldFolders().remove(id);
}

FolderLock::State FolderLock::state() const
{
    return m_held ? heldFolders().value(FolderId(m_device, m_inode)).state : State::Failed;
}
