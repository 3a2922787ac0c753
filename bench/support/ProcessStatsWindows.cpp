/*
 * Asks Windows for the process's peak memory and processor times, each reading 0 if its query
 * fails, and walks the heap to sum the used bytes.
 */
#include <malloc.h>
#include <windows.h>

// After windows.h, whose types it uses.
#include <psapi.h>

#include "ProcessStats.h"

long PeakKb() {
  PROCESS_MEMORY_COUNTERS m{};
  m.cb = sizeof m;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m)) return 0;
  return static_cast<long>(m.PeakWorkingSetSize / 1024);
}

double ProcessorMs() {
  FILETIME created, ended, system, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &system, &user)) return 0;
  // The two 32-bit halves join into one count; 10,000 units make 1 ms, so 156,250 give 15.625.
  auto ms = [](const FILETIME& t) {  // in units of 100 ns
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) /
           1e4;
  };
  return ms(user) + ms(system);
}

// The C library's heap, block by block.
std::size_t HeapInUseBytes() {
  _heapmin();
  std::size_t used = 0;
  // Zeroed so that _pentry is null, which makes _heapwalk begin at the first block.
  _HEAPINFO entry{};
  while (_heapwalk(&entry) == _HEAPOK)
    if (entry._useflag == _USEDENTRY) used += entry._size;
  return used;
}
