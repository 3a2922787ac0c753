// Places for the travel benchmarks on a generated world: the two towns farthest apart, and
// travel options a player might have there (three recall points, 100 avoided portals).
#pragma once

#include <algorithm>
#include <vector>

#include "navigation/RoutePlanner.h"
#include "world/World.h"

struct Ends {
  const Node* Start = nullptr;
  const Node* End = nullptr;
};

inline Ends FarthestTowns(const World& w) {
  std::vector<const Node*> towns;
  for (const Node* n : w.Items)
    if (n->Kind == KindTown) towns.push_back(n);
  Ends ends;
  int64_t best = -1;
  for (size_t i = 0; i < towns.size(); ++i) {
    for (size_t j = i + 1; j < towns.size(); ++j) {
      const int64_t dx = towns[i]->SrcX - towns[j]->SrcX;
      const int64_t dy = towns[i]->SrcY - towns[j]->SrcY;
      if (dx * dx + dy * dy > best) {
        best = dx * dx + dy * dy;
        ends = {towns[i], towns[j]};
      }
    }
  }
  return ends;
}

// Three lifestones: the ones nearest to the end (a recall there pays) and to two corners of the
// start-end box; and 100 route portals spread through Items.
inline RouteOptions TravelOptionsOf(const World& w, const Ends& ends) {
  RouteOptions options;
  options.UseRecalls = true;
  const int corners[3][2] = {{ends.End->SrcX, ends.End->SrcY},
                             {ends.Start->SrcX, ends.End->SrcY},
                             {ends.End->SrcX, ends.Start->SrcY}};
  for (const auto& c : corners) {
    const Node* nearest = nullptr;
    int best = 0;
    for (const Node* n : w.Items) {
      if (n->Kind != KindLifestone) continue;
      const int d = WalkCost(c[0], c[1], n->SrcX, n->SrcY);
      if (!nearest || d < best) {
        nearest = n;
        best = d;
      }
    }
    if (nearest) options.RecallPoints.push_back(nearest);
  }
  std::vector<const Node*> portals;
  for (const Node* n : w.Items)
    if (IsRoutePortal(*n)) portals.push_back(n);
  const size_t step = std::max<size_t>(1, portals.size() / 100);
  for (size_t i = 0; i < portals.size() && options.AvoidedPortals.size() < 100; i += step)
    options.AvoidedPortals.push_back(portals[i]);
  return options;
}
