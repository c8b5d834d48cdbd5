/*
 * Turns a crash signal into two files and then into the end of the process. The first thread to
 * claim writingThread loads the process maps, makes sure of the folders, writes the binary dump
 * and then the text report; a later one just sleeps. Both paths finish in endProcess.
 * installCrashHandler must have run before, because the handler relies on the paths and the probe
 * prepared there.
 */
#include "platform/crashhandler.h"

#include "platform/crashdump.h"
#include "platform/crashfile.h"
#include "platform/crashsetup.h"
#include "platform/crashtext.h"
#include "platform/d_crashstack.h"
#include "platform/memoryprobe.h"
#include "platform/processmaps.h"
#include "platform/signallock.h"

#include <atomic>
#include <climits>
#include <ctime>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kCrashSignalCount = int(sizeof(crashSignals) / sizeof(crashSignals[0]));

// A crashing thread waits this long for the first one to end the process.
const int kWaitSteps = 100;
// 100 steps of 100 ms make about 10 s; an interrupted sleep is not resumed, so the wait can be
// shorter.
const long kWaitStepNs = 100L * 1000 * 1000;

char alternateStack[64 * 1024];
// Static because 256 KiB would not fit on the 64 KiB alternate stack.
char reportBuffer[256 * 1024];
// Zero means no thread has crashed yet. The winner's id is never cleared, so the handler writes
// one dump per process at most.
std::atomic<long> writingThread{0};

bool takeHandler()
{
    long expected = 0;
    return writingThread.compare_exchange_strong(expected, long(syscall(SYS_gettid)));
}

void waitForProcessEnd()
{
    const struct timespec step = {0, kWaitStepNs};
    for (int i = 0; i < kWaitSteps; ++i)
        nanosleep(&step, nullptr);
}

void reportDumpFailure()
{
    static const char message[] = "d_OutPutDump: dumpFile not vaild\n";
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof(message) - 1);
    (void)ignored;
}

void writeDump(const CrashPointers &pointers)
{
    if (!CrashSetup::pathsUsable()) {
        reportDumpFailure();
        return;
    }
    const int64_t time = CrashSetup::now();
    char path[PATH_MAX];
    CrashText pathText(path, sizeof(path));
    CrashSetup::addDumpPath(pathText, time);
    // The dump holds stack memory: readable by its owner only.
    CrashFile file(path, 0600);
    if (!file.isOpen()) {
        reportDumpFailure();
        return;
    }
    CrashDump::write(file, pointers, time);
}

// Looks at the dump folder alone; the log folders are created along with it when it is missing.
void buildFoldersWhenMissing()
{
    if (access(CrashSetup::folder(CrashSetup::DumpFolder), F_OK) != 0)
        buildKYZFile();
}

// The default action of the signal ends the process and tells the parent
// which signal it was; no core file, the dump and report stand for it.
[[noreturn]] void endProcess(int signal)
{
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    SignalLock::install(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    // The signal is blocked while its handler runs, so without this raise() would leave it pending
    // and the process would go on to _exit().
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    // Reached just if the signal did not end the process; 128 + signal is the shell's convention,
    // 139 for SIGSEGV.
    _exit(128 + signal);
}

} // namespace

bool installCrashHandler()
{
    CrashSetup::prepare();
    MemoryProbe::prepare();
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = crashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second crash signal in the same thread must not interrupt the report.
    sigemptyset(&action.sa_mask);
    for (int signal : crashSignals)
        sigaddset(&action.sa_mask, signal);
    bool installed = true;
    // The call stands before && so that one failure does not keep the remaining signals from being
    // installed.
    for (int signal : crashSignals)
        installed = SignalLock::install(signal, &action, nullptr) == 0 && installed;
    return installed;
}

void DisableSetUnhandledExceptionFilter()
{
    SignalLock::lock(crashSignals, kCrashSignalCount);
}

void crashHandler(int signal, siginfo_t *info, void *context)
{
    if (takeHandler()) {
        const CrashPointers pointers{info, static_cast<const ucontext_t *>(context)};
        ProcessMaps::load();
        buildFoldersWhenMissing();
        // The dump comes first: it is written and closed before the report text is built, so
        // trouble there cannot cost the dump.
        writeDump(pointers);
        callback(&pointers);
    } else {
        waitForProcessEnd();
    }
    endProcess(signal);
}

long callback(const CrashPointers *pointers)
{
    CrashText report(reportBuffer, sizeof(reportBuffer));
    d_CrashStack(pointers).GetExceptionInfo(report);
    buildFoldersWhenMissing();
    if (!CrashSetup::pathsUsable())
        return 1;
    char path[PATH_MAX];
    CrashText pathText(path, sizeof(path));
    CrashSetup::addReportPath(pathText, CrashSetup::now());
    CrashFile file(path, 0644);
    if (file.isOpen())
        file.write(report.data(), report.size());
    return 1;
}
