#ifndef STALLWATCH_H
#define STALLWATCH_H

#include <QVector>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// When this process's threads were kept from running: a thread of its own
// sleeps a millisecond at a time and notes each wake-up that came more than
// kNoticedUs late. A busy machine keeps every thread of the process waiting
// alike, so what the watch waited is what the tool may have waited too.
class StallWatch
{
public:
    using Clock = std::chrono::steady_clock;
    struct Stall {
        Clock::time_point from;  // when the watch was due to wake
        Clock::time_point to;    // when it did
    };
    static constexpr qint64 kNoticedUs = 2000;

    StallWatch();
    ~StallWatch();
    StallWatch(const StallWatch &) = delete;
    StallWatch &operator=(const StallWatch &) = delete;

    QVector<Stall> stalls() const;
    // The time between `from` and `to` that `stalls` cover, in microseconds.
    static qint64 stalledUs(const QVector<Stall> &stalls, Clock::time_point from, Clock::time_point to);
    // How long a thread of this process (0: the calling one) has waited,
    // runnable, for a processor so far, as the kernel counts it (us); -1
    // where it does not.
    static qint64 threadWaitedUs(long thread = 0);
    // The calling thread, as threadWaitedUs() names it.
    static long currentThread();

private:
    void watch();

    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QVector<Stall> m_stalls;
    std::thread m_thread;
};

#endif
