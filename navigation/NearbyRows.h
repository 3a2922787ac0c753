#pragma once
// Building the rows of the Nearby list and of the route boxes from the items that lie in
// the visible part of the world. Widget-free, so it can be measured without a window.

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "navigation/ItemRow.h"
#include "world/Node.h"
#include "world/WorldRect.h"

class SpatialIndex;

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
//
// Given a spatial index that holds the lists, a build looks only at the items in view, and the
// kept order of all world items follows the changes the index tells of, each put in its place:
// no build visits every item of a large world, and a change of one item costs one search.
// Only the first build that lists most of such a world makes every text and sorts; Prepare
// does that work beforehand, in steps, while the window is idle.
class NearbyRowBuilder {
 public:
  NearbyRows Build(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                   const NearbyFilter& filter, const SpatialIndex* index = nullptr);
  // One step of the preparation, through index, of the texts and the order of all world
  // items: makes the texts of at most budget items, or sorts them in steps of about budget
  // items each (sorted runs, then merges that go on where the last step stopped). A change the
  // index is told of meanwhile starts the sort afresh. True once the order is ready, so that a
  // build listing most of the world has nothing left to prepare.
  bool Prepare(const pList<Node>& items, const SpatialIndex& index, int budget);

 private:
  struct Label {
    const Node* Item = nullptr;
    QString Name;
    int X = 0;
    int Y = 0;
    QString Text;
    RowKey Key;
    bool Ordered = false;  // in Order under Key (index builds only)
  };
  // The labels of one list of items, by position in the list (by number with an index).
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
  static bool Fits(const Label& l, const Node& n);
  static bool Before(const Listed& a, const Listed& b);
  static std::vector<Listed> Merge(const std::vector<Listed>& a, const std::vector<Listed>& b);
  std::vector<Listed> WorldByWalk(const pList<Node>& items, const NearbyFilter& filter);
  std::vector<Listed> WorldByIndex(const pList<Node>& items, const NearbyFilter& filter,
                                   const SpatialIndex& index, const std::vector<int>& found);
  // Brings Order up to date with the changes the index tells of since Synced.
  void CatchUp(const pList<Node>& items, const SpatialIndex& index);
  void SortAll(const pList<Node>& items, const SpatialIndex& index);
  // Whether item number a comes before b in Order: by key, then by position.
  bool IdBefore(const SpatialIndex& index, const pList<Node>& items, int a, int b) const;
  void Unorder(int id);
  void Reorder(const SpatialIndex& index, const pList<Node>& items, int id);
  void Forget(const SpatialIndex* index);

  Labels World;
  std::vector<int> WorldOrder;  // positions of World by key (equal keys by position)
  bool WorldSorted = false;     // WorldOrder fits every label of World
  std::unordered_map<const DetailNode*, Labels> Plans;

  // With an index: labels by item number, the order of all of them, and the index version
  // that order is up to date with.
  const SpatialIndex* Index = nullptr;
  Labels ById;
  std::vector<int> Order;  // item numbers by key (equal keys by position)
  bool OrderReady = false;
  uint64_t Synced = 0;
  int Prepared = 0;  // numbers below it have their labels (Prepare)
  // Prepare's sort in steps: runs of From sorted, then merged pair by pair into To.
  struct SortSteps {
    bool Active = false;
    uint64_t Version = 0;  // of the index when it began
    std::vector<int> From;
    std::vector<int> To;
    std::vector<int> Pos;  // position of each number when it began
    size_t Run = 0;        // length of the runs sorted first
    size_t Width = 0;      // runs of From in order; 0 while they are being sorted
    size_t At = 0;         // where the next run or pair of runs begins
    size_t Left = 0, Mid = 0, Right = 0, End = 0, Out = 0;  // a merge under way
    bool Merging = false;
  } Sorting;
  bool SortStep(const pList<Node>& items, const SpatialIndex& index, size_t budget);
  std::deque<Label> Fresh;  // labels made for one build only (see WorldByIndex)
};

// One build without remembered texts.
NearbyRows BuildNearbyRows(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                           const NearbyFilter& filter, const SpatialIndex* index = nullptr);
