// Finding places and the way there, on the benchmark world (vorlith-worldgen --large FOLDER):
// - one route search between the two towns farthest apart, every portal a node, next to a
//   reference O(V^2) array Dijkstra over the same nodes, in the same run, repetitions
//   interleaved; median and minimum of both and the ratio;
// - RunSearch of the real window with three terms over the world's items, list fill included;
// - wheel zoom and pan steps at levels 5 to 10: buffer rebuilds and paints per step.
// Run: QT_QPA_PLATFORM=offscreen build/bench/navigation/bench_route_search /work/benchworld
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "MainMap/ItemListView.h"
#include "MainMap/PaintBox.h"
#include "MainMap/MapCanvas.h"
#include "MainMap/TMain.h"
#include "navigation/RoutePlanner.h"
#include "platform/ScriptedDialogs.h"
#include "world/World.h"

namespace {

// The plain array Dijkstra: V rounds, each a scan for the nearest open node and a relaxation
// of every open node with a square root. Node 0 is the start, the last node the end; the rest
// are the portals with destinations. Returns the end's distance.
struct ReferenceGraph {
  std::vector<double> LocX, LocY, ExitX, ExitY;
};

int ReferenceDijkstra(const ReferenceGraph& g, std::vector<int>& dist, std::vector<char>& done) {
  const int n = static_cast<int>(g.LocX.size());
  dist.assign(static_cast<size_t>(n), std::numeric_limits<int>::max());
  done.assign(static_cast<size_t>(n), 0);
  dist[0] = 0;
  for (int round = 0; round < n; ++round) {
    int u = -1;
    for (int i = 0; i < n; ++i)
      if (!done[i] && (u < 0 || dist[i] < dist[u])) u = i;
    done[u] = 1;
    for (int v = 0; v < n; ++v) {
      if (done[v]) continue;
      const double dx = g.LocX[v] - g.ExitX[u];
      const double dy = g.LocY[v] - g.ExitY[u];
      const int d = dist[u] + static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5);
      if (d < dist[v]) dist[v] = d;
    }
  }
  return dist[static_cast<size_t>(n - 1)];
}

struct Stats {
  double Median = 0;
  double Min = 0;
};

Stats StatsOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front()};
}

double Millis(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void Route(QTextStream& out, const World& w, const Node* start, const Node* end, const char* what);

// The towns farthest apart, and from the first of them the town whose route is longest (the
// end that is settled last, so no search can stop early).
void Routes(QTextStream& out, const World& w) {
  std::vector<const Node*> towns;
  for (const Node* n : w.Items)
    if (n->Kind == KindTown) towns.push_back(n);
  const Node* start = nullptr;
  const Node* end = nullptr;
  int64_t best = -1;
  for (size_t i = 0; i < towns.size(); ++i) {
    for (size_t j = i + 1; j < towns.size(); ++j) {
      const int64_t dx = towns[i]->SrcX - towns[j]->SrcX;
      const int64_t dy = towns[i]->SrcY - towns[j]->SrcY;
      if (dx * dx + dy * dy > best) {
        best = dx * dx + dy * dy;
        start = towns[i];
        end = towns[j];
      }
    }
  }
  if (!start) {
    out << "no towns in the world\n";
    return;
  }
  Route(out, w, start, end, "the two towns farthest apart");
  // Distances from the start to every portal, then the town that is farthest by route.
  std::vector<int> portalDist;
  std::vector<const Node*> portals;
  for (const Node* n : w.Items)
    if (IsRoutePortal(*n) && n != start) portals.push_back(n);
  {
    ReferenceGraph g;
    g.LocX.push_back(start->SrcX);
    g.LocY.push_back(start->SrcY);
    g.ExitX.push_back(start->SrcX);
    g.ExitY.push_back(start->SrcY);
    for (const Node* p : portals) {
      g.LocX.push_back(p->SrcX);
      g.LocY.push_back(p->SrcY);
      g.ExitX.push_back(p->DestX);
      g.ExitY.push_back(p->DestY);
    }
    std::vector<char> done;
    ReferenceDijkstra(g, portalDist, done);
  }
  const Node* farthest = nullptr;
  int farthestDist = -1;
  for (const Node* t : towns) {
    int d = WalkCost(start->SrcX, start->SrcY, t->SrcX, t->SrcY);
    for (size_t i = 0; i < portals.size(); ++i)
      d = std::min(
          d, portalDist[i + 1] + WalkCost(portals[i]->DestX, portals[i]->DestY, t->SrcX, t->SrcY));
    if (d > farthestDist) {
      farthestDist = d;
      farthest = t;
    }
  }
  Route(out, w, start, farthest, "the town farthest by route");
}

void Route(QTextStream& out, const World& w, const Node* start, const Node* end, const char* what) {
  ReferenceGraph g;
  auto add = [&g](double x, double y, double ex, double ey) {
    g.LocX.push_back(x);
    g.LocY.push_back(y);
    g.ExitX.push_back(ex);
    g.ExitY.push_back(ey);
  };
  add(start->SrcX, start->SrcY, start->SrcX, start->SrcY);
  for (const Node* n : w.Items)
    if (IsRoutePortal(*n)) add(n->SrcX, n->SrcY, n->DestX, n->DestY);
  add(end->SrcX, end->SrcY, end->SrcX, end->SrcY);
  const int nodes = static_cast<int>(g.LocX.size());

  RoutePlanner planner;
  std::vector<int> dist;
  std::vector<char> done;
  std::vector<double> ours, reference;
  int ourTotal = 0, refTotal = 0;
  size_t legs = 0;
  for (int rep = 0; rep < 41; ++rep) {
    QElapsedTimer t;
    t.start();
    const RoutePlan plan = planner.Plan(w.Items, start, end);
    ours.push_back(Millis(t));
    ourTotal = plan.Total;
    legs = plan.Legs.size();
    t.restart();
    refTotal = ReferenceDijkstra(g, dist, done);
    reference.push_back(Millis(t));
  }
  // The first repetitions warm the caches and grow the arrays; they count like the others.
  const Stats o = StatsOf(ours);
  const Stats r = StatsOf(reference);
  out << QString("route to %1, %2 -> %3: %4 nodes, %5 legs, total %6 (reference %7)\n")
             .arg(QString::fromLatin1(what), start->Name, end->Name)
             .arg(nodes)
             .arg(legs)
             .arg(ourTotal)
             .arg(refTotal);
  out << QString("  planner:           median %1 ms, min %2 ms\n")
             .arg(o.Median, 0, 'f', 3)
             .arg(o.Min, 0, 'f', 3);
  out << QString("  reference O(V^2):  median %1 ms, min %2 ms (%3 ns per edge)\n")
             .arg(r.Median, 0, 'f', 3)
             .arg(r.Min, 0, 'f', 3)
             .arg(r.Median * 1e6 / (double(nodes) * nodes), 0, 'f', 2);
  out << QString("  reference / planner: %1 x (median), %2 x (min)\n")
             .arg(r.Median / o.Median, 0, 'f', 1)
             .arg(r.Min / o.Min, 0, 'f', 1);
  if (ourTotal != refTotal) out << "  MISMATCH: the totals differ\n";
  out.flush();
}

// RunSearch on the real window: the search over Items and the fill of Results.
void Search(QTextStream& out, TMain& main, const QString& text) {
  std::vector<double> ms;
  for (int rep = 0; rep < 31; ++rep) {
    main.RunSearch(QString());  // an empty list first, so that every run fills it anew
    QElapsedTimer t;
    t.start();
    main.RunSearch(text);
    ms.push_back(Millis(t));
  }
  const Stats s = StatsOf(ms);
  out << QString("RunSearch \"%1\" over %2 items: %3 rows, median %4 ms, min %5 ms\n")
             .arg(text)
             .arg(main.world->Items.Count())
             .arg(main.Results->count())
             .arg(s.Median, 0, 'f', 3)
             .arg(s.Min, 0, 'f', 3);
  out.flush();
}

// Wheel and pan steps at levels 5 to 10: buffer builds and paints of the map per step, and the
// time of a step until its paint is done.
void Moves(QTextStream& out, TMain& main) {
  main.MapPage->setCurrentIndex(1);
  main.CenterOn(0, 0);
  auto settle = [] {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  settle();
  const QPoint at(main.View.BoxWidth / 2 - 40, main.View.BoxHeight / 2 + 30);
  for (int level = 5; level <= MaxZoomLevel; ++level) {
    QString line = QString("level %1:").arg(level);
    if (level > 5) {
      const int builds = main.Canvas->BufferBuilds, paints = main.Canvas->Drawer->Paints;
      QElapsedTimer t;
      t.start();
      QWheelEvent e(QPointF(at), QPointF(main.Canvas->MouseBox->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(main.Canvas->MouseBox, &e);
      settle();
      line += QString(" wheel in %1 build(s) + %2 paint(s), %3 ms;")
                  .arg(main.Canvas->BufferBuilds - builds)
                  .arg(main.Canvas->Drawer->Paints - paints)
                  .arg(Millis(t), 0, 'f', 2);
    }
    int builds = 0, paints = 0;
    double ms = 0;
    const int steps = 10;
    for (int i = 0; i < steps; ++i) {
      const int b = main.Canvas->BufferBuilds, p = main.Canvas->Drawer->Paints;
      QElapsedTimer t;
      t.start();
      main.Canvas->PanTo(main.Canvas->HScroll->value() + (i % 2 ? -25 : 30), main.Canvas->VScroll->value() + 12);
      settle();
      ms += Millis(t);
      builds += main.Canvas->BufferBuilds - b;
      paints += main.Canvas->Drawer->Paints - p;
    }
    line += QString(" %1 pan steps: %2 build(s) + %3 paint(s), %4 ms a step")
                .arg(steps)
                .arg(builds)
                .arg(paints)
                .arg(ms / steps, 0, 'f', 2);
    out << line << "\n";
    out.flush();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream out(stdout);
  if (argc < 2) {
    out << "usage: bench_route_search FOLDER (a world written by vorlith-worldgen --large)\n";
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  {
    World w(folder);
    const FileResult loaded = w.LoadAll(false);
    if (!loaded.Ok) out << "load: " << loaded.Error << "\n";
    int portals = 0;
    for (const Node* n : w.Items) portals += IsRoutePortal(*n) ? 1 : 0;
    out << "world: " << w.Items.Count() << " items, " << portals << " portals with destinations\n";
    Routes(out, w);
  }
  // The real window on the same folder (its settings file in a folder of its own).
  QTemporaryDir settings;
  TMain main(folder, std::make_unique<ScriptedDialogs>(), nullptr,
             settings.filePath(QStringLiteral("vorlith.ini")));
  main.show();
  QApplication::processEvents();
  {
    // The searcher makes every item's row text and the sorted order when the page opens.
    QElapsedTimer t;
    t.start();
    main.MainPage->setCurrentWidget(main.SearchSheet);
    QApplication::processEvents();
    out << QString("opening the Search page (the searcher prepared): %1 ms\n")
               .arg(Millis(t), 0, 'f', 3);
    t.restart();
    main.RunSearch(QStringLiteral("portal arrives near"));
    out << QString("first RunSearch then: %1 ms\n").arg(Millis(t), 0, 'f', 3);
  }
  Search(out, main, QStringLiteral("portal arrives near"));
  Search(out, main, QStringLiteral("shop \"open from\" dawn"));
  Search(out, main, QStringLiteral("e a o"));
  Search(out, main, QStringLiteral("1/1/2024"));
  Moves(out, main);
  return 0;
}
