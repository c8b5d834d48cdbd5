#include "tests/support/nameswapper.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's whole life: only system calls, as after fork() in a process
// with threads nothing else is safe.
[[noreturn]] void swapForever(int folder, const char *first, const char *second, uid_t uid,
                              std::atomic<quint64> *swaps)
{
    // The parent may act as another user for the moment: root again first.
    if (::getuid() == 0
        && (::seteuid(0) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
        ::_exit(1);
    for (;;) {
        if (::renameat2(folder, first, folder, second, RENAME_EXCHANGE) != 0
            || ::renameat2(folder, first, folder, second, RENAME_EXCHANGE) != 0)
            ::_exit(2);
        swaps->fetch_add(2, std::memory_order_relaxed);
    }
}

} // namespace

NameSwapper::NameSwapper(const QString &folder, const QString &first, const QString &second, uid_t uid)
{
    void *shared = ::mmap(nullptr, sizeof(std::atomic<quint64>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                          -1, 0);
    if (shared == MAP_FAILED)
        return;
    m_swaps = new (shared) std::atomic<quint64>(0);
    const int dir = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QByteArray a = QFile::encodeName(first);
    const QByteArray b = QFile::encodeName(second);
    if (dir < 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0)
        swapForever(dir, a.constData(), b.constData(), uid, m_swaps);
    ::close(dir);
}

NameSwapper::~NameSwapper()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_swaps)
        ::munmap(m_swaps, sizeof(std::atomic<quint64>));
}

bool NameSwapper::swapping() const
{
    QElapsedTimer waited;
    waited.start();
    // A child scheduled late on a busy machine: given its moment, not a sleep.
    while (m_pid > 0 && swaps() == 0 && waited.elapsed() < 5000)
        ::sched_yield();
    return swaps() > 0;
}

quint64 NameSwapper::swaps() const
{
    return m_swaps ? m_swaps->load(std::memory_order_relaxed) : 0;
}
