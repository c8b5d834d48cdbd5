#ifndef CRASHFILE_H
#define CRASHFILE_H

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// A file the crash handler writes with plain system calls: created or
// truncated on construction, closed on destruction.
class CrashFile
{
public:
    CrashFile(const char *path, mode_t mode);
    ~CrashFile();
    CrashFile(const CrashFile &) = delete;
    CrashFile &operator=(const CrashFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool write(const void *data, size_t length);
    // Copies length bytes of this process's memory; bytes that cannot be read
    // are written as zeros, so the file keeps the length it announced.
    bool writeMemory(uintptr_t address, size_t length);

private:
    bool writeZeros(size_t length);

    int m_fd;
};

#endif
