#include "editing/NewIds.h"

#include <algorithm>
#include <limits>

#include "world/World.h"

std::optional<int> NextWorldId(World& w) { return w.NextId(IdCounter::World); }

std::optional<int> NextDetailId(World& w, const DetailNode& plan) {
  // Above every Id of the plan too: the counter alone may have been set back to the plan's
  // BaseId plus its count (opening a plan) while the plan holds higher Ids.
  int last = w.LastDetailId;
  for (const Node* n : plan.Items) last = std::max(last, n->Id);
  if (last == std::numeric_limits<int>::max()) return std::nullopt;
  w.LastDetailId = last;
  return w.NextId(IdCounter::Detail);
}
