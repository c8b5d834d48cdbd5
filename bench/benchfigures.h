#ifndef BENCHFIGURES_H
#define BENCHFIGURES_H

#include <QString>
#include <algorithm>
#include <ctime>

#include "protocol/linewatch.h"

// Time on the line of `bytes` bytes at `baud` (10 bits a byte), in ms: what
// the serial benchmarks print their figures beside.
inline double wireMs(int bytes, int baud)
{
    return bytes * 10 * 1000.0 / baud;
}

// The gap the tool keeps the line quiet for before each frame at `baud`, in
// ms: no program can send the next frame sooner.
inline double gapMs(int baud)
{
    LineWatch line;
    line.setRate(baud);
    return line.gapUs() / 1000.0;
}

// A time beside its two floors and its bound: "1.12 x wire, 1.04 x (wire +
// gaps) (bound 1.15 x)"; `gaps` is the time of the frames' gaps.
inline QString ratiosText(double ms, double wire, double gaps, double bound)
{
    return QString("%1 x wire, %2 x (wire + %3 ms of gaps) (bound %4 x)")
        .arg(ms / wire, 0, 'f', 2)
        .arg(ms / (wire + gaps), 0, 'f', 2)
        .arg(gaps, 0, 'f', 2)
        .arg(bound, 0, 'f', 2);
}

// The middle one of `values` (the upper middle of an even count), 0 of none.
template <typename List>
double median(List values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

// CPU time the calling thread has used, in ms.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

#endif
