#pragma once
// One stretch of a route as the Route list shows it and the map draws it: a walk, a jump
// through a portal, a recall, or the start itself (a point). The route planner's listing
// makes them; the painter reads them, as it reads nothing else of the plan.

#include <cstdint>

struct RouteStep {
  enum class Way : uint8_t { Start, Walk, Portal, Recall };
  Way By = Way::Walk;
  int FromX = 0;  // world locations
  int FromY = 0;
  int ToX = 0;
  int ToY = 0;
  int ItemPos = -1;  // Items position of the item reached (a jump: the portal left); -1 none
  uint8_t Kind = 0;  // that item's kind (its icon on the map)
  int Row = -1;      // the Route list's row that shows it; -1 none
  int Number = 0;    // drawn at the step's end: its row's number in the route; 0 none
  friend bool operator==(const RouteStep&, const RouteStep&) = default;
};
