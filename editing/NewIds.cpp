#include "editing/NewIds.h"

#include <algorithm>
#include <limits>

#include "world/World.h"

std::optional<int> NextWorldId(World& w) {
  if (w.LastId >= std::numeric_limits<int>::max()) return std::nullopt;
  return ++w.LastId;
}

std::optional<int> NextDetailId(World& w, const DetailNode& plan) {
  int last = w.LastDetailId;
  for (const Node* n : plan.Items) last = std::max(last, n->Id);
  if (last >= std::numeric_limits<int>::max()) return std::nullopt;
  w.LastDetailId = last + 1;
  return w.LastDetailId;
}
