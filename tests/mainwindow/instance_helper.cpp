// An instance of the tool as far as its files go, for the start-up tests to
// run beside another one in the same folder.
//
//   instance_helper start [no-locks]
//     Runs the start-up's file steps in the working directory (with
//     "no-locks", as in a folder whose file system has no locks) and prints
//     "real <file>", "poll <file>" and "status <status bar text>", then
//     "ready". Each line read from stdin then records one real-time and one
//     parallel-data line, answered by "ok"; the end of stdin ends it.
//   instance_helper cut-save <file> <bytes>
//     Saves <bytes> bytes to <file> with the file size limit below that, so
//     the save is killed midway, as by a power cut.
#include <QByteArray>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/resource.h>

#include "core/global_function.h"
#include "core/recordingstatus.h"
#include "mainwindow/startup.h"
#include "monitor/realdatafile.h"
#include "parallel/paralleldatafile.h"
#include "platform/wholefile.h"
#include "protocol/bms_records.h"
#include "tests/support/lockfailure.h"

namespace {

void say(const QString &key, const QString &value)
{
    std::printf("%s %s\n", key.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}

int runInstance()
{
    StartUp::prepareFiles();
    say("real", saveRealFile);
    say("poll", savePollFile);
    say("status", RecordingStatus::instance().sentences().join("  "));
    say("ready", QString());
    std::string line;
    while (std::getline(std::cin, line)) {
        RealDataFile::append(bmsInfo, 0);
        ParallelDataFile::append(slaInfo, 2);
        say("ok", QString());
    }
    return 0;
}

int cutSave(const QString &path, int bytes)
{
    rlimit limit{rlim_t(bytes / 2), rlim_t(bytes / 2)};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    WholeFile::save(path, QByteArray(bytes, 'x'));
    return 1;  // not reached: the save is cut
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "start") == 0)
        return runInstance();
    if (argc == 3 && std::strcmp(argv[1], "start") == 0 && std::strcmp(argv[2], "no-locks") == 0) {
        const LockFailure noLocks(ENOLCK);
        return runInstance();
    }
    if (argc == 4 && std::strcmp(argv[1], "cut-save") == 0)
        return cutSave(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: instance_helper start [no-locks] | cut-save <file> <bytes>\n");
    return 2;
}
