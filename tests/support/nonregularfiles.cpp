/*
 * Creates pipes and device nodes, names what stands at a path, and runs work that may block on a
 * pipe. For the last, a second thread waits beside the work and, past a deadline, keeps opening
 * the pipe until the work comes back. Two atomic flags link the threads: one ends the wait, the
 * other records that help was needed.
 */
#include "tests/support/nonregularfiles.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

bool NonRegularFiles::makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool NonRegularFiles::makeDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

QString NonRegularFiles::kindOf(const QString &path)
{
    struct stat st;
    // lstat() reports a link itself, so a dangling link is "link", not "missing".
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    if (S_ISREG(st.st_mode))
        return "file";
    if (S_ISLNK(st.st_mode))
        return "link";
    if (S_ISFIFO(st.st_mode))
        return "pipe";
    if (S_ISCHR(st.st_mode))
        return "device";
    if (S_ISDIR(st.st_mode))
        return "folder";
    return "other";
}

bool NonRegularFiles::returnsWithoutWriter(const QString &pipe, const std::function<void()> &work)
{
    std::atomic<bool> returned{false};
    std::atomic<bool> held{false};
    std::thread rescuer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!returned && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!returned) {
            // Set before the open that may free the work, so a rescued return is still reported as
            // false.
            held = true;
            // On Linux, opening a pipe for both reading and writing does not block and counts as
            // both ends. It is repeated because the work may open the pipe again.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    work();
    returned = true;
    rescuer.join();
    return !held;
}
