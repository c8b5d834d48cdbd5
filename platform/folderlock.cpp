#include "platform/folderlock.h"

#include <QFile>
#include <QHash>
#include <QPair>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FolderId = QPair<quint64, quint64>;  // device, inode

struct Hold {
    int fd = -1;
    int users = 0;
};

// The folders this process holds. One open lock file per folder: a second
// flock() of the same file from this process would be refused like another's.
// Never destroyed: locks held by static objects are released at exit after it.
QHash<FolderId, Hold> &heldFolders()
{
    static auto *held = new QHash<FolderId, Hold>;
    return *held;
}

bool folderId(const QString &folder, FolderId *id)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

} // namespace

const char *const FolderLock::kFileName = ".recording.lock";

FolderLock::~FolderLock()
{
    release();
}

FolderLock::State FolderLock::take(const QString &folder, QString *error)
{
    release();
    FolderId id;
    if (!folderId(folder, &id)) {
        if (error)
            *error = QStringLiteral("not a folder");
        return State::Failed;
    }
    Hold &hold = heldFolders()[id];
    if (hold.users == 0) {
        const QByteArray name = QFile::encodeName(folder + "/" + kFileName);
        // Read-only: a lock needs no more, and in a folder shared by several
        // users the lock file may be another user's, readable but not writable.
        hold.fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        const bool inUse = hold.fd >= 0 && ::flock(hold.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (hold.fd < 0 || inUse) {
            const int why = errno;
            if (error)
                *error = hold.fd < 0 ? QString("%1: %2").arg(kFileName, qt_error_string(why)) : QString();
            if (hold.fd >= 0)
                ::close(hold.fd);
            heldFolders().remove(id);
            return inUse ? State::InUse : State::Failed;
        }
        // Any other failure of the lock (a network folder without a lock
        // service: ENOLCK, EOPNOTSUPP) leaves the folder held unguarded.
    }
    ++hold.users;
    m_held = true;
    m_device = id.first;
    m_inode = id.second;
    return State::Held;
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

bool FolderLock::holds(const QString &folder) const
{
    FolderId id;
    return m_held && folderId(folder, &id) && id == FolderId(m_device, m_inode);
}
