#ifndef HEAPSETTINGS_H
#define HEAPSETTINGS_H

// How the C library's heap is set up for a tool left open all day.
class HeapSettings
{
public:
    // Blocks of 128 KiB and more (a day of curve points, the rows of a table
    // as they grow) get pages of their own, given back when the block is freed
    // or moves, instead of holes in the heap that stay resident. The library
    // otherwise raises that limit with every such block freed.
    static void apply();
};

#endif
