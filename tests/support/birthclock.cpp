/*
 * Polls the kernel's coarse real-time clock until it has passed the birth time statx gives for a
 * file, both cut to whole milliseconds.
 */
#include "tests/support/birthclock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

qint64 msOf(qint64 seconds, qint64 nanoseconds)
{
    // 1 s and 4500000 ns give 1004.
    return seconds * 1000 + nanoseconds / 1000000;
}

} // namespace

bool BirthClock::passBirthOf(const QString &path)
{
    struct statx stx;
    // statx may succeed without a birth time, so the mask it returns is checked too.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stx) != 0
        || (stx.stx_mask & STATX_BTIME) == 0)
        return false;
    const qint64 born = msOf(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
    for (;;) {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (msOf(now.tv_sec, now.tv_nsec) > born)
            return true;
        ::usleep(200);
    }
}
