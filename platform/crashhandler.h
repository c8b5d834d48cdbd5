#ifndef CRASHHANDLER_H
#define CRASHHANDLER_H

#include <csignal>

struct CrashPointers;

// Writes the dump and the report of a crash, then ends the process.
//
// The crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) of every thread
// come to crashHandler. It writes <home>/KYZ/dump/KYZTools-TQ-NV/dump<time>.dmp
// (layout in crashdump.h) and addr2Line<time>.txt, then ends the process by
// the signal's default action with core dumps switched off, so the parent sees
// the signal. A thread that crashes while another one is writing waits for
// the process to end. Everything the handler needs is prepared at install.

// Prepares the paths and texts, then installs crashHandler for the crash
// signals, on an alternate stack for the calling thread so that a stack
// overflow still gets its report. Call first thing in main.
bool installCrashHandler();
// Locks the crash signals' actions against replacement (see SignalLock).
void DisableSetUnhandledExceptionFilter();

void crashHandler(int signal, siginfo_t *info, void *context);
// Builds the report text and writes the report file; returns 1.
long callback(const CrashPointers *pointers);

#endif
