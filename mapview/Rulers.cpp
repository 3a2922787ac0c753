#include "mapview/Rulers.h"

#include <QFontMetrics>
#include <algorithm>

#include "world/Coords.h"

namespace {

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);

// Labels beyond the world's reach are left out.
bool Labelled(int c) { return c < 10000 && c > -10000; }

// The label's picture reaches Halo pixels right of and below its text.
constexpr int Halo = 2;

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

// Only labels whose picture lies wholly on the ruler are drawn: one cut by the edge of the
// view would read as another value ("0E" for "20E").
bool FitsWhole(const QRect& ruler, int x, int y, int width, int height) {
  return x >= 0 && y >= 0 && x + width + Halo <= ruler.width() &&
         y + height + Halo <= ruler.height();
}

}  // namespace

QRect RulerArea(const ViewState& v) {
  const QRect area(0, 0, v.BoxWidth, v.BoxHeight);
  if (!v.BufferReady) return area;
  const QRect shown = PictureRect(v).intersected(area);
  return shown.isEmpty() ? area : shown;
}

RulerGeometry ComputeRulers(const ViewState& v, const QFont& font) {
  const QFontMetrics m(font);
  // Each ruler holds its labels with their halos: the bottom one the text height and the
  // halo's rows, the left one the widest label "99.99N" and the halo's columns.
  const int h = m.height() + Halo;
  const QRect r = RulerArea(v);
  RulerGeometry g;
  g.BottomGrid = QRect(r.left(), r.top() + r.height() - h, r.width(), h);
  g.LeftGrid = QRect(r.left(), r.top(), m.horizontalAdvance(QStringLiteral("99.99N")) + Halo,
                     r.height() - h - 4);
  return g;
}

void LeftGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font) {
  if (!o.ShowGrid) return;
  p.setFont(font);
  p.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics m(font);
  const QRect ruler = ComputeRulers(v, font).LeftGrid;
  const int half = m.height() / 2;
  const int s = GridSpacingAt(v);
  for (int y = s * (v.ViewMinY / s - 1); y < v.ViewMaxY; y += s) {
    const int vy = WorldToScreen(v, v.ViewMinX, y).y() - ruler.top();
    if (!Labelled(y)) continue;
    const QString text = FormatLat(y);
    if (!FitsWhole(ruler, 0, vy - half, m.horizontalAdvance(text), m.height())) continue;
    HaloText(p, 0, vy - half, m.ascent(), text);
  }
}

void BottomGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font) {
  if (!o.ShowGrid) return;
  p.setFont(font);
  p.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics m(font);
  const QRect ruler = ComputeRulers(v, font).BottomGrid;
  const int s = GridSpacingAt(v);
  for (int x = s * (v.ViewMinX / s - 1); x < v.ViewMaxX; x += s) {
    const int vx = WorldToScreen(v, x, v.ViewMinY).x() - ruler.left();
    if (!Labelled(x)) continue;
    const QString text = FormatLong(x);
    const int width = m.horizontalAdvance(text);
    if (!FitsWhole(ruler, vx - width / 2, 0, width, m.height())) continue;
    HaloText(p, vx - width / 2, 0, m.ascent(), text);
  }
}
