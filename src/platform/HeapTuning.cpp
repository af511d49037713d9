/*
 * Sets three glibc malloc limits, in bytes; with another C library nothing happens.
 */
#include "HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedHeapMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2000 * 1024 * 1024);
    mallopt(M_TOP_PAD, 256 * 1024 * 1024);
#endif
}
