#include "mapview/PixelCanvas.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Bit i set when the top bit of pixel i is (an alpha of 128 or more), for i below n (at most
// 64), of 32-bit pixels or of 8-bit alpha values.
template <class Pixel>
uint64_t TopBits(const Pixel* pixels, int n) {
  uint64_t bits = 0;
  int i = 0;
#ifdef __SSE2__
  // Sixteen bytes a step: four pixels, whose top bits are the sign bits of four floats, or
  // sixteen alpha values, whose top bits are their own sign bits.
  constexpr int Step = 16 / sizeof(Pixel);
  for (; i + Step <= n; i += Step) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    const int signs =
        sizeof(Pixel) == 4 ? _mm_movemask_ps(_mm_castsi128_ps(v)) : _mm_movemask_epi8(v);
    bits |= static_cast<uint64_t>(static_cast<uint32_t>(signs)) << i;
  }
#endif
  for (; i < n; ++i) bits |= static_cast<uint64_t>(pixels[i] >> (8 * sizeof(Pixel) - 1)) << i;
  return bits;
}

template <class Pixel>
void AppendRuns(const QImage& img, int w, int h, int dx, int dy, std::vector<MaskRun>& runs) {
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const Pixel*>(img.constScanLine(y));
    // Each 64 pixels become one word of their top bits; the runs are read from the words.
    int start = -1;  // the first column of the run going on, -1: none
    auto add = [&](int end) {
      runs.push_back({static_cast<int16_t>(y + dy), static_cast<int16_t>(start + dx),
                      static_cast<int16_t>(end + dx)});
      start = -1;
    };
    for (int x0 = 0; x0 < w; x0 += 64) {
      const uint64_t set = TopBits(line + x0, std::min(64, w - x0));
      int at = 0;  // bits below at are read
      while (at < 64) {
        if (start < 0) {
          const uint64_t ahead = set >> at;
          if (!ahead) break;
          at += std::countr_zero(ahead);
          start = x0 + at;
        } else {
          // Bits beyond the row's end are clear: a run that reaches it ends there.
          const uint64_t ahead = ~set >> at;
          if (!ahead) break;  // on into the next word
          at += std::countr_zero(ahead);
          add(x0 + at);
        }
      }
    }
    if (start >= 0) add(w);
  }
}

}  // namespace

void AppendOpaqueRuns(const QImage& img, int w, int h, int dx, int dy, std::vector<MaskRun>& runs) {
  if (img.format() == QImage::Format_Alpha8)
    AppendRuns<uchar>(img, w, h, dx, dy, runs);
  else
    AppendRuns<QRgb>(img, w, h, dx, dy, runs);
}

PixelCanvas::PixelCanvas(QImage& img)
    : Bits(img.bits()), Stride(img.bytesPerLine()), W(img.width()), H(img.height()) {}

void PixelCanvas::StartCoverage(std::vector<uint64_t>& store) {
  CovWords = (W + 63) / 64;
  store.assign(static_cast<size_t>(CovWords) * static_cast<size_t>(std::max(H, 0)), 0);
  Cov = store.data();
  FullTiles.clear();
}

void PixelCanvas::FindFullTiles() {
  static_assert(64 % TileSize == 0);
  constexpr int PerWord = 64 / TileSize;
  constexpr uint64_t Field = (uint64_t{1} << TileSize) - 1;
  const int columns = (W + TileSize - 1) / TileSize;
  const int rows = (H + TileSize - 1) / TileSize;
  TileWords = (columns + 63) / 64;
  FullTiles.assign(static_cast<size_t>(TileWords) * static_cast<size_t>(rows), 0);
  // Columns past the image's right edge count as claimed.
  const int tail = W % 64;
  const uint64_t past = tail ? ~uint64_t{0} << tail : 0;
  std::vector<uint64_t> all(static_cast<size_t>(CovWords));
  for (int ty = 0; ty < rows; ++ty) {
    std::fill(all.begin(), all.end(), ~uint64_t{0});
    for (int y = ty * TileSize; y < std::min(H, (ty + 1) * TileSize); ++y) {
      const uint64_t* cov = Cov + static_cast<qsizetype>(y) * CovWords;
      for (int k = 0; k < CovWords; ++k) all[static_cast<size_t>(k)] &= cov[k];
    }
    if (past) all.back() |= past;
    uint64_t* full = FullTiles.data() + static_cast<size_t>(ty) * TileWords;
    for (int k = 0; k < CovWords; ++k)
      for (int i = 0; i < PerWord; ++i)
        if (((all[static_cast<size_t>(k)] >> (i * TileSize)) & Field) == Field) {
          const int tx = k * PerWord + i;
          if (tx < columns) full[tx / 64] |= uint64_t{1} << (tx % 64);
        }
  }
}

namespace {

// Whether bits first to last (inclusive) of a row of 64-bit words are all set.
bool BitsSet(const uint64_t* row, int first, int last) {
  const int w1 = first / 64;
  const int w2 = last / 64;
  const uint64_t firstMask = ~uint64_t{0} << (first % 64);
  const uint64_t lastMask = ~uint64_t{0} >> (63 - last % 64);
  for (int k = w1; k <= w2; ++k) {
    uint64_t m = ~uint64_t{0};
    if (k == w1) m &= firstMask;
    if (k == w2) m &= lastMask;
    if ((row[k] & m) != m) return false;
  }
  return true;
}

}  // namespace

bool PixelCanvas::InFullTilesSpan(int t1, int t2, int u1, int u2) const {
  for (int ty = u1; ty <= u2; ++ty)
    if (!BitsSet(FullTiles.data() + static_cast<size_t>(ty) * TileWords, t1, t2)) return false;
  return true;
}

template <class Put>
void PixelCanvas::Claim(int y, int x, uint64_t bits, Put put) {
  if (!bits || y < 0 || y >= H || x >= W || x <= -64) return;
  uint64_t* cov = Cov + static_cast<qsizetype>(y) * CovWords;
  // The 64 columns x..x+63 fall into at most two words of the row.
  const int word = x >= 0 ? x / 64 : -1;
  const int shift = x - word * 64;  // 0..63
  auto claimWord = [&](int k, uint64_t m) {
    if (k < 0 || k >= CovWords || !m) return;
    const int rest = W - k * 64;
    if (rest < 64) m &= (uint64_t{1} << rest) - 1;
    uint64_t free = m & ~cov[k];
    cov[k] |= m;
    while (free) {
      put(k * 64 + __builtin_ctzll(free));
      free &= free - 1;
    }
  };
  claimWord(word, bits << shift);
  if (shift) claimWord(word + 1, bits >> (64 - shift));
}

void PixelCanvas::Span(int y, int x1, int x2, QRgb c) {
  if (y < 0 || y >= H) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, W);
  if (x1 >= x2) return;
  QRgb* row = Row(y);
  std::fill(row + x1, row + x2, c);
}

void PixelCanvas::FillRect(int x1, int y1, int x2, int y2, QRgb c) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, W);
  y2 = std::min(y2, H);
  if (x1 >= x2 || y1 >= y2) return;
  if (Cov) {
    for (int y = y1; y < y2; ++y) {
      QRgb* row = Row(y);
      for (int x = x1; x < x2; x += 64) {
        const int n = std::min(64, x2 - x);
        Claim(y, x, n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1, [&](int at) { row[at] = c; });
      }
    }
    return;
  }
  for (int y = y1; y < y2; ++y) {
    QRgb* row = Row(y);
    std::fill(row + x1, row + x2, c);
  }
}

void PixelCanvas::Mark(const QRect& back, std::span<const QRect> front, QRgb b, QRgb f) {
  if (Cov) {  // topmost part first
    for (const QRect& r : front) Fill(r, f);
    Fill(back, b);
    return;
  }
  Fill(back, b);
  for (const QRect& r : front) Fill(r, f);
}

void PixelCanvas::Blit(const QImage& icon, const std::vector<IconRun>& runs, int x, int y) {
  const auto* src = reinterpret_cast<const QRgb*>(icon.constBits());
  const qsizetype srcStep = icon.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
#ifdef __SSE2__
  const int iw = icon.width();
  const int ih = icon.height();
#endif
  if (Cov) {
    for (const IconRun& r : runs) {
      const QRgb* from = src + r.Y * srcStep - x;
      QRgb* to = Row(std::clamp(y + r.Y, 0, std::max(H - 1, 0)));
      const int n = r.X1 - r.X0;
      Claim(y + r.Y, x + r.X0, (uint64_t{1} << n) - 1, [&](int at) { to[at] = from[at]; });
    }
    return;
  }
#ifdef __SSE2__
  if (iw == 16 && x >= 0 && y >= 0 && x + 16 <= W && y + ih <= H) {
    // Wholly inside: whole rows, four pixels at a time, the mask taken from the alpha
    // (0 or 255).
    for (int j = 0; j < ih; ++j) {
      const auto* from = reinterpret_cast<const __m128i*>(src + j * srcStep);
      auto* to = reinterpret_cast<__m128i*>(Row(y + j) + x);
      for (int i = 0; i < 4; ++i) {
        const __m128i s4 = _mm_loadu_si128(from + i);
        const __m128i m = _mm_srai_epi32(s4, 31);
        const __m128i d4 = _mm_loadu_si128(to + i);
        _mm_storeu_si128(to + i, _mm_or_si128(_mm_and_si128(m, s4), _mm_andnot_si128(m, d4)));
      }
    }
    return;
  }
#endif
  for (const IconRun& r : runs) {
    const int ty = y + r.Y;
    if (ty < 0 || ty >= H) continue;
    const int x1 = std::max(x + r.X0, 0);
    const int x2 = std::min(x + r.X1, W);
    const QRgb* from = src + r.Y * srcStep + (x1 - x);
    QRgb* to = Row(ty);
    for (int i = x1; i < x2; ++i) to[i] = *from++;
  }
}

void PixelCanvas::FillRuns(const std::vector<MaskRun>& runs, int x, int y, QRgb c) {
  if (Cov) {
    for (const MaskRun& r : runs) FillRect(x + r.X0, y + r.Y, x + r.X1, y + r.Y + 1, c);
    return;
  }
  for (const MaskRun& r : runs) Span(y + r.Y, x + r.X0, x + r.X1, c);
}

bool PixelCanvas::Covered(int y1, int y2, int x1, int x2) const {
  if (x1 >= x2) return true;
  const int d1 = x1 / 64;
  const int d2 = (x2 - 1) / 64;
  const uint64_t firstMask = ~uint64_t{0} << (x1 % 64);
  const uint64_t lastMask = ~uint64_t{0} >> (63 - (x2 - 1) % 64);
  if (d2 <= d1 + 1) {
    // Most questions are about a mark or an icon: one or two words a row.
    const uint64_t m1 = d1 == d2 ? firstMask & lastMask : firstMask;
    const uint64_t m2 = d1 == d2 ? 0 : lastMask;
    const uint64_t* cov = Cov + static_cast<qsizetype>(y1) * CovWords + d1;
    for (int y = y1; y < y2; ++y, cov += CovWords)
      if ((cov[0] & m1) != m1 || (m2 && (cov[1] & m2) != m2)) return false;
    return true;
  }
  for (int y = y1; y < y2; ++y)
    if (!BitsSet(Cov + static_cast<qsizetype>(y) * CovWords, x1, x2 - 1)) return false;
  return true;
}

bool PixelCanvas::Hidden(const QRect& r) const {
  if (!Cov) return false;
  const int x1 = std::max(r.left(), 0);
  const int y1 = std::max(r.top(), 0);
  const int x2 = std::min(r.left() + r.width(), W);
  const int y2 = std::min(r.top() + r.height(), H);
  return x1 >= x2 || y1 >= y2 || Covered(y1, y2, x1, x2);
}

template <class F>
void PixelCanvas::CaptionWords(const CaptionSprite& sprite, const uint64_t* data, int x, int y,
                               F f) const {
  const int top = y + sprite.Top;
  const int first = std::max(0, -top);
  const int last = std::min(sprite.Rows, H - top);
  const int left = x + sprite.Left;
  if (left >= W || left + 64 * sprite.Words <= 0) return;
  // Destination word and bit offset of the sprite's first column (left may be negative).
  const int word0 = left >= 0 ? left / 64 : (left - 63) / 64;
  const int shift = left - word0 * 64;
  const int lastWord = std::min(word0 + sprite.Words, (W - 1) / 64);
  const int tail = W - ((W - 1) / 64) * 64;  // columns in the row's last word
  const uint64_t tailMask = tail == 64 ? ~uint64_t{0} : (uint64_t{1} << tail) - 1;
  for (int j = first; j < last; ++j) {
    const uint64_t* b = data + sprite.Offset + 2 * static_cast<size_t>(j) * sprite.Words;
    const uint64_t* w = b + sprite.Words;
    // Destination word d gathers sprite word d - word0 shifted up and the one before it.
    for (int d = std::max(word0, 0); d <= lastWord; ++d) {
      const int k = d - word0;
      uint64_t bm = k < sprite.Words ? b[k] << shift : 0;
      uint64_t wm = k < sprite.Words ? w[k] << shift : 0;
      if (shift && k > 0) {
        bm |= b[k - 1] >> (64 - shift);
        wm |= w[k - 1] >> (64 - shift);
      }
      if (d == (W - 1) / 64) {
        bm &= tailMask;
        wm &= tailMask;
      }
      if (f(top + j, d, bm, wm)) return;
    }
  }
}

void PixelCanvas::Caption(const CaptionSprite& sprite, const uint64_t* data, int x, int y) {
  const QRgb black = qRgb(0, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  const int top = y + sprite.Top;
  const int left = x + sprite.Left;
  if (Cov && Covered(std::max(top, 0), std::min(top + sprite.Rows, H), std::max(left, 0),
                     std::min(left + sprite.Width, W)))
    return;  // hidden by what lies above it
  CaptionWords(sprite, data, x, y, [&](int row, int d, uint64_t bm, uint64_t wm) {
    if (Cov) {
      uint64_t& cov = Cov[static_cast<qsizetype>(row) * CovWords + d];
      const uint64_t free = ~cov;
      cov |= bm | wm;
      bm &= free;
      wm &= free;
    }
    QRgb* at = Row(row) + d * 64;
    for (; bm; bm &= bm - 1) at[__builtin_ctzll(bm)] = black;
    for (; wm; wm &= wm - 1) at[__builtin_ctzll(wm)] = white;
    return false;
  });
}

bool PixelCanvas::CaptionShows(const CaptionSprite& sprite, const uint64_t* data, int x,
                               int y) const {
  bool shows = false;
  CaptionWords(sprite, data, x, y, [&](int row, int d, uint64_t bm, uint64_t wm) {
    const uint64_t free = Cov ? ~Cov[static_cast<qsizetype>(row) * CovWords + d] : ~uint64_t{0};
    shows = ((bm | wm) & free) != 0;
    return shows;
  });
  return shows;
}

inline void PixelCanvas::Dot(int x, int y, QRgb c) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(W) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(H))
    return;
  if (Cov) {
    uint64_t& word = Cov[static_cast<qsizetype>(y) * CovWords + x / 64];
    const uint64_t bit = uint64_t{1} << (x % 64);
    if (word & bit) return;
    word |= bit;
  }
  Row(y)[x] = c;
}

namespace {

// Clips a segment to lo <= u <= hi along one axis, moving its other coordinate v along with
// it, in the engine's steps and order; false when nothing of it is left.
bool ClipAxis(double& u1, double& v1, double& u2, double& v2, double lo, double hi) {
  if (u1 < lo) {
    if (u2 <= lo) return false;
    v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
    u1 = lo;
  } else if (u1 > hi) {
    if (u2 >= hi) return false;
    v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
    u1 = hi;
  }
  if (u2 < lo) {
    v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
    u2 = lo;
  } else if (u2 > hi) {
    v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
    u2 = hi;
  }
  return true;
}

// x * 65536 / y in 32 bits, through 64 bits when x is large.
int FixedDiv(int x, int y) {
  if (std::abs(x) > 0x7fff) return static_cast<int>(static_cast<long long>(x) * 65536 / y);
  return x * 65536 / y;
}

}  // namespace

void PixelCanvas::ThinLines(std::span<const QLine> lines, QRgb c) {
  int lastDir = 0;
  ThinLines(lines, c, lastDir);
}

void PixelCanvas::ThinLines(std::span<const QLine> lines, QRgb c, int& lastDir) {
  // The walk in 26.6 fixed point along the longer axis, the other axis in 16.16, as the
  // engine steps; the clip is the image grown by one pixel on each side, in floating point.
  const double xmin = -1;
  const double xmax = W + 1;
  const double ymin = -1;
  const double ymax = H + 1;
  enum Direction { None = 0, Down = 1, Up = 2, Right = 4, Left = 8, Vertical = 3, Horizontal = 12 };
  // lastDir: the direction of the last line walked; a line that turns back on it starts half a
  // pixel early.
  for (const QLine& line : lines) {
    if (line.p1() == line.p2()) {  // a line without length is one pixel
      Dot(line.x1(), line.y1(), c);
      continue;
    }
    double x1 = line.x1();
    double y1 = line.y1();
    double x2 = line.x2();
    double y2 = line.y2();
    if (!ClipAxis(x1, y1, x2, y2, xmin, xmax) || !ClipAxis(y1, x1, y2, x2, ymin, ymax)) continue;
    int a1 = static_cast<int>(x1 * 64.);
    int b1 = static_cast<int>(y1 * 64.);
    int a2 = static_cast<int>(x2 * 64.);
    int b2 = static_cast<int>(y2 * 64.);
    const bool steep = std::abs(a2 - a1) < std::abs(b2 - b1);
    if (!steep) {
      // The same walk with the axes exchanged.
      std::swap(a1, b1);
      std::swap(a2, b2);
    }
    if (a1 == a2 && b1 == b2) continue;
    int dir = steep ? Down : Right;
    bool swapped = false;
    if (b1 > b2) {
      swapped = true;
      std::swap(b1, b2);
      std::swap(a1, a2);
      dir = steep ? Up : Left;
    }
    const int inc = FixedDiv(a2 - a1, b2 - b1);
    int across = a1 * 1024;
    if ((lastDir ^ (steep ? Vertical : Horizontal)) == dir) {
      if (swapped) {
        b2 += 32;
      } else {
        b1 -= 32;
        across -= inc >> 1;
      }
    }
    int along = (b1 + 32) >> 6;
    const int end = (b2 + 32) >> 6;
    if (along == end) continue;
    across += ((along * 64) + (inc > 0 ? 32 : 0) - b1) * inc >> 6;
    lastDir = dir;
    // A line wholly inside full tiles would write nothing (its direction, above, still counts).
    if (Cov && !FullTiles.empty() &&
        InFullTiles(
            QRect(QPoint(std::min(line.x1(), line.x2()) - 1, std::min(line.y1(), line.y2()) - 1),
                  QPoint(std::max(line.x1(), line.x2()) + 1, std::max(line.y1(), line.y2()) + 1))))
      continue;
    if (steep)
      Walk<true>(along, end, across, inc, c);
    else
      Walk<false>(along, end, across, inc, c);
  }
}

template <bool Steep>
void PixelCanvas::Walk(int along, int end, int across, int inc, QRgb c) {
  if (!Cov || FullTiles.empty()) {
    for (; along < end; ++along, across += inc)
      Steep ? Dot(across >> 16, along, c) : Dot(along, across >> 16, c);
    return;
  }
  while (along < end) {
    const int other = across >> 16;
    const int x = Steep ? other : along;
    const int y = Steep ? along : other;
    if (x >= 0 && y >= 0 && x < W && y < H && TileFull(x / TileSize, y / TileSize)) {
      // Every pixel of a full tile is claimed: on to where the walk leaves it, along the walk
      // or across it.
      int steps = std::min(end, (along / TileSize + 1) * TileSize) - along;
      if (inc > 0) {
        const long long edge = static_cast<long long>(other / TileSize + 1) * TileSize << 16;
        steps = static_cast<int>(std::min<long long>(steps, (edge - across + inc - 1) / inc));
      } else if (inc < 0) {
        const long long edge = static_cast<long long>(other / TileSize) * TileSize << 16;
        steps = static_cast<int>(std::min<long long>(steps, (across - edge) / -inc + 1));
      }
      along += steps;
      across += steps * inc;
      continue;
    }
    Dot(x, y, c);
    ++along;
    across += inc;
  }
}

namespace {

// The sprite of black pixels in columns minX..maxX-1 and rows minY..maxY, moved by (dx, dy),
// with room for its rows at the end of data (cleared); its first word there.
uint64_t* StartSprite(CaptionSprite& s, int minX, int maxX, int minY, int maxY, int dx, int dy,
                      std::vector<uint64_t>& data) {
  s.Left = minX + dx;
  s.Top = minY + dy;
  s.Rows = maxY - minY + 2;  // the shadow reaches one row lower
  s.Width = maxX + 1 - minX;
  s.Words = (s.Width + 63) / 64;
  data.resize(s.Offset + 2 * static_cast<size_t>(s.Words) * static_cast<size_t>(s.Rows), 0);
  return data.data() + s.Offset;
}

}  // namespace

CaptionSprite MakeCaptionSprite(const std::vector<MaskRun>& runs, std::vector<uint64_t>& data) {
  CaptionSprite s;
  s.Offset = data.size();
  if (runs.empty()) return s;
  int minX = runs[0].X0;
  int maxX = runs[0].X1;
  int minY = runs[0].Y;
  int maxY = runs[0].Y;
  for (const MaskRun& r : runs) {
    minX = std::min<int>(minX, r.X0);
    maxX = std::max<int>(maxX, r.X1);
    minY = std::min<int>(minY, r.Y);
    maxY = std::max<int>(maxY, r.Y);
  }
  uint64_t* bits = StartSprite(s, minX, maxX, minY, maxY, 0, 0, data);
  const size_t rowSize = 2 * static_cast<size_t>(s.Words);
  auto set = [&](int row, int colour, int col) {
    bits[rowSize * static_cast<size_t>(row) + static_cast<size_t>(colour * s.Words + col / 64)] |=
        uint64_t{1} << (col % 64);
  };
  for (const MaskRun& r : runs)
    for (int x = r.X0; x < r.X1; ++x) {
      set(r.Y - minY, 0, x - minX);
      set(r.Y - minY + 1, 1, x + 1 - minX);
    }
  for (int j = 0; j < s.Rows; ++j)
    for (int k = 0; k < s.Words; ++k) bits[rowSize * j + s.Words + k] &= ~bits[rowSize * j + k];
  return s;
}

CaptionSprite TakeCaptionSprite(QImage& img, int w, int h, int dx, int dy,
                                std::vector<uint64_t>& data, std::vector<uint64_t>& rows) {
  // The opaque bits of each row, 64 columns a word, with the pixels cleared behind the reading
  // while they are in the cache.
  const int words = (w + 63) / 64;
  rows.assign(static_cast<size_t>(words) * static_cast<size_t>(h), 0);
  std::vector<uint64_t> columns(static_cast<size_t>(words), 0);  // any row's bits, per word
  int minY = h;
  int maxY = -1;
  const qsizetype stride = img.bytesPerLine();
  uchar* base = img.bits();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(base + y * stride);
    uint64_t any = 0;
    for (int k = 0; k < words; ++k) {
      const int n = std::min(64, w - 64 * k);
      const uint64_t b = TopBits(line + 64 * k, n);
      std::memset(line + 64 * k, 0, static_cast<size_t>(n) * sizeof(QRgb));
      rows[static_cast<size_t>(y * words + k)] = b;
      columns[static_cast<size_t>(k)] |= b;
      any |= b;
    }
    if (any) {
      minY = std::min(minY, y);
      maxY = y;
    }
  }
  CaptionSprite s;
  s.Offset = data.size();
  if (maxY < 0) return s;
  int minX = 0;
  while (!columns[static_cast<size_t>(minX / 64)]) minX += 64;
  minX += std::countr_zero(columns[static_cast<size_t>(minX / 64)]);
  int last = words - 1;
  while (!columns[static_cast<size_t>(last)]) --last;
  const int maxX = last * 64 + 64 - std::countl_zero(columns[static_cast<size_t>(last)]);
  uint64_t* out = StartSprite(s, minX, maxX, minY, maxY, dx, dy, data);
  const size_t rowSize = 2 * static_cast<size_t>(s.Words);
  // Word k of row y's bits from column minX on (nothing outside the inked rows).
  const int first = minX / 64;
  const int shift = minX % 64;
  auto black = [&](int y, int k) -> uint64_t {
    if (y < minY || y > maxY || k < 0) return 0;
    const uint64_t* row = rows.data() + static_cast<size_t>(y * words);
    const int at = first + k;
    uint64_t v = at < words ? row[at] >> shift : 0;
    if (shift && at + 1 < words) v |= row[at + 1] << (64 - shift);
    return v;
  };
  for (int j = 0; j < s.Rows; ++j) {
    uint64_t* b = out + rowSize * static_cast<size_t>(j);
    uint64_t* wh = b + s.Words;
    const int y = minY + j;
    for (int k = 0; k < s.Words; ++k) {
      b[k] = black(y, k);
      // The shadow: the row above one column to the right, where the text itself is not.
      const uint64_t above = (black(y - 1, k) << 1) | (black(y - 1, k - 1) >> 63);
      wh[k] = above & ~b[k];
    }
  }
  return s;
}
