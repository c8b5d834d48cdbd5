#ifndef FOLDERWRITERS_H
#define FOLDERWRITERS_H

// Who may write a folder besides this user and the system (root): its owner
// when that is another account, its group unless only this user and root
// are in it (a user's private group), everyone, or an entry of its access
// list (a POSIX ACL) naming another account or such a group. A sticky bit
// changes nothing: it keeps others from removing or replacing a name, not
// from adding one, so anyone may move a link into /tmp.
class FolderWriters
{
public:
    // True when anyone else may write the open folder `folder` (any
    // descriptor of it, one opened with O_PATH too), or when that cannot be
    // told.
    static bool othersMayWrite(int folder);
};

#endif
