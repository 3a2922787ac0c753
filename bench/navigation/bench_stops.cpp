// A route with eight stops and the best order, on a generated world (vorlith-worldgen --large,
// or --scale N): from the north-westernmost town to the south-easternmost through eight towns
// spread over the world, with three recall points and 100 avoided portals.
// - The whole plan (what the window's worker does: the graph taken from the items, the routes
//   of every pair of points, the order), next to the same 72 routes planned one by one with
//   RoutePlanner::Plan; repetitions interleaved (bench/support/BenchPair.h).
// - The interface meanwhile: the real worker planning while an event loop runs a 1 ms timer,
//   and the longest the loop went without a tick, from the request (which takes the graph from
//   the items on the loop's thread) to the listed rows of the plan, next to one frame (16 ms).
// Prints the goal table's lines "stops" and "stopswait" (TableLine.h).
// Run: build-release/bench/navigation/bench_stops FOLDER [GOAL_MS]  (GOAL_MS default 16; 0:
// no goal). The exit code says whether both goals are met.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../support/BenchPair.h"
#include "../support/TableLine.h"
#include "../support/TravelPlaces.h"
#include "navigation/RouteListing.h"
#include "navigation/RouteStops.h"
#include "navigation/RouteWorker.h"
#include "world/World.h"

namespace {

struct Trip {
  Ends Way;
  std::vector<const Node*> Stops;
};

// The towns furthest to the north-west and the south-east, and eight spread between them in
// Items order (so that they lie all over the world). Linear in the items, at any size.
Trip TripOf(const World& w) {
  std::vector<const Node*> towns;
  for (const Node* n : w.Items)
    if (n->Kind == KindTown) towns.push_back(n);
  Trip t;
  if (towns.size() < 10) return t;
  auto corner = [](const Node* n) { return static_cast<int64_t>(n->SrcX) + n->SrcY; };
  const auto [nw, se] = std::minmax_element(
      towns.begin(), towns.end(), [&](const Node* a, const Node* b) { return corner(a) < corner(b); });
  t.Way = {*nw, *se};
  for (size_t i = 1; t.Stops.size() < 8; ++i) {
    const Node* n = towns[(i * towns.size() / 10) % towns.size()];
    if (n != t.Way.Start && n != t.Way.End &&
        std::find(t.Stops.begin(), t.Stops.end(), n) == t.Stops.end())
      t.Stops.push_back(n);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::printf("usage: bench_stops FOLDER [GOAL_MS]\n");
    return 2;
  }
  const double goal = argc > 2 ? std::atof(argv[2]) : 16.0;
  World w(QString::fromLocal8Bit(argv[1]));
  const FileResult loaded = w.LoadAll(false);
  if (!loaded.Ok) std::printf("load: %s\n", qPrintable(loaded.Error));
  const Trip trip = TripOf(w);
  if (!trip.Way.Start) {
    std::printf("too few towns in the world\n");
    return 1;
  }
  const RouteOptions options = TravelOptionsOf(w, trip.Way);
  const int threads = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
  std::printf("world: %d items; %s -> 8 stops -> %s, %zu recall points, %zu portals avoided; "
              "%d search threads\n",
              w.Items.Count(), qPrintable(trip.Way.Start->Name), qPrintable(trip.Way.End->Name),
              options.RecallPoints.size(), options.AvoidedPortals.size(), threads);

  StopsPlanner planner;
  planner.Prepare(w.Items, trip.Way.Start, std::nullopt, trip.Stops, trip.Way.End, options, true);
  const StopsPlan best = planner.Run(threads);
  std::printf("  best order total %s (the order given: %s), %zu legs\n",
              qPrintable(RouteTotalText(best.Route).Text),
              qPrintable(FormatCoord(best.GivenTotal) + "km"), best.Route.Legs.size());

  // The reference: every route between two points of the trip (start, stops, end) planned
  // alone, as a plan of each pair would be without the shared graph.
  std::vector<const Node*> points{trip.Way.Start};
  points.insert(points.end(), trip.Stops.begin(), trip.Stops.end());
  points.push_back(trip.Way.End);
  RoutePlanner single;
  const int reps = w.Items.Count() > 200000 ? 3 : w.Items.Count() > 20000 ? 5 : 11;
  const PairResult r = Interleave(
      reps,
      [&](int) {
        return TimeMs([&] {
          StopsPlanner p;
          p.Prepare(w.Items, trip.Way.Start, std::nullopt, trip.Stops, trip.Way.End, options,
                    true);
          p.Run(threads);
        });
      },
      [&](int) {
        return TimeMs([&] {
          for (size_t a = 0; a + 1 < points.size(); ++a)
            for (size_t b = 1; b < points.size(); ++b)
              if (a != b) single.Plan(w.Items, points[a], points[b], options);
        });
      });
  PrintPairHeader("Eight stops, best order (project: the whole plan; reference: its 72 routes one by one)");
  PrintPair("the whole plan", r, 0);
  const bool fast = goal <= 0 || r.Project.Median <= goal;
  if (goal > 0)
    std::printf("  %-34s %9.3f ms   goal <= %.0f ms: %s\n", "median of the whole plan",
                r.Project.Median, goal, fast ? "met" : "NOT MET");
  PrintTableLine("stops", Format("%.1f ms", r.Project.Median),
                 Format("72 routes one by one %.1f ms, %.2fx", r.Reference.Median, r.MedianRatio()));

  // The interface while the worker plans: the longest wait of an event loop's 1 ms timer.
  RouteWorker worker;
  double longest = 0;
  double whole = 0;
  size_t rows = 0;
  for (int rep = 0; rep < reps; ++rep) {
    QEventLoop loop;
    QElapsedTimer clock;
    double last = 0;
    double worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const double now = clock.nsecsElapsed() / 1e6;
      worst = std::max(worst, now - last);
      last = now;
    });
    worker.OnPlanned = [&](const StopsPlan& plan) {
      // What the window does with the plan on its thread: the rows and the map's steps.
      rows += ListRoute(plan.Route, plan.Pieces,
                        {w.Items, trip.Way.Start, std::nullopt, true, nullptr})
                  .Rows.size();
    };
    QObject::connect(&worker, &RouteWorker::Planned, &loop, &QEventLoop::quit);
    tick.start();
    QTimer::singleShot(0, &loop, [&] {
      clock.start();
      worker.Start(w.Items, trip.Way.Start, std::nullopt, trip.Stops, trip.Way.End, options,
                   true);
      const double now = clock.nsecsElapsed() / 1e6;
      worst = std::max(worst, now);
      last = now;
    });
    loop.exec();
    const double done = clock.nsecsElapsed() / 1e6;
    worst = std::max(worst, done - last);
    longest = std::max(longest, worst);
    whole = std::max(whole, done);
    QObject::disconnect(&worker, &RouteWorker::Planned, &loop, &QEventLoop::quit);
  }
  const bool answering = longest <= 16.0;
  std::printf("\nThe interface while the worker plans (%d requests, %zu rows listed)\n", reps, rows);
  std::printf("  %-34s %9.3f ms   slowest request to rows %9.3f ms   one frame %6.1f ms   "
              "goal: %s\n",
              "longest the loop waited", longest, whole, 16.0, answering ? "met" : "NOT MET");
  PrintTableLine("stopswait", Format("%.1f ms", longest),
                 Format("one frame 16 ms; request to rows %.1f ms", whole));
  return fast && answering ? 0 : 1;
}
