#ifndef THREADTIME_H
#define THREADTIME_H

#include <QtGlobal>

// How long the calling thread has run on a processor and waited, runnable,
// for one so far, as the kernel counts it (us). A thread neither running nor
// waiting so sleeps: what it waits for (bytes on a port, say) wakes it at
// once, so whatever reaches it is taken up no later than its running and
// waiting since.
struct ThreadTime
{
    qint64 ranUs = -1;
    qint64 waitedUs = -1;  // -1 both where the kernel does not count

    static ThreadTime now();
    // How long a thread of this process (0: the calling one) has waited for
    // a processor so far (us); -1 where the kernel does not count it.
    static qint64 waitedBy(long thread);
    bool known() const { return ranUs >= 0 && waitedUs >= 0; }
    qint64 busyUs() const { return ranUs + waitedUs; }
};

#endif
