/*
 * Tests memory by sending it through one nonblocking pipe that all calls share: read() has
 * copyOut() write the bytes in, then takes them out again. Until prepare() has succeeded, read()
 * returns false.
 */
#include "platform/memoryprobe.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int probePipe[2] = {-1, -1};

// Empties the pipe so a failed probe leaves nothing behind for the next one.
void drain()
{
    char scrap[256];
    while (::read(probePipe[0], scrap, sizeof(scrap)) > 0) {
    }
}

} // namespace

bool MemoryProbe::prepare()
{
    if (probePipe[0] >= 0)
        return true;
    return pipe2(probePipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

bool MemoryProbe::read(void *destination, uintptr_t address, size_t length)
{
    if (probePipe[0] < 0 || length > 4096)
        return false;
    const ssize_t written = copyOut(probePipe[1], address, length);
    // A range that runs into an unreadable page can give a short count; drain() removes those
    // bytes.
    if (written != ssize_t(length)) {
        drain();
        return false;
    }
    if (::read(probePipe[0], destination, length) != ssize_t(length)) {
        drain();
        return false;
    }
    return true;
}

ssize_t MemoryProbe::copyOut(int fd, uintptr_t address, size_t length)
{
    return ssize_t(syscall(SYS_write, fd, address, length));
}
