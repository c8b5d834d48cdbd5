/*
 * A background thread sleeps to a deadline one millisecond ahead and, when it wakes too late,
 * appends the span from deadline to wake-up under a mutex. Readers take a copy of the list and sum
 * the parts that fall inside a time window of their own.
 */
#include "tests/support/stallwatch.h"

#include <algorithm>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/threadtime.h"

// The thread is the last member, so the flag, the mutex and the list exist before watch() uses
// them.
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
        // Each span is clipped to the window: a stall from 10 to 15 ms in a window from 12 to 20
        // ms counts 3 ms.
        const Clock::time_point begin = std::max(s.from, from);
        const Clock::time_point end = std::min(s.to, to);
        if (end > begin)
            us += std::chrono::duration_cast<std::chrono::microseconds>(end - begin).count();
    }
    return us;
}

qint64 StallWatch::threadWaitedUs(long thread)
{
    return ThreadTime::waitedBy(thread);
}

long StallWatch::currentThread()
{
    return long(::syscall(SYS_gettid));
}
