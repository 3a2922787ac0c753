// Finding places and the way there, on the benchmark world (vorlith-worldgen --large FOLDER) or
// a bigger one (--scale N):
// - one route search between the two towns farthest apart, every portal a node, next to a
//   reference O(V^2) array Dijkstra over the same nodes, in the same run, repetitions
//   interleaved; median and minimum of both and the ratio;
// - the search: opening the Search page (the searcher prepared) with the first RunSearch and
//   its list fill, RunSearch of the real window again, and ItemSearch::Find next to a plain
//   find loop over the same folded texts;
// - wheel zoom and pan steps at levels 5 to 10: buffer rebuilds and paints per step.
// The goal table's lines (route, searchopen, search) are printed as TABLE lines (TableLine.h).
// Run: QT_QPA_PLATFORM=offscreen build/bench/navigation/bench_route_search /work/benchworld
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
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

#include "../support/BenchPair.h"
#include "../support/TableLine.h"
#include "MainMap/RoutePage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "navigation/KeywordSearch.h"
#include "navigation/RoutePlanner.h"
#include "platform/ScriptedDialogs.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"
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

// The reference runs for a route until it has taken this long (at least once). When one run
// would take longer than kReferenceLimitMs (V^2 edges of a world with a quarter of a million
// portals take minutes), it does not run: its time is estimated from its time per edge on an
// even sample of the nodes.
constexpr double kReferenceBudgetMs = 10000;
constexpr double kReferenceLimitMs = 60000;

// The reference's time per edge, from a run on a sample of about 3,000 nodes.
double ReferenceNsPerEdge(const ReferenceGraph& g) {
  const size_t n = g.LocX.size();
  const size_t step = std::max<size_t>(1, n / 3000);
  ReferenceGraph sample;
  for (size_t i = 0; i < n; i += step) {
    sample.LocX.push_back(g.LocX[i]);
    sample.LocY.push_back(g.LocY[i]);
    sample.ExitX.push_back(g.ExitX[i]);
    sample.ExitY.push_back(g.ExitY[i]);
  }
  std::vector<int> dist;
  std::vector<char> done;
  const double ms = TimeMs([&] { ReferenceDijkstra(sample, dist, done); });
  const double nodes = static_cast<double>(sample.LocX.size());
  return ms * 1e6 / (nodes * nodes);
}

int64_t Squared(const Node* a, const Node* b) {
  const int64_t dx = a->SrcX - b->SrcX;
  const int64_t dy = a->SrcY - b->SrcY;
  return dx * dx + dy * dy;
}

// The two towns farthest apart: the farthest pair lies on the convex hull of all of them
// (monotone chain), which holds few towns however many there are.
std::pair<const Node*, const Node*> FarthestTowns(std::vector<const Node*> towns) {
  if (towns.size() < 2) return {nullptr, nullptr};
  std::sort(towns.begin(), towns.end(), [](const Node* a, const Node* b) {
    return a->SrcX != b->SrcX ? a->SrcX < b->SrcX : a->SrcY < b->SrcY;
  });
  auto cross = [](const Node* o, const Node* a, const Node* b) {
    return int64_t(a->SrcX - o->SrcX) * (b->SrcY - o->SrcY) -
           int64_t(a->SrcY - o->SrcY) * (b->SrcX - o->SrcX);
  };
  std::vector<const Node*> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t base = hull.size();
    for (const Node* t : towns) {
      while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), t) <= 0)
        hull.pop_back();
      hull.push_back(t);
    }
    hull.pop_back();
    std::reverse(towns.begin(), towns.end());
  }
  if (hull.size() < 2) hull = {towns.front(), towns.back()};
  std::pair<const Node*, const Node*> best{hull[0], hull[1]};
  for (size_t i = 0; i < hull.size(); ++i)
    for (size_t j = i + 1; j < hull.size(); ++j)
      if (Squared(hull[i], hull[j]) > Squared(best.first, best.second)) best = {hull[i], hull[j]};
  // The planner's start is the one found first in Items.
  return best;
}

struct RouteFigure {
  Stats Ours, Reference;
  int Nodes = 0;
  bool Same = true;
  bool Measured = true;  // false: the reference's time is estimated (see kReferenceBudgetMs)
  int StartPos = -1, EndPos = -1;  // the towns' positions in Items
};

RouteFigure Route(QTextStream& out, const World& w, const Node* start, const Node* end,
                  const char* what);

// The towns farthest apart, and from the first of them the town whose route is longest (the
// end that is settled last, so no search can stop early).
RouteFigure Routes(QTextStream& out, const World& w) {
  std::vector<const Node*> towns;
  for (const Node* n : w.Items)
    if (n->Kind == KindTown) towns.push_back(n);
  auto [start, end] = FarthestTowns(towns);
  if (!start) {
    out << "no towns in the world\n";
    return {};
  }
  if (w.Items.IndexOf(end) < w.Items.IndexOf(start)) std::swap(start, end);
  RouteFigure farthest = Route(out, w, start, end, "the two towns farthest apart");
  farthest.StartPos = w.Items.IndexOf(start);
  farthest.EndPos = w.Items.IndexOf(end);
  std::vector<const Node*> portals;
  for (const Node* n : w.Items)
    if (IsRoutePortal(*n) && n != start) portals.push_back(n);
  if (!farthest.Measured) {
    out << "(the route to the town farthest by route is left out: its search for that town runs "
           "the reference over every portal)\n";
    return farthest;
  }
  // Distances from the start to every portal, then the town that is farthest by route.
  std::vector<int> portalDist;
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
  const Node* farthestTown = nullptr;
  int farthestDist = -1;
  for (const Node* t : towns) {
    int d = WalkCost(start->SrcX, start->SrcY, t->SrcX, t->SrcY);
    for (size_t i = 0; i < portals.size(); ++i)
      d = std::min(
          d, portalDist[i + 1] + WalkCost(portals[i]->DestX, portals[i]->DestY, t->SrcX, t->SrcY));
    if (d > farthestDist) {
      farthestDist = d;
      farthestTown = t;
    }
  }
  Route(out, w, start, farthestTown, "the town farthest by route");
  return farthest;
}

RouteFigure Route(QTextStream& out, const World& w, const Node* start, const Node* end,
                  const char* what) {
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
  // The planner 41 times, the reference as often as the budget allows, or not at all when one
  // run would take longer.
  const double edges = double(nodes) * nodes;
  const double nsPerEdge = ReferenceNsPerEdge(g);
  const double referenceMs = edges * nsPerEdge / 1e6;
  const bool measured = referenceMs <= kReferenceLimitMs;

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
    double spent = 0;
    for (const double ms : reference) spent += ms;
    if (!measured || (!reference.empty() && spent >= kReferenceBudgetMs)) continue;
    t.restart();
    refTotal = ReferenceDijkstra(g, dist, done);
    reference.push_back(Millis(t));
  }
  // The first repetitions warm the caches and grow the arrays; they count like the others.
  const Stats o = StatsOf(ours);
  const Stats r = measured ? StatsOf(reference) : Stats{referenceMs, referenceMs};
  if (!measured) refTotal = ourTotal;
  out << QString("route to %1, %2 -> %3: %4 nodes, %5 legs, total %6 (reference %7)\n")
             .arg(QString::fromLatin1(what), start->Name, end->Name)
             .arg(nodes)
             .arg(legs)
             .arg(ourTotal)
             .arg(refTotal);
  out << QString("  planner:           median %1 ms, min %2 ms\n")
             .arg(o.Median, 0, 'f', 3)
             .arg(o.Min, 0, 'f', 3);
  if (measured)
    out << QString("  reference O(V^2):  median %1 ms, min %2 ms (%3 ns per edge, %4 run(s))\n")
               .arg(r.Median, 0, 'f', 3)
               .arg(r.Min, 0, 'f', 3)
               .arg(r.Median * 1e6 / edges, 0, 'f', 2)
               .arg(reference.size());
  else
    out << QString(
               "  reference O(V^2):  %1 ms ESTIMATED from %2 ns per edge on a sample of the "
               "nodes (one run would take longer than %3 s); its total is not compared\n")
               .arg(r.Median, 0, 'f', 0)
               .arg(nsPerEdge, 0, 'f', 2)
               .arg(kReferenceLimitMs / 1000, 0, 'f', 0);
  out << QString("  reference / planner: %1 x (median), %2 x (min)\n")
             .arg(r.Median / o.Median, 0, 'f', 1)
             .arg(r.Min / o.Min, 0, 'f', 1);
  if (ourTotal != refTotal) out << "  MISMATCH: the totals differ\n";
  out.flush();
  return {o, r, nodes, ourTotal == refTotal, measured};
}

// Every item's name, one blank and notes, A-Z folded, as Latin-1 bytes: the texts the searcher
// runs through, one string per item for the plain loop.
std::vector<std::string> FoldedTexts(const pList<Node>& items) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(items.Count()));
  for (const Node* n : items) {
    std::u16string folded;
    FoldAsciiInto(folded, n->Name + u' ' + n->Desc);
    std::string bytes(folded.size(), '\0');
    for (size_t i = 0; i < folded.size(); ++i) bytes[i] = static_cast<char>(folded[i]);
    texts.push_back(std::move(bytes));
  }
  return texts;
}

// The plain search over those texts: every term looked for in every item with std::string's
// find, the items that hold them all counted. No rows, no order.
size_t PlainSearch(const std::vector<std::string>& texts, const QString& keywords) {
  std::vector<std::string> terms;
  const KeywordTerms parsed(keywords);
  for (const std::u16string& t : parsed.Terms()) {
    std::string bytes(t.size(), '\0');
    for (size_t i = 0; i < t.size(); ++i) bytes[i] = static_cast<char>(t[i]);
    terms.push_back(std::move(bytes));
  }
  size_t found = 0;
  for (const std::string& text : texts) {
    bool all = true;
    for (const std::string& term : terms)
      if (text.find(term) == std::string::npos) {
        all = false;
        break;
      }
    found += all;
  }
  return found;
}

// RunSearch on the real window: the search over Items and the fill of Results.
Stats Search(QTextStream& out, TMain& main, const QString& text) {
  std::vector<double> ms;
  for (int rep = 0; rep < 31; ++rep) {
    main.SearchSheet->RunSearch(QString());  // an empty list first, so that every run fills it anew
    QElapsedTimer t;
    t.start();
    main.SearchSheet->RunSearch(text);
    ms.push_back(Millis(t));
  }
  const Stats s = StatsOf(ms);
  out << QString("RunSearch \"%1\" over %2 items: %3 rows, median %4 ms, min %5 ms\n")
             .arg(text)
             .arg(main.world().Items.Count())
             .arg(main.SearchSheet->ResultCount())
             .arg(s.Median, 0, 'f', 3)
             .arg(s.Min, 0, 'f', 3);
  out.flush();
  return s;
}

// ItemSearch::Find as the window's searcher runs it (following the document: no entry checked
// while nothing changed; the search and its order, no list) next to the plain loop.
PairResult FindNextToPlain(QTextStream& out, const WorldDocument& doc, const QString& text) {
  const World& w = doc.Data();
  ItemSearch search;
  search.Follow(doc);
  search.Prepare(w.Items);
  const QDateTime now = QDateTime::currentDateTime();
  search.Find(w.Items, text, now);  // the row texts of the hits made once
  const std::vector<std::string> texts = FoldedTexts(w.Items);
  size_t rows = 0, plain = 0;
  const PairResult r = Interleave(
      21, [&](int) { return TimeMs([&] { rows = search.Find(w.Items, text, now).size(); }); },
      [&](int) { return TimeMs([&] { plain = PlainSearch(texts, text); }); });
  out << QString(
             "ItemSearch::Find \"%1\": %2 rows, median %3 ms; plain find loop over the "
             "folded texts: %4 items, median %5 ms; %6x\n")
             .arg(text)
             .arg(rows)
             .arg(r.Project.Median, 0, 'f', 3)
             .arg(plain)
             .arg(r.Reference.Median, 0, 'f', 3)
             .arg(r.MedianRatio(), 0, 'f', 2);
  if (rows != plain) out << "  MISMATCH: the plain loop finds another number of items\n";
  out.flush();
  return r;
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
      QWheelEvent e(QPointF(at), QPointF(main.Canvas->MouseBox->mapToGlobal(at)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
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
      main.Canvas->PanTo(main.Canvas->HScroll->value() + (i % 2 ? -25 : 30),
                         main.Canvas->VScroll->value() + 12);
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
  const QString query = QStringLiteral("portal arrives near");
  PairResult find;
  RouteFigure route;
  {
    WorldDocument doc(folder);
    const FileResult loaded = doc.Load(false);
    if (!loaded.Ok) out << "load: " << loaded.Error << "\n";
    const World& w = doc.Data();
    int portals = 0;
    for (const Node* n : w.Items) portals += IsRoutePortal(*n) ? 1 : 0;
    out << "world: " << w.Items.Count() << " items, " << portals << " portals with destinations\n";
    route = Routes(out, w);
    PrintTableLine("route",
                   Format("%.2f ms (the two farthest towns, %d nodes)%s", route.Ours.Median,
                          route.Nodes, route.Same ? "" : ", TOTALS DIFFER"),
                   Format("O(V^2) array Dijkstra %.1f ms%s: %.0fx faster", route.Reference.Median,
                          route.Measured ? "" : " (estimated)",
                          route.Reference.Median / std::max(route.Ours.Median, 1e-6)));
    find = FindNextToPlain(out, doc, query);
    FindNextToPlain(out, doc, QStringLiteral("zzzq"));
    FindNextToPlain(out, doc, QStringLiteral("shop \"open from\" dawn"));
  }
  // The real window on the same folder (its settings file in a folder of its own).
  QTemporaryDir settings;
  TMain main(folder, std::make_unique<ScriptedDialogs>(), nullptr,
             settings.filePath(QStringLiteral("vorlith.ini")));
  main.show();
  // As a player meets it: the page opened a moment after the start, once the window has done
  // what it prepares while nobody waits.
  QElapsedTimer idle;
  idle.start();
  while (!main.IdleWorkDone() && idle.elapsed() < 60000) QApplication::processEvents();
  {
    // The searcher takes in every item when the page opens; the first search makes the row
    // texts of its hits and sorts them.
    QElapsedTimer t;
    t.start();
    main.MainPage->setCurrentWidget(main.SearchSheet);
    QApplication::processEvents();
    const double open = Millis(t);
    t.restart();
    main.SearchSheet->RunSearch(query);
    const double first = Millis(t);
    out << QString("opening the Search page (the searcher prepared): %1 ms\n").arg(open, 0, 'f', 3);
    out << QString("first RunSearch then: %1 ms, %2 rows\n")
               .arg(first, 0, 'f', 3)
               .arg(main.SearchSheet->ResultCount());
    // The page alone: away and back, the searcher prepared already and nothing changed.
    main.MainPage->setCurrentWidget(main.SourceTab);
    QApplication::processEvents();
    t.restart();
    main.MainPage->setCurrentWidget(main.SearchSheet);
    QApplication::processEvents();
    const double again = Millis(t);
    out << QString("opening the Search page again: %1 ms\n").arg(again, 0, 'f', 3);
    PrintTableLine("searchopen",
                   Format("%.1f ms (page %.1f + first search with its list %.1f; one run; the "
                          "page again %.1f)",
                          open + first, open, first, again),
                   Format("plain find loop %.1f ms: %.1fx", find.Reference.Median,
                          (open + first) / std::max(find.Reference.Median, 1e-6)));
  }
  const Stats search = Search(out, main, query);
  PrintTableLine("search",
                 Format("%.1f ms (\"%s\", %d rows, list filled; Find alone %.1f ms)", search.Median,
                        qPrintable(query), main.SearchSheet->ResultCount(), find.Project.Median),
                 Format("plain find loop %.1f ms: %.1fx (Find alone %.2fx)", find.Reference.Median,
                        search.Median / std::max(find.Reference.Median, 1e-6), find.MedianRatio()));
  Search(out, main, QStringLiteral("shop \"open from\" dawn"));
  Search(out, main, QStringLiteral("e a o"));
  Search(out, main, QStringLiteral("1/1/2024"));
  Moves(out, main);
  if (route.StartPos >= 0) {
    // Find Shortest Path on the window between the two towns: what the click holds the
    // interface thread for, and the longest pass of its event loop until the route shows (the
    // loop spun without waiting for events, so that a pass is the time it was held).
    main.MainPage->setCurrentWidget(main.findChild<RoutePage*>());
    main.Refs.RouteStart = WorldRef(route.StartPos);
    main.Refs.RouteEnd = WorldRef(route.EndPos);
    QApplication::processEvents();
    bool shown = false;
    QObject::connect(main.findChild<RoutePage*>(), &RoutePage::RouteShown, &main,
                     [&shown] { shown = true; });
    QElapsedTimer t;
    t.start();
    main.findChild<QPushButton*>(QStringLiteral("FindBtn"))->click();
    const double click = Millis(t);
    double longest = 0;
    while (!shown && t.elapsed() < 60000) {
      QElapsedTimer pass;
      pass.start();
      QApplication::processEvents();
      longest = std::max(longest, Millis(pass));
    }
    out << QString(
               "Find Shortest Path on the window (the two farthest towns): the click %1 ms, "
               "the route shown after %2 ms (%3 rows); the longest pass of the event loop "
               "meanwhile %4 ms\n")
               .arg(click, 0, 'f', 2)
               .arg(Millis(t), 0, 'f', 1)
               .arg(main.findChild<ItemListView*>(QStringLiteral("RouteList"))->count())
               .arg(longest, 0, 'f', 2);
  }
  return 0;
}
