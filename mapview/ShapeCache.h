// Shape points of plan items, read from their notes once and kept while the notes stay the
// same text. Shared by the painter and the hit test so that neither parses notes on every
// paint or click. Holds no state of the program: dropping it only costs reading again.
#pragma once

#include <QPoint>
#include <QString>
#include <unordered_map>
#include <vector>

class Node;

class ShapeCache {
 public:
  // The shape points of item in world hundredths (at most MaxShapePoints), as ParseShape
  // reads them from item.Desc starting at index 0.
  const std::vector<QPoint>& WorldPoints(const Node& item);
  void Clear() { Entries.clear(); }

 private:
  struct Entry {
    bool Valid = false;
    QString Notes;  // the notes the points were read from; keeps their text buffer alive
    std::vector<QPoint> Points;
  };
  std::unordered_map<const Node*, Entry> Entries;
};
