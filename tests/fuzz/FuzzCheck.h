// What the fuzz targets share: the entry point every target defines, and the check that stops
// the run (under the fuzzer and in the corpus test alike) when a reader breaks a promise.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

inline QByteArray InputBytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as UTF-16 code units (an odd last byte dropped): characters beyond Latin-1 reach
// the QString readers that way.
inline QString InputUtf16(const uint8_t* data, size_t size) {
  return QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
}
