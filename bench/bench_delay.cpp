// CPU time consumed by delayMs(1000) in an otherwise idle thread.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bench/benchfigures.h"
#include "protocol/serial_functions.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer wall;
    const double cpuStart = threadCpuMs();
    wall.start();
    delayMs(1000);
    // Read before the wall clock, so that formatting and printing count in neither figure. The CPU
    // time is that of the calling thread, which runs the delay itself: 2 ms over 1,000 ms of wall
    // time prints as 0.200 %.
    const double cpu = threadCpuMs() - cpuStart;
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    QTextStream(stdout) << QString("delayMs(1000): wall %1 ms, CPU %2 ms (%3 % of the wall time; goal under 1 %)\n")
                               .arg(wallMs, 0, 'f', 1)
                               .arg(cpu, 0, 'f', 3)
                               .arg(100.0 * cpu / wallMs, 0, 'f', 3);
    return 0;
}
