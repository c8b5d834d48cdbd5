#include "platform/threadtime.h"

#include <ctime>
#include <fstream>
#include <string>

// The kernel's running time of a thread in its statistics lags up to a
// scheduler tick behind; the thread's own clock is exact.
ThreadTime ThreadTime::now()
{
    timespec ran{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran) != 0)
        return {};
    return {qint64(ran.tv_sec) * 1000000 + ran.tv_nsec / 1000, waitedBy(0)};
}

qint64 ThreadTime::waitedBy(long thread)
{
    // Time on a processor, time waiting for one, and slices, in ns.
    std::ifstream stat(thread == 0 ? std::string("/proc/thread-self/schedstat")
                                   : "/proc/self/task/" + std::to_string(thread) + "/schedstat");
    long long ran = 0, waited = -1;
    if (!(stat >> ran >> waited) || waited < 0)
        return -1;
    return qint64(waited / 1000);
}
