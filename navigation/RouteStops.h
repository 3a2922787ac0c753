#pragma once
// A route with stops on the way: Start, then each stop, then End, every piece a shortest route
// for its pair under the same travel options (RoutePlanner's), one after the other. With the
// best order the stops are visited in the order that makes the whole shortest: exactly, by
// dynamic programming over the subsets of stops with the shortest route between every pair,
// of equal totals the order nearest to the one given (the first in the given order's
// lexicographic sense). The End stays where the player put it: it is where the errands end.
//
// Preparing reads the items (on the thread that owns them); running reads only what preparing
// took, so it may go on another thread while the items change, its searches spread over
// several threads.

#include <atomic>
#include <optional>
#include <vector>

#include "navigation/RoutePlanner.h"

struct RoutePiece {
  int FirstLeg = 0;  // in the route's Legs
  int LegCount = 0;  // none when it starts where it ends (a stop that is the start, say)
  int Stop = -1;     // the stop it reaches (its place among the stops given); -1: the End
  int Total = 0;     // the sum of its legs
};

struct StopsPlan {
  // The pieces' legs one after the other, Total their sum. Without a route, Status says why,
  // and FailedStop which stop (its place among those given) when it is one that no route
  // reaches or leaves (-1: the start or the End).
  RoutePlan Route;
  std::vector<RoutePiece> Pieces;
  std::vector<int> Order;  // the stops in the order visited (places among those given)
  int FailedStop = -1;
  int GivenTotal = -1;     // the total in the order given, with the best order; else -1
  bool Cancelled = false;  // the run was called off: nothing was planned
};

class StopsPlanner {
 public:
  static constexpr int MaxStops = 8;

  // From the start item (or the location from, when given: then start is unused) through the
  // stops to end, the items of items (null: none). More than MaxStops stops are cut to the
  // first MaxStops; a stop given twice counts once.
  void Prepare(const pList<Node>& items, const Node* start, std::optional<CoordPair> from,
               const std::vector<const Node*>& stops, const Node* end, const RouteOptions& options,
               bool bestOrder);
  // The plan, once per Prepare; threads: how many searches may run at once (1: all on the
  // calling thread). A run whose cancel turns true stops soon after (its searches look at it
  // too) and returns a plan marked Cancelled.
  StopsPlan Run(int threads = 1, const std::atomic<bool>* cancel = nullptr);

 private:
  // The points of the route: 0 the start, 1..stops the stops, last the End (ends of Graph;
  // the location start is no end of it).
  int PointCount() const { return static_cast<int>(Stops.size()) + 2; }
  int EndOf(int point) const;  // the graph's end of a point, -1 for a location start
  // The cost of the piece from point a to point b, or -1 when there is no such piece.
  int PieceCost(int a, int b) const;
  // Why no piece leads from a to b (with PieceCost -1).
  RouteStatus PieceProblem(int a, int b) const;
  bool SamePlace(int a, int b) const;
  std::vector<int> BestOrder() const;
  StopsPlan Assemble(const std::vector<int>& order) const;

  RouteGraph Graph;
  std::optional<CoordPair> From;
  std::vector<int> Stops;  // the graph's end of each stop, in the order given
  bool Best = false;
  // The routes found, by source point and target point (a table of PointCount squared).
  std::vector<RoutePlan> Found;
  std::vector<uint8_t> Searched;
};
