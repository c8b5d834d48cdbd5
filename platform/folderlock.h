#ifndef FOLDERLOCK_H
#define FOLDERLOCK_H

#include <QString>

// A folder held by this process: a lock on a file in the folder, which a
// second running instance of the tool finds taken. The system drops it when
// the process ends, however it ends, so a crashed instance leaves nothing
// to clean up. Several locks of one process on one folder share the hold.
// Where the file system has no locks, the folder is held all the same:
// the lock guards what it can, and its absence stops no recording.
class FolderLock
{
public:
    enum class State { Held, InUse, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // The name of the lock file in a held folder.
    static const char *const kFileName;

    // Takes `folder` for this process, giving up what was held before. InUse
    // when another process holds it; Failed, with *error, when the lock file
    // cannot be made or opened (a read-only or missing folder).
    State take(const QString &folder, QString *error = nullptr);
    void release();
    // True while the folder at `folder` is the one held: false once it was
    // deleted, or swapped for another of the same name.
    bool holds(const QString &folder) const;

private:
    bool m_held = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

#endif
