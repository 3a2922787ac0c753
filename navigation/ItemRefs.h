// Every reference the window holds to items by position, in one place: the selection, the
// item the Edit page's texts belong to, the route ends and the current plan. An ItemRef is a
// position, so removing items or reloading the world shifts what a reference names;
// RefRenewal notes which item each reference meant before such a change and makes every
// reference name that item again afterwards, or clears it when the item is gone. (The lists
// name their items by document number, which no removal shifts: see ItemListModel.)
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "navigation/ItemRow.h"

class World;
class WorldDocument;

struct ItemRefs {
  int SelItem = -1;     // the selected item (details panel, red on the map), -1 none
  int EditorItem = -1;  // the item whose fields the Edit page shows, -1 none
  int RouteStart = -1;  // Items position of the route's start, -1 none
  int RouteEnd = -1;    // Items position of the route's end, -1 none
  int CurDetail = -1;   // DetailFiles position of the plan new items go to, -1 none
};

// What RefRenewal::Apply changed, so that the window repaints only what it must.
struct RenewedRefs {
  bool SelItem = false;
  bool EditorItem = false;
  bool RouteEnds = false;
  bool CurDetail = false;
};

// The identity of an item that survives a change of positions: its document number, which
// holds while the item exists, and for a reload (which makes every item anew) the list it is
// in (the world, or a plan by its file name) and its record, by Id and what the user sees of
// it. Ids of the user's items and markers are given anew at every load, so an Id alone could
// name another item after a reload; with the name, kind and location it names the same one.
struct ItemKey {
  bool Valid = false;
  uint32_t Uid = 0;
  QString Plan;  // file name of the plan, empty for a world item
  int Id = 0;
  QString Name;
  uint8_t Kind = 0;
  int SrcX = 0;
  int SrcY = 0;
  // A database item (not the user's, not a marker): its Id is its record number, which the
  // places database keeps, so it may be found by Id alone after the database renamed or
  // moved it.
  bool Database = false;
};

// The key of the item ref names (invalid when it names none).
ItemKey KeyOfRef(const World& w, int ref);
// The ref of the item key names in w, or -1. Exact match first (same list, Id, name, kind,
// location); then a database item by its Id alone when exactly one item carries it, and any
// other item by its name, kind and location when exactly one item of its list has them.
int RefOfKey(const World& w, const ItemKey& key);
// The refs of many keys, each as RefOfKey finds it, with one index of each list for them all.
std::vector<int> RefsOfKeys(const World& w, const std::vector<ItemKey>& keys);

class RefRenewal {
 public:
  // Notes the item behind every reference of refs. Call before items are removed or the
  // world is reloaded, while the references still fit.
  // byKeys: a reload follows, which numbers every item anew: the items are noted by their
  // keys (else by their numbers alone).
  static RefRenewal Capture(const WorldDocument& doc, const ItemRefs& refs, bool byKeys);
  // After the change: every reference names the item it meant, or -1. Items are found by
  // their numbers; after a reload (reloaded), which numbers every item anew, by their keys.
  RenewedRefs Apply(const WorldDocument& doc, ItemRefs& refs, bool reloaded) const;

 private:
  ItemKey SelItem;
  ItemKey EditorItem;
  ItemKey RouteStart;
  ItemKey RouteEnd;
  QString CurDetailFile;
  bool HadCurDetail = false;
};
