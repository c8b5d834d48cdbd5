#ifndef BENCHFIGURES_H
#define BENCHFIGURES_H

#include <ctime>

// Time on the line of `bytes` bytes at `baud` (10 bits a byte), in ms: what
// the serial benchmarks print their figures beside.
inline double wireMs(int bytes, int baud)
{
    return bytes * 10 * 1000.0 / baud;
}

// CPU time the calling thread has used, in ms.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

#endif
