#pragma once

// What the program's main sets before anything else, so that a benchmark
// measures the program as it runs: the time zone read once and the freed heap
// kept for the next piece of work (without it, a list read again now and then
// faults its memory back page by page).
#include "HeapTuning.h"
#include "LocalTimeZone.h"

inline void StartAsTheProgram()
{
    PinLocalTimeZone();
    KeepFreedHeapMemory();
}
