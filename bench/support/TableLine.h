// One measure of the goal table that `scripts/bench --scale` gathers from every benchmark's
// output, a line of its own:
//     TABLE|<key>|<figure>|<reference and ratio>
// keys: repaint, firstpaint, step, captions, overview, searchopen, search, route, stops,
// stopswait, loadall, startup, memory. A key printed twice on one world (memory comes from two
// benchmarks) shows both.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// printf into a std::string.
inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The figure and its reference must not hold a "|" (the field separator).
inline void PrintTableLine(const char* key, const std::string& figure,
                           const std::string& reference) {
  std::printf("TABLE|%s|%s|%s\n", key, figure.c_str(), reference.c_str());
  std::fflush(stdout);
}
