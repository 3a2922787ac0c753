#include "mapview/RouteDrawing.h"

#include <QFontMetrics>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "mapview/Colors.h"
#include "world/Node.h"

namespace {

// Points of an arc: enough for a smooth bow at any zoom, few enough for a cheap hit test.
constexpr int ArcSegments = 16;
// How far an arc bows out, as a share of its chord, and at most (pixels).
constexpr double ArcBow = 0.2;
constexpr double MaxBow = 60;

QPen StepPen(RouteStep::Way way, int width) {
  QPen pen(ColorFromInt(way == RouteStep::Way::Walk     ? RouteWalkColor
                        : way == RouteStep::Way::Portal ? RouteJumpColor
                                                        : RouteRecallColor),
           width);
  if (way == RouteStep::Way::Portal) pen.setStyle(Qt::DashLine);
  if (way == RouteStep::Way::Recall) pen.setStyle(Qt::DotLine);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// The distance from p to the segment a-b, squared.
double SegmentDistance2(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  const QPointF d = p - (a + t * ab);
  return QPointF::dotProduct(d, d);
}

}  // namespace

QPolygon RouteStepPath(const ViewState& v, const RouteStep& step) {
  const QPoint a = WorldToScreen(v, step.FromX, step.FromY);
  const QPoint b = WorldToScreen(v, step.ToX, step.ToY);
  if (step.By == RouteStep::Way::Start) return QPolygon({b});
  if (step.By == RouteStep::Way::Walk || a == b) return QPolygon({a, b});
  // A quadratic bow: the control point off the chord's middle, to the left of the way (the
  // view's y grows downwards).
  const QPointF chord = QPointF(b - a);
  const double length = std::hypot(chord.x(), chord.y());
  const double bow = std::min(MaxBow, ArcBow * length);
  const QPointF left(chord.y() / length, -chord.x() / length);
  const QPointF control = (QPointF(a) + QPointF(b)) / 2 + left * (2 * bow);
  QPolygon arc;
  for (int i = 0; i <= ArcSegments; ++i) {
    const double t = static_cast<double>(i) / ArcSegments;
    const QPointF at = (1 - t) * (1 - t) * QPointF(a) + 2 * t * (1 - t) * control +
                       t * t * QPointF(b);
    arc << at.toPoint();
  }
  return arc;
}

QRect RouteNumberBox(const QFontMetrics& fm, QPoint end, int number) {
  const QString text = QString::number(number);
  const int w = fm.horizontalAdvance(text) + 4;
  const int h = fm.height();
  return QRect(end.x() + 5, end.y() - 5 - h, w, h);
}

std::vector<QRect> RouteNumberBoxes(const QFontMetrics& fm, const ViewState& v,
                                    std::span<const RouteStep> steps) {
  std::vector<QRect> boxes(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const RouteStep& s = steps[i];
    if (s.Number <= 0) continue;
    QRect box = RouteNumberBox(fm, WorldToScreen(v, s.ToX, s.ToY), s.Number);
    // Each move goes right past one box, so this ends after as many moves as there are boxes.
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t j = 0; j < i; ++j) {
        if (boxes[j].isEmpty() || !boxes[j].intersects(box)) continue;
        box.moveLeft(boxes[j].right() + 2);
        moved = true;
      }
    }
    boxes[i] = box;
  }
  return boxes;
}

void DrawRouteSteps(QPainter& p, const ViewState& v, std::span<const RouteStep> steps,
                    int selectedRow, const IconSet& icons, const QFont& font) {
  if (steps.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  // The selected row's band first, under every line.
  if (selectedRow >= 0) {
    QPen band(ColorFromInt(RouteBandColor), 6);
    band.setCapStyle(Qt::RoundCap);
    band.setJoinStyle(Qt::RoundJoin);
    p.setPen(band);
    for (const RouteStep& s : steps)
      if (s.Row == selectedRow && s.By != RouteStep::Way::Start)
        p.drawPolyline(RouteStepPath(v, s));
  }
  for (const RouteStep& s : steps) {
    if (s.By == RouteStep::Way::Start) continue;
    p.setPen(StepPen(s.By, 2));
    p.drawPolyline(RouteStepPath(v, s));
  }
  // The items reached, and the start, with their icons (also where their kind is hidden).
  for (const RouteStep& s : steps) {
    if (s.By == RouteStep::Way::Portal || s.ItemPos < 0) continue;
    const QPoint at = WorldToScreen(v, s.ToX, s.ToY);
    const int kind = v.ShowDetails && s.Kind == KindTown ? int(KindDone) : int(s.Kind);
    p.drawImage(at - QPoint(IconSize / 2, IconSize / 2), icons.Image(kind));
  }
  p.setFont(font);
  const std::vector<QRect> boxes = RouteNumberBoxes(QFontMetrics(font), v, steps);
  for (size_t i = 0; i < steps.size(); ++i) {
    const RouteStep& s = steps[i];
    if (s.Number <= 0) continue;
    const QRect& box = boxes[i];
    p.fillRect(box, ColorFromInt(s.Row == selectedRow ? RouteBandColor : RouteNumberColor));
    p.setPen(ColorFromInt(s.Row == selectedRow ? ColorBlack : ColorWhite));
    p.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(s.Number));
  }
  p.restore();
}

int RouteRowAt(const ViewState& v, std::span<const RouteStep> steps, const QFont& font, QPoint at,
               int tolerance) {
  // The numbers lie on top: the last drawn wins.
  const std::vector<QRect> boxes = RouteNumberBoxes(QFontMetrics(font), v, steps);
  for (size_t i = steps.size(); i-- > 0;)
    if (steps[i].Number > 0 && steps[i].Row >= 0 && boxes[i].contains(at)) return steps[i].Row;
  const double reach = static_cast<double>(tolerance) * tolerance;
  for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
    if (s->Row < 0 || s->By == RouteStep::Way::Start) continue;
    const QPolygon path = RouteStepPath(v, *s);
    for (int i = 0; i + 1 < path.size(); ++i)
      if (SegmentDistance2(QPointF(at), QPointF(path[i]), QPointF(path[i + 1])) <= reach)
        return s->Row;
  }
  return -1;
}
