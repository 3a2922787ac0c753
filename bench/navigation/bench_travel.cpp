// Routes the way players travel, on the benchmark world (vorlith-worldgen --large FOLDER):
// - the route between the two towns farthest apart, and from the first of them to the town
//   farthest by route (the end settled last), with three recall points and 100 avoided
//   portals, next to the same route without them (goal: within 1.5x);
// - a followed route: planned again from each new cursor point along the way, as the player
//   pastes where they stand, with the options and the rows the list shows; next to the same
//   plans without options, and to the 16 ms of one frame.
// Repetitions of the two sides are interleaved (bench/support/BenchPair.h).
// Run: build-release/bench/navigation/bench_travel FOLDER
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../support/BenchPair.h"
#include "../support/TravelPlaces.h"
#include "navigation/RouteListing.h"
#include "navigation/RoutePlanner.h"
#include "world/World.h"

namespace {

// From start, the town whose route (without options) is longest.
const Node* FarthestByRoute(const World& w, const Node* start) {
  RoutePlanner planner;
  const Node* farthest = nullptr;
  int longest = -1;
  for (const Node* n : w.Items) {
    if (n->Kind != KindTown || n == start) continue;
    const RoutePlan p = planner.Plan(w.Items, start, n);
    if (p.Total > longest) {
      longest = p.Total;
      farthest = n;
    }
  }
  return farthest;
}

// One route with and without the options, repetitions interleaved.
bool Route(const World& w, const Ends& ends, const RouteOptions& options, const char* what) {
  RoutePlanner planner;
  RoutePlanner reference;  // arrays of its own, as warm as the planner's
  const RoutePlan with = planner.Plan(w.Items, ends.Start, ends.End, options);
  const RoutePlan without = reference.Plan(w.Items, ends.Start, ends.End);
  std::printf("  %s, %s -> %s:\n    %zu legs, %s with the options (%s); %zu legs, %s without\n",
              what, qPrintable(ends.Start->Name), qPrintable(ends.End->Name), with.Legs.size(),
              qPrintable(RouteTotalText(with).Text),
              !with.Legs.empty() && with.Legs.front().Recall ? "begins with a recall" : "no recall",
              without.Legs.size(), qPrintable(RouteTotalText(without).Text));
  const PairResult r = Interleave(
      41,
      [&](int) { return TimeMs([&] { planner.Plan(w.Items, ends.Start, ends.End, options); }); },
      [&](int) { return TimeMs([&] { reference.Plan(w.Items, ends.Start, ends.End); }); });
  return PrintPair("3 recalls, 100 avoided portals", r, 1.5);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::printf("usage: bench_travel FOLDER (a world written by vorlith-worldgen --large)\n");
    return 2;
  }
  World w(QString::fromLocal8Bit(argv[1]));
  const FileResult loaded = w.LoadAll(false);
  if (!loaded.Ok) std::printf("load: %s\n", qPrintable(loaded.Error));
  const Ends ends = FarthestTowns(w);
  if (!ends.Start) {
    std::printf("no towns in the world\n");
    return 1;
  }
  const RouteOptions options = TravelOptionsOf(w, ends);
  int portals = 0;
  for (const Node* n : w.Items) portals += IsRoutePortal(*n) ? 1 : 0;
  std::printf(
      "world: %d items, %d portals with destinations; %zu recall points, %zu portals "
      "avoided\n",
      w.Items.Count(), portals, options.RecallPoints.size(), options.AvoidedPortals.size());

  bool met = true;
  PrintPairHeader("Planning (project: with the options; reference: the same route without)");
  met &= Route(w, ends, options, "the two towns farthest apart");
  if (const Node* far = FarthestByRoute(w, ends.Start))
    met &= Route(w, {ends.Start, far}, options, "the town farthest by route");

  // The player walks the way without the options and pastes their place every few steps:
  // points along the straight line from start to end, each planned anew with the rows built.
  RoutePlanner planner;
  RoutePlanner reference;
  const int steps = 40;
  std::vector<CoordPair> walk;
  for (int i = 0; i < steps; ++i) {
    walk.push_back({ends.Start->SrcX + (ends.End->SrcX - ends.Start->SrcX) * i / steps,
                    ends.Start->SrcY + (ends.End->SrcY - ends.Start->SrcY) * i / steps});
  }
  size_t rows = 0;
  std::vector<double> replans;
  const PairResult follow = Interleave(
      steps,
      [&](int i) {
        replans.push_back(TimeMs([&] {
          const RoutePlan p = planner.PlanFrom(w.Items, walk[i], ends.End, options);
          rows += RouteRows(p, w.Items).size();
        }));
        return replans.back();
      },
      [&](int i) {
        return TimeMs([&] {
          const RoutePlan p = reference.PlanFrom(w.Items, walk[i], ends.End);
          rows += RouteRows(p, w.Items).size();
        });
      });
  PrintPairHeader(
      "Following (project: each new cursor point with the options; reference: "
      "without)");
  PrintPair("re-planned from the cursor", follow, 0);
  // Every paste must be answered within the frame, so the slowest counts, not the median.
  const double slowest = *std::max_element(replans.begin(), replans.end());
  const bool frame = slowest <= 16.0;
  std::printf("  %-34s %9.3f ms   reference one frame %9.3f ms   goal: %s   (%zu rows built)\n",
              "slowest re-plan of the walk", slowest, 16.0, frame ? "met" : "NOT MET", rows);
  met &= frame;
  return met ? 0 : 1;
}
