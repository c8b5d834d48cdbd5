#ifndef MEMORYPROBE_H
#define MEMORYPROBE_H

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Reads memory that may not be there without faulting: the bytes go through a
// pipe, and the kernel answers a bad address with an error instead of a
// signal. Meant for the crash handler, which runs in one thread at a time.
class MemoryProbe
{
public:
    // Creates the pipe; call once before any crash can happen.
    static bool prepare();
    // Copies length bytes from address; false when any of them cannot be read.
    static bool read(void *destination, uintptr_t address, size_t length);
    // Writes memory to a file as the kernel finds it: a plain write(2) that
    // answers EFAULT for a bad address. Bypasses the C library's wrapper, which
    // a memory checker may watch, since raw stack bytes are no program data.
    static ssize_t copyOut(int fd, uintptr_t address, size_t length);
};

#endif
