#ifndef ANOTHERUSER_H
#define ANOTHERUSER_H

#include <QString>

#include <sys/types.h>

// Another user of a shared folder. While one lives, the process acts as that
// user (its effective user id) when the tests run as root, and as itself
// otherwise; a test then stands for the other user with files of its own
// that it made unwritable or unreadable. They nest: the tool's side may act
// as an ordinary user ("nobody") while a second account plants files.
class AnotherUser
{
public:
    // "nobody": the other user of a tool run as root, or the tool's own
    // ordinary user; kSecond, an account of no name: the other user of that one.
    static constexpr uid_t kNobody = 65534;
    static constexpr uid_t kSecond = 65533;

    explicit AnotherUser(uid_t uid = kNobody);
    // Acting as that user with the group `gid` too (its effective group), as
    // a member of a team group writes in a folder of the team.
    AnotherUser(uid_t uid, gid_t gid);
    ~AnotherUser();
    AnotherUser(const AnotherUser &) = delete;
    AnotherUser &operator=(const AnotherUser &) = delete;

    // True when the process now acts as that user.
    bool switched() const { return m_switched; }

    // Gives what is at `path` itself (a link not followed) to `uid`, as if
    // that user had made it; nothing when the tests do not run as root.
    static bool own(const QString &path, uid_t uid = kNobody);
    // The same, with the group `gid`.
    static bool own(const QString &path, uid_t uid, gid_t gid);
    // An account of the machine (not root) whose primary group is its own
    // alone, as /etc/passwd and /etc/group list them: no other account has
    // it, and it lists no one else; false where there is none.
    static bool withPrivateGroup(uid_t *uid, gid_t *gid);
    // A group of several accounts (the primary group of two or more, or
    // listing members), as a team shares one; false where there is none.
    static bool sharedGroup(gid_t *gid);
    // A group (not root's) no account is in: it lists no one and is no
    // account's primary group; false where there is none.
    static bool emptyGroup(gid_t *gid);
    // Makes a folder of `path` that every user may write, as a shared one is
    // (with `mode` 01777, sticky: only a file's owner deletes it).
    static bool share(const QString &path, int mode = 0777);

private:
    uid_t m_before;
    gid_t m_groupBefore;
    bool m_switched = false;
};

#endif
