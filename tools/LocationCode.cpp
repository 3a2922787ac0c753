#include "tools/LocationCode.h"

namespace sampleworld {

namespace {

struct Code {
  int col, row, cell, a, b;
};

// A code reads as X = 80*col + 10*((cell-1) div 8) - 10190 + a and
// Y = 10190 - 80*row - 10*((cell-1) rem 8) + b; this inverts that for in-picture locations.
Code Encode(int x, int y) {
  Code c;
  const int tx = x + 10190;
  c.col = tx / 80;
  const int restX = tx - 80 * c.col;
  const int q = restX / 10;
  c.a = restX % 10;
  const int ty = 10190 - y;
  c.row = ty / 80;
  const int v = ty - 80 * c.row;
  int r = (v + 9) / 10;
  c.b = 10 * r - v;
  if (r == 8) {
    c.row += 1;
    r = 0;
    c.b = 80 - v;
  }
  c.cell = q * 8 + r + 1;
  return c;
}

QString Hex2(int v) { return QString::number(v, 16).rightJustified(2, '0'); }

QString CodeText(const Code& c) { return Hex2(c.col) + Hex2(c.row) + "00" + Hex2(c.cell); }

// An offset text whose tenfold, truncated, falls in the middle of the band that reads as
// the wanted value, so that floating-point rounding cannot move it.
QString OffsetText(int value) { return QString::number((24 * value + 15) / 10.0, 'f', 1); }

}  // namespace

QString LocationReadout(int x, int y) {
  const Code c = Encode(x, y);
  return "(" + CodeText(c) + ", x: " + OffsetText(c.a) + ", y: " + OffsetText(c.b) + ")";
}

QString LocationCodeText(int x, int y) { return CodeText(Encode(x, y)); }

}  // namespace sampleworld
