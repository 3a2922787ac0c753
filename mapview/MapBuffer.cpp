/*
 * Scales the visible rectangle of the world picture into the back buffer. StretchBuffer first
 * builds two tables, giving the source column of each buffer column and the source row of each
 * buffer row, then copies pixels through them, so the inner loop needs no division.
 * PrepareMapImage converts the picture beforehand, which spares each stretch a conversion.
 */
#include "mapview/MapBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

QImage PrepareMapImage(const QImage& picture) {
  if (picture.isNull() || picture.format() == QImage::Format_RGB32) return picture;
  return picture.convertToFormat(QImage::Format_RGB32);
}

namespace {

// Source index for each of n target positions: src + i*len div n, kept inside the picture.
void FillIndexTable(std::vector<int>& table, int n, int src, int len, int limit) {
  table.resize(static_cast<size_t>(n));
  len = std::max(len, 1);
  for (int i = 0; i < n; ++i) {
    // With src 10, len 3 and n 6 this gives 10, 10, 11, 11, 12, 12. The product is taken in 64
    // bits because i * len may overflow an int.
    const int s = src + static_cast<int>(static_cast<long long>(i) * len / n);
    // Positions beyond the picture repeat its edge pixel.
    table[static_cast<size_t>(i)] = std::clamp(s, 0, limit - 1);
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
  const QImage src = picture.format() == QImage::Format_RGB32 ||
                             picture.format() == QImage::Format_ARGB32 ||
                             picture.format() == QImage::Format_ARGB32_Premultiplied
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);

  std::vector<int> cols;
  std::vector<int> rows;
  FillIndexTable(cols, bw, v.SrcLeft, v.SrcWidth, src.width());
  FillIndexTable(rows, bh, v.SrcTop, v.SrcHeight, src.height());

  const int* col = cols.data();
  const size_t rowBytes = static_cast<size_t>(bw) * 4;
  // Table entries are never negative, so row 0 is always stretched and the copy below never reads
  // row -1.
  int lastRow = -1;
  for (int j = 0; j < bh; ++j) {
    auto* out = reinterpret_cast<uint32_t*>(buffer.scanLine(j));
    const int sy = rows[static_cast<size_t>(j)];
    if (sy == lastRow) {
      // A repeated source row: copy the row just written.
      std::memcpy(out, buffer.constScanLine(j - 1), rowBytes);
      continue;
    }
    lastRow = sy;
    const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
    // ARGB pictures are read unconverted, so the alpha byte is forced to opaque here.
    for (int i = 0; i < bw; ++i) out[i] = in[col[i]] | 0xff000000u;
  }
  return true;
}
