#pragma once
// Building the rows of the Nearby list and of the route boxes from the items that lie in
// the visible part of the world. Widget-free, so it can be measured without a window.

#include <cstdint>
#include <unordered_map>

#include "navigation/ItemRow.h"
#include "world/Node.h"
#include "world/WorldRect.h"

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
