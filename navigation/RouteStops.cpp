/*
 * Plans a route through several stops in two phases. Prepare turns the start, the stops and the
 * end into numbered points and collects one graph for them. Run searches the wanted pairs, one
 * search per source point, into a table and joins its threads before it reads any of it. With the
 * best order, BestOrder picks the sequence from the pair costs; Assemble then strings the pieces
 * of a sequence into one plan, or tells which piece fails.
 */
#include "navigation/RouteStops.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>

namespace {

// A quarter of the range, so that the sum of two costs below it cannot overflow.
constexpr int64_t NoWay = std::numeric_limits<int64_t>::max() / 4;

}  // namespace

void StopsPlanner::Prepare(const pList<Node>& items, const Node* start,
                           std::optional<CoordPair> from, const std::vector<const Node*>& stops,
                           const Node* end, const RouteOptions& options, bool bestOrder) {
  From = from;
  Best = bestOrder;
  // Place 0 belongs to the start even when it is null, so that the number of a point is also the
  // number of its end.
  std::vector<const Node*> ends{from ? nullptr : start};
  for (const Node* s : stops) {
    // The look for an earlier copy skips place 0: a stop that is also the start item stays a stop.
    if (!s || std::find(ends.begin() + 1, ends.end(), s) != ends.end()) continue;
    // ends counts the start too: with 8 stops taken its size is 9, and the loop ends.
    if (static_cast<int>(ends.size()) > MaxStops) break;
    ends.push_back(s);
  }
  Stops.clear();
  for (int i = 1; i < static_cast<int>(ends.size()); ++i) Stops.push_back(i);
  ends.push_back(end);
  Graph.Collect(items, ends, options);
  const size_t points = static_cast<size_t>(PointCount());
  // PointCount needs Stops filled. Two stops make 4 points and 16 entries, the route from a to b
  // at a * 4 + b.
  Found.assign(points * points, RoutePlan{});
  Searched.assign(points * points, 0);
}

int StopsPlanner::EndOf(int point) const {
  if (point == 0) return From ? -1 : 0;
  return point;  // the stops and the End are ends 1.. in the order of the points
}

// Compares addresses without reading the items, which may be changing on another thread. A
// location start is no item, so it is never the same place as anything.
bool StopsPlanner::SamePlace(int a, int b) const {
  const int ea = EndOf(a);
  const int eb = EndOf(b);
  return ea >= 0 && eb >= 0 && Graph.EndAt(ea).Item == Graph.EndAt(eb).Item;
}

// The way out of a is judged before the way into b, so of two problems the source's is told. A
// single collected recall point is enough to leave a portal without a destination.
RouteStatus StopsPlanner::PieceProblem(int a, int b) const {
  const int ea = EndOf(a);
  if (ea >= 0 && !Graph.EndAt(ea).Walks && Graph.RecallCount() == 0)
    return RouteStatus::StartUnusable;
  const RouteGraph::End& target = Graph.EndAt(EndOf(b));
  return target.NodeAt < 0 ? target.Problem : RouteStatus::Found;
}

// The order of the tests matters: a source without a way out fails even towards itself, but when
// both points are one item a problem of the target does not count, since nothing has to be
// reached.
int StopsPlanner::PieceCost(int a, int b) const {
  const RouteStatus problem = PieceProblem(a, b);
  if (problem == RouteStatus::StartUnusable) return -1;
  if (SamePlace(a, b)) return 0;
  if (problem != RouteStatus::Found) return -1;
  const size_t at = static_cast<size_t>(a * PointCount() + b);
  return Searched[at] ? Found[at].Total : -1;
}

StopsPlan StopsPlanner::Run(int threads, const std::atomic<bool>* cancel) {
  StopsPlan plan;
  const int points = PointCount();
  const int endPoint = points - 1;
  const bool haveStart = From || Graph.EndAt(0).Present;
  const bool haveEnd = Graph.EndAt(endPoint).Present;
  if (!haveStart || !haveEnd) {
    plan.Route.Status = !haveStart && !haveEnd ? RouteStatus::NoStartNoEnd
                        : !haveStart           ? RouteStatus::NoStart
                                               : RouteStatus::NoEnd;
    return plan;
  }
  // Per source point the target points whose routes are wanted: the next point of the order
  // given, or with the best order every other stop and the End.
  std::vector<std::vector<int>> targets(static_cast<size_t>(points));
  for (int a = 0; a < endPoint; ++a) {
    for (int b = 1; b < points; ++b) {
      // With two stops (points 0 to 3) the given order wants 0-1, 1-2 and 2-3; the best order
      // wants 0-1, 0-2, 0-3, 1-2, 1-3, 2-1 and 2-3.
      const bool wanted = Best ? b != a : b == a + 1;
      if (wanted && PieceProblem(a, b) == RouteStatus::Found && !SamePlace(a, b))
        targets[static_cast<size_t>(a)].push_back(b);
    }
  }
  // The counter hands each source point to one worker, which alone writes that row of Found and
  // Searched. Distinct elements need no lock, as Searched holds whole bytes.
  std::atomic<int> next{0};
  auto work = [&] {
    RouteSearch search;
    std::vector<int> nodes;
    for (int a = next++; a < endPoint; a = next++) {
      const std::vector<int>& want = targets[static_cast<size_t>(a)];
      if (want.empty()) continue;
      if (cancel && cancel->load()) return;
      nodes.clear();
      for (const int b : want) nodes.push_back(Graph.EndAt(EndOf(b)).NodeAt);
      if (EndOf(a) < 0) {
        search.Run(Graph, From->X, From->Y, true, nodes, cancel);
      } else {
        const RouteGraph::End& s = Graph.EndAt(EndOf(a));
        search.Run(Graph, s.ExitX, s.ExitY, s.Walks, nodes, cancel);
      }
      for (size_t k = 0; k < want.size(); ++k) {
        const size_t at = static_cast<size_t>(a * points + want[k]);
        Found[at] = search.RouteTo(Graph, nodes[k]);
        Searched[at] = 1;
      }
    }
  };
  const int sources = static_cast<int>(
      std::count_if(targets.begin(), targets.end(), [](const auto& t) { return !t.empty(); }));
  // The calling thread works too, hence one helper fewer: 4 threads and 9 sources give 3 helpers.
  // Without sources the result is -1, which the clamp lifts to 0.
  const int helpers = std::clamp(std::min(threads, sources) - 1, 0, MaxStops);
  std::vector<std::thread> pool;
  for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // A search called off leaves no route though its row may be marked as searched, so the table
  // must not be used from here on.
  if (cancel && cancel->load()) {
    plan.Cancelled = true;
    return plan;
  }

  std::vector<int> given(Stops.size());
  for (size_t i = 0; i < given.size(); ++i) given[i] = static_cast<int>(i);
  if (!Best) return Assemble(given);
  std::vector<int> best = BestOrder();
  // No order at all has a route: the order given says what stands in the way.
  if (best.empty() && !Stops.empty()) return Assemble(given);
  plan = Assemble(best);
  // The neighbours of the given order are among the pairs searched for the best order, so this
  // takes no further search.
  const StopsPlan asGiven = Assemble(given);
  if (asGiven.Route.Status == RouteStatus::Found || asGiven.Route.Status == RouteStatus::SameItem)
    plan.GivenTotal = asGiven.Route.Total;
  return plan;
}

// Say the start is 5 from A and 3 from B, A and B are 4 apart, and the End is 2 from A and 6 from
// B. Then A through B costs 4 + 6 = 10 and B through A costs 4 + 2 = 6. Beginning with A gives 15,
// with B 9, so the result is {1, 0}. It is empty without stops, and also when no order has a
// route.
std::vector<int> StopsPlanner::BestOrder() const {
  // cost[mask][i]: the shortest way from stop i through every stop of mask (i not in it) and
  // on to the End; the answer begins at the start with the whole set.
  const int count = static_cast<int>(Stops.size());
  const int endPoint = PointCount() - 1;
  const int full = (1 << count) - 1;
  auto piece = [&](int a, int b) -> int64_t {
    const int c = PieceCost(a, b);
    return c < 0 ? NoWay : c;
  };
  std::vector<int64_t> cost(static_cast<size_t>(full + 1) * static_cast<size_t>(count), NoWay);
  auto at = [count](int mask, int i) { return static_cast<size_t>(mask) * count + i; };
  // Taking a stop out of a mask gives a smaller number, so counting upwards finds the shorter
  // remainders already filled in.
  for (int mask = 0; mask <= full; ++mask) {
    for (int i = 0; i < count; ++i) {
      if (mask & (1 << i)) continue;
      int64_t best = mask == 0 ? piece(i + 1, endPoint) : NoWay;
      for (int j = 0; j < count && mask; ++j) {
        if (!(mask & (1 << j))) continue;
        const int64_t step = piece(i + 1, j + 1);
        const int64_t rest = cost[at(mask & ~(1 << j), j)];
        if (step < NoWay && rest < NoWay) best = std::min(best, step + rest);
      }
      cost[at(mask, i)] = best;
    }
  }
  // Forward from the start, each time the first stop (in the order given) that keeps the
  // total at its least: of equal totals the order nearest to the given one.
  auto total = [&](int from, int mask) {
    int64_t best = NoWay;
    for (int j = 0; j < count; ++j) {
      if (!(mask & (1 << j))) continue;
      const int64_t step = piece(from, j + 1);
      const int64_t rest = cost[at(mask & ~(1 << j), j)];
      if (step < NoWay && rest < NoWay) best = std::min(best, step + rest);
    }
    return best;
  };
  std::vector<int> order;
  int from = 0;
  for (int mask = full; mask;) {
    const int64_t want = total(from, mask);
    // Can only happen in the first round: a stop is taken only when the rest of the way from it
    // exists.
    if (want >= NoWay) return {};
    for (int j = 0; j < count; ++j) {
      if (!(mask & (1 << j))) continue;
      const int64_t step = piece(from, j + 1);
      const int64_t rest = cost[at(mask & ~(1 << j), j)];
      if (step < NoWay && rest < NoWay && step + rest == want) {
        order.push_back(j);
        from = j + 1;
        mask &= ~(1 << j);
        break;
      }
    }
  }
  return order;
}

// Order holds places from 0 while stops are points from 1: {1, 0} becomes the path 0, 2, 1, 3.
// Each neighbouring pair on it must have been searched, unless it is one place or has a problem.
StopsPlan StopsPlanner::Assemble(const std::vector<int>& order) const {
  StopsPlan plan;
  plan.Order = order;
  std::vector<int> path{0};
  for (const int stop : order) path.push_back(stop + 1);
  path.push_back(PointCount() - 1);
  plan.Route.Status = RouteStatus::Found;
  for (size_t k = 0; k + 1 < path.size(); ++k) {
    const int a = path[k];
    const int b = path[k + 1];
    RoutePiece piece;
    piece.FirstLeg = static_cast<int>(plan.Route.Legs.size());
    piece.Stop = b == PointCount() - 1 ? -1 : b - 1;
    const RouteStatus problem = PieceProblem(a, b);
    const bool same = problem != RouteStatus::StartUnusable && SamePlace(a, b);
    // A piece within one place keeps its entry with no legs and total 0, so Pieces has one entry
    // for each step of the path.
    if (!same) {
      if (problem != RouteStatus::Found) {
        // A fresh plan, so that legs and pieces joined so far do not reach the caller along with a
        // failure.
        StopsPlan failed;
        failed.Order = order;
        failed.Route.Status = problem;
        const int at = problem == RouteStatus::StartUnusable ? a : b;
        failed.FailedStop = at == 0 || at == PointCount() - 1 ? -1 : at - 1;
        return failed;
      }
      const RoutePlan& found = Found[static_cast<size_t>(a * PointCount() + b)];
      plan.Route.Legs.insert(plan.Route.Legs.end(), found.Legs.begin(), found.Legs.end());
      piece.Total = found.Total;
      piece.LegCount = static_cast<int>(found.Legs.size());
    }
    plan.Route.Total += piece.Total;
    plan.Pieces.push_back(piece);
  }
  // Every piece begins where it ends: as a plan from an item to itself.
  if (plan.Route.Legs.empty() &&
      std::all_of(path.begin(), path.end(), [&](int p) { return SamePlace(p, path.front()); }))
    plan.Route.Status = RouteStatus::SameItem;
  return plan;
}
