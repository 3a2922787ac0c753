#include "mapview/Rulers.h"

#include <QFontMetrics>
#include <algorithm>

#include "world/Coords.h"

namespace {

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);

int Spacing(const ViewState& v) { return GridSpacing[std::clamp(v.ZoomLevel, 1, MaxZoomLevel)]; }

// Labels beyond the world's reach are left out.
bool Labelled(int c) { return c < 10000 && c > -10000; }

void HaloText(QPainter& p, int x, int y, int ascent, const QString& text) {
  // (x, y) is the text's top-left corner; the label is black at (x+1, y+1) in a white halo.
  p.setPen(White);
  p.drawText(x, y + ascent, text);
  p.drawText(x + 2, y + 2 + ascent, text);
  p.drawText(x, y + 2 + ascent, text);
  p.drawText(x + 2, y + ascent, text);
  p.setPen(Black);
  p.drawText(x + 1, y + 1 + ascent, text);
}

}  // namespace

RulerGeometry ComputeRulers(const ViewState& v, const QFont& font) {
  const QFontMetrics m(font);
  const int h = m.height();
  RulerGeometry g;
  g.BottomGrid = QRect(0, v.BoxHeight - h, v.BoxWidth, h);
  g.LeftGrid = QRect(0, 0, m.horizontalAdvance(QStringLiteral("99.99N")), v.BoxHeight - h - 4);
  return g;
}

void LeftGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font) {
  if (!o.ShowGrid) return;
  p.setFont(font);
  p.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics m(font);
  const int half = m.height() / 2;
  const int s = Spacing(v);
  for (int y = s * (v.ViewMinY / s - 1); y < v.ViewMaxY; y += s) {
    const int vy = WorldToScreen(v, v.ViewMinX, y).y();
    if (!Labelled(y)) continue;
    HaloText(p, 0, vy - half, m.ascent(), FormatLat(y));
  }
}

void BottomGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font) {
  if (!o.ShowGrid) return;
  p.setFont(font);
  p.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics m(font);
  const int s = Spacing(v);
  for (int x = s * (v.ViewMinX / s - 1); x < v.ViewMaxX; x += s) {
    const int vx = WorldToScreen(v, x, v.ViewMinY).x();
    if (!Labelled(x)) continue;
    const QString text = FormatLong(x);
    const int w = m.horizontalAdvance(text) / 2;
    HaloText(p, vx - w, 0, m.ascent(), text);
  }
}
