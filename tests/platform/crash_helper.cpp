// Crashes on purpose in the way its argument names, with the crash handlers
// installed and locked as the tool's start-up does.
#include "platform/crashhandler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Volatile, so the compiler can neither see the null and put a trap there
// instead, nor fold the division.
int *volatile nullTarget = nullptr;
volatile int one = 1;
volatile int zero = 0;
volatile int sink = 0;
// Never reached; keeps the recursion finite in the compiler's eyes.
volatile int depthLimit = 1 << 30;

__attribute__((noinline)) void writeNull()
{
    *nullTarget = 1;
}

__attribute__((noinline)) void readNull()
{
    sink = *nullTarget;
}

__attribute__((noinline)) void divideByZero()
{
    sink = one / zero;
}

__attribute__((noinline)) void abortNow()
{
    std::abort();
}

__attribute__((noinline)) int recurse(int depth)
{
    volatile char block[256];
    block[0] = char(depth);
    if (depth >= depthLimit)
        return block[0];
    return recurse(depth + 1) + block[0];
}

__attribute__((noinline)) void overflowStack()
{
    sink = recurse(0);
}

__attribute__((noinline)) void writeNullInThread()
{
    std::thread worker(writeNull);
    worker.join();
}

void otherHandler(int)
{
}

// Tries to take SIGSEGV over both ways, prints what happened, then crashes.
__attribute__((noinline)) void replaceThenWriteNull()
{
    struct sigaction other {};
    other.sa_handler = otherHandler;
    struct sigaction previous {};
    const int result = sigaction(SIGSEGV, &other, &previous);
    std::printf("sigaction %d %s\n", result, previous.sa_sigaction == crashHandler ? "kept" : "replaced");
    signal(SIGSEGV, otherHandler);
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    std::printf("signal %s\n", current.sa_sigaction == crashHandler ? "kept" : "replaced");
    std::fflush(stdout);
    writeNull();
}

struct Mode {
    const char *name;
    void (*crash)();
};

const Mode modes[] = {
    {"write-null", writeNull},
    {"read-null", readNull},
    {"abort", abortNow},
    {"divide-zero", divideByZero},
    {"thread", writeNullInThread},
    {"stack-overflow", overflowStack},
    {"replace", replaceThenWriteNull},
};

__attribute__((noinline)) void crashAs(const char *name)
{
    for (const Mode &mode : modes) {
        if (std::strcmp(mode.name, name) == 0)
            mode.crash();
    }
}

} // namespace

int main(int argc, char **argv)
{
    installCrashHandler();
    DisableSetUnhandledExceptionFilter();
    if (argc > 1)
        crashAs(argv[1]);
    std::fprintf(stderr, "unknown mode\n");
    return 1;
}
