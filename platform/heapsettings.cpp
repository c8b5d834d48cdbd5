/*
 * Pins malloc's mmap threshold for the whole process.
 */
#include "platform/heapsettings.h"

#include <malloc.h>

void HeapSettings::apply()
{
    // Setting it explicitly also turns off glibc's own adjustment.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
