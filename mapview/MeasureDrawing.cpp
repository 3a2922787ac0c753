#include "mapview/MeasureDrawing.h"

#include <QFontMetrics>
#include <QPen>

#include "mapview/Colors.h"

namespace {

// The text with a pixel of room on each side, inside a one-pixel frame.
QRect LabelBox(const QFontMetrics& fm, QPoint topLeft, const QString& text) {
  return QRect(topLeft, QSize(fm.horizontalAdvance(text) + 4, fm.height() + 2));
}

void DrawLabel(QPainter& p, const QFontMetrics& fm, const QRect& box, const QString& text) {
  p.setPen(ColorFromInt(MeasureEdgeColor));
  p.setBrush(ColorFromInt(MeasureLabelColor));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.drawText(box.left() + 2, box.top() + 1 + fm.ascent(), text);
}

}  // namespace

QRect MeasureLegLabelBox(const QFontMetrics& fm, QPoint a, QPoint b, const QString& text) {
  const QPoint middle = (a + b) / 2;
  const QRect box = LabelBox(fm, QPoint(), text);
  return box.translated(middle.x() + 6, middle.y() - 6 - box.height());
}

QRect MeasureTotalLabelBox(const QFontMetrics& fm, QPoint last, const QString& text) {
  return LabelBox(fm, last + QPoint(8, 8), text);
}

void DrawMeasure(QPainter& p, const ViewState& v, const MeasureSketch& s, const QFont& font) {
  if (s.Points.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(font);
  p.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics fm(font);
  std::vector<QPoint> at;
  at.reserve(s.Points.size());
  for (const QPoint& w : s.Points) at.push_back(WorldToScreen(v, w.x(), w.y()));
  const size_t legs = at.size() - 1;
  // The edges first, then the lines over them, so that where legs cross the orange stays whole.
  for (const bool edge : {true, false}) {
    for (size_t i = 0; i < legs; ++i) {
      const bool open = s.OpenEnd && i + 1 == legs;
      QPen pen(ColorFromInt(edge ? MeasureEdgeColor : MeasureLineColor), edge ? 3 : 1);
      if (open && !edge) pen.setStyle(Qt::DashLine);
      p.setPen(pen);
      p.drawLine(at[i], at[i + 1]);
    }
  }
  // A square at each point the player set (not at the pointer's end of an open leg).
  const size_t set = s.OpenEnd ? at.size() - 1 : at.size();
  p.setPen(ColorFromInt(MeasureEdgeColor));
  p.setBrush(ColorFromInt(MeasureLineColor));
  for (size_t i = 0; i < set; ++i) p.drawRect(at[i].x() - 2, at[i].y() - 2, 4, 4);
  for (size_t i = 0; i < legs && i < s.Legs.size(); ++i)
    DrawLabel(p, fm, MeasureLegLabelBox(fm, at[i], at[i + 1], s.Legs[i]), s.Legs[i]);
  if (!s.Total.isEmpty()) DrawLabel(p, fm, MeasureTotalLabelBox(fm, at.back(), s.Total), s.Total);
  p.restore();
}
