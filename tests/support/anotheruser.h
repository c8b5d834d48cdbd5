#ifndef ANOTHERUSER_H
#define ANOTHERUSER_H

#include <QString>

// Another user of a shared folder. While one lives, the process acts as the
// user "nobody" when the tests run as root (its effective user id), and as
// itself otherwise; a test then stands for the other user with files of its
// own that it made unwritable or unreadable.
class AnotherUser
{
public:
    AnotherUser();
    ~AnotherUser();
    AnotherUser(const AnotherUser &) = delete;
    AnotherUser &operator=(const AnotherUser &) = delete;

    // True when the process now acts as "nobody".
    bool switched() const { return m_switched; }

    // Gives what is at `path` itself (a link not followed) to "nobody", as if
    // that user had made it; nothing when the tests do not run as root.
    static bool own(const QString &path);
    // Makes a folder of `path` that every user may write, as a shared one is
    // (with `mode` 01777, sticky: only a file's owner deletes it).
    static bool share(const QString &path, int mode = 0777);

private:
    bool m_switched = false;
};

#endif
