#include <malloc.h>
#include <sys/resource.h>

#include "ProcessStats.h"

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double ProcessorMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

std::size_t HeapInUseBytes() {
  malloc_trim(0);
  // Blocks of 128 KiB and more are mapped on their own and counted apart from the rest: an
  // index's arrays are such blocks, and leaving them out would count only its small parts.
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
