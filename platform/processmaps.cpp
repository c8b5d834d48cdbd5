/*
 * Reads the kernel's list of mappings into one static buffer and answers lookups by parsing that
 * text again for each query. load() must come first, since find(), isExecutable() and moduleBase()
 * see only what it last stored. The lookups go through forEachMapping(), which hands the lines
 * parseLine() accepts to a callback until one returns true.
 */
#include "platform/processmaps.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Plenty for the mappings of a Qt program; a longer list is cut, which only
// hides the modules at the highest addresses.
char mapsText[1024 * 1024];
size_t mapsSize = 0;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uintptr_t hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return uintptr_t(c - '0');
    // Setting bit 0x20 turns upper case into lower, so 'F' becomes 'f' and gives 5 + 10 = 15.
    return uintptr_t((c | 0x20) - 'a' + 10);
}

const char *parseHex(const char *p, const char *end, uintptr_t &value)
{
    value = 0;
    while (p < end && isHexDigit(*p))
        value = (value << 4) | hexValue(*p++);
    return p;
}

const char *skipField(const char *p, const char *end)
{
    while (p < end && *p != ' ')
        ++p;
    while (p < end && *p == ' ')
        ++p;
    return p;
}

// One line: "start-end perms offset dev inode    path".
bool parseLine(const char *line, const char *end, ProcessMaps::Mapping &mapping)
{
    const char *p = parseHex(line, end, mapping.start);
    if (p >= end || *p != '-')
        return false;
    p = parseHex(p + 1, end, mapping.end);
    // A space and four permission letters must remain, so that p[1] and p[3] below stay inside the
    // line.
    if (end - p < 5 || *p != ' ')
        return false;
    mapping.readable = p[1] == 'r';
    mapping.executable = p[3] == 'x';
    p = skipField(p + 1, end);  // perms
    p = skipField(p, end);      // offset
    p = skipField(p, end);      // device
    p = skipField(p, end);      // inode
    // Points into mapsText with no terminating null: use it with pathLength, and not after another
    // load().
    mapping.path = p;
    mapping.pathLength = size_t(end - p);
    return true;
}

// Calls visit for every line until it returns true; true when one did.
template<typename Visit>
bool forEachMapping(Visit visit)
{
    const char *p = mapsText;
    const char *const end = mapsText + mapsSize;
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        ProcessMaps::Mapping mapping;
        if (parseLine(p, lineEnd, mapping) && visit(mapping))
            return true;
        p = lineEnd + 1;
    }
    return false;
}

bool samePath(const ProcessMaps::Mapping &a, const ProcessMaps::Mapping &b)
{
    if (a.pathLength != b.pathLength)
        return false;
    for (size_t i = 0; i < a.pathLength; ++i) {
        if (a.path[i] != b.path[i])
            return false;
    }
    return true;
}

} // namespace

bool ProcessMaps::load()
{
    mapsSize = 0;
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One read may return only part of the list, so reading goes on until the end, an error or a
    // full buffer.
    while (mapsSize < sizeof(mapsText)) {
        const ssize_t got = ::read(fd, mapsText + mapsSize, sizeof(mapsText) - mapsSize);
        if (got <= 0)
            break;
        mapsSize += size_t(got);
    }
    close(fd);
    return mapsSize > 0;
}

const char *ProcessMaps::text()
{
    return mapsText;
}

size_t ProcessMaps::size()
{
    return mapsSize;
}

bool ProcessMaps::find(uintptr_t address, Mapping &mapping)
{
    return forEachMapping([&](const Mapping &candidate) {
        // One unsigned comparison checks both bounds: for 0x1000-0x3000, 0x2fff gives 0x1fff <
        // 0x2000 and matches, while 0xfff wraps to a huge value and is passed over.
        if (address - candidate.start >= candidate.end - candidate.start)
            return false;
        mapping = candidate;
        return true;
    });
}

bool ProcessMaps::isExecutable(uintptr_t address)
{
    Mapping mapping;
    return find(address, mapping) && mapping.executable;
}

uintptr_t ProcessMaps::moduleBase(const Mapping &mapping)
{
    uintptr_t base = mapping.start;
    // The kernel lists mappings by rising address, so the first with the same path is the lowest.
    forEachMapping([&](const Mapping &candidate) {
        if (!samePath(candidate, mapping))
            return false;
        base = candidate.start;
        return true;
    });
    return base;
}
