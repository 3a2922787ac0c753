#include "navigation/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// How the search runs, and why it gives what the plain search gives:
// - Every node is joined to every other, so settling the start queues all nodes at once, in
//   Items order. Queue order is therefore node order, and "of equal distances the earliest
//   queued" is the smallest node index: a heap keyed by (distance, node) takes the same node
//   as a scan of the queue for a strictly smaller distance would.
// - A relaxation changes a node only on a strictly shorter offer. Offers that cannot be
//   shorter are skipped without the square root: with L the node's distance less the settled
//   one's, round(sqrt(d2)) < L holds exactly when d2 <= L*L - L. Whole cells of a grid over
//   the nodes' locations are skipped when even their nearest point lies L away.
// - Recall nodes (distance 0, reached only from the start) take the lowest indices, so queue
//   order stays node order; no offer is below 0, so none ever changes them.
// - Once the end is settled its predecessor chain is final (settled nodes never change), so
//   the search stops there.

namespace {

// round(sqrt(d2)) for a sum of squares d2 >= 0. The root of an integer is never exactly
// halfway between two integers, so adding one half and cutting off rounds as std::lround
// would, without its library call.
int RoundedRoot(double d2) { return static_cast<int>(std::sqrt(d2) + 0.5); }

// The distance of a node that no way has reached yet: above every route (sums of walks
// across the record files' range stay far below it).
constexpr int NotReached = 1 << 30;

uint64_t QueueKey(int dist, int node) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(dist)) << 32) | static_cast<uint32_t>(node);
}

}  // namespace

int WalkCost(int x1, int y1, int x2, int y2) {
  const int64_t dx = static_cast<int64_t>(x2) - x1;
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  return RoundedRoot(static_cast<double>(dx * dx + dy * dy));  // exact: below 2^53
}

void RoutePlanner::CollectNodes(const pList<Node>& items, const Node* start, const Node* end,
                                const RouteOptions& options) {
  for (std::vector<int>* v : {&LocX, &LocY, &ExitX, &ExitY, &ItemPos}) v->clear();
  StartPos = EndPos = EndNode = -1;
  EndIsAvoided = false;
  Avoided.assign(options.AvoidedPortals.begin(), options.AvoidedPortals.end());
  std::sort(Avoided.begin(), Avoided.end());
  // The recall points first: the start offers its recalls before its walks. A recall lands
  // on the item's location and walks on from there, whatever the item is.
  RecallCount = 0;
  if (options.UseRecalls) {
    for (const Node* r : options.RecallPoints) {
      const int pos = items.IndexOf(r);
      if (pos < 0) continue;
      LocX.push_back(r->SrcX);
      LocY.push_back(r->SrcY);
      ExitX.push_back(r->SrcX);
      ExitY.push_back(r->SrcY);
      ItemPos.push_back(pos);
      ++RecallCount;
    }
  }
  int pos = 0;
  for (const Node* n : items) {
    if (!n) {
      ++pos;
      continue;
    }
    if (n == start) {
      StartPos = pos;
      if (n == end) EndPos = pos;
    } else if (n == end || IsRoutePortal(*n)) {
      if (n == end) EndPos = pos;
      const bool portal = IsRoutePortal(*n);
      // A portal without a destination never takes part, not even as the end; nor does an
      // avoided one.
      if (portal && IsAvoided(n)) {
        if (n == end) EndIsAvoided = true;
      } else if (n->Kind != KindPortal || portal) {
        if (n == end) EndNode = static_cast<int>(LocX.size());
        LocX.push_back(n->SrcX);
        LocY.push_back(n->SrcY);
        ExitX.push_back(portal ? n->DestX : n->SrcX);
        ExitY.push_back(portal ? n->DestY : n->SrcY);
        ItemPos.push_back(pos);
      }
    }
    ++pos;
  }
}

bool RoutePlanner::IsAvoided(const Node* n) const {
  return !Avoided.empty() && std::binary_search(Avoided.begin(), Avoided.end(), n);
}

RouteStatus RoutePlanner::EndProblem() const {
  return EndIsAvoided ? RouteStatus::EndAvoided : RouteStatus::EndUnreachable;
}

RoutePlan RoutePlanner::Plan(const pList<Node>& items, const Node* start, const Node* end,
                             const RouteOptions& options) {
  CollectNodes(items, start, end, options);
  RoutePlan plan;
  const bool haveStart = StartPos >= 0;
  const bool haveEnd = EndPos >= 0;
  if (!haveStart || !haveEnd) {
    plan.Status = !haveStart && !haveEnd ? RouteStatus::NoStartNoEnd
                  : !haveStart           ? RouteStatus::NoStart
                                         : RouteStatus::NoEnd;
    return plan;
  }
  // Where a portal without a destination leads is not known, so no walk leaves it; a recall
  // still does.
  const bool startWalks = start->Kind != KindPortal || IsRoutePortal(*start);
  if (!startWalks && RecallCount == 0) {
    plan.Status = RouteStatus::StartUnusable;
    return plan;
  }
  if (start == end) {
    plan.Status = RouteStatus::SameItem;
    return plan;
  }
  if (EndNode < 0) {
    plan.Status = EndProblem();
    return plan;
  }
  // A start portal is taken at once: the first walk begins at its destination. One the player
  // avoids is left where it stands.
  const bool taken = IsRoutePortal(*start) && !IsAvoided(start);
  return taken ? Search(start->DestX, start->DestY, true)
               : Search(start->SrcX, start->SrcY, startWalks);
}

RoutePlan RoutePlanner::PlanFrom(const pList<Node>& items, CoordPair from, const Node* end,
                                 const RouteOptions& options) {
  CollectNodes(items, nullptr, end, options);
  RoutePlan plan;
  if (EndPos < 0) {
    plan.Status = RouteStatus::NoEnd;
    return plan;
  }
  if (EndNode < 0) {
    plan.Status = EndProblem();
    return plan;
  }
  return Search(from.X, from.Y, true);
}

void RoutePlanner::BuildGrid() {
  const int count = static_cast<int>(LocX.size());
  const auto [minX, maxX] = std::minmax_element(LocX.begin(), LocX.end());
  const auto [minY, maxY] = std::minmax_element(LocY.begin(), LocY.end());
  GridX0 = *minX;
  GridY0 = *minY;
  const int w = *maxX - *minX + 1;
  const int h = *maxY - *minY + 1;
  // About four nodes to a cell.
  const int side = std::max(1, static_cast<int>(std::sqrt(count / 4.0)));
  CellSize = std::max(1, (std::max(w, h) + side - 1) / side);
  GridW = (w + CellSize - 1) / CellSize;
  GridH = (h + CellSize - 1) / CellSize;
  const size_t cells = static_cast<size_t>(GridW) * static_cast<size_t>(GridH);
  CellStart.assign(cells + 1, 0);
  CellCount.assign(cells, 0);
  CellMax.assign(cells, -1);
  CellMinX.assign(cells, std::numeric_limits<int>::max());
  CellMinY.assign(cells, std::numeric_limits<int>::max());
  CellMaxX.assign(cells, std::numeric_limits<int>::min());
  CellMaxY.assign(cells, std::numeric_limits<int>::min());
  CellOf.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int c = (LocY[i] - GridY0) / CellSize * GridW + (LocX[i] - GridX0) / CellSize;
    CellOf[i] = c;
    ++CellCount[c];
    CellMax[c] = std::max(CellMax[c], Dist[i]);
    CellMinX[c] = std::min(CellMinX[c], LocX[i]);
    CellMaxX[c] = std::max(CellMaxX[c], LocX[i]);
    CellMinY[c] = std::min(CellMinY[c], LocY[i]);
    CellMaxY[c] = std::max(CellMaxY[c], LocY[i]);
  }
  for (size_t c = 0; c < cells; ++c) CellStart[c + 1] = CellStart[c] + CellCount[c];
  Members.resize(static_cast<size_t>(count));
  MemberAt.resize(static_cast<size_t>(count));
  std::vector<int>& fill = CellCount;  // counts again while filling
  std::fill(fill.begin(), fill.end(), 0);
  for (int i = 0; i < count; ++i) {
    const int c = CellOf[i];
    const int at = CellStart[c] + fill[c]++;
    Members[at] = i;
    MemberAt[i] = at;
  }
}

void RoutePlanner::Settle(int i) {
  Settled[i] = 1;
  const int c = CellOf[i];
  const int last = CellStart[c] + --CellCount[c];
  const int at = MemberAt[i];
  const int moved = Members[last];
  Members[at] = moved;
  MemberAt[moved] = at;
  Members[last] = i;
  MemberAt[i] = last;
  if (CellCount[c] == 0) {
    if (CellMax[c] == GlobalMax) MaxStale = true;
    CellMax[c] = -1;
  }
}

void RoutePlanner::Relax(int p) {
  const int ex = ExitX[p];
  const int ey = ExitY[p];
  const int dp = Dist[p];
  // No node lies further than this from being improved: cells beyond it are not looked at.
  // The cells' maxima only fall, so the largest of them is looked for again only when the
  // cell that held it has changed.
  if (MaxStale) {
    GlobalMax = *std::max_element(CellMax.begin(), CellMax.end());
    MaxStale = false;
  }
  const int reach = GlobalMax - dp;
  if (reach <= 0) return;
  const int64_t left = static_cast<int64_t>(ex) - reach - GridX0;
  const int64_t right = static_cast<int64_t>(ex) + reach - GridX0;
  const int64_t top = static_cast<int64_t>(ey) - reach - GridY0;
  const int64_t bottom = static_cast<int64_t>(ey) + reach - GridY0;
  if (right < 0 || bottom < 0) return;
  const int cx0 = left < 0 ? 0 : static_cast<int>(std::min<int64_t>(left / CellSize, GridW));
  const int cy0 = top < 0 ? 0 : static_cast<int>(std::min<int64_t>(top / CellSize, GridH));
  const int cx1 = static_cast<int>(std::min<int64_t>(right / CellSize, GridW - 1));
  const int cy1 = static_cast<int>(std::min<int64_t>(bottom / CellSize, GridH - 1));
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const int c = cy * GridW + cx;
      const int cellReach = CellMax[c] - dp;
      if (CellCount[c] == 0 || cellReach <= 0) continue;
      const double gx = std::max({0, CellMinX[c] - ex, ex - CellMaxX[c]});
      const double gy = std::max({0, CellMinY[c] - ey, ey - CellMaxY[c]});
      if (gx * gx + gy * gy >= static_cast<double>(cellReach) * cellReach) continue;
      int newMax = -1;
      const int begin = CellStart[c];
      const int end = begin + CellCount[c];
      for (int k = begin; k < end; ++k) {
        const int q = Members[k];
        const int gain = Dist[q] - dp;
        if (gain >= 1) {
          const double dx = LocX[q] - ex;
          const double dy = LocY[q] - ey;
          const double d2 = dx * dx + dy * dy;  // exact: below 2^53
          const double g = gain;
          if (d2 <= g * g - g) {
            const int offer = dp + RoundedRoot(d2);
            if (offer < Dist[q]) {
              Dist[q] = offer;
              Prev[q] = p;
              Heap.push_back(QueueKey(offer, q));
              std::push_heap(Heap.begin(), Heap.end(), std::greater<>());
            }
          }
        }
        newMax = std::max(newMax, Dist[q]);
      }
      if (CellMax[c] == GlobalMax && newMax < GlobalMax) MaxStale = true;
      CellMax[c] = newMax;
    }
  }
}

RoutePlan RoutePlanner::Search(int startExitX, int startExitY, bool startWalks) {
  const int count = static_cast<int>(LocX.size());
  Dist.resize(static_cast<size_t>(count));
  Prev.assign(static_cast<size_t>(count), -1);  // -1: reached straight from the start
  Settled.assign(static_cast<size_t>(count), 0);
  Heap.clear();
  for (int i = 0; i < count; ++i) {
    if (i < RecallCount) {
      Dist[i] = 0;
    } else if (startWalks) {
      Dist[i] = WalkCost(startExitX, startExitY, LocX[i], LocY[i]);
    } else {
      // Reached from a recall point only; each of them offers every node a way.
      Dist[i] = NotReached;
      continue;
    }
    Heap.push_back(QueueKey(Dist[i], i));
  }
  std::make_heap(Heap.begin(), Heap.end(), std::greater<>());
  BuildGrid();
  MaxStale = true;
  while (!Heap.empty()) {
    std::pop_heap(Heap.begin(), Heap.end(), std::greater<>());
    const uint64_t key = Heap.back();
    Heap.pop_back();
    const int i = static_cast<int>(key & 0xFFFFFFFFu);
    if (Settled[i] || static_cast<int>(key >> 32) != Dist[i]) continue;  // an older offer
    Settle(i);
    if (i == EndNode) break;
    Relax(i);
  }

  RoutePlan plan;
  plan.Status = RouteStatus::Found;
  for (int n = EndNode; n >= 0; n = Prev[n]) {
    if (n < RecallCount) {
      plan.Legs.push_back({ItemPos[n], 0, true});
      continue;
    }
    const int from = Prev[n];
    const int fx = from >= 0 ? ExitX[from] : startExitX;
    const int fy = from >= 0 ? ExitY[from] : startExitY;
    plan.Legs.push_back({ItemPos[n], WalkCost(fx, fy, LocX[n], LocY[n])});
    plan.Total += plan.Legs.back().Length;
  }
  std::reverse(plan.Legs.begin(), plan.Legs.end());
  return plan;
}
