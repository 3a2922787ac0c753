#pragma once
// The route planner: the shortest way from a start item (or a point) to an end item over the
// world's items, walking in straight lines and taking portals. The nodes are the start, every
// portal with a destination and the end; a walk leaves a node from its exit point (a portal's
// destination, any other item's location) and arrives at the next node's location, and costs
// the rounded straight distance in hundredths. Of equal distances the node queued earliest is
// settled first, and an equal later offer never replaces a predecessor.
//
// The options add the ways players travel besides: a route may begin with a recall (a jump of
// cost 0 from the start to a recall point's location, from where it walks on), and portals the
// player will not take are left out of the graph. The start queues its recalls (in the order
// of the recall points) before the nodes it walks to; its walks are offered before any recall
// is settled, so of two equal ways the one without the recall is kept.

#include <cstdint>
#include <vector>

#include "world/Coords.h"
#include "world/Node.h"

enum class RouteStatus {
  Found,           // Legs hold the route, the last leg reaches the end
  SameItem,        // start and end are one item: no legs, total 0
  NoStart,         // no start item (none chosen, or it is gone)
  NoEnd,           // no end item
  NoStartNoEnd,    // neither
  StartUnusable,   // the start is a portal without a destination: there is no way out of it
  EndUnreachable,  // the end is a portal without a destination: it is no node, nothing leads in
  EndAvoided,      // the end is an avoided portal: it is left out, nothing leads in
};

struct RouteLeg {
  int ItemPos = -1;  // Items position of the item the leg reaches
  int Length = 0;    // hundredths, from the exit point of what the leg leaves
  // The jump to the recall point ItemPos that begins the route (Length 0); the next leg walks
  // from that item's location.
  bool Recall = false;
};

struct RoutePlan {
  RouteStatus Status = RouteStatus::NoStartNoEnd;
  std::vector<RouteLeg> Legs;  // from the first leg to the last
  int Total = 0;               // the sum of the legs: the length of the route found
};

// The rounded straight distance between two locations. Locations of the record files reach
// 999.99 units, so the squares are taken in 64 bits.
int WalkCost(int x1, int y1, int x2, int y2);

// Whether an item takes part in the route graph as a portal (a portal with a destination).
inline bool IsRoutePortal(const Node& n) {
  return n.Kind == KindPortal && (n.DestX != 0 || n.DestY != 0);
}

// How the player travels besides walking and taking portals. Items that are not in the list
// planned over (gone, or items of a plan) take no part.
struct RouteOptions {
  // With UseRecalls the route may begin with one recall to one of these items' locations.
  std::vector<const Node*> RecallPoints;
  bool UseRecalls = false;
  // Portals the route never takes. An avoided start portal is not taken at once: the way
  // leaves from its location. An avoided end is no node: "End unreachable".
  std::vector<const Node*> AvoidedPortals;
};

// Plans routes; keeps its working arrays between plans, so a plan allocates nothing once the
// arrays have grown to the world's size. start and end are items of items (null: none).
class RoutePlanner {
 public:
  // A start portal without a destination has no way out but a recall: without one that may be
  // used the plan is StartUnusable.
  RoutePlan Plan(const pList<Node>& items, const Node* start, const Node* end,
                 const RouteOptions& options = {});
  // From a location rather than an item (the cursor, where the player stands).
  RoutePlan PlanFrom(const pList<Node>& items, CoordPair from, const Node* end,
                     const RouteOptions& options = {});

 private:
  // Collects the nodes (the recall points when recalls are used, then every route portal
  // that is not avoided and the end, never the start item) and their points.
  void CollectNodes(const pList<Node>& items, const Node* start, const Node* end,
                    const RouteOptions& options);
  bool IsAvoided(const Node* n) const;
  // Why the end is no node (EndNode < 0 with the end among the items).
  RouteStatus EndProblem() const;
  // startWalks false: the start offers its recalls only.
  RoutePlan Search(int startExitX, int startExitY, bool startWalks);
  void BuildGrid();
  void Relax(int p);
  void Settle(int i);

  // Per node, in Items order.
  std::vector<int> LocX, LocY, ExitX, ExitY, ItemPos, Dist, Prev;
  std::vector<uint8_t> Settled;
  int EndNode = -1;
  int StartPos = -1;
  int EndPos = -1;
  bool EndIsAvoided = false;
  int RecallCount = 0;               // nodes 0..RecallCount-1 are the recall points
  std::vector<const Node*> Avoided;  // sorted, for lookups while collecting
  // The nodes not yet settled, by grid cell: CellStart..CellStart+CellCount of Members.
  int GridW = 0, GridH = 0, CellSize = 1, GridX0 = 0, GridY0 = 0;
  std::vector<int> Members, MemberAt, CellOf, CellStart, CellCount, CellMax;
  std::vector<int> CellMinX, CellMaxX, CellMinY, CellMaxY;
  int GlobalMax = 0;  // at least the largest of CellMax
  bool MaxStale = true;
  // Queue entries: distance in the high half, node in the low half, so that the smallest
  // key is the nearest node and, of equal distances, the one queued first.
  std::vector<uint64_t> Heap;
};
