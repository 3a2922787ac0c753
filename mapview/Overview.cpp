#include "mapview/Overview.h"

#include <algorithm>
#include <cstdint>

#include "mapview/Colors.h"

namespace {

// a·b div c rounded down (c > 0), in 64 bits: map pixels times scale times inset pixels.
int64_t FloorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }

// One axis of the view's box: the map pixels pos .. pos + length of the view at scale, on an
// inset axis of size inset over a picture axis of mapSize picture pixels.
void BoxAxis(int pos, int length, int scale, int mapSize, int inset, int& from, int& size) {
  const int64_t d = int64_t{1000} * mapSize;
  int64_t lo = FloorDiv(int64_t{pos} * scale * inset, d);
  int64_t hi = -FloorDiv(-(int64_t{pos} + length) * scale * inset, d);  // rounded up
  lo = std::clamp<int64_t>(lo, 0, inset);
  hi = std::clamp<int64_t>(hi, 0, inset);
  if (hi - lo < OverviewMinBox) {
    const int64_t middle = (lo + hi) / 2;
    lo = std::clamp<int64_t>(middle - OverviewMinBox / 2, 0, std::max(0, inset - OverviewMinBox));
    hi = std::min<int64_t>(lo + OverviewMinBox, inset);
  }
  from = static_cast<int>(lo);
  size = static_cast<int>(hi - lo);
}

}  // namespace

QSize OverviewSize(int mapWidth, int mapHeight) {
  const int w = std::max(1, mapWidth);
  const int h = std::max(1, mapHeight);
  if (w >= h)
    return QSize(OverviewSide, std::max(1, static_cast<int>(int64_t{h} * OverviewSide / w)));
  return QSize(std::max(1, static_cast<int>(int64_t{w} * OverviewSide / h)), OverviewSide);
}

QRect OverviewPlace(QSize area, QSize picture) {
  const QSize framed = picture + QSize(2, 2);
  if (framed.width() + 2 * OverviewMargin > area.width() / 2 ||
      framed.height() + 2 * OverviewMargin > area.height() / 2)
    return {};
  return QRect(QPoint(area.width() - OverviewMargin - framed.width(), OverviewMargin), framed);
}

QRect OverviewViewBox(const ViewState& v, QSize picture) {
  int left = 0, width = 0, top = 0, height = 0;
  BoxAxis(v.HPos, v.BoxWidth, v.Scale, v.MapWidth, picture.width(), left, width);
  BoxAxis(v.VPos, v.BoxHeight, v.Scale, v.MapHeight, picture.height(), top, height);
  return QRect(left, top, width, height);
}

QPoint OverviewWorldAt(const ViewState& v, QSize picture, QPoint p) {
  const int64_t px = std::clamp(p.x(), 0, std::max(0, picture.width() - 1));
  const int64_t py = std::clamp(p.y(), 0, std::max(0, picture.height() - 1));
  // The middle of the pixel, in world hundredths (ten to a picture pixel).
  const int64_t x = (2 * px + 1) * v.MapWidth * 10 / (2 * int64_t{std::max(1, picture.width())});
  const int64_t y = (2 * py + 1) * v.MapHeight * 10 / (2 * int64_t{std::max(1, picture.height())});
  return QPoint(static_cast<int>(x) - MapOriginX, static_cast<int>(y) - MapOriginY);
}

QImage ScaleOverview(const QImage& world, QSize picture, qreal ratio) {
  if (world.isNull() || picture.isEmpty()) return {};
  const QSize pixels = (QSizeF(picture) * ratio).toSize();
  QImage scaled = world.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
  scaled.setDevicePixelRatio(ratio);
  return scaled;
}

void PaintOverview(QPainter& p, const QImage& scaled, QSize picture, const QRect& box) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(ColorFromInt(OverviewFrameColor));
  p.drawRect(0, 0, picture.width() + 1, picture.height() + 1);
  if (!scaled.isNull()) p.drawImage(QPoint(1, 1), scaled);
  // The view's rectangle, its red line on the box's outermost pixels, the white ring around.
  const QRect r = box.translated(1, 1);
  p.setPen(ColorFromInt(OverviewRingColor));
  p.drawRect(r.adjusted(-1, -1, 0, 0));
  p.setPen(ColorFromInt(OverviewBoxColor));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.restore();
}
