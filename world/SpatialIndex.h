// Where the world's items are: their locations, destinations, plan shapes and portal lines
// in grids over the world rectangle, so that the painter, the hit test, the Nearby rows and
// the map menu ask for what meets the view instead of visiting every item.
//
// The window keeps it in step with the lists: Rebuild after a load or a reload, ItemsChanged
// for the items whose fields a stored change set, ListChanged for each list it added items
// to or took items from (plans added to the plans list are picked up then as well). Each of
// these costs what it touches - moving one item of a million files that one item again -
// and raises Version, on which the painter keys the pixels it keeps. A list that the index
// does not hold as it is (not told of, or its length differs) is never answered from stale
// data: Find says so and the caller visits every item of that list itself.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "world/Node.h"
#include "world/WorldRect.h"

class World;

class SpatialIndex {
 public:
  SpatialIndex();
  ~SpatialIndex();
  SpatialIndex(const SpatialIndex&) = delete;
  SpatialIndex& operator=(const SpatialIndex&) = delete;

  // Indexes the world's Items and the items of each plan anew. The lists must stay alive
  // until the next Rebuild (the index keeps their addresses, never their items' ownership).
  void Rebuild(const World& w);
  void Rebuild(const pList<Node>& items, const pList<DetailNode>& plans);
  // Items whose location, destination, kind, notes or name changed. Items in no indexed list
  // are passed over.
  void ItemsChanged(std::span<const Node* const> items);
  void ItemsChanged(const Node* item) { ItemsChanged(std::span<const Node* const>(&item, 1)); }
  // A list that gained or lost items (the world's Items or a plan's Items): its items are
  // compared with what the index holds and only the difference is filed. Plans added to or
  // taken from the plans list since are picked up or dropped as well. touched: the items the
  // change put into the list or took out of it (the change's record has them). Without them
  // the items are told apart by address, which fails for a change that frees an item and makes
  // a new one at the freed address: pass them whenever a change both takes out and puts in.
  void ListChanged(const pList<Node>& list, std::span<const Node* const> touched = {});
  // Goes up with every change the index is told of (and every Rebuild).
  uint64_t Version() const { return Ver; }

  // Which items of a list Find gives.
  enum class Reach {
    Located,  // the location (SrcX, SrcY) lies in the box
    Drawn,    // as Located, and every road and lines item (kinds 11, 12) wherever it is
    Picked,   // the location or the destination (when not 0,0) lies in the box, or the box
              // around the shape points of a building, road or lines item meets it: every
              // item with a point in the box, for callers that test the points themselves
  };
  // Positions in list order of the items of list that reach box. False - positions empty -
  // when the index does not hold list as it is: then the caller must visit every item.
  bool Find(const pList<Node>& list, const WorldRect& box, Reach reach,
            std::vector<int>& positions) const;
  // Positions in items (the world's Items), in order, of the portals (kind 1, destination not
  // 0,0) whose straight line from location to destination meets box. False as for Find.
  bool FindPortalLines(const pList<Node>& items, const WorldRect& box,
                       std::vector<int>& positions) const;
  // The ItemRef of item (WorldRef / DetailRef), -1 when the index holds it in no list.
  ItemRef RefOf(const Node* item) const;

  // Stable numbers of a list's items, for callers that keep something per item between
  // changes (the Nearby rows): an item keeps its number while it stays in its list, whatever
  // moves around it; the number of an item taken out may be given to a later one.
  // IdAt/PosOf give -1 and ItemOf nullptr for what the index does not hold.
  int IdCount(const pList<Node>& list) const;  // numbers are 0 .. IdCount-1
  int IdAt(const pList<Node>& list, int pos) const;
  int PosOf(const pList<Node>& list, int id) const;
  const Node* ItemOf(const pList<Node>& list, int id) const;
  // The numbers of list's items added, changed or taken out after version since, each once.
  // False when the index no longer knows what happened then (a Rebuild, a list it did not
  // hold, or more changes than it keeps a record of): the caller starts afresh.
  bool ChangedSince(const pList<Node>& list, uint64_t since, std::vector<int>& ids) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  uint64_t Ver = 1;
};
