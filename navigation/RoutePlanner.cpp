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
//   the search stops there; a search for several ends stops once all of them are.
// - An end that is no portal is a node no walk leaves. Other nodes' ways never pass it, so
//   more such ends in one graph change nothing of the route to any one of them: the routes of
//   one search to many ends are the routes of single plans to each. A start portal among the
//   nodes of its own search changes nothing either: its walks leave from where the start's
//   do, after a distance of at least 0, so they never offer a strictly shorter way.

namespace {

// round(sqrt(d2)) for a sum of squares d2 >= 0. The root of an integer is never exactly
// halfway between two integers, so adding one half and cutting off rounds as std::lround
// would, without its library call.
int RoundedRoot(double d2) { return static_cast<int>(std::sqrt(d2) + 0.5); }

// The distance of a node that no way has reached yet: above every route (sums of walks
// across the record files' range stay far below it).
constexpr int NotReached = 1 << 30;

}  // namespace

int WalkCost(int x1, int y1, int x2, int y2) {
  const int64_t dx = static_cast<int64_t>(x2) - x1;
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  return RoundedRoot(static_cast<double>(dx * dx + dy * dy));  // exact: below 2^53
}

void RouteGraph::Collect(const pList<Node>& items, const std::vector<const Node*>& ends,
                         const RouteOptions& options, const Node* exclude) {
  for (std::vector<int>* v : {&LocX, &LocY, &ExitX, &ExitY, &ItemPos}) v->clear();
  Sink.clear();
  Avoided.assign(options.AvoidedPortals.begin(), options.AvoidedPortals.end());
  std::sort(Avoided.begin(), Avoided.end());
  Ends.assign(ends.size(), End{});
  // The ends by address, to find them among the items in one pass.
  std::vector<std::pair<const Node*, int>> byItem;
  for (size_t i = 0; i < ends.size(); ++i)
    if (ends[i]) byItem.emplace_back(ends[i], static_cast<int>(i));
  std::sort(byItem.begin(), byItem.end());
  // The recall points first: the start offers its recalls before its walks. A recall lands
  // on the item's location and walks on from there, whatever the item is.
  Recalls = 0;
  if (options.UseRecalls) {
    for (const Node* r : options.RecallPoints) {
      const int pos = items.IndexOf(r);
      if (pos < 0) continue;
      LocX.push_back(r->SrcX);
      LocY.push_back(r->SrcY);
      ExitX.push_back(r->SrcX);
      ExitY.push_back(r->SrcY);
      ItemPos.push_back(pos);
      Sink.push_back(0);
      ++Recalls;
    }
  }
  int pos = 0;
  for (const Node* n : items) {
    if (!n) {
      ++pos;
      continue;
    }
    auto first = std::lower_bound(byItem.begin(), byItem.end(), std::pair{n, -1});
    const bool isEnd = first != byItem.end() && first->first == n;
    const bool portal = IsRoutePortal(*n);
    if (isEnd || portal) {
      const bool avoided = portal && IsAvoided(n);
      // A portal without a destination never takes part, not even as an end; nor does an
      // avoided one.
      const bool node = n != exclude && !avoided && (portal || n->Kind != KindPortal);
      for (auto e = first; isEnd && e != byItem.end() && e->first == n; ++e) {
        End& end = Ends[static_cast<size_t>(e->second)];
        end.Present = true;
        end.Item = n;
        end.ItemPos = pos;
        end.NodeAt = node ? static_cast<int>(LocX.size()) : -1;
        end.Problem = node      ? RouteStatus::Found
                      : avoided ? RouteStatus::EndAvoided
                                : RouteStatus::EndUnreachable;
        // Where a portal without a destination leads is not known, so no walk leaves it; a
        // recall still does. A start portal is taken at once, unless the player avoids it.
        end.Walks = n->Kind != KindPortal || portal;
        const bool taken = portal && !avoided;
        end.ExitX = taken ? n->DestX : n->SrcX;
        end.ExitY = taken ? n->DestY : n->SrcY;
      }
      if (node) {
        LocX.push_back(n->SrcX);
        LocY.push_back(n->SrcY);
        ExitX.push_back(portal ? n->DestX : n->SrcX);
        ExitY.push_back(portal ? n->DestY : n->SrcY);
        ItemPos.push_back(pos);
        Sink.push_back(portal ? 0 : 1);
      }
    }
    ++pos;
  }
  BuildGrid();
}

bool RouteGraph::IsAvoided(const Node* n) const {
  return !Avoided.empty() && std::binary_search(Avoided.begin(), Avoided.end(), n);
}

RoutePlan RoutePlanner::Plan(const pList<Node>& items, const Node* start, const Node* end,
                             const RouteOptions& options) {
  Prepare(items, start, std::nullopt, end, options);
  return Run();
}

RoutePlan RoutePlanner::PlanFrom(const pList<Node>& items, CoordPair from, const Node* end,
                                 const RouteOptions& options) {
  Prepare(items, nullptr, from, end, options);
  return Run();
}

bool RoutePlanner::Prepare(const pList<Node>& items, const Node* start,
                           std::optional<CoordPair> from, const Node* end,
                           const RouteOptions& options) {
  Known.reset();
  Target = -1;
  auto known = [this](RouteStatus status) {
    Known = RoutePlan{};
    Known->Status = status;
    return false;
  };
  if (from) {
    Graph.Collect(items, {end}, options);
    const RouteGraph::End& e = Graph.EndAt(0);
    if (!e.Present) return known(RouteStatus::NoEnd);
    if (e.NodeAt < 0) return known(e.Problem);
    ExitX = from->X;
    ExitY = from->Y;
    Walks = true;
    Target = e.NodeAt;
    return true;
  }
  // The start is no node of its own plan: nothing leads back to it.
  Graph.Collect(items, {start, end}, options, start);
  const RouteGraph::End& s = Graph.EndAt(0);
  const RouteGraph::End& e = Graph.EndAt(1);
  if (!s.Present || !e.Present) {
    return known(!s.Present && !e.Present ? RouteStatus::NoStartNoEnd
                 : !s.Present             ? RouteStatus::NoStart
                                          : RouteStatus::NoEnd);
  }
  if (!s.Walks && Graph.RecallCount() == 0) return known(RouteStatus::StartUnusable);
  if (start == end) return known(RouteStatus::SameItem);
  if (e.NodeAt < 0) return known(e.Problem);
  ExitX = s.ExitX;
  ExitY = s.ExitY;
  Walks = s.Walks;
  Target = e.NodeAt;
  return true;
}

RoutePlan RoutePlanner::Run(const std::atomic<bool>* cancel) {
  if (Known) return *Known;
  Search.Run(Graph, ExitX, ExitY, Walks, {Target}, cancel);
  return Search.RouteTo(Graph, Target);
}

void RouteGraph::BuildGrid() {
  const int count = static_cast<int>(LocX.size());
  CellOf.resize(static_cast<size_t>(count));
  Members.resize(static_cast<size_t>(count));
  MemberAt.resize(static_cast<size_t>(count));
  if (count == 0) {
    GridW = GridH = 0;
    CellStart.assign(1, 0);
    CellCount.clear();
    return;
  }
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
  CellMinX.assign(cells, std::numeric_limits<int>::max());
  CellMinY.assign(cells, std::numeric_limits<int>::max());
  CellMaxX.assign(cells, std::numeric_limits<int>::min());
  CellMaxY.assign(cells, std::numeric_limits<int>::min());
  for (int i = 0; i < count; ++i) {
    const int c = (LocY[i] - GridY0) / CellSize * GridW + (LocX[i] - GridX0) / CellSize;
    CellOf[i] = c;
    ++CellCount[c];
    CellMinX[c] = std::min(CellMinX[c], LocX[i]);
    CellMaxX[c] = std::max(CellMaxX[c], LocX[i]);
    CellMinY[c] = std::min(CellMinY[c], LocY[i]);
    CellMaxY[c] = std::max(CellMaxY[c], LocY[i]);
  }
  for (size_t c = 0; c < cells; ++c) CellStart[c + 1] = CellStart[c] + CellCount[c];
  std::vector<int> fill(cells, 0);
  for (int i = 0; i < count; ++i) {
    const int c = CellOf[i];
    const int at = CellStart[c] + fill[c]++;
    Members[at] = i;
    MemberAt[i] = at;
  }
}

void RouteSearch::Settle(const RouteGraph& g, int i) {
  Settled[i] = 1;
  const int c = g.CellOf[i];
  const int last = g.CellStart[c] + --CellCount[c];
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

void RouteSearch::Queue(int q) {
  size_t k;
  if (HeapAt[q] < 0) {
    k = Heap.size();
    Heap.push_back(q);
  } else {
    k = static_cast<size_t>(HeapAt[q]);
  }
  // Its distance only fell: it can only rise in the heap.
  while (k > 0) {
    const size_t up = (k - 1) / 2;
    if (!Before(q, Heap[up])) break;
    Heap[k] = Heap[up];
    HeapAt[Heap[k]] = static_cast<int>(k);
    k = up;
  }
  Heap[k] = q;
  HeapAt[q] = static_cast<int>(k);
}

void RouteSearch::SiftDown(size_t k) {
  const int q = Heap[k];
  const size_t n = Heap.size();
  for (;;) {
    size_t child = 2 * k + 1;
    if (child >= n) break;
    if (child + 1 < n && Before(Heap[child + 1], Heap[child])) ++child;
    if (!Before(Heap[child], q)) break;
    Heap[k] = Heap[child];
    HeapAt[Heap[k]] = static_cast<int>(k);
    k = child;
  }
  Heap[k] = q;
  HeapAt[q] = static_cast<int>(k);
}

void RouteSearch::Relax(const RouteGraph& g, int p) {
  const int ex = g.ExitX[p];
  const int ey = g.ExitY[p];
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
  const int64_t left = static_cast<int64_t>(ex) - reach - g.GridX0;
  const int64_t right = static_cast<int64_t>(ex) + reach - g.GridX0;
  const int64_t top = static_cast<int64_t>(ey) - reach - g.GridY0;
  const int64_t bottom = static_cast<int64_t>(ey) + reach - g.GridY0;
  if (right < 0 || bottom < 0) return;
  const int cx0 = left < 0 ? 0 : static_cast<int>(std::min<int64_t>(left / g.CellSize, g.GridW));
  const int cy0 = top < 0 ? 0 : static_cast<int>(std::min<int64_t>(top / g.CellSize, g.GridH));
  const int cx1 = static_cast<int>(std::min<int64_t>(right / g.CellSize, g.GridW - 1));
  const int cy1 = static_cast<int>(std::min<int64_t>(bottom / g.CellSize, g.GridH - 1));
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const int c = cy * g.GridW + cx;
      const int cellReach = CellMax[c] - dp;
      if (CellCount[c] == 0 || cellReach <= 0) continue;
      const double gx = std::max({0, g.CellMinX[c] - ex, ex - g.CellMaxX[c]});
      const double gy = std::max({0, g.CellMinY[c] - ey, ey - g.CellMaxY[c]});
      if (gx * gx + gy * gy >= static_cast<double>(cellReach) * cellReach) continue;
      int newMax = -1;
      const int begin = g.CellStart[c];
      const int end = begin + CellCount[c];
      for (int k = begin; k < end; ++k) {
        const int q = Members[k];
        const int gain = Dist[q] - dp;
        if (gain >= 1) {
          const double dx = g.LocX[q] - ex;
          const double dy = g.LocY[q] - ey;
          const double d2 = dx * dx + dy * dy;  // exact: below 2^53
          const double l = gain;
          if (d2 <= l * l - l) {
            const int offer = dp + RoundedRoot(d2);
            if (offer < Dist[q]) {
              Dist[q] = offer;
              Prev[q] = p;
              Queue(q);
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

void RouteSearch::Run(const RouteGraph& g, int exitX, int exitY, bool walks,
                      const std::vector<int>& targets, const std::atomic<bool>* cancel) {
  const int count = g.NodeCount();
  StartX = exitX;
  StartY = exitY;
  Dist.resize(static_cast<size_t>(count));
  Prev.assign(static_cast<size_t>(count), -1);  // -1: reached straight from the start
  Settled.assign(static_cast<size_t>(count), 0);
  Heap.clear();
  HeapAt.assign(static_cast<size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    if (i < g.Recalls) {
      Dist[i] = 0;
    } else if (walks) {
      Dist[i] = WalkCost(exitX, exitY, g.LocX[i], g.LocY[i]);
    } else {
      // Reached from a recall point only; each of them offers every node a way.
      Dist[i] = NotReached;
      continue;
    }
    HeapAt[i] = static_cast<int>(Heap.size());
    Heap.push_back(i);
  }
  for (size_t k = Heap.size() / 2; k-- > 0;) SiftDown(k);
  Members = g.Members;
  MemberAt = g.MemberAt;
  CellCount = g.CellCount;
  CellMax.assign(CellCount.size(), -1);
  for (int i = 0; i < count; ++i) CellMax[g.CellOf[i]] = std::max(CellMax[g.CellOf[i]], Dist[i]);
  MaxStale = true;
  // The targets still open; a target given twice counts once.
  std::vector<uint8_t>& wanted = Wanted;
  wanted.assign(static_cast<size_t>(count), 0);
  int open = 0;
  for (const int t : targets)
    if (t >= 0 && t < count && !wanted[t]) {
      wanted[t] = 1;
      ++open;
    }
  // A cancel is looked at every so many settled nodes: often enough to stop within a
  // millisecond, seldom enough to cost nothing.
  constexpr int CancelEvery = 256;
  int untilCancelCheck = CancelEvery;
  while (!Heap.empty() && open > 0) {
    if (cancel && --untilCancelCheck == 0) {
      if (cancel->load(std::memory_order_relaxed)) break;
      untilCancelCheck = CancelEvery;
    }
    const int i = Heap.front();
    HeapAt[i] = -1;
    const int last = Heap.back();
    Heap.pop_back();
    if (!Heap.empty()) {
      Heap.front() = last;
      HeapAt[last] = 0;
      SiftDown(0);
    }
    Settle(g, i);
    // Once a target is settled its predecessor chain is final (settled nodes never change).
    if (wanted[i] && --open == 0) break;
    if (!g.Sink[i]) Relax(g, i);
  }
}

RoutePlan RouteSearch::RouteTo(const RouteGraph& g, int target) const {
  RoutePlan plan;
  plan.Status = RouteStatus::Found;
  for (int n = target; n >= 0; n = Prev[n]) {
    if (n < g.Recalls) {
      plan.Legs.push_back({g.ItemPos[n], 0, true, {StartX, StartY}});
      continue;
    }
    const int from = Prev[n];
    const int fx = from >= 0 ? g.ExitX[from] : StartX;
    const int fy = from >= 0 ? g.ExitY[from] : StartY;
    plan.Legs.push_back({g.ItemPos[n], WalkCost(fx, fy, g.LocX[n], g.LocY[n]), false, {fx, fy}});
    plan.Total += plan.Legs.back().Length;
  }
  std::reverse(plan.Legs.begin(), plan.Legs.end());
  return plan;
}
