#ifndef RESIDENTPEAK_H
#define RESIDENTPEAK_H

#include <atomic>
#include <thread>

// The highest resident memory of the process while it lives, sampled every
// few milliseconds by a thread of its own: beside the event loop, which a
// flood of network data may keep busy.
class ResidentPeak
{
public:
    ResidentPeak();
    ~ResidentPeak();
    // Ends the sampling; the peak in KiB.
    long stop();

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak{0};
    std::thread m_thread;
};

#endif
