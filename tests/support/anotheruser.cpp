#include "tests/support/anotheruser.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

AnotherUser::AnotherUser()
{
    m_switched = ::geteuid() == 0 && ::seteuid(kNobody) == 0;
}

AnotherUser::~AnotherUser()
{
    if (m_switched)
        (void)::seteuid(0);
}

bool AnotherUser::own(const QString &path)
{
    return ::geteuid() != 0 || ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

bool AnotherUser::share(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}
