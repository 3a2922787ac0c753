#include "mapview/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

PixelCanvas::PixelCanvas(QImage& img)
    : Bits(img.bits()), Stride(img.bytesPerLine()), W(img.width()), H(img.height()) {
  Crossings.reserve(256);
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
  for (int y = y1; y < y2; ++y) {
    QRgb* row = Row(y);
    std::fill(row + x1, row + x2, c);
  }
}

void PixelCanvas::Mark2(int x, int y, QRgb back, QRgb front) {
  if (x - 3 < 0 || y - 3 < 0 || x + 3 > W || y + 3 > H) {
    FillRect(x - 3, y - 3, x + 3, y + 3, back);
    FillRect(x - 2, y - 2, x + 2, y + 2, front);
    return;
  }
  const qsizetype step = Stride / static_cast<qsizetype>(sizeof(QRgb));
  QRgb* row = Row(y - 3) + (x - 3);
  for (int i = 0; i < 6; ++i) row[i] = back;
  for (int j = 1; j < 5; ++j) {
    row += step;
    row[0] = back;
    row[1] = row[2] = row[3] = row[4] = front;
    row[5] = back;
  }
  row += step;
  for (int i = 0; i < 6; ++i) row[i] = back;
}

void PixelCanvas::Mark1(int x, int y, QRgb back, QRgb front) {
  if (x - 1 < 0 || y - 1 < 0 || x + 3 > W || y + 3 > H) {
    FillRect(x - 1, y - 1, x + 3, y + 3, back);
    FillRect(x, y - 1, x + 1, y + 2, front);
    FillRect(x - 1, y, x + 2, y + 1, front);
    return;
  }
  const qsizetype step = Stride / static_cast<qsizetype>(sizeof(QRgb));
  QRgb* row = Row(y - 1) + (x - 1);
  row[0] = back, row[1] = front, row[2] = back, row[3] = back;
  row += step;
  row[0] = front, row[1] = front, row[2] = front, row[3] = back;
  row += step;
  row[0] = back, row[1] = front, row[2] = back, row[3] = back;
  row += step;
  row[0] = back, row[1] = back, row[2] = back, row[3] = back;
}

namespace {

// Steps of a line along its major axis, clipped to 0..size-1 on that axis: the first and last
// step index (inclusive) of 0..steps whose major coordinate start + dir*i is on the device.
bool ClipSteps(int start, int dir, int steps, int size, long long& first, long long& last) {
  first = 0;
  last = steps;
  if (dir > 0) {
    first = std::max<long long>(first, -static_cast<long long>(start));
    last = std::min<long long>(last, static_cast<long long>(size) - 1 - start);
  } else {
    first = std::max<long long>(first, static_cast<long long>(start) - (size - 1));
    last = std::min<long long>(last, start);
  }
  return first <= last;
}

// Walks the pixels of the line a..b, steps 0..steps (steps = the major distance, so the end
// point is step `steps`), calling put(x, y) for each step in the major-axis clip range.
template <class Put>
void WalkLine(QPoint a, QPoint b, bool withEnd, int w, int h, Put put) {
  const long long dx = static_cast<long long>(b.x()) - a.x();
  const long long dy = static_cast<long long>(b.y()) - a.y();
  const long long adx = std::llabs(dx);
  const long long ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const long long major = xMajor ? adx : ady;
  const long long minor = xMajor ? ady : adx;
  if (major == 0) {
    if (withEnd) put(a.x(), a.y());
    return;
  }
  const int smaj = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int smin = (xMajor ? dy : dx) >= 0 ? 1 : -1;
  const int amaj = xMajor ? a.x() : a.y();
  const int amin = xMajor ? a.y() : a.x();
  const long long steps = withEnd ? major : major - 1;
  long long first = 0;
  long long last = 0;
  if (major > 0x3fffffff ||
      !ClipSteps(amaj, smaj, static_cast<int>(steps), xMajor ? w : h, first, last))
    return;
  // Minor offset at step i: floor((2*i*minor + major) / (2*major)), kept incrementally.
  const long long twoMajor = 2 * major;
  const long long n = 2 * first * minor + major;
  long long q = n / twoMajor;
  long long r = n % twoMajor;
  for (long long i = first; i <= last; ++i) {
    const int pmaj = static_cast<int>(amaj + smaj * i);
    const int pmin = static_cast<int>(amin + smin * q);
    if (xMajor)
      put(pmaj, pmin);
    else
      put(pmin, pmaj);
    r += 2 * minor;
    if (r >= twoMajor) {
      r -= twoMajor;
      ++q;
    }
  }
}

}  // namespace

void PixelCanvas::Line(QPoint a, QPoint b, QRgb c) {
  const long long dx = static_cast<long long>(b.x()) - a.x();
  const long long dy = static_cast<long long>(b.y()) - a.y();
  const long long adx = std::llabs(dx);
  const long long ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const long long major = xMajor ? adx : ady;
  const long long minor = xMajor ? ady : adx;
  if (major == 0 || major > 0x3fffffff) return;  // an empty line covers nothing
  const int smaj = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int smin = (xMajor ? dy : dx) >= 0 ? 1 : -1;
  const long long amaj = xMajor ? a.x() : a.y();
  const long long amin = xMajor ? a.y() : a.x();
  const long long majSize = xMajor ? W : H;
  const long long minSize = xMajor ? H : W;

  // Steps 0..major-1 (the end point is left out), clipped on the major axis ...
  long long first = 0;
  long long last = major - 1;
  if (smaj > 0) {
    first = std::max(first, -amaj);
    last = std::min(last, majSize - 1 - amaj);
  } else {
    first = std::max(first, amaj - (majSize - 1));
    last = std::min(last, amaj);
  }
  // ... and on the minor axis. The minor offset at step i is q(i) = floor((2*i*minor + major)
  // / (2*major)); it must stay within [qlo, qhi] for the pixel to be on the device.
  const long long qlo = smin > 0 ? -amin : amin - (minSize - 1);
  const long long qhi = smin > 0 ? minSize - 1 - amin : amin;
  if (qhi < 0 || qlo > qhi) return;
  const long long twoMajor = 2 * major;
  if (minor == 0) {
    if (qlo > 0 || qhi < 0) return;
  } else {
    if (qlo > 0) {
      // smallest i with 2*i*minor + major >= twoMajor*qlo
      const long long num = twoMajor * qlo - major;
      first = std::max(first, (num + 2 * minor - 1) / (2 * minor));
    }
    // largest i with 2*i*minor + major < twoMajor*(qhi+1)
    const long long num = twoMajor * (qhi + 1) - major - 1;
    if (num < 0) return;
    last = std::min(last, num / (2 * minor));
  }
  if (first > last) return;

  const long long n = 2 * first * minor + major;
  long long q = n / twoMajor;
  long long r = n % twoMajor;
  const long long x0 = xMajor ? amaj + smaj * first : amin + smin * q;
  const long long y0 = xMajor ? amin + smin * q : amaj + smaj * first;
  QRgb* px = Row(static_cast<int>(y0)) + x0;
  const qsizetype rowStep = Stride / static_cast<qsizetype>(sizeof(QRgb));
  const qsizetype majStep = xMajor ? smaj : smaj * rowStep;
  const qsizetype minStep = xMajor ? smin * rowStep : smin;
  const long long twoMinor = 2 * minor;
  for (long long i = first; i <= last; ++i) {
    *px = c;
    px += majStep;
    r += twoMinor;
    if (r >= twoMajor) {
      r -= twoMajor;
      px += minStep;
    }
  }
}

void PixelCanvas::Disc(int cx, int cy, int width, QRgb c) {
  if (width != DiscWidth) {
    // Row half-extents of a disc of diameter width inside a width x width box.
    DiscWidth = width;
    DiscHalf.assign(static_cast<size_t>(width), 0);
    const double centre = (width - 1) / 2.0;
    const double r2 = (width / 2.0) * (width / 2.0) + 1e-9;
    for (int j = 0; j < width; ++j) {
      int count = 0;
      for (int i = 0; i < width; ++i) {
        const double ddx = i - centre;
        const double ddy = j - centre;
        if (ddx * ddx + ddy * ddy <= r2) ++count;
      }
      DiscHalf[static_cast<size_t>(j)] = count;
    }
  }
  const int left = cx - width / 2;
  const int top = cy - width / 2;
  for (int j = 0; j < width; ++j) {
    const int count = DiscHalf[static_cast<size_t>(j)];
    const int x1 = left + (width - count) / 2;
    Span(top + j, x1, x1 + count, c);
  }
}

void PixelCanvas::WideLine(QPoint a, QPoint b, int width, QRgb c) {
  if (width <= 1) {
    Line(a, b, c);
    return;
  }
  const long long dx = static_cast<long long>(b.x()) - a.x();
  const long long dy = static_cast<long long>(b.y()) - a.y();
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // Extent across the major axis of a band of the given width.
  double slope = 0;
  if (xMajor && dx != 0) slope = static_cast<double>(dy) / static_cast<double>(dx);
  if (!xMajor && dy != 0) slope = static_cast<double>(dx) / static_cast<double>(dy);
  const int across =
      std::max(width, static_cast<int>(std::lround(width * std::sqrt(1 + slope * slope))));
  const int half = across / 2;
  auto put = [&](int x, int y) {
    if (xMajor) {
      if (x < 0 || x >= W) return;
      const int y1 = std::max(y - half, 0);
      const int y2 = std::min(y - half + across, H);
      for (int yy = y1; yy < y2; ++yy) Row(yy)[x] = c;
    } else {
      Span(y, x - half, x - half + across, c);
    }
  };
  WalkLine(a, b, true, W, H, put);
  Disc(a.x(), a.y(), width, c);
  Disc(b.x(), b.y(), width, c);
}

void PixelCanvas::FillPolygon(const QPolygon& poly, QRgb c) {
  const int n = static_cast<int>(poly.size());
  if (n < 3) return;
  int ymin = poly[0].y();
  int ymax = ymin;
  for (const QPoint& p : poly) {
    ymin = std::min(ymin, p.y());
    ymax = std::max(ymax, p.y());
  }
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, H - 1);
  for (int y = ymin; y <= ymax; ++y) {
    const double sy = y + 0.5;
    Crossings.clear();
    for (int i = 0; i < n; ++i) {
      const QPoint& p = poly[i];
      const QPoint& q = poly[(i + 1) % n];
      if ((p.y() <= sy) == (q.y() <= sy)) continue;  // edge does not cross this row's centre
      Crossings.push_back(p.x() + (sy - p.y()) * (q.x() - p.x()) / (q.y() - p.y()));
    }
    std::sort(Crossings.begin(), Crossings.end());
    for (size_t k = 0; k + 1 < Crossings.size(); k += 2) {
      // Pixels whose centre x + 0.5 lies in [from, to).
      const int x1 = static_cast<int>(std::ceil(Crossings[k] - 0.5));
      const int x2 = static_cast<int>(std::ceil(Crossings[k + 1] - 0.5));
      Span(y, x1, x2, c);
    }
  }
}

void PixelCanvas::Blit(const QImage& icon, const std::vector<IconRun>& runs, int x, int y) {
  const auto* src = reinterpret_cast<const QRgb*>(icon.constBits());
  const qsizetype srcStep = icon.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
#ifdef __SSE2__
  const int iw = icon.width();
  const int ih = icon.height();
#endif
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
  for (const MaskRun& r : runs) Span(y + r.Y, x + r.X0, x + r.X1, c);
}
