/*
 * Reads single registers out of the machine context a signal handler was given. One table drives
 * the register listing: its size, names and values share one index, so callers loop from zero to
 * the count. The context is borrowed and must outlive the object.
 */
#include "platform/cpucontext.h"

#if !defined(__x86_64__)
#error "The crash report knows the registers of x86-64 only; add this processor's table to cpucontext.cpp."
#endif

namespace {

struct RegisterSlot {
    const char *name;
    int index;  // into the general registers of the machine context
};

const RegisterSlot registerTable[] = {
    {"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX},
    {"RSI", REG_RSI}, {"RDI", REG_RDI}, {"RSP", REG_RSP}, {"RBP", REG_RBP},
    {"R8", REG_R8},   {"R9", REG_R9},   {"R10", REG_R10}, {"R11", REG_R11},
    {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15},
    {"RIP", REG_RIP}, {"EFlags", REG_EFL},
};

// Bit 1 of the page-fault error code the kernel passes on: the access was a write.
const uint64_t kPageFaultWrite = 0x2;

} // namespace

CpuContext::CpuContext(const ucontext_t *context)
    : m_context(context)
{
}

uintptr_t CpuContext::programCounter() const
{
    return uintptr_t(m_context->uc_mcontext.gregs[REG_RIP]);
}

uintptr_t CpuContext::stackPointer() const
{
    return uintptr_t(m_context->uc_mcontext.gregs[REG_RSP]);
}

uintptr_t CpuContext::framePointer() const
{
    return uintptr_t(m_context->uc_mcontext.gregs[REG_RBP]);
}

// The error code belongs to a page fault and has meaning for that alone. Code 6 & 2 gives 2, a
// write; code 4 & 2 gives 0, a read.
bool CpuContext::faultWasWrite() const
{
    return (uint64_t(m_context->uc_mcontext.gregs[REG_ERR]) & kPageFaultWrite) != 0;
}

int CpuContext::registerCount()
{
    return int(sizeof(registerTable) / sizeof(registerTable[0]));
}

// The index is not checked: it must lie from 0 to registerCount() - 1, which is 17 with this
// table.
const char *CpuContext::registerName(int index)
{
    return registerTable[index].name;
}

uint64_t CpuContext::registerValue(int index) const
{
    return uint64_t(m_context->uc_mcontext.gregs[registerTable[index].index]);
}
