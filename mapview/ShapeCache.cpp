#include "mapview/ShapeCache.h"

#include "world/ShapeText.h"
#include "world/Node.h"

const std::vector<QPoint>& ShapeCache::WorldPoints(const Node& item) {
  if (Entries.size() > 200000) Entries.clear();  // items come and go: start afresh now and then
  Entry& e = Entries[&item];
  // The entry holds a reference to the notes it read, so a text buffer at the same address is
  // the same, unchanged text (a changed QString gets a buffer of its own).
  if (e.Valid && e.Notes.constData() == item.Desc.constData() && e.Notes.size() == item.Desc.size())
    return e.Points;
  e.Valid = true;
  e.Notes = item.Desc;
  ShapePoints points;
  int count = 0;
  ParseShape(item.Desc, points, count);
  e.Points.assign(points.begin(), points.begin() + count);
  return e.Points;
}
