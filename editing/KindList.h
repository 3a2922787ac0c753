// The entries of the Edit page's kind list: which kinds the page offers for the item it shows,
// each entry carrying its kind, so that what is stored is always a kind of the kind table.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "world/Node.h"

class World;

struct KindList {
  std::vector<uint8_t> Kinds;  // entry i offers Kinds[i]
  int Base = 0;                // the kind of entry 0 (what the entries count from)
  int Chosen = 0;              // the entry that shows the item's kind
};

// The kind list for the item ref names (none: ref names no item):
//   a marker of Markers.dat        "Marker" alone
//   an item of a plan               the 20 kinds "Town" to "Person"
//   a world item, or no item        the 9 kinds "Town" to "Outpost"
// An item whose kind is not among its entries (possible only through a record file) gets its
// own kind as one more entry, so that the page shows it and storing without a change keeps
// it; a kind outside the kind table is shown, and stored, as "Other".
KindList KindListFor(const World& w, ItemRef ref);
// The entry that offers kind, or -1.
int EntryOfKind(const KindList& list, int kind);
