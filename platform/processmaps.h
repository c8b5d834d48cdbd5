#ifndef PROCESSMAPS_H
#define PROCESSMAPS_H

#include <cstddef>
#include <cstdint>

// A snapshot of /proc/self/maps, taken into a fixed buffer so that the crash
// handler can find the module of an address and tell code from data without
// allocating. One snapshot at a time (the crash handler's).
class ProcessMaps
{
public:
    struct Mapping {
        uintptr_t start = 0;
        uintptr_t end = 0;
        bool readable = false;
        bool executable = false;
        const char *path = nullptr;  // the file mapped; empty for anonymous memory
        size_t pathLength = 0;
    };

    // Reads the mappings as they are now; false when the file cannot be read.
    static bool load();
    static const char *text();
    static size_t size();

    // The mapping that holds address, when one does.
    static bool find(uintptr_t address, Mapping &mapping);
    static bool isExecutable(uintptr_t address);
    // Where the file of mapping starts in memory: its lowest mapping.
    static uintptr_t moduleBase(const Mapping &mapping);
};

#endif
