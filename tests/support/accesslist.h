#ifndef ACCESSLIST_H
#define ACCESSLIST_H

#include <QString>

#include <sys/types.h>

// A folder's POSIX access list, written as the system keeps it (the
// system.posix_acl_access attribute), so no tool of the machine is needed.
class AccessList
{
public:
    // Lets the account `uid` write the folder at `path` besides its owner;
    // with `masked`, its mask takes the right back again (as a chmod g-w
    // does), so the entry is there but grants nothing. False where the file
    // system keeps no access lists.
    static bool letWrite(const QString &path, uid_t uid, bool masked = false);
};

#endif
