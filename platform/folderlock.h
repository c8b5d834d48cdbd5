#ifndef FOLDERLOCK_H
#define FOLDERLOCK_H

#include <QtGlobal>

class HeldFolder;

// A folder held by this process: a lock on a file in the folder, which a
// second running instance of the tool finds taken. The system drops it when
// the process ends, however it ends, so a crashed instance leaves nothing
// to clean up. Several locks of one process on one folder share the hold.
// Where the file system has no locks, the folder is held all the same but
// unguarded: its absence stops no recording, and what only a lock makes
// safe (deleting old recordings) is left undone.
class FolderLock
{
public:
    enum class State {
        Held,        // locked by this process
        Unguarded,   // held, but the file system has no locks
        InUse,       // another process holds it
        Unlockable,  // its lock file cannot be opened or locked (another user's, a link)
        Failed,      // no lock file can be made: a read-only or missing folder
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // The name of the lock file in a held folder.
    static const char *const kFileName;

    // Takes the open `folder` for this process, giving up what was held
    // before: Held or Unguarded when taken, else why not, with *why the
    // reason FileError::of() tells (none for InUse). The lock file is made
    // and opened in the folder itself, whatever its path names meanwhile.
    State take(const HeldFolder &folder, int *why = nullptr);
    void release();
    // How the folder is held: Held or Unguarded; Failed while none is.
    State state() const;

private:
    bool m_held = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

#endif
