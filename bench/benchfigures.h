#ifndef BENCHFIGURES_H
#define BENCHFIGURES_H

#include <QByteArray>
#include <QFile>
#include <QList>

// Figures the benchmarks print.

// Resident set of the process in KiB, from /proc/self/status; -1 when unknown.
inline long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Time on the line of `bytes` bytes at `baud` (10 bits a byte), in ms.
inline double wireMs(int bytes, int baud)
{
    return bytes * 10 * 1000.0 / baud;
}

#endif
