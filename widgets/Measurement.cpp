/*
 * Keeps the set points and the open leg, and has the map repainted when either changes. An open
 * leg exists only while there is a point for it to start from. Sketch builds what is drawn from
 * both without changing them.
 */
#include "widgets/Measurement.h"

#include "mapview/ViewGeometry.h"
#include "widgets/MapViewport.h"

namespace {

// How near the line's last point a measuring drag must begin to go on from it, in view pixels.
constexpr int GoOnReach = 6;

}  // namespace

Measurement::Measurement(MapViewport& port) : Port(port) {}

void Measurement::StartAt(QPoint at) {
  Points.Clear();
  Points.Add(at);
  Open.reset();
  Changed();
}

void Measurement::Add(QPoint at) {
  if (Points.Add(at)) Changed();
}

void Measurement::Follow(std::optional<QPoint> at) {
  if (Points.Empty()) at.reset();
  if (at == Open) return;
  Open = at;
  Changed();
}

void Measurement::BeginDrag(QPoint at, QPoint view) {
  if (Points.Empty()) {
    StartAt(at);
    return;
  }
  const QPoint last = Points.Last();
  const QPoint lastView = WorldToScreen(Port.View(), last.x(), last.y());
  // Compared on the screen, so the reach is the same at every zoom: a press 4 across and 2 down
  // from the point goes on from it, 4 and 3 starts a new line.
  if ((view - lastView).manhattanLength() > GoOnReach) StartAt(at);
}

void Measurement::EndDrag() {
  if (!Open) return;
  Points.Add(*Open);
  Open.reset();
  Changed();
}

void Measurement::RemoveLast() {
  if (Points.Empty()) return;
  Points.RemoveLast();
  if (Points.Empty()) Open.reset();
  Changed();
}

void Measurement::Clear() {
  if (Points.Empty() && !Open) return;
  Points.Clear();
  Open.reset();
  Changed();
}

MeasureSketch Measurement::Sketch() const {
  MeasureSketch s;
  s.Points = Points.Points();
  // A pointer resting on the last point would give a leg of no length.
  if (Open && !s.Points.empty() && *Open != s.Points.back()) {
    s.Points.push_back(*Open);
    s.OpenEnd = true;
  }
  for (size_t i = 1; i < s.Points.size(); ++i)
    s.Legs.push_back(MeasuredWay(s.Points[i - 1], s.Points[i]));
  // A single leg gets no total; two set points and an open leg make two legs and get one.
  if (s.Legs.size() > 1) s.Total = MeasuredTotal(Open ? Points.LengthTo(*Open) : Points.Length());
  return s;
}

void Measurement::Changed() { Port.RepaintOverlay(); }
