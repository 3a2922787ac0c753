#pragma once
// Building the rows of the Nearby list and of the route boxes from the items that lie in
// the visible part of the world. Widget-free, so it can be measured without a window.

#include <cstdint>
#include <unordered_map>

#include "navigation/ItemRow.h"
#include "world/Node.h"

// A world rectangle with inclusive bounds (the view rectangle).
struct WorldRect {
  int MinX = 0;
  int MaxX = 0;
  int MinY = 0;
  int MaxY = 0;
  bool Contains(int x, int y) const { return MinX <= x && x <= MaxX && MinY <= y && y <= MaxY; }
  friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

struct NearbyFilter {
  WorldRect View;
  uint32_t ShowKinds = 0;
  bool Zoomed = false;       // every kind is listed
  bool ShowDetails = false;  // items of detail files are listed too
};

struct NearbyRows {
  ItemRows Nearby;        // every listed item, sorted
  ItemRows RouteChoices;  // the listed world items (never detail items), sorted
};

// Builds the rows and remembers each item's row text and sort key between builds: the
// lists are rebuilt at every click, mostly over the same items. A remembered text is used
// only while the item's name and location are those it was made from, so it is never stale.
class NearbyRowBuilder {
 public:
  NearbyRows Build(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                   const NearbyFilter& filter);

 private:
  struct Label {
    QString Name;
    int X = 0;
    int Y = 0;
    QString Text;
    RowKey Key;
    unsigned Seen = 0;
  };
  const Label& LabelOf(const Node& n);
  void Forget();

  std::unordered_map<const Node*, Label> Labels;
  unsigned Generation = 0;
  size_t Visited = 0;
};

// One build without remembered texts.
NearbyRows BuildNearbyRows(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                           const NearbyFilter& filter);
