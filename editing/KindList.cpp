/*
 * Builds the kind choices for an item: KindListFor picks a run of consecutive kinds by where the
 * item is held, then has EntryOfKind find the item's own.
 */
#include "editing/KindList.h"

#include "world/World.h"

namespace {

KindList Range(int first, int last) {
  KindList list;
  list.Base = first;
  for (int k = first; k <= last; ++k) list.Kinds.push_back(static_cast<uint8_t>(k));
  return list;
}

}  // namespace

KindList KindListFor(const World& w, ItemRef ref) {
  const Node* item = w.ItemByRef(ref, true);
  if (!item) return Range(KindTown, KindOutpost);
  const bool worldItem = w.Items.IndexOf(item) >= 0;
  KindList list = !worldItem               ? Range(KindTown, KindPerson)
                  : w.InMarkersFile(*item) ? Range(KindMarker, KindMarker)
                                           : Range(KindTown, KindOutpost);
  const int kind = item->Kind < KindCount ? int(item->Kind) : int(KindOther);
  list.Chosen = EntryOfKind(list, kind);
  // With 9 entries offered, a missing kind becomes entry 9. Base plus index no longer gives its
  // kind, so read it from Kinds.
  if (list.Chosen < 0) {
    list.Kinds.push_back(static_cast<uint8_t>(kind));
    list.Chosen = static_cast<int>(list.Kinds.size()) - 1;
  }
  return list;
}

int EntryOfKind(const KindList& list, int kind) {
  for (size_t i = 0; i < list.Kinds.size(); ++i)
    if (list.Kinds[i] == kind) return static_cast<int>(i);
  return -1;
}
