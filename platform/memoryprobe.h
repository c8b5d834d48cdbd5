#ifndef MEMORYPROBE_H
#define MEMORYPROBE_H

#include <cstddef>
#include <cstdint>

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
};

#endif
