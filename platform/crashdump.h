#ifndef CRASHDUMP_H
#define CRASHDUMP_H

#include <cstdint>

class CrashFile;
struct CrashPointers;

// The dump file of a crash. Every number is big-endian.
//
//   offset  size  field
//   0       8     "KYZCRASH"
//   8       4     layout version, 1
//   12      4     number of sections that follow, 4
//   then the sections, each a 4-character tag, a 4-byte payload length and
//   the payload:
//   "SIGN"  32    signal number (4), signal code (4, two's complement),
//                 process id (4), thread id (4), fault address (8; 0
//                 when the signal was sent rather than raised by a fault),
//                 time of the crash in seconds since 1970 UTC (8)
//   "REGS"        register count n (4), then n times: name (8 bytes,
//                 ASCII padded with NUL), value (8)
//   "STAK"        start address (8), then the bytes of the faulting thread's
//                 stack from its stack pointer upward (at most kStackBytes,
//                 never past the end of the stack's mapping; none when the
//                 stack pointer lies outside any readable mapping)
//   "MAPS"        the text of /proc/self/maps as it was at the crash
class CrashDump
{
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kStackBytes = 64 * 1024;

    // The process maps must have been loaded (ProcessMaps::load).
    static bool write(CrashFile &file, const CrashPointers &pointers, int64_t time);
};

#endif
