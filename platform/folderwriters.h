#ifndef FOLDERWRITERS_H
#define FOLDERWRITERS_H

// Who may write a folder besides this user and the system (root): its owner
// when that is another account, its group unless this user or root is in it
// and no other account is (a user's private group; who may act as a group
// no account is in cannot be told), everyone, or an entry of its access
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
