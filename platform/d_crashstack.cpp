/*
 * Puts the crash report together from the saved context, the process maps and probed memory reads.
 * Registers come straight from the context, while code bytes and stack records go through
 * MemoryProbe, because their addresses may be the very ones that crashed. Output goes into the
 * caller's CrashText, which drops what no longer fits, so the call stack, written last, is the
 * first to suffer.
 */
#include "platform/d_crashstack.h"

#include "platform/cpucontext.h"
#include "platform/crashsetup.h"
#include "platform/crashtext.h"
#include "platform/memoryprobe.h"
#include "platform/processmaps.h"

namespace {

const int kAddressDigits = int(2 * sizeof(uintptr_t));
const int kInstructionBytes = 16;
const int kRegistersPerLine = 4;

struct SignalName {
    int signal;
    const char *name;
};

const SignalName signalNames[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};

const char *nameOf(int signal)
{
    for (const SignalName &entry : signalNames) {
        if (entry.signal == signal)
            return entry.name;
    }
    return nullptr;
}

// An address that lies in no mapped file still gets its line, without a path.
void addCodeAddress(CrashText &out, uintptr_t address)
{
    out.add("\n");
    out.addHex(address, kAddressDigits);
    out.add("  ");
    uintptr_t base = 0;
    d_CrashStack::GetModuleByRetAddr(address, base, out);
}

} // namespace

d_CrashStack::d_CrashStack(const CrashPointers *pointers)
    : m_pointers(pointers)
{
}

void d_CrashStack::GetExceptionInfo(CrashText &out) const
{
    GetVersionStr(out);
    out.add("\n");
    out.add("Process:  ");
    out.add(CrashSetup::processPath());
    out.add("\n");
    // addException ends its last line itself; the instruction and register parts leave theirs
    // open, which is why the text after them starts with a line feed.
    addException(out);
    addInstruction(out);
    addRegisters(out);
    out.add("\nCall Stack:");
    GetCallStack(m_pointers, out);
}

void d_CrashStack::GetVersionStr(CrashText &out)
{
    out.add(CrashSetup::systemLine());
}

void d_CrashStack::addException(CrashText &out) const
{
    const CpuContext cpu(m_pointers->context);
    const int signal = m_pointers->info->si_signo;
    out.add("Exception Addr:  ");
    out.addHex(cpu.programCounter(), kAddressDigits);
    out.add("  ");
    uintptr_t base = 0;
    char modulePath[4096];
    // Collected aside because the " Module: " label has to come before the path and is wanted just
    // when a file was found.
    CrashText path(modulePath, sizeof(modulePath));
    if (GetModuleByRetAddr(cpu.programCounter(), base, path)) {
        out.add(" Module: ");
        out.add(path.data(), path.size());
    }
    out.add("\nException Code:  ");
    out.addHex(uint32_t(signal), 8);
    if (const char *name = nameOf(signal)) {
        out.add("  ");
        out.add(name);
    }
    out.add("\n");
    // A SIGSEGV sent by another process carries the sender, not an address.
    if (signal == SIGSEGV && m_pointers->info->si_code > 0) {
        out.add(cpu.faultWasWrite() ? "Write" : "Read");
        out.add(" Address:  ");
        out.addHex(uintptr_t(m_pointers->info->si_addr), kAddressDigits);
        out.add("\n");
    }
}

// Byte by byte, so that code at the end of a mapping still shows what is there.
void d_CrashStack::addInstruction(CrashText &out) const
{
    const uintptr_t address = CpuContext(m_pointers->context).programCounter();
    out.add("Instruction: ");
    for (int i = 0; i < kInstructionBytes; ++i) {
        uint8_t byte = 0;
        out.add(" ");
        if (MemoryProbe::read(&byte, address + uintptr_t(i), 1))
            out.addHex(byte, 2);
        else
            out.add("??");
    }
}

void d_CrashStack::addRegisters(CrashText &out) const
{
    const CpuContext cpu(m_pointers->context);
    out.add("\nRegisters: ");
    for (int i = 0; i < CpuContext::registerCount(); ++i) {
        // Line feed before registers 0, 4, 8 and so on: 18 registers take five lines, the last
        // with two.
        out.add(i % kRegistersPerLine == 0 ? "\n" : "  ");
        out.add(CpuContext::registerName(i));
        out.add(": ");
        out.addHex(cpu.registerValue(i), 16);
    }
}

// Each frame record holds the caller's frame pointer, then the return address.
// The first record stands for the faulting frame itself: frame pointer and
// program counter of the context.
void d_CrashStack::GetCallStack(const CrashPointers *pointers, CrashText &out)
{
    const CpuContext cpu(pointers->context);
    uintptr_t code = cpu.programCounter();
    uintptr_t next = cpu.framePointer();
    uintptr_t current = 0;
    // Off for the first frame pointer, which has no earlier one to be compared with.
    bool onStack = false;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        // A value outside executable memory cannot be a return address, so the chain has ended or
        // is damaged.
        if (!ProcessMaps::isExecutable(code))
            break;
        // Printed before its record is read, so the faulting address shows even when the frame
        // pointer is useless.
        addCodeAddress(out, code);
        // The stack grows down: a caller's frame lies above its callee's.
        if (onStack && next <= current)
            break;
        uintptr_t record[2];
        if (!MemoryProbe::read(record, next, sizeof(record)))
            break;
        current = next;
        onStack = true;
        next = record[0];
        code = record[1];
    }
}

bool d_CrashStack::GetModuleByRetAddr(uintptr_t address, uintptr_t &moduleBase, CrashText &path)
{
    ProcessMaps::Mapping mapping;
    // Anonymous memory has no path, and names such as [stack] or [vdso] are not files. The length
    // is tested first so that path[0] is read for a nonempty path alone.
    if (!ProcessMaps::find(address, mapping) || mapping.pathLength == 0 || mapping.path[0] != '/')
        return false;
    moduleBase = ProcessMaps::moduleBase(mapping);
    path.add(mapping.path, mapping.pathLength);
    return true;
}
