/*
 * Reads process and machine figures from text files below /proc, and this process's heap and CPU
 * time from the C library. Per-process totals are built by listing the task folder and summing
 * over its threads; a thread may end between the listing and the read, and then adds nothing.
 */
#include "tests/support/processstats.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <ctime>
#include <malloc.h>

long procField(const QString &process, const char *file, const char *field)
{
    QFile text(QString("/proc/%1/%2").arg(process, QLatin1String(file)));
    if (!text.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : text.readAll().split('\n')) {
        // The field must include its colon: "VmRSS:   1234 kB" leaves "1234 kB" after the trim,
        // and the first part gives 1234.
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

long statusField(const char *field)
{
    return procField("self", "status", field);
}

long residentKiB()
{
    return statusField("VmRSS:");
}

long residentFileKiB()
{
    return statusField("RssFile:");
}

long heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks mapped directly are counted in hblkhd, not in uordblks, so both are needed.
    return long((info.uordblks + info.hblkhd) / 1024);
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

namespace {

// The threads of a process, as paths below /proc.
QStringList taskPaths(const QString &process)
{
    QStringList paths;
    const QDir tasks(QString("/proc/%1/task").arg(process));
    // The form "self/task/123" lets procField() take a thread in place of a process.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        paths << process + "/task/" + task;
    return paths;
}

} // namespace

double taskCpuSeconds(const QString &process)
{
    double seconds = 0;
    for (const QString &task : taskPaths(process)) {
        QFile schedstat("/proc/" + task + "/schedstat");
        // The first number in schedstat is the time spent on the CPU, in nanoseconds.
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += schedstat.readAll().split(' ').first().toDouble() / 1e9;
    }
    return seconds;
}

long wakeUps(const QString &process)
{
    long switches = 0;
    // An unreadable thread yields -1, which would otherwise lower the sum.
    for (const QString &task : taskPaths(process))
        switches += qMax(0L, procField(task, "status", "voluntary_ctxt_switches:"));
    return switches;
}

long wakeUps()
{
    return wakeUps("self");
}

double loadAverage()
{
    QFile loadavg("/proc/loadavg");
    if (!loadavg.open(QIODevice::ReadOnly))
        return -1;
    // The line starts with the one-minute average, followed by those of longer spans.
    return loadavg.readAll().split(' ').first().toDouble();
}
