/*
 * Samples the picture into the back buffer through two index tables, one for columns and one for
 * rows, built once per call so that the pixel loop needs no division. The buffer is sized first,
 * then the area around the picture is filled, then the picture rows are written over it.
 */
#include "mapview/MapBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mapview/Colors.h"

QImage PrepareMapImage(const QImage& picture) {
  if (picture.isNull() || picture.format() == QImage::Format_RGB32) return picture;
  return picture.convertToFormat(QImage::Format_RGB32);
}

namespace {

// Source index for each of n target positions from map pixel first on: the picture pixel that
// map pixel holds (map pixel m shows picture pixel m*Scale div 1000, as the conversions place
// the items), kept inside the picture.
void FillIndexTable(std::vector<int>& table, int n, int first, int scale, int limit) {
  table.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The product is taken in 64 bits because a map pixel times the scale can exceed an int. With
    // first 100 and scale 2500, i = 3 gives 103*2500/1000 = 257.
    const long long s = (static_cast<long long>(first) + i) * scale / 1000;
    table[static_cast<size_t>(i)] =
        static_cast<int>(std::clamp<long long>(s, 0, std::max(0, limit - 1)));
  }
}

}  // namespace

bool StretchBuffer(const QImage& picture, const ViewState& v, QImage& buffer) {
  const int bw = v.BufWidth;
  const int bh = v.BufHeight;
  if (bw <= 0 || bh <= 0) return false;
  if (buffer.width() != bw || buffer.height() != bh || buffer.format() != QImage::Format_RGB32)
    buffer = QImage(bw, bh, QImage::Format_RGB32);
  if (picture.isNull()) {
    buffer.fill(Qt::black);
    return true;
  }
  // These three formats share one 32-bit word layout, so the loop can read a pixel as a uint32_t;
  // others are converted on each call.
  const QImage src = picture.format() == QImage::Format_RGB32 ||
                             picture.format() == QImage::Format_ARGB32 ||
                             picture.format() == QImage::Format_ARGB32_Premultiplied
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);

  const QRect part = PictureRect(v).intersected(QRect(0, 0, bw, bh));
  // Skipped when the picture covers the buffer, since the loop then writes every pixel, even of a
  // newly allocated, uninitialised image.
  if (part != QRect(0, 0, bw, bh)) buffer.fill(ColorFromInt(SurroundColor));
  if (part.isEmpty()) return true;
  const int pw = part.width();
  std::vector<int> cols;
  std::vector<int> rows;
  FillIndexTable(cols, pw, std::max(0, v.HPos), v.Scale, src.width());
  FillIndexTable(rows, part.height(), std::max(0, v.VPos), v.Scale, src.height());

  const int* col = cols.data();
  const size_t rowBytes = static_cast<size_t>(pw) * 4;
  // No table entry is negative, so -1 makes the first row be sampled and the copy has a written
  // row above it. At scale 500 from VPos 0 the rows run 0, 0, 1, 1.
  int lastRow = -1;
  for (int j = 0; j < part.height(); ++j) {
    auto* out = reinterpret_cast<uint32_t*>(buffer.scanLine(part.top() + j)) + part.left();
    const int sy = rows[static_cast<size_t>(j)];
    if (sy == lastRow) {
      // A repeated source row: copy the row just written.
      std::memcpy(
          out,
          reinterpret_cast<const uint32_t*>(buffer.constScanLine(part.top() + j - 1)) + part.left(),
          rowBytes);
      continue;
    }
    lastRow = sy;
    const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
    // Format_RGB32 needs 0xff in the top byte, so source alpha is overwritten, not blended.
    for (int i = 0; i < pw; ++i) out[i] = in[col[i]] | 0xff000000u;
  }
  return true;
}
