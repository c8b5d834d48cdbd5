#ifndef ACCOUNTS_H
#define ACCOUNTS_H

#include <QString>

#include <sys/types.h>

// The system's accounts and groups, looked up as the system itself does (its
// name service: /etc/passwd and /etc/group, and whatever else it is set to
// use). The GUI thread's: listing every account is not safe in two threads.
class Accounts
{
public:
    // The name of the account `uid`, or its number where it has none.
    static QString nameOf(uid_t uid);
    // True when no account but this user (the effective one) and the system
    // (root) is in group `gid`, by its member list or as its primary group:
    // a user's private group. A group no one is in, or that is listed
    // nowhere, is not: who may act as it cannot be told.
    static bool onlyThisUserOrRootIn(gid_t gid);
};

#endif
