#ifndef D_CRASHSTACK_H
#define D_CRASHSTACK_H

#include <csignal>
#include <cstdint>
#include <ucontext.h>

class CrashText;

// What a crash signal hands its handler: which signal and why, and the
// registers of the thread it interrupted.
struct CrashPointers {
    const siginfo_t *info;
    const ucontext_t *context;
};

// Builds the text of the crash report. Uses no heap and no locks, so it can
// run inside the signal handler; the process maps (ProcessMaps::load), the
// memory probe and the crash setup must be ready.
class d_CrashStack
{
public:
    explicit d_CrashStack(const CrashPointers *pointers);

    // The whole report: system, program, exception, instruction bytes,
    // registers and call stack.
    void GetExceptionInfo(CrashText &out) const;
    static void GetVersionStr(CrashText &out);
    // One line per frame of the frame-pointer chain, each after a line feed.
    static void GetCallStack(const CrashPointers *pointers, CrashText &out);
    // Adds the path of the loaded file that holds address and sets moduleBase
    // to its start; adds nothing and keeps moduleBase when no file holds it.
    static bool GetModuleByRetAddr(uintptr_t address, uintptr_t &moduleBase, CrashText &path);

    // The walk stops after this many frames, so a frame chain that loops
    // cannot keep the handler busy.
    static constexpr int kMaxFrames = 64;

private:
    void addException(CrashText &out) const;
    void addInstruction(CrashText &out) const;
    void addRegisters(CrashText &out) const;

    const CrashPointers *m_pointers;
};

#endif
