/*
 * Measures the ways between map points and puts them into words. A leg's length comes from
 * WalkCost both in the texts and in the sums, so a leg reads as long as it counts in the total.
 */
#include "navigation/MeasureLine.h"

#include "navigation/RoutePlanner.h"
#include "world/Compass.h"
#include "world/Coords.h"

QString MeasuredLength(int length) { return FormatCoord(length) + QStringLiteral(" km"); }

QString MeasuredWay(QPoint from, QPoint to) {
  const QString length = MeasuredLength(WalkCost(from.x(), from.y(), to.x(), to.y()));
  const QString bearing = CompassBearing(from.x(), from.y(), to.x(), to.y());
  return bearing.isEmpty() ? length : length + u' ' + bearing;
}

QString FromCursorText(QPoint cursor, QPoint pointer) {
  if (cursor == pointer) return QStringLiteral("At the cursor");
  return MeasuredWay(cursor, pointer) + QStringLiteral(" of the cursor");
}

QString MeasuredTotal(int length) { return QStringLiteral("Total ") + MeasuredLength(length); }

bool MeasureLine::Add(QPoint at) {
  if (!Line.empty() && Line.back() == at) return false;
  Line.push_back(at);
  return true;
}

void MeasureLine::RemoveLast() {
  if (!Line.empty()) Line.pop_back();
}

int MeasureLine::Length() const {
  int total = 0;
  // Begins at the second point, so an empty line and a single point both give 0.
  for (size_t i = 1; i < Line.size(); ++i)
    total += WalkCost(Line[i - 1].x(), Line[i - 1].y(), Line[i].x(), Line[i].y());
  return total;
}

int MeasureLine::LengthTo(QPoint open) const {
  if (Line.empty()) return 0;
  return Length() + WalkCost(Line.back().x(), Line.back().y(), open.x(), open.y());
}
