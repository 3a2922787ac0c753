// Direct drawing into a 32-bit QImage for the painter's hot paths (marks, icons, lines,
// building outlines): no per-call set-up of a paint engine. Pixel model of the map: fills
// leave out their right and bottom edges, a thin line covers its start but not its end.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <cstdint>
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

class PixelCanvas {
 public:
  // img must stay alive and unshared while the canvas draws (Format_RGB32 or ARGB32[_Pre]).
  explicit PixelCanvas(QImage& img);

  int Width() const { return W; }
  int Height() const { return H; }

  // Rectangle from (x1,y1) to (x2,y2), right and bottom exclusive.
  void FillRect(int x1, int y1, int x2, int y2, QRgb c);
  // The square marks of the overview levels: at level 2 a 6x6 square of back from (x-3,y-3)
  // with a 4x4 square of front inside; at level 1 a 4x4 square of back from (x-1,y-1) with
  // a plus of front (x,y-1..y+1 and x-1..x+1,y).
  void Mark2(int x, int y, QRgb back, QRgb front);
  void Mark1(int x, int y, QRgb back, QRgb front);
  // One-pixel line from a (covered) to b (not covered).
  void Line(QPoint a, QPoint b, QRgb c);
  // Line of the given width centred on a..b with round ends (both ends covered).
  void WideLine(QPoint a, QPoint b, int width, QRgb c);
  // Closed polygon through the points, even-odd fill of the pixels whose centres lie inside.
  void FillPolygon(const QPolygon& poly, QRgb c);
  // The opaque runs of icon, top-left corner at (x, y).
  void Blit(const QImage& icon, const std::vector<IconRun>& runs, int x, int y);
  // Runs of a mask in one colour, the mask's origin at (x, y).
  void FillRuns(const std::vector<MaskRun>& runs, int x, int y, QRgb c);

 private:
  QRgb* Row(int y) { return reinterpret_cast<QRgb*>(Bits + y * Stride); }
  void Span(int y, int x1, int x2, QRgb c);  // x1..x2-1 on row y, clipped
  void Disc(int cx, int cy, int width, QRgb c);

  uchar* Bits = nullptr;
  qsizetype Stride = 0;
  int W = 0;
  int H = 0;
  std::vector<double> Crossings;  // scratch of FillPolygon
  std::vector<int> DiscHalf;      // half-widths of the last disc's rows
  int DiscWidth = -1;
};
