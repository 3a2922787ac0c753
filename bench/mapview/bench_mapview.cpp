// Speed of the map view: OverlayPaint at 800 x 700 at levels 2, 5, 7 and 10 with every kind
// shown on a world of benchmark size, next to a plain drawImage of the same buffer (goals:
// at most 3x with captions off, 5x with captions on); the hit test; and the buffer rebuild
// while scrolling next to Qt's own copy-and-scale of the same part of the picture.
// Usage: bench_mapview [folder]. With a folder holding a world (vorlith-worldgen --large
// <folder>) that world and its picture are used; without, a world of the same size with
// portals linking random places (long portal lines: the harder case) is built in memory.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "../support/BenchPair.h"
#include "BenchWorld.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "mapview/MapBuffer.h"
#include "mapview/MapPainter.h"
#include "mapview/ViewGeometry.h"
#include "world/World.h"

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
  const ScrollSetup s = ZoomScrollSetup(v, 0, 0);
  const QPoint pos = CenterOnTarget(v, x, y, s.HMax, s.VMax);
  ComputeView(v, pos.x(), pos.y());
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  QElapsedTimer build;
  build.start();
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  BenchWorld bw;
  QImage loadedPicture;
  if (!folder.isEmpty()) {
    bw.Data = std::make_unique<World>(folder);
    const FileResult r = bw.Data->LoadAll(true);
    if (!r || bw.Data->DetailFiles.Count() == 0) {
      std::fprintf(stderr, "cannot load a world with plans from %s\n", argv[1]);
      return 1;
    }
    for (const DetailNode* d : bw.Data->DetailFiles)
      bw.Towns.push_back(QPoint((d->MinX + d->MaxX) / 2, (d->MinY + d->MaxY) / 2));
    loadedPicture.load(folder + QStringLiteral("/velmarch.bmp"));
    std::printf("sample world from %s\n", argv[1]);
  } else {
    bw = MakeBenchWorld(dir.path());
    std::printf("generated world (random portal destinations)\n");
  }
  std::printf("world: %d items, %d plans of %d items (built in %lld ms)\n", bw.Data->Items.Count(),
              bw.Data->DetailFiles.Count(), bw.Data->DetailFiles.Get(0)->Items.Count(),
              static_cast<long long>(build.elapsed()));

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
    StretchBuffer(picture, cp.View, cp.Buffer);
    cp.Frame = QImage(size, QImage::Format_RGB32);
  };
  auto paint = [&](CasePaint& cp, bool reference) {
    const MapScene scene{.View = cp.View,
                         .Options = options,
                         .Selection = selection,
                         .Data = *bw.Data,
                         .Buffer = cp.Buffer,
                         .SelItem = selItem};
    return TimeMs([&] {
      cp.Frame.fill(ColorFromInt(options.TownColor));
      QPainter p(&cp.Frame);
      if (reference)
        p.drawImage(QPoint(0, 0), cp.Buffer);
      else
        painter.OverlayPaint(p, scene);
    });
  };

  // Profiling aid: VORLITH_BENCH_CASE="level 2 (Full)" runs only that case (captions as
  // VORLITH_BENCH_CAPTIONS says, off by default), long enough for a profiler; with
  // VORLITH_BENCH_DROP every paint starts without kept pixels.
  if (const char* only = std::getenv("VORLITH_BENCH_CASE")) {
    const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case& k) { return std::strcmp(only, k.Name) == 0; });
    if (c == std::end(cases)) return 2;
    options.ShowCaptions = std::getenv("VORLITH_BENCH_CAPTIONS") != nullptr;
    const bool drop = std::getenv("VORLITH_BENCH_DROP") != nullptr;
    CasePaint cp;
    prepare(*c, cp);
    std::vector<double> t;
    for (int i = 0; i < 2000; ++i) {
      if (drop) painter.DropKeptLayer();
      t.push_back(paint(cp, false));
    }
    const Spread ms = SpreadOf(t);
    std::printf("%s captions %s: median %.3f ms, fastest %.3f ms\n", c->Name,
                options.ShowCaptions ? "on" : "off", ms.Median, ms.Min);
    return 0;
  }

  // Every case with captions off and on, the paint next to its reference. keep: repaints of
  // one view keep what they drew; without, every paint is the first after a change (a
  // scroll, a zoom, an edit).
  auto table = [&](const char* title, int reps, bool keep, bool goals) {
    PrintPairHeader(title);
    for (const bool captions : {false, true}) {
      for (const Case& c : cases) {
        options.ShowCaptions = captions;
        CasePaint cp;
        prepare(c, cp);
        const PairResult r = Interleave(
            reps,
            [&](int) {
              if (!keep) painter.DropKeptLayer();
              return paint(cp, false);
            },
            [&](int) { return paint(cp, true); });
        char what[64];
        std::snprintf(what, sizeof what, "%s, captions %s", c.Name, captions ? "on" : "off");
        PrintPair(what, r, goals ? (captions ? 5 : 3) : 0);
      }
    }
  };
  table("OverlayPaint at 800 x 700, every kind shown, next to drawImage of its buffer:", 400, true,
        true);
  table("The same, first paint after a change (nothing kept), no goal:", 100, false, false);
  options.ShowCaptions = false;

  std::printf("\nFindItemAt (a click or a hint) on the view of each tab, every kind shown:\n");
  for (const Case& c : cases) {
    const ViewState v = TabView(c.Tab, town.x(), town.y(), 512, 512);
    int editPoint = -1;
    for (ShapeCache* shapes : {static_cast<ShapeCache*>(nullptr), &painter.Shapes()}) {
      std::vector<double> t;
      for (int i = 0; i < 30; ++i)
        t.push_back(TimeMs([&] {
          FindItemAt(*bw.Data, v, options, town.x() + i, town.y(), PickRadius[v.ZoomLevel],
                     editPoint, shapes);
        }));
      const Spread ms = SpreadOf(t);
      std::printf("  %-20s %-16s: median %7.3f ms, fastest %7.3f ms\n", c.Name,
                  shapes ? "shape cache" : "no shape cache", ms.Median, ms.Min);
    }
  }

  // The reference: the same part of the picture cut out and scaled by Qt.
  PrintPairHeader(
      "Rebuild (ComputeView + StretchBuffer) while scrolling, next to "
      "QImage::copy().scaled():");
  for (const int level : {3, 5, 7, 10}) {
    ViewState v;
    v.FitLevel = 2;
    v.BoxWidth = size.width();
    v.BoxHeight = size.height();
    SetZoomLevel(v, level);
    const ScrollSetup s = ZoomScrollSetup(v, 0, 0);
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
  return 0;
}
