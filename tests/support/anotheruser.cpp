#include "tests/support/anotheruser.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a process whose real user is root may take on another user and come back.
bool asRoot()
{
    return ::getuid() == 0;
}

} // namespace

AnotherUser::AnotherUser(uid_t uid)
    : m_before(::geteuid())
{
    m_switched = asRoot() && ::seteuid(0) == 0 && ::seteuid(uid) == 0;
}

AnotherUser::~AnotherUser()
{
    if (m_switched)
        (void)(::seteuid(0) == 0 && ::seteuid(m_before) == 0);
}

bool AnotherUser::own(const QString &path, uid_t uid)
{
    if (!asRoot())
        return true;
    const AnotherUser system(0);
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

bool AnotherUser::share(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}
