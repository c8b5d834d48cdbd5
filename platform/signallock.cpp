/*
 * Both exported functions first ask isLocked(), which tests a bit in the one atomic mask that
 * lock() fills. For a locked signal the call becomes a query of the action in force; otherwise it
 * is forwarded to the definition dlsym finds. install() does not look at the mask, so it can still
 * change a locked signal's action.
 */
#include "platform/signallock.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <dlfcn.h>

namespace {

using SigactionCall = int (*)(int, const struct sigaction *, struct sigaction *);
using SignalCall = sighandler_t (*)(int, sighandler_t);

std::atomic<uint64_t> lockedSignals{0};

// Looked up on first use, which is start-up; the lookup is not safe in a
// signal handler, the calls later are.
template<typename Call>
Call nextDefinition(std::atomic<Call> &cache, const char *name)
{
    Call call = cache.load();
    if (!call) {
        // RTLD_NEXT passes over this program's own definition; finding that one would make the
        // call recurse without end.
        call = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
        cache.store(call);
    }
    return call;
}

SigactionCall librarySigaction()
{
    static std::atomic<SigactionCall> cache{nullptr};
    return nextDefinition(cache, "sigaction");
}

SignalCall librarySignal()
{
    static std::atomic<SignalCall> cache{nullptr};
    return nextDefinition(cache, "signal");
}

} // namespace

void SignalLock::lock(const int *signals, int count)
{
    uint64_t mask = 0;
    for (int i = 0; i < count; ++i) {
        // Signal n is kept as bit n, so 11 sets 0x800. Numbers from 64 up would shift past the
        // mask and are ignored.
        if (signals[i] > 0 && signals[i] < 64)
            mask |= uint64_t(1) << signals[i];
    }
    lockedSignals.fetch_or(mask);
}

bool SignalLock::isLocked(int signal)
{
    return signal > 0 && signal < 64 && (lockedSignals.load() & (uint64_t(1) << signal)) != 0;
}

int SignalLock::install(int signal, const struct sigaction *action, struct sigaction *previous)
{
    const SigactionCall call = librarySigaction();
    if (!call) {
        errno = ENOSYS;
        return -1;
    }
    return call(signal, action, previous);
}

extern "C" int sigaction(int signal, const struct sigaction *action, struct sigaction *previous) noexcept
{
    // With a null action sigaction changes nothing but still fills in previous.
    return SignalLock::install(signal, SignalLock::isLocked(signal) ? nullptr : action, previous);
}

extern "C" sighandler_t signal(int signal, sighandler_t handler) noexcept
{
    if (SignalLock::isLocked(signal)) {
        struct sigaction current {};
        if (SignalLock::install(signal, nullptr, &current) != 0)
            return SIG_ERR;
        return current.sa_handler;
    }
    const SignalCall call = librarySignal();
    if (!call) {
        errno = ENOSYS;
        return SIG_ERR;
    }
    return call(signal, handler);
}
