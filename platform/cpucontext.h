#ifndef CPUCONTEXT_H
#define CPUCONTEXT_H

#include <cstdint>
#include <ucontext.h>

// The processor registers of a thread as its signal handler received them,
// named as this processor names them.
class CpuContext
{
public:
    explicit CpuContext(const ucontext_t *context);

    uintptr_t programCounter() const;
    uintptr_t stackPointer() const;
    uintptr_t framePointer() const;
    // For a memory fault: whether the access that failed was a write.
    bool faultWasWrite() const;

    // The registers of the report, in the order it lists them.
    static int registerCount();
    static const char *registerName(int index);
    uint64_t registerValue(int index) const;

private:
    const ucontext_t *m_context;
};

#endif
