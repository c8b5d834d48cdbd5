#include "tests/support/stallwatch.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

StallWatch::StallWatch() : m_thread([this] { watch(); }) {}

StallWatch::~StallWatch()
{
    m_stop = true;
    m_thread.join();
}

void StallWatch::watch()
{
    constexpr auto kSleep = std::chrono::milliseconds(1);
    while (!m_stop) {
        const Clock::time_point due = Clock::now() + kSleep;
        std::this_thread::sleep_until(due);
        const Clock::time_point woke = Clock::now();
        if (woke - due > std::chrono::microseconds(kNoticedUs)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stalls.append({due, woke});
        }
    }
}

QVector<StallWatch::Stall> StallWatch::stalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stalls;
}

qint64 StallWatch::stalledUs(const QVector<Stall> &stalls, Clock::time_point from, Clock::time_point to)
{
    qint64 us = 0;
    for (const Stall &s : stalls) {
        const Clock::time_point begin = std::max(s.from, from);
        const Clock::time_point end = std::min(s.to, to);
        if (end > begin)
            us += std::chrono::duration_cast<std::chrono::microseconds>(end - begin).count();
    }
    return us;
}

qint64 StallWatch::threadWaitedUs(long thread)
{
    // Time on a processor, time waiting for one, and slices, in ns.
    std::ifstream stat(thread == 0 ? std::string("/proc/thread-self/schedstat")
                                   : "/proc/self/task/" + std::to_string(thread) + "/schedstat");
    long long ran = 0, waited = -1;
    if (!(stat >> ran >> waited) || waited < 0)
        return -1;
    return waited / 1000;
}

long StallWatch::currentThread()
{
    return long(::syscall(SYS_gettid));
}
