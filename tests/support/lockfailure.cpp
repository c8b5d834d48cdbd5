#include "tests/support/lockfailure.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

std::atomic<int> failing{0};
std::atomic<bool> readOnlyOnly{false};

} // namespace

// Stands in for the C library's flock() in the test programs that use a
// LockFailure (declared here, not taken from <sys/file.h>, whose declaration
// carries the library's exception specification).
extern "C" int flock(int fd, int operation)
{
    const int error = failing.load();
    if (error != 0 && (!readOnlyOnly || (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)) {
        errno = error;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

LockFailure::LockFailure(int error, Files files)
{
    readOnlyOnly = files == Files::ReadOnly;
    failing = error;
}

LockFailure::~LockFailure()
{
    failing = 0;
    readOnlyOnly = false;
}
