// What the index gave for the last views painted, per list, so that a pan asks it only for the
// strips the move uncovers. A view that moves by a few pixels shares nearly everything with the
// one before: the positions kept for the view before, merged with those of the uncovered strips,
// are a superset of what the index gives for the new view, in list order. The caller keeps
// testing every item against its view (as it does for what the index gives), so a superset
// draws the very same pixels; it only visits a few items more.
//
// Kept positions serve only at the index version they were found at, and only for a box of the
// same size as the one before (a pan): a zoom, a resize or any change of the world asks afresh.
// Once a run of pans has grown the kept set well past what one view holds, it is found afresh
// too, so that the items visited in vain stay few. Portal lines, whose every query costs much
// the same whatever its size (the long lines meet any box), are asked half a box around the box
// and half a box ahead of a pan, so that most steps of a pan ask nothing for them.
#pragma once

#include <cstdint>
#include <vector>

#include "world/Node.h"
#include "world/SpatialIndex.h"
#include "world/WorldRect.h"

class PanQueries {
 public:
  enum class Query : uint8_t {
    Drawn,        // SpatialIndex::Find with Reach::Drawn
    PortalLines,  // SpatialIndex::FindPortalLines
  };
  // A superset, in list order, of the positions the index gives for box; null when the index
  // does not hold list as it is (the caller then visits every item). Valid until the next call.
  const std::vector<int>* Find(const SpatialIndex& index, const pList<Node>& list, Query query,
                               const WorldRect& box);
  void Clear() { Kept.clear(); }
  // A number for the positions the last Find gave, new whenever they differ from what an
  // earlier Find gave, so that what a caller made of them can be kept as long as it stays.
  uint64_t LastStamp() const { return Stamp; }

  // The parts of box outside from (up to four rectangles, overlapping from by their edge):
  // every location of box that from does not hold lies in one of them.
  static int Uncovered(const WorldRect& box, const WorldRect& from, WorldRect (&parts)[4]);

 private:
  struct Entry {
    const SpatialIndex* Index = nullptr;
    const pList<Node>* List = nullptr;
    Query Kind = Query::Drawn;
    uint64_t Version = 0;
    WorldRect Box;           // the box the positions are a superset for
    WorldRect Asked;         // the box last asked for afresh
    size_t FreshCount = 0;   // what the index gave for the last box asked whole
    uint64_t LastUse = 0;
    uint64_t Stamp = 0;
    std::vector<int> Positions;
  };
  static constexpr size_t MaxEntries = 8;
  bool Ask(const Entry& e, const WorldRect& box, std::vector<int>& out) const;
  std::vector<Entry> Kept;
  std::vector<int> Part;
  std::vector<int> Merged;
  uint64_t Uses = 0;
  uint64_t Stamp = 0;
  uint64_t Stamps = 0;
};
