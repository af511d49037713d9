#pragma once

// Keeps the memory a large piece of work freed for the next one instead of
// handing it back to the system at once. By default glibc returns the heap's
// free top above 128 KB and maps blocks of 128 KB and more apart; the next
// large list then touches fresh pages, each a page fault, whose cost grew
// faster than the list: an import of 100 000 contractors took 1.5-1.9 times
// ten imports of 10 000 (processor time as much), 0.9 with the memory kept.
// The price: the process keeps the heap it reached (up to about 2 GB of free
// top) until it ends. Call it first in main, before any thread starts.
void KeepFreedHeapMemory();
