// Shape points of plan items, read from their notes once and kept while the item stays as it
// was (by its document number and revision). Shared by the painter and the hit test so that neither
// parses notes on every paint or click. Holds no state of the program: dropping it only costs
// reading again.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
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
    uint32_t Rev = 0;  // of the item when its points were read
    std::vector<QPoint> Points;
  };
  std::unordered_map<uint32_t, Entry> Entries;
  Entry Loose;
};
