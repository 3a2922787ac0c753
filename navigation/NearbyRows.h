#pragma once
// Building the rows of the Nearby list and of the route boxes from the items that lie in
// the visible part of the world. Widget-free, so it can be measured without a window.

#include <cstdint>
#include <unordered_map>
#include <vector>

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

// Builds the rows and remembers between builds each item's row text and sort key, made once
// per text, and, while most of the world is listed, the order of all world items by those
// keys: the lists are rebuilt at every click, mostly over the same items, and the world's rows
// then come out in the kept order without a sort. A remembered text is used only while the
// item's name and location are those it was made from, so it is never stale; a changed text
// sorts the world anew.
class NearbyRowBuilder {
 public:
  NearbyRows Build(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                   const NearbyFilter& filter);

 private:
  struct Label {
    const Node* Item = nullptr;
    QString Name;
    int X = 0;
    int Y = 0;
    QString Text;
    RowKey Key;
  };
  // The labels of one list of items, by position in the list.
  using Labels = std::vector<Label>;
  // A listed item on its way into the sorted rows: its label and reference, and its place in
  // item order, which it keeps among equal keys.
  struct Listed {
    const Label* L = nullptr;
    int Ref = -1;
    int Order = 0;
  };
  // Whether the label at pos was made anew for n.
  static bool Renew(Labels& labels, size_t pos, const Node& n);
  static bool Before(const Listed& a, const Listed& b);
  static std::vector<Listed> Merge(const std::vector<Listed>& a, const std::vector<Listed>& b);

  Labels World;
  std::vector<int> WorldOrder;  // positions of World by key (equal keys by position)
  bool WorldSorted = false;     // WorldOrder fits every label of World
  std::unordered_map<const DetailNode*, Labels> Plans;
};

// One build without remembered texts.
NearbyRows BuildNearbyRows(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                           const NearbyFilter& filter);
