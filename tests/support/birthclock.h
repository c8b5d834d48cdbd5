#ifndef BIRTHCLOCK_H
#define BIRTHCLOCK_H

#include <QString>

// The clock a file system dates a new file by: a coarse one, whose ticks are
// milliseconds apart, so files made one after another may share a birth time.
class BirthClock
{
public:
    // Waits until a file made now is born after the file at `path`; false
    // when that file has no birth time to wait past.
    static bool passBirthOf(const QString &path);
};

#endif
