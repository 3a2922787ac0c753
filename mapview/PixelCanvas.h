// Direct drawing into a 32-bit QImage for the painter's hot paths (marks, icons, texts, the
// portal lines): no per-call set-up of a paint engine. Fills leave out their right and bottom
// edges. Polygons and wide lines are not drawn here: the paint engine rasterises those on both
// paths alike.
//
// With coverage on, every pixel is written at most once and later writes to it are dropped:
// drawing a layer of items from the topmost to the lowest then gives the same picture as
// drawing it from the lowest up, while most of the hidden work is skipped word by word.
#pragma once

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// A horizontal run of opaque pixels of an icon: row y, columns x0..x1-1.
struct IconRun {
  uint8_t Y = 0;
  uint8_t X0 = 0;
  uint8_t X1 = 0;
};

// A horizontal run of a text mask, relative to the text's top-left corner.
struct MaskRun {
  int16_t Y = 0;
  int16_t X0 = 0;
  int16_t X1 = 0;
};
// Appends to runs the runs of the pixels of rows 0..h-1, columns 0..w-1 of img whose alpha is
// 128 or more, moved by (dx, dy). img is Format_ARGB32_Premultiplied or Format_Alpha8, at least
// w by h; the moved runs must fit MaskRun.
void AppendOpaqueRuns(const QImage& img, int w, int h, int dx, int dy, std::vector<MaskRun>& runs);

// A caption as bit rows: the text in black over its white shadow one pixel to the lower
// right, relative to the black text's top-left corner. Row j is the Words words of black
// followed by the Words words of white (white where no black) at Data[Offset + 2*Words*j];
// bit i of word k is column Left + 64k + i. Sprites of many texts share one Data store, laid
// out in the order they were made, which is the order in which they are drawn.
struct CaptionSprite {
  int Left = 0;
  int Top = 0;
  int Rows = 0;
  int Width = 0;  // columns, the shadow's included
  int Words = 0;  // per row and colour
  size_t Offset = 0;
  uint32_t Number = 0;  // what the cache of sprites numbers it (0: none)
};
// Appends the sprite of a text whose pixels (black text at (0,0)) are runs to data.
CaptionSprite MakeCaptionSprite(const std::vector<MaskRun>& runs, std::vector<uint64_t>& data);
// The same straight from a text drawn into img (Format_ARGB32_Premultiplied): the sprite of the
// pixels of rows 0..h-1, columns 0..w-1 whose alpha is 128 or more, moved by (dx, dy), as
// MakeCaptionSprite makes it from AppendOpaqueRuns of them, in one pass over the pixels that
// also clears them to transparent, ready for the next text. rows: scratch memory.
CaptionSprite TakeCaptionSprite(QImage& img, int w, int h, int dx, int dy,
                                std::vector<uint64_t>& data, std::vector<uint64_t>& rows);

class PixelCanvas {
 public:
  // img must stay alive and unshared while the canvas draws (Format_RGB32 or ARGB32[_Pre]).
  explicit PixelCanvas(QImage& img);

  int Width() const { return W; }
  int Height() const { return H; }

  // Coverage on (store: scratch memory kept by the caller, cleared here) or off.
  void StartCoverage(std::vector<uint64_t>& store);
  void StopCoverage() {
    Cov = nullptr;
    FullTiles.clear();
  }
  bool Covering() const { return Cov != nullptr; }
  // With coverage on: whether every pixel of r (right and bottom exclusive) that lies on the
  // image is claimed already, so that nothing drawn there would show.
  bool Hidden(const QRect& r) const;
  // With coverage on, a coarser and cheaper question: whether every tile of TileSize pixels
  // square that r meets on the image was wholly claimed when FindFullTiles last looked (tiles
  // claimed since may be full as well). True means Hidden(r) as well.
  static constexpr int TileSize = 16;
  void FindFullTiles();
  bool InFullTiles(const QRect& r) const {
    if (FullTiles.empty()) return false;
    const int x1 = std::max(r.left(), 0);
    const int y1 = std::max(r.top(), 0);
    const int x2 = std::min(r.left() + r.width(), W);
    const int y2 = std::min(r.top() + r.height(), H);
    if (x1 >= x2 || y1 >= y2) return true;
    const int t1 = x1 / TileSize;
    const int t2 = (x2 - 1) / TileSize;
    const int u1 = y1 / TileSize;
    const int u2 = (y2 - 1) / TileSize;
    if (t1 / 64 != t2 / 64) return InFullTilesSpan(t1, t2, u1, u2);
    // Within one word of tiles (up to 1024 pixels): a mask a row.
    const uint64_t m = (~uint64_t{0} << (t1 % 64)) & (~uint64_t{0} >> (63 - t2 % 64));
    const uint64_t* full = FullTiles.data() + static_cast<size_t>(u1) * TileWords + t1 / 64;
    for (int ty = u1; ty <= u2; ++ty, full += TileWords)
      if ((*full & m) != m) return false;
    return true;
  }

  // Rectangle from (x1,y1) to (x2,y2), right and bottom exclusive.
  void FillRect(int x1, int y1, int x2, int y2, QRgb c);
  void Fill(const QRect& r, QRgb c) {
    FillRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), c);
  }
  // A mark: the rectangle back in one colour with the rectangles of front over it in another
  // (empty ones are left out).
  void Mark(const QRect& back, std::span<const QRect> front, QRgb b, QRgb f);
  // The opaque runs of icon, top-left corner at (x, y).
  void Blit(const QImage& icon, const std::vector<IconRun>& runs, int x, int y);
  // Runs of a mask in one colour, the mask's origin at (x, y).
  void FillRuns(const std::vector<MaskRun>& runs, int x, int y, QRgb c);
  // A caption whose black text has its top-left corner at (x, y); data: its sprite store.
  void Caption(const CaptionSprite& sprite, const uint64_t* data, int x, int y);
  // Whether Caption would write any pixel (with coverage on: any pixel not claimed yet).
  bool CaptionShows(const CaptionSprite& sprite, const uint64_t* data, int x, int y) const;
  // One-pixel lines in colour c, each covering its first point but not its last: the very
  // pixels QPainter::drawLines gives for the same batch on this image with a cosmetic pen of
  // one pixel, flat caps and no antialiasing (the engine's rule, carried from one line of a
  // batch to the next, included). Each line is clipped to the image before it is walked, so a
  // line costs what shows of it, some 1 ns a pixel against the engine's 30.
  void ThinLines(std::span<const QLine> lines, QRgb c);
  // The same batch in parts, one after the other, lastDir (0 before the first) carried from
  // each part to the next.
  void ThinLines(std::span<const QLine> lines, QRgb c, int& lastDir);

 private:
  QRgb* Row(int y) { return reinterpret_cast<QRgb*>(Bits + y * Stride); }
  void Span(int y, int x1, int x2, QRgb c);  // x1..x2-1 on row y, clipped
  // Coverage: the pixels of bits (bit i = column x + i) on row y that are still free are
  // claimed and handed to put(column).
  template <class Put>
  void Claim(int y, int x, uint64_t bits, Put put);
  // Whether coverage holds every pixel of rows y1..y2-1, columns x1..x2-1 (on the device).
  bool Covered(int y1, int y2, int x1, int x2) const;
  // Calls f(row, word, black bits, white bits) for each word of the image that the caption
  // with its black text's top-left corner at (x, y) reaches, until f returns true.
  template <class F>
  void CaptionWords(const CaptionSprite& sprite, const uint64_t* data, int x, int y, F f) const;
  // The walk of a line (see ThinLines) from along to end, the other axis at across in 16.16
  // fixed point going up by inc a step; with coverage on it passes over full tiles at once.
  template <bool Steep>
  void Walk(int along, int end, int across, int inc, QRgb c);
  bool InFullTilesSpan(int t1, int t2, int u1, int u2) const;
  bool TileFull(int tx, int ty) const {
    return (FullTiles[static_cast<size_t>(ty) * static_cast<size_t>(TileWords) +
                      static_cast<size_t>(tx / 64)] >>
            (tx % 64)) &
           1;
  }
  // One pixel, dropped outside the image (and, with coverage, when claimed).
  void Dot(int x, int y, QRgb c);

  uchar* Bits = nullptr;
  qsizetype Stride = 0;
  int W = 0;
  int H = 0;
  uint64_t* Cov = nullptr;  // coverage bits, CovWords per row, or null
  int CovWords = 0;
  // The full tiles, a bit per tile, TileWords per row of tiles; empty until FindFullTiles.
  std::vector<uint64_t> FullTiles;
  int TileWords = 0;
};
