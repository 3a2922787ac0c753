// Fuzz target: the shape text reader on the input as plan notes (Latin-1 or UTF-16, by the
// first byte), appending to a list that already holds some points. It never writes past the
// list, and the points it reads, written back with FormatShape, read back the same wherever
// the text form can carry them (within 99.99 units: larger values are reduced on reading).
#include <cstdlib>

#include "FuzzCheck.h"
#include "world/ShapeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int start = data[0] % (MaxShapePoints + 2) - 1;  // -1 .. MaxShapePoints
  QString notes = data[0] & 0x80 ? InputUtf16(data + 1, size - 1)
                                 : QString::fromLatin1(reinterpret_cast<const char*>(data + 1),
                                                       static_cast<qsizetype>(size - 1));
  ShapePoints points;
  points.fill(QPoint(7, 7));
  int count = start;
  ParseShape(notes, points, count);
  if (start < 0 || start >= MaxShapePoints) {
    FUZZ_CHECK(count == start);
    return 0;
  }
  FUZZ_CHECK(count >= start && count <= MaxShapePoints);
  const int read = count - start;
  bool carried = read > 0;
  for (int i = start; i < count; ++i) {
    const QPoint p = points[static_cast<size_t>(i)];
    if (std::abs(p.x()) > 9999 || std::abs(p.y()) > 9999) carried = false;
  }
  if (!carried) return 0;
  QString again = notes;
  FormatShape(again, points.data() + start, read);
  ShapePoints back;
  int n = 0;
  ParseShape(again, back, n);
  FUZZ_CHECK(n == read);
  for (int i = 0; i < read; ++i)
    FUZZ_CHECK(back[static_cast<size_t>(i)] == points[static_cast<size_t>(start + i)]);
  return 0;
}
