// Where the world's items are: their locations, destinations, plan shapes and portal lines
// in grids over the world rectangle, so that the painter, the hit test, the Nearby rows and
// the map menu ask for what meets the view instead of visiting every item.
//
// The world document owns it and keeps it in step with the items, before it tells anyone of
// a change: Rebuild after a load, ItemsChanged for the items whose fields a change set,
// ListChanged for each list it added items to or took items from (plans added to the plans
// list are picked up then as well). Each of these costs what it touches - moving one item of
// a million files that one item again - and raises Version. Items are known by their
// document numbers (Node::Uid), never by their addresses. A list that the index does not hold
// as it is (another list, or one whose length differs) is never answered from stale data:
// Find says so and the caller visits every item of that list itself.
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

 private:
  // The world document keeps its index in step with the items; nobody else can.
  friend class WorldDocument;

  // Indexes the world's Items and the items of each plan anew. The lists must stay alive
  // until the next Rebuild (the index keeps their addresses, never their items' ownership).
  void Rebuild(const World& w);
  void Rebuild(const pList<Node>& items, const pList<DetailNode>& plans);
  // What built holds (a Rebuild over from, made on another thread) becomes this index, for the
  // lists of to, which hold from's items now (World::TakeLoaded); built keeps what this held.
  void TakeOver(SpatialIndex& built, const World& from, const World& to);
  // Items whose location, destination, kind, notes or name changed. Items in no indexed list
  // are passed over.
  void ItemsChanged(std::span<const Node* const> items);
  void ItemsChanged(const Node* item) { ItemsChanged(std::span<const Node* const>(&item, 1)); }
  // A list that gained or lost items (the world's Items or a plan's Items): its items are
  // compared with what the index holds and only the difference is filed. Plans added to or
  // taken from the plans list since are picked up or dropped as well. Items are told apart by
  // their document numbers (Node::Uid), so every item of the list must have one.
  void ListChanged(const pList<Node>& list);

 public:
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
  // How many roads and lines items (kinds 11, 12) list holds; 0 for a list it does not hold.
  int PathCount(const pList<Node>& list) const;
  // The ItemRef of item (WorldRef / DetailRef), -1 when the index holds it in no list.
  ItemRef RefOf(const Node* item) const;

  // What the index keeps of each item as it was told: its kind, location and destination, and
  // what its name is made of, so that a reader can tell where the item's pixels go before it
  // reads the item itself (what that means for a drawing is the reader's to say).
  struct Spot {
    int SrcX = 0;
    int SrcY = 0;
    int DestX = 0;
    int DestY = 0;
    uint16_t NameLength = 0;  // characters; a longer name counts 65535
    uint8_t Kind = 0;
    uint8_t NameLatin1 : 1 = 1;    // every character of the name is Latin-1 (code 255 at most)
    uint8_t NameControls : 1 = 0;  // the name holds a control character (codes 0-31, 127-159)
  };
  // The spots of a list by position, valid until the index is next told of a change.
  class Spots {
   public:
    const Spot& At(int pos) const {
      return ById[static_cast<size_t>(Ids[static_cast<size_t>(pos)])];
    }
    // The index's number of the item at pos (see IdAt).
    int Id(int pos) const { return Ids[static_cast<size_t>(pos)]; }
    int Count() const { return static_cast<int>(Ids.size()); }

   private:
    friend class SpatialIndex;
    std::span<const int> Ids;
    std::span<const Spot> ById;
  };
  // The spots of list's items. False (spots empty) when the index does not hold list as it is.
  bool SpotsOf(const pList<Node>& list, Spots& spots) const;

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
