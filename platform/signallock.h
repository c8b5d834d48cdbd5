#ifndef SIGNALLOCK_H
#define SIGNALLOCK_H

#include <csignal>

// Keeps the crash handlers in place once they are installed. This program
// provides its own sigaction() and signal(), which every library of the
// process calls instead of the C library's: for a locked signal a call that
// would change its action does nothing and reports success (sigaction fills
// in the action in force, signal returns the handler in force); every other
// call goes through unchanged. Calls the C library makes internally, and raw
// system calls, are not seen.
class SignalLock
{
public:
    // Refuses every later change of these signals' actions.
    static void lock(const int *signals, int count);
    static bool isLocked(int signal);
    // The C library's sigaction, which the lock never refuses.
    static int install(int signal, const struct sigaction *action, struct sigaction *previous);
};

#endif
