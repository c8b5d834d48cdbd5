#ifndef CRASHSETUP_H
#define CRASHSETUP_H

#include <cstdint>

class CrashText;

// Everything the crash handler needs that cannot be found out safely inside a
// signal handler: the crash folders below the home folder, the program path,
// the system line of the report and the offset of local time. prepare() runs
// at start-up; the rest only reads what it stored.
class CrashSetup
{
public:
    // The folder tree below the home folder, in creation order (each level
    // before the folders inside it).
    enum Folder { KyzRoot, DumpRoot, DumpFolder, LogRoot, LogFolder, FolderCount };

    // Fills everything in from the environment as it is now (HOME, the kernel,
    // the time zone). False when a path would not fit; the crash files are
    // then not written.
    static bool prepare();

    static const char *folder(Folder which);
    static const char *processPath();
    static const char *systemLine();
    static bool pathsUsable();

    // Seconds since the epoch, UTC; safe inside a signal handler.
    static int64_t now();
    // "yyyy-MM-dd hh-mm-ss" of a UTC time moved by offsetSeconds.
    static void addTime(CrashText &out, int64_t utcSeconds, long offsetSeconds);
    // <dump folder>/dump<local time>.dmp and <dump folder>/addr2Line<local time>.txt,
    // local time by the offset found in prepare().
    static void addDumpPath(CrashText &out, int64_t utcSeconds);
    static void addReportPath(CrashText &out, int64_t utcSeconds);
};

// Creates the crash folders that are missing, one level at a time; failures
// are left for the file writes to notice. Safe inside a signal handler.
void buildKYZFile();

#endif
