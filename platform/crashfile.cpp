/*
 * Pushes bytes to a descriptor until the whole length is out or a call fails for good. Process
 * memory takes its own route through the probe, where an unreadable address comes back as EFAULT
 * instead of a new fault.
 */
#include "platform/crashfile.h"

#include "platform/memoryprobe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CrashFile::CrashFile(const char *path, mode_t mode)
    : m_fd(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode))
{
}

CrashFile::~CrashFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CrashFile::write(const void *data, size_t length)
{
    const char *p = static_cast<const char *>(data);
    while (length > 0) {
        const ssize_t written = ::write(m_fd, p, length);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (written <= 0)
            return false;
        p += written;
        length -= size_t(written);
    }
    return true;
}

bool CrashFile::writeMemory(uintptr_t address, size_t length)
{
    while (length > 0) {
        const ssize_t written = MemoryProbe::copyOut(m_fd, address, length);
        if (written < 0 && errno == EINTR)
            continue;
        // The whole remaining length becomes zeros, even if later pages could be read.
        if (written < 0 && errno == EFAULT)
            return writeZeros(length);
        if (written <= 0)
            return false;
        address += uintptr_t(written);
        length -= size_t(written);
    }
    return true;
}

bool CrashFile::writeZeros(size_t length)
{
    static const char zeros[4096] = {};
    // 10000 bytes go out as 4096, 4096 and 1808.
    while (length > 0) {
        const size_t chunk = length < sizeof(zeros) ? length : sizeof(zeros);
        if (!write(zeros, chunk))
            return false;
        length -= chunk;
    }
    return true;
}
