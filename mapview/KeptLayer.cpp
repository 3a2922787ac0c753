/*
 * Prepares a finished paint for reuse by plain row copies, and tells whether the picture beneath
 * it still has the same pixels. Key.TerrainRect divides the work: what lies inside it is copied
 * whole, and outside it only the runs that Seal finds. Key and Pixels must therefore be final
 * before Seal, and Seal must come before PutOn.
 */
#include "mapview/KeptLayer.h"

#include <algorithm>
#include <cstring>

void KeptLayer::Seal() {
  Texts.clear();
  auto keep = [this](const DrawnItem& d) {
    if (!d.Item) return;
    Texts.push_back(d.Item->Name);
    if (d.Notes) Texts.push_back(d.Item->Desc);
  };
  for (const DrawnItem& d : Items) keep(d);
  keep(Left);

  const QRect t = Key.TerrainRect;
  const int w = Pixels.width();
  const int h = Pixels.height();
  Runs.clear();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(Pixels.constScanLine(y));
    // Rows that cross the terrain start past it: with a 300x200 terrain, row 50 starts at x = 300
    // and row 200 at 0.
    for (int x = y < t.height() ? t.width() : 0; x < w;) {
      if (!qAlpha(row[x])) {
        // Most of the layer is empty: skip it four pixels at a time.
        while (x + 4 <= w && !((row[x] | row[x + 1] | row[x + 2] | row[x + 3]) >> 24)) x += 4;
        while (x < w && !qAlpha(row[x])) ++x;
        continue;
      }
      const int start = x;
      while (x < w && qAlpha(row[x])) ++x;
      // The end column is exclusive: pixels 5 to 7 give 5 and 8, so PutOn copies 3 * 4 bytes.
      Runs.push_back({y, start, x});
    }
  }
  Valid = true;
}

void KeptLayer::PutOn(QImage& img) const {
  const QRect t = Key.TerrainRect;
  // Only rows are clamped, so img must be at least as wide as Pixels.
  const int rows = std::min(img.height(), Pixels.height());
  uchar* to = img.bits();
  const qsizetype toStride = img.bytesPerLine();
  const uchar* from = Pixels.constBits();
  const qsizetype fromStride = Pixels.bytesPerLine();
  const size_t terrainBytes = static_cast<size_t>(t.width()) * sizeof(QRgb);
  for (int y = 0; y < std::min(rows, t.height()); ++y)
    std::memcpy(to + y * toStride, from + y * fromStride, terrainBytes);
  for (const Run& r : Runs) {
    // Seal stores runs by ascending row, so no later run can fit either.
    if (r.Y >= rows) break;
    std::memcpy(to + r.Y * toStride + r.X0 * 4, from + r.Y * fromStride + r.X0 * 4,
                static_cast<size_t>(r.X1 - r.X0) * 4);
  }
}

void KeptLayer::KeepTerrain(const QImage& picture) {
  const QRect t = Key.TerrainRect;
  if (t.isEmpty() || picture.depth() != 32 || picture.width() < t.width() ||
      picture.height() < t.height()) {
    // A null Terrain fails the size test in SameTerrain, which forces a new drawing.
    Terrain = QImage();
    return;
  }
  // The memory of the last copy is used again: the layer is drawn anew on every step.
  if (Terrain.size() != t.size() || Terrain.format() != picture.format())
    Terrain = QImage(t.size(), picture.format());
  const size_t bytes = static_cast<size_t>(t.width()) * 4;
  for (int y = 0; y < t.height(); ++y)
    std::memcpy(Terrain.scanLine(y), picture.constScanLine(y), bytes);
}

bool KeptLayer::SameTerrain(const QImage& picture) const {
  const QRect t = Key.TerrainRect;
  // Equal bytes mean equal colours only in the same format.
  if (t.isEmpty() || Terrain.size() != t.size() || picture.width() < t.width() ||
      picture.height() < t.height() || picture.format() != Terrain.format() ||
      picture.depth() != 32)
    return false;
  const size_t bytes = static_cast<size_t>(t.width()) * 4;
  for (int y = 0; y < t.height(); ++y)
    if (std::memcmp(picture.constScanLine(y), Terrain.constScanLine(y), bytes) != 0) return false;
  return true;
}
