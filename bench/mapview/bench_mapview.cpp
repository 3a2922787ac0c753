// Speed of the map view at 800 x 700 on the four map tabs (levels 2, 5, 7 and 10, every kind
// shown) of the benchmark world or of a world several times its size, each figure next to its
// reference in the same run:
//   - through the spatial index, next to a plain drawImage of the same buffer: a repaint with
//     nothing changed, the first paint after a change (an item in view moved), a pan step and
//     a wheel step with the buffer and the paint (next to the buffer and drawImage alone), and
//     the first paint with captions switched on for the first time;
//   - the same paints walking every item (no index), as the painter paints without one;
//   - FindItemAt and the Nearby rows with and without the index, and the index's own upkeep;
//   - the buffer rebuild while scrolling next to Qt's copy-and-scale;
//   - the overview inset's paint on the zoomed tabs next to a drawImage of its picture.
// The figures of the table of scripts/bench --scale are printed as lines
//   TABLE|<key>|<figure>|<reference and ratio>
// (keys repaint, firstpaint, step, captions, overview: each the worst level).
// Usage: bench_mapview [FOLDER] [--scale N]. With a folder holding a world (vorlith-worldgen
// --large or --scale) that world and its picture are used; without, a world of the benchmark's
// size with portals linking random places (long portal lines: the harder case) is built in
// memory. --scale N copies its world items until there are N times as many (new Ids, shifted
// locations and destinations; the plans as they are).
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/BenchPair.h"
#include "BenchWorld.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "mapview/MapBuffer.h"
#include "mapview/MapPainter.h"
#include "mapview/Overview.h"
#include "mapview/ViewGeometry.h"
#include "navigation/NearbyRows.h"
#include "world/SpatialIndex.h"
#include "world/World.h"
#include "world/WorldDocument.h"

namespace {

QImage MakePicture() {
  QImage pic(2048, 2048, QImage::Format_RGB32);
  for (int y = 0; y < pic.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(pic.scanLine(y));
    for (int x = 0; x < pic.width(); ++x) line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
  }
  return pic;
}

// The view of a map tab centred on (x, y) in an area of w x h, as the window sets it up.
ViewState TabView(int tab, int x, int y, int w, int h) {
  ViewState v;
  v.FitLevel = 2;
  v.BoxWidth = w;
  v.BoxHeight = h;
  ApplyMapPage(v, tab);
  const ScrollSetup s = ScrollSetupFor(v, QSize(v.BoxWidth, v.BoxHeight), 0, 0, 0);
  const QPoint pos = CenterOnTarget(v, x, y, ScrollRange(s));
  ComputeView(v, pos.x(), pos.y());
  return v;
}

// A zoom step of the wheel as the window makes it: the level, the scroll bars, the view
// centred again on where it was centred.
void ZoomTo(ViewState& v, int level) {
  SetZoomLevel(v, level);
  const ScrollSetup s = ScrollSetupFor(v, QSize(v.BoxWidth, v.BoxHeight), 0, v.HPos, v.VPos);
  const QPoint pos = CenterOnTarget(v, v.CenterX, v.CenterY, ScrollRange(s));
  ComputeView(v, pos.x(), pos.y());
}

// Resident memory of the process in MB (from /proc), 0 where that cannot be read.
double ResidentMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1e6 : 0;
}

// The worst of one measure over the cases, for its TABLE line.
struct Worst {
  double Ms = -1;
  double Reference = 0;
  std::string What;
  void Note(double ms, double reference, const std::string& what) {
    if (ms > Ms) {
      Ms = ms;
      Reference = reference;
      What = what;
    }
  }
  void PrintTable(const char* key, const char* reference) const {
    std::printf("TABLE|%s|%.3f ms|%s %.3f ms, %.2fx (worst: %s)\n", key, Ms, reference, Reference,
                Reference > 0 ? Ms / Reference : 0.0, What.c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QString folder;
  int scale = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
      scale = std::max(1, std::atoi(argv[++i]));
    else
      folder = QString::fromLocal8Bit(argv[i]);
  }
  QTemporaryDir dir;
  QElapsedTimer build;
  build.start();
  BenchWorld bw;
  QImage loadedPicture;
  if (!folder.isEmpty()) {
    bw.Data = std::make_unique<World>(folder);
    const FileResult r = bw.Data->LoadAll(true);
    if (!r || bw.Data->DetailFiles.Count() == 0) {
      std::fprintf(stderr, "cannot load a world with plans from %s\n", qPrintable(folder));
      return 1;
    }
    for (const DetailNode* d : bw.Data->DetailFiles)
      bw.Towns.push_back(QPoint((d->MinX + d->MaxX) / 2, (d->MinY + d->MaxY) / 2));
    loadedPicture.load(folder + QStringLiteral("/velmarch.bmp"));
    std::printf("world from %s\n", qPrintable(folder));
  } else {
    bw = MakeBenchWorld(dir.path());
    std::printf("generated world (random portal destinations)\n");
  }
  if (scale > 1) ScaleWorld(*bw.Data, scale);
  // The document numbers the items and builds the index, as after a load.
  const double before = ResidentMb();
  std::unique_ptr<WorldDocument> doc;
  const double rebuildMs =
      TimeMs([&] { doc = std::make_unique<WorldDocument>(std::move(bw.Data)); });
  const double indexMb = ResidentMb() - before;
  const World& world = doc->Data();
  const SpatialIndex& index = doc->Index();
  // A change of one item's fields, or of the world list's members, as the program makes it.
  auto change = [&](const Node* n, auto f) {
    doc->Change({.Items = {n}}, [&](WorldDocument::Edit& e) { f(e.Own(n)); });
  };
  auto members = [&](auto f) {
    doc->Change({.Lists = {&world.Items}}, [&](WorldDocument::Edit& e) { f(e.Data.Items, e); });
  };
  int portals = 0;
  for (const Node* n : world.Items) portals += n->Kind == KindPortal;
  std::printf("world: %d items (%d portals%s), %d plans of %d items (made in %lld ms)\n",
              world.Items.Count(), portals,
              scale > 1 ? qPrintable(QStringLiteral(", %1 times the world read").arg(scale)) : "",
              world.DetailFiles.Count(), world.DetailFiles.Get(0)->Items.Count(),
              static_cast<long long>(build.elapsed()));

  int planItems = 0;
  for (const DetailNode* d : world.DetailFiles) planItems += d->Items.Count();
  const int allItems = world.Items.Count() + planItems;
  std::printf(
      "item numbers and spatial index (as after a load): %.1f ms (%.2f us per item), about %.0f "
      "MB (%.0f bytes per item)\n",
      rebuildMs, rebuildMs * 1000 / allItems, indexMb, indexMb * 1e6 / allItems);

  const QImage picture = PrepareMapImage(loadedPicture.isNull() ? MakePicture() : loadedPicture);
  IconSet icons;
  MapPainter painter(icons);
  DisplayOptions options;
  options.ShowKinds = 0xffffffffu;  // every kind
  SelectionState selection;
  const int selItem = 5;

  const QPoint town = bw.Towns[0];
  struct Case {
    const char* Name;
    int Tab;
    int Level;
  };
  const Case cases[] = {{"level 2 (Full)", 0, 2},
                        {"level 5 (Nearby)", 1, 5},
                        {"level 7 (Detailed)", 2, 7},
                        {"level 10 (Town)", 3, 10}};
  const QSize size(800, 700);
  // One paint of a case: the view of its tab around the first town, its buffer, a frame
  // filled with the background and the paint on it (or, as the reference, a plain
  // QPainter::drawImage of the same buffer: what the paint would cost without any item).
  struct CasePaint {
    ViewState View;
    QImage Buffer;
    QImage Frame;
  };
  auto prepare = [&](const Case& c, CasePaint& cp) {
    cp.View = TabView(c.Tab, town.x(), town.y(), size.width(), size.height());
    cp.View.CenterX = town.x();
    cp.View.CenterY = town.y();
    StretchBuffer(picture, cp.View, cp.Buffer);
    cp.Frame = QImage(size, QImage::Format_RGB32);
  };
  auto paintWith = [&](MapPainter& mp, CasePaint& cp, const SpatialIndex* through) {
    const MapScene scene{.View = cp.View,
                         .Options = options,
                         .Selection = selection,
                         .Data = world,
                         .Buffer = cp.Buffer,
                         .SelItem = selItem,
                         .Index = through};
    cp.Frame.fill(ColorFromInt(options.TownColor));
    QPainter p(&cp.Frame);
    mp.OverlayPaint(p, scene);
  };
  auto reference = [&](CasePaint& cp) {
    cp.Frame.fill(ColorFromInt(options.TownColor));
    QPainter p(&cp.Frame);
    p.drawImage(QPoint(0, 0), cp.Buffer);
  };
  auto referenceMs = [&](CasePaint& cp) { return TimeMs([&] { reference(cp); }); };
  auto name = [](const Case& c, bool captions) {
    return std::string(c.Name) + (captions ? ", captions on" : ", captions off");
  };
  // Fewer rounds of the slow measures on a big world (a walk over a million items takes a
  // good part of a second): the benchmark stays within a few minutes.
  const int slow = scale >= 50 ? 5 : scale >= 5 ? 20 : 60;

  // Profiling aid: VORLITH_BENCH_CASE="level 2 (Full)" paints only that case (captions as
  // VORLITH_BENCH_CAPTIONS says, off by default) through the index, long enough for a
  // profiler (VORLITH_BENCH_ROUNDS paints, 2000 by default); with VORLITH_BENCH_DROP every
  // paint starts without kept pixels; with VORLITH_BENCH_FRESH every paint is the first with
  // captions of a painter that has drawn the view without them (measure 4 below).
  if (const char* only = std::getenv("VORLITH_BENCH_CASE")) {
    const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case& k) { return std::strcmp(only, k.Name) == 0; });
    if (c == std::end(cases)) return 2;
    options.ShowCaptions = std::getenv("VORLITH_BENCH_CAPTIONS") != nullptr;
    const bool drop = std::getenv("VORLITH_BENCH_DROP") != nullptr;
    CasePaint cp;
    prepare(*c, cp);
    std::vector<double> t;
    const char* rounds = std::getenv("VORLITH_BENCH_ROUNDS");
    const bool fresh = std::getenv("VORLITH_BENCH_FRESH") != nullptr;
    for (int i = 0; i < (rounds ? std::max(1, std::atoi(rounds)) : 2000); ++i) {
      if (drop) painter.DropKeptLayer();
      if (fresh) {
        MapPainter first(icons);
        const bool captions = options.ShowCaptions;
        options.ShowCaptions = false;
        paintWith(first, cp, &index);
        options.ShowCaptions = captions;
        t.push_back(TimeMs([&] { paintWith(first, cp, &index); }));
        continue;
      }
      t.push_back(TimeMs([&] { paintWith(painter, cp, &index); }));
    }
    const Spread ms = SpreadOf(t);
    std::printf("%s: median %.3f ms, fastest %.3f ms\n", name(*c, options.ShowCaptions).c_str(),
                ms.Median, ms.Min);
    return 0;
  }

  // 1. A repaint with nothing changed: the kept pixels put down again.
  Worst repaint;
  PrintPairHeader("Repaint, nothing changed, through the index, next to drawImage of its buffer:");
  for (const bool captions : {false, true})
    for (const Case& c : cases) {
      options.ShowCaptions = captions;
      CasePaint cp;
      prepare(c, cp);
      paintWith(painter, cp, &index);
      const PairResult r = Interleave(
          200, [&](int) { return TimeMs([&] { paintWith(painter, cp, &index); }); },
          [&](int) { return referenceMs(cp); });
      const double goal = scale >= 50 ? 5 : scale >= 5 ? 3 : 2;
      PrintPair(name(c, captions).c_str(), r, goal);
      repaint.Note(r.Project.Median, r.Reference.Median, name(c, captions));
    }

  // 2. The first paint after a change in view: one item in view moves by one hundredth and
  // back, and the index is told.
  Worst first;
  PrintPairHeader(
      "First paint after an item in view moved (index told), captions on, next to drawImage:");
  options.ShowCaptions = true;
  for (const Case& c : cases) {
    CasePaint cp;
    prepare(c, cp);
    std::vector<int> found;
    const Node* moved = nullptr;
    const WorldRect view = ViewRect(cp.View);
    if (index.Find(world.Items, view, SpatialIndex::Reach::Located, found) && !found.empty())
      moved = world.Items.Get(found[found.size() / 2]);
    for (const DetailNode* d : world.DetailFiles)
      if (!moved && cp.View.ShowDetails &&
          index.Find(d->Items, view, SpatialIndex::Reach::Located, found) && !found.empty())
        moved = d->Items.Get(found[found.size() / 2]);
    if (!moved) continue;
    paintWith(painter, cp, &index);
    const PairResult r = Interleave(
        slow * 2,
        [&](int i) {
          return TimeMs([&] {
            change(moved, [&](Node& m) { m.SrcX += i % 2 ? -1 : 1; });
            paintWith(painter, cp, &index);
          });
        },
        [&](int) { return referenceMs(cp); });
    PrintPair(name(c, true).c_str(), r, 0);
    first.Note(r.Project.Median, r.Reference.Median, name(c, true));
  }

  // 3. A pan step and a wheel step with their paint, next to the same steps' buffer and a
  // plain drawImage of it.
  Worst step;
  PrintPairHeader(
      "Pan and wheel steps (view, buffer, paint through the index), next to view, buffer and "
      "drawImage:");
  for (const bool captions : {false, true})
    for (const Case& c : cases) {
      options.ShowCaptions = captions;
      for (const bool wheel : {false, true}) {
        CasePaint cp;
        prepare(c, cp);
        const int home = cp.View.ZoomLevel;
        const int other = home == MaxZoomLevel ? home - 1 : home + 1;
        const int hpos = cp.View.HPos;
        auto move = [&](int i) {
          if (wheel)
            ZoomTo(cp.View, i % 2 ? home : other);
          else
            ComputeView(cp.View, hpos + (i % 2 ? 0 : 40), cp.View.VPos);
          StretchBuffer(picture, cp.View, cp.Buffer);
        };
        paintWith(painter, cp, &index);
        int round = 0;
        const PairResult r = Interleave(
            slow * 2,
            [&](int) {
              const int i = round++;
              return TimeMs([&] {
                move(i);
                paintWith(painter, cp, &index);
              });
            },
            [&](int) {
              const int i = round++;
              return TimeMs([&] {
                move(i);
                reference(cp);
              });
            });
        const std::string what = name(c, captions) + (wheel ? ", wheel" : ", pan");
        PrintPair(what.c_str(), r, 0);
        step.Note(r.Project.Median, r.Reference.Median, what);
      }
    }

  // 4. Captions switched on for the first time: a painter that has drawn no text yet paints
  // the view with captions off, then with them on.
  Worst captionsOn;
  PrintPairHeader("Captions switched on, the first time, next to drawImage:");
  for (const Case& c : cases) {
    CasePaint cp;
    prepare(c, cp);
    const PairResult r = Interleave(
        std::max(5, slow / 2),
        [&](int) {
          MapPainter fresh(icons);
          options.ShowCaptions = false;
          paintWith(fresh, cp, &index);
          options.ShowCaptions = true;
          return TimeMs([&] { paintWith(fresh, cp, &index); });
        },
        [&](int) { return referenceMs(cp); });
    PrintPair(c.Name, r, 0);
    captionsOn.Note(r.Project.Median, r.Reference.Median, c.Name);
  }
  // The same after the view rested: the painter made the captions ready in steps from the
  // event loop meanwhile (each step is timed: the longest is what an input may wait).
  PrintPairHeader(
      "Captions switched on after the view rested (made ready meanwhile), next to drawImage:");
  for (const Case& c : cases) {
    CasePaint cp;
    prepare(c, cp);
    double longest = 0;
    double total = 0;
    int steps = 0;
    const int rounds = std::max(5, slow / 2);
    const PairResult r = Interleave(
        rounds,
        [&](int) {
          MapPainter fresh(icons);
          fresh.SetPrepareDelay(0);
          options.ShowCaptions = false;
          paintWith(fresh, cp, &index);
          while (fresh.Preparing()) {
            const double ms = TimeMs([&] { QCoreApplication::processEvents(); });
            longest = std::max(longest, ms);
            total += ms;
            ++steps;
          }
          options.ShowCaptions = true;
          return TimeMs([&] { paintWith(fresh, cp, &index); });
        },
        [&](int) { return referenceMs(cp); });
    PrintPair(c.Name, r, 0);
    std::printf("    made ready in %.1f steps of at most %.3f ms, %.3f ms in all\n",
                static_cast<double>(steps) / rounds, longest, total / rounds);
  }

  // 5. The same paints walking every item, as without an index.
  PrintPairHeader("Without the index (every item visited), next to drawImage:");
  options.ShowCaptions = true;
  for (const Case& c : cases) {
    CasePaint cp;
    prepare(c, cp);
    MapPainter walker(icons);
    paintWith(walker, cp, nullptr);
    PrintPair((name(c, true) + ", repaint").c_str(),
              Interleave(
                  slow, [&](int) { return TimeMs([&] { paintWith(walker, cp, nullptr); }); },
                  [&](int) { return referenceMs(cp); }),
              0);
    PrintPair((name(c, true) + ", nothing kept").c_str(),
              Interleave(
                  slow,
                  [&](int) {
                    walker.DropKeptLayer();
                    return TimeMs([&] { paintWith(walker, cp, nullptr); });
                  },
                  [&](int) { return referenceMs(cp); }),
              0);
  }
  PrintPairHeader("Through the index, nothing kept (the pixels drawn anew), next to drawImage:");
  for (const Case& c : cases) {
    CasePaint cp;
    prepare(c, cp);
    PrintPair(name(c, true).c_str(),
              Interleave(
                  slow * 2,
                  [&](int) {
                    painter.DropKeptLayer();
                    return TimeMs([&] { paintWith(painter, cp, &index); });
                  },
                  [&](int) { return referenceMs(cp); }),
              0);
  }
  options.ShowCaptions = false;

  // 6. The hit test (a click or a hint), the index next to the walk.
  PrintPairHeader("FindItemAt on the view of each tab, through the index next to the walk:");
  for (const Case& c : cases) {
    const ViewState v = TabView(c.Tab, town.x(), town.y(), size.width(), size.height());
    int editPoint = -1;
    const PairResult r = Interleave(
        slow * 2,
        [&](int i) {
          return TimeMs([&] {
            FindItemAt(world, v, options, town.x() + i, town.y(), PickRadius[v.ZoomLevel],
                       editPoint, &painter.Shapes(), &index);
          });
        },
        [&](int i) {
          return TimeMs([&] {
            FindItemAt(world, v, options, town.x() + i, town.y(), PickRadius[v.ZoomLevel],
                       editPoint, &painter.Shapes());
          });
        });
    PrintPair(c.Name, r, 0);
  }

  // 7. The Nearby list: of a view (a click) and of the next view (after a pan), with a list
  // kept between builds, next to the walk over every item.
  PrintPairHeader("Nearby list, kept through the index, next to the walk:");
  for (const Case& c : cases) {
    ViewState v = TabView(c.Tab, town.x(), town.y(), size.width(), size.height());
    NearbyList indexed(*doc);
    auto filterOf = [&](const ViewState& view) {
      NearbyFilter f;
      f.View = ViewRect(view);
      f.ShowKinds = options.ShowKinds;
      f.Zoomed = view.Zoomed;
      f.ShowDetails = view.ShowDetails;
      return f;
    };
    (void)indexed.Build(filterOf(v));
    const int hpos = v.HPos;
    PrintPair((std::string(c.Name) + ", the same view").c_str(),
              Interleave(
                  slow, [&](int) { return TimeMs([&] { (void)indexed.Build(filterOf(v)); }); },
                  [&](int) { return TimeMs([&] { (void)WalkNearby(*doc, filterOf(v)); }); }),
              0);
    int round = 0;
    PrintPair((std::string(c.Name) + ", a new view").c_str(),
              Interleave(
                  slow,
                  [&](int) {
                    ComputeView(v, hpos + (round++ % 2 ? 0 : 40), v.VPos);
                    return TimeMs([&] { (void)indexed.Build(filterOf(v)); });
                  },
                  [&](int) {
                    ComputeView(v, hpos + (round++ % 2 ? 0 : 40), v.VPos);
                    return TimeMs([&] { (void)WalkNearby(*doc, filterOf(v)); });
                  }),
              0);
  }
  {
    // Every world item listed (the Full tab with every kind): the first list makes every key
    // and sorts; Prepare does both in steps beforehand; a change then costs one search; the
    // window makes the list in slices of 4 ms.
    NearbyFilter all;
    all.View = WorldRect{-20000, 20000, -20000, 20000};
    all.ShowKinds = options.ShowKinds;
    NearbyList cold(*doc);
    const double coldMs = TimeMs([&] { (void)cold.Build(all); });
    NearbyList stepped(*doc);
    std::vector<double> steps;
    bool ready = false;
    while (!ready) steps.push_back(TimeMs([&] { ready = stepped.Prepare(20000); }));
    const double built = TimeMs([&] { (void)stepped.Build(all); });
    std::vector<double> slices;
    stepped.Start(all);
    for (bool done = false; !done;) slices.push_back(TimeMs([&] { done = stepped.Step(4000000); }));
    const Node* n = world.Items.Get(world.Items.Count() / 2);
    const QString name = n->Name;
    const double renamed = TimeMs([&] {
      change(n, [](Node& m) { m.Name = QStringLiteral("Renamed place"); });
      (void)stepped.Build(all);
    });
    change(n, [&](Node& m) { m.Name = name; });
    const double walkMs = TimeMs([&] { (void)WalkNearby(*doc, all); });
    std::printf(
        "\nNearby list, every world item listed (%d items): first list %.1f ms; or Prepare in %zu "
        "steps of 20,000 items each (keys, then the sort; longest %.1f ms) and the list %.1f ms "
        "(%zu slices of at most 4 ms: longest %.1f ms); after an item renamed %.1f ms; the walk "
        "over every item %.1f ms\n",
        world.Items.Count(), coldMs, steps.size(), *std::max_element(steps.begin(), steps.end()),
        built, slices.size(), *std::max_element(slices.begin(), slices.end()), renamed, walkMs);
  }

  // 8. The upkeep of a change: the document's record of it and its index.
  {
    const Node* n = world.Items.Get(world.Items.Count() / 3);
    std::vector<double> move;
    for (int i = 0; i < 200; ++i)
      move.push_back(TimeMs([&] { change(n, [&](Node& m) { m.SrcX += i % 2 ? -500 : 500; }); }));
    auto marker = std::make_unique<Node>();
    marker->Kind = KindMarker;
    const Node* added = marker.get();
    const double add = TimeMs(
        [&] { members([&](pList<Node>& l, WorldDocument::Edit&) { l.Add(std::move(marker)); }); });
    const double remove = TimeMs([&] {
      members([&](pList<Node>& l, WorldDocument::Edit& e) {
        e.Taken.push_back(l.Take(l.IndexOf(added)));
      });
    });
    const int middle = world.Items.Count() / 2;
    std::unique_ptr<Node> taken;
    const double removeMiddle = TimeMs(
        [&] { members([&](pList<Node>& l, WorldDocument::Edit&) { taken = l.Take(middle); }); });
    const double insertMiddle = TimeMs([&] {
      members([&](pList<Node>& l, WorldDocument::Edit&) { l.Insert(middle, std::move(taken)); });
    });
    std::printf(
        "\nIndex upkeep: one item moved %.4f ms (median), an item added at the end %.3f ms and "
        "taken out again %.3f ms, one taken from the middle %.3f ms and put back %.3f ms; Rebuild "
        "%.1f ms\n",
        SpreadOf(move).Median, add, remove, removeMiddle, insertMiddle, rebuildMs);
  }

  // 9. The buffer rebuild while scrolling; the reference: the same part of the picture cut
  // out and scaled by Qt.
  PrintPairHeader(
      "Rebuild (ComputeView + StretchBuffer) while scrolling, next to "
      "QImage::copy().scaled():");
  for (const int level : {3, 5, 7, 10}) {
    ViewState v;
    v.FitLevel = 2;
    v.BoxWidth = size.width();
    v.BoxHeight = size.height();
    SetZoomLevel(v, level);
    const ScrollSetup s = ScrollSetupFor(v, QSize(v.BoxWidth, v.BoxHeight), 0, 0, 0);
    QImage buffer;
    QImage scaled;
    auto scroll = [&](int i) {
      ComputeView(v, (i * 37) % std::max(1, s.HMax), (i * 23) % std::max(1, s.VMax));
    };
    const PairResult r = Interleave(
        300,
        [&](int i) {
          return TimeMs([&] {
            scroll(i);
            StretchBuffer(picture, v, buffer);
          });
        },
        [&](int i) {
          return TimeMs([&] {
            scroll(i);
            scaled =
                picture.copy(v.SrcLeft, v.SrcTop, std::max(1, v.SrcWidth), std::max(1, v.SrcHeight))
                    .scaled(v.BufWidth, v.BufHeight);
          });
        });
    char what[64];
    std::snprintf(what, sizeof what, "800x700 level %d", level);
    PrintPair(what, r, 0);
  }

  // 10. The overview inset on the zoomed tabs: a paint of it (its frame, the picture scaled once
  // and the view's box) next to a drawImage of the scaled picture alone; and the one scaling.
  PrintPairHeader(
      "Overview inset, one paint on each zoomed tab, next to drawImage of its picture:");
  Worst overview;
  const QSize insetPicture = OverviewSize(picture.width(), picture.height());
  QImage small;
  const double scaleMs = TimeMs([&] { small = ScaleOverview(picture, insetPicture); });
  QImage inset(insetPicture + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
  for (const Case& c : cases) {
    if (c.Tab == 0) continue;  // the Full tab shows no inset
    const ViewState v = TabView(c.Tab, town.x(), town.y(), size.width(), size.height());
    const PairResult r = Interleave(
        300,
        [&](int) {
          return TimeMs([&] {
            QPainter p(&inset);
            PaintOverview(p, small, insetPicture, OverviewViewBox(v, insetPicture));
          });
        },
        [&](int) {
          return TimeMs([&] {
            QPainter p(&inset);
            p.drawImage(QPoint(1, 1), small);
          });
        });
    PrintPair(c.Name, r, 0);
    overview.Note(r.Project.Median, r.Reference.Median, c.Name);
  }
  std::printf(
      "  the picture scaled to the inset's %dx%d (once; again only for a new picture): %.2f ms\n",
      insetPicture.width(), insetPicture.height(), scaleMs);

  std::printf("\n");
  repaint.PrintTable("repaint", "drawImage");
  first.PrintTable("firstpaint", "drawImage");
  step.PrintTable("step", "view, buffer and drawImage");
  captionsOn.PrintTable("captions", "drawImage");
  overview.PrintTable("overview", "drawImage");
  return 0;
}
