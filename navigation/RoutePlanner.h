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

#include <atomic>
#include <cstdint>
#include <optional>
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
  // Where the leg's walk begins: the exit point of what it leaves (unused for a recall).
  CoordPair From = {};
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

// The route graph of one plan, or of many plans over the same items and options: the recall
// points (when recalls are used), every route portal that is not avoided, and the ends given,
// each a node whatever its kind. A walk never leaves an end that is no portal: a route reaches
// it and goes no further, so that it stands in no other route's way. Collected from the items
// on the thread that owns them; the searches read only the graph, so that they may run on
// other threads while the items change.
class RouteGraph {
 public:
  // What the graph knows of an end, from the item as it was when collected.
  struct End {
    bool Present = false;        // an item of the list
    const Node* Item = nullptr;  // for telling ends apart; never read after collecting
    int ItemPos = -1;
    int NodeAt = -1;  // its node; -1: none, and Problem says why
    // Without a node, why: EndUnreachable, EndAvoided, or NoEnd for an end that is no item.
    RouteStatus Problem = RouteStatus::NoEnd;
    // As a start: whether walks leave it (no portal without a destination), and where the
    // first walk begins (a route portal not avoided is taken at once: at its destination).
    bool Walks = true;
    int ExitX = 0;
    int ExitY = 0;
  };

  // exclude: an item that is no node (the start of a single plan). Ends that are no items of
  // the list are absent.
  void Collect(const pList<Node>& items, const std::vector<const Node*>& ends,
               const RouteOptions& options, const Node* exclude = nullptr);
  const End& EndAt(int i) const { return Ends[static_cast<size_t>(i)]; }
  int EndCount() const { return static_cast<int>(Ends.size()); }
  int RecallCount() const { return Recalls; }
  int NodeCount() const { return static_cast<int>(LocX.size()); }

 private:
  friend class RouteSearch;
  bool IsAvoided(const Node* n) const;
  void BuildGrid();

  // Per node, recall points first, then in Items order.
  std::vector<int> LocX, LocY, ExitX, ExitY, ItemPos;
  std::vector<uint8_t> Sink;  // an end that is no portal: reached, never left
  std::vector<End> Ends;
  int Recalls = 0;                   // nodes 0..Recalls-1 are the recall points
  std::vector<const Node*> Avoided;  // sorted, for lookups while collecting
  // A grid over the nodes' locations: each node's cell, and the nodes of each cell from
  // CellStart, with the bounds of their locations.
  int GridW = 0, GridH = 0, CellSize = 1, GridX0 = 0, GridY0 = 0;
  std::vector<int> CellOf, CellStart, CellCount, Members, MemberAt;
  std::vector<int> CellMinX, CellMaxX, CellMinY, CellMaxY;
};

// One search over a graph and what it found; keeps its working arrays between searches, so
// that a search allocates nothing once they have grown to the graph's size. Searches of one
// graph may run at the same time, each with a RouteSearch of its own.
class RouteSearch {
 public:
  // Settles the nodes from a start whose first walks begin at exitX, exitY (walks false: only
  // its recalls leave it) until every node of targets is settled. A run whose cancel turns
  // true stops soon after; what it leaves is no route.
  void Run(const RouteGraph& g, int exitX, int exitY, bool walks, const std::vector<int>& targets,
           const std::atomic<bool>* cancel = nullptr);
  // The route to a target node of the last Run: its legs (each from where it begins) and
  // their total, Status Found.
  RoutePlan RouteTo(const RouteGraph& g, int target) const;

 private:
  void Relax(const RouteGraph& g, int p);
  void Settle(const RouteGraph& g, int i);

  std::vector<int> Dist, Prev;
  std::vector<uint8_t> Settled, Wanted;
  int StartX = 0, StartY = 0;
  // The nodes not yet settled, by grid cell (CellStart..CellStart+CellCount of Members), and
  // the largest distance of each cell's.
  std::vector<int> Members, MemberAt, CellCount, CellMax;
  int GlobalMax = 0;  // at least the largest of CellMax
  bool MaxStale = true;
  // The nodes reached and not yet settled, the nearest first and, of equal distances, the
  // lowest node; one entry a node (its place in HeapAt, -1 none), moved up when its distance
  // falls, so that the queue never holds more than the graph's nodes.
  std::vector<int> Heap, HeapAt;
  bool Before(int a, int b) const { return Dist[a] < Dist[b] || (Dist[a] == Dist[b] && a < b); }
  void Queue(int q);  // q is reached, or nearer than before
  void SiftDown(size_t k);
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

  // The same in two halves, for a search on another thread: Prepare reads the items (on the
  // thread that owns them) and says whether a search is needed; Run reads only what Prepare
  // took, so it may run elsewhere while the items change. Without a search Run gives at once
  // why there is no route (or the route of no legs from an item to itself). From a location
  // when from is given (start unused).
  bool Prepare(const pList<Node>& items, const Node* start, std::optional<CoordPair> from,
               const Node* end, const RouteOptions& options = {});
  // Once per Prepare. A run whose cancel turns true stops soon after; its plan is no route.
  RoutePlan Run(const std::atomic<bool>* cancel = nullptr);

 private:
  RouteGraph Graph;
  RouteSearch Search;
  // What Prepare found: the plan when no search is needed, else where the search starts.
  std::optional<RoutePlan> Known;
  int ExitX = 0, ExitY = 0, Target = -1;
  bool Walks = true;
};
