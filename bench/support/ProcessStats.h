// What the benchmarks read of their own process, one version per system side by side
// (ProcessStatsUnix.cpp, ProcessStatsWindows.cpp).
#pragma once

#include <cstddef>

// The most memory the process has held in memory at once, in KiB.
long PeakKb();
// Processor time of the process so far, user and system, in milliseconds.
double ProcessorMs();
// The bytes the heap has handed out and not yet taken back, after handing back what it can.
std::size_t HeapInUseBytes();
