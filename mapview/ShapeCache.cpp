#include "mapview/ShapeCache.h"

#include "world/Node.h"
#include "world/ShapeText.h"

const std::vector<QPoint>& ShapeCache::WorldPoints(const Node& item) {
  if (Entries.size() > 200000) Entries.clear();  // items come and go: start afresh now and then
  // An item of no document (one made for a paint alone) is read every time.
  Entry& e = item.Uid() != 0 ? Entries[item.Uid()] : Loose;
  if (item.Uid() != 0 && e.Valid && e.Rev == item.Rev()) return e.Points;
  e.Valid = true;
  e.Rev = item.Rev();
  ShapePoints points;
  int count = 0;
  ParseShape(item.Desc, points, count);
  e.Points.assign(points.begin(), points.begin() + count);
  return e.Points;
}
