#pragma once
// Every place of the world by name, for the route boxes: typing part of a name offers each
// place whose name holds it, wherever the place lies (the drop-down lists only the places in
// view). The names are folded once into one buffer, so that a keystroke runs through it in one
// pass even in a world a hundred times the size of the sample.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "world/Node.h"
#include "world/pList.h"

class PlaceNames {
 public:
  // Takes the names of items (the world's Items; items without a name are left out). The list
  // is read now only: the refs given later are positions in it as it is now.
  void Rebuild(const pList<Node>& items);
  // The refs of the places whose name holds text, without regard to case, at most limit: those
  // whose name begins with it first, then the others, each group in the order of the names
  // (as the lists sort). Blanks around text are ignored; an empty text finds nothing.
  std::vector<ItemRef> Find(const QString& text, size_t limit) const;
  // The place whose name or whose LabelText is text (case-blind), when exactly one is: what a
  // player typed out whole names it. -1 for none or for several.
  ItemRef Named(const pList<Node>& items, const QString& text) const;
  // How many places have a name.
  size_t Count() const { return Positions.size(); }
  // The version of the world the names were taken at (the caller's own count; see Rebuild).
  uint64_t BuiltAt = UINT64_MAX;

 private:
  // The positions in Items of the places Find gives, in its order.
  std::vector<int> Matches(const QString& text, size_t limit) const;

  // Each name once, folded, followed by a 0 (no name holds one after folding: a text that
  // holds one finds nothing), and where each begins; the positions of the places that bear
  // name i are Positions[First[i]] up to Positions[First[i + 1]], in Items order.
  std::u16string Folded;
  std::vector<uint32_t> Starts;
  std::vector<uint32_t> First;
  std::vector<int> Positions;
};
