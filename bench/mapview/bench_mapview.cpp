// Speed of the map view: OverlayPaint at levels 2, 5, 7 and 10 with every kind shown on a
// world of benchmark size, and the buffer rebuild (ComputeView + StretchBuffer) while
// scrolling. Prints the median of many repetitions. Goals: paint <= 2 ms, rebuild <= 3 ms.
// Usage: bench_mapview [folder]. With a folder holding a world (vorlith-worldgen --large
// <folder>) that world and its picture are used; without, a world of the same size with
// portals linking random places (long portal lines: the harder case) is built in memory.
#include <QElapsedTimer>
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

#include "BenchWorld.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "mapview/MapBuffer.h"
#include "mapview/MapPainter.h"
#include "mapview/ViewGeometry.h"
#include "world/World.h"

namespace {

// Median and fastest run in milliseconds. The machine is shared, so the fastest run shows
// the cost of the work itself and the median what a busy machine makes of it.
struct Timing {
  double Median = 0;
  double Min = 0;
};

Timing MedianMs(int reps, const std::function<void(int)>& run) {
  std::vector<double> t;
  t.reserve(static_cast<size_t>(reps));
  QElapsedTimer timer;
  for (int i = 0; i < reps; ++i) {
    timer.start();
    run(i);
    t.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(t.begin(), t.end());
  return {t[t.size() / 2], t.front()};
}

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
  const QSize sizes[] = {QSize(512, 512), QSize(800, 700)};
  // Profiling aid: VORLITH_BENCH_CASE="level 2 (Full)" runs only that case, without captions.
  const char* only = std::getenv("VORLITH_BENCH_CASE");
  std::printf("\nOverlayPaint, every kind shown (goal <= 2 ms):\n");
  for (const QSize size : sizes) {
    for (const Case& c : cases) {
      for (const bool captions : {false, true}) {
        if (only && (captions || std::strcmp(only, c.Name) != 0)) continue;
        options.ShowCaptions = captions;
        ViewState v = TabView(c.Tab, town.x(), town.y(), size.width(), size.height());
        QImage buffer;
        StretchBuffer(picture, v, buffer);
        QImage frame(size, QImage::Format_RGB32);
        const MapScene scene{.View = v,
                             .Options = options,
                             .Selection = selection,
                             .Data = *bw.Data,
                             .Buffer = buffer,
                             .SelItem = selItem};
        const Timing ms = MedianMs(300, [&](int) {
          frame.fill(ColorFromInt(options.TownColor));
          QPainter p(&frame);
          painter.OverlayPaint(p, scene);
        });
        std::printf("  %dx%d %-20s captions %-3s : median %7.3f ms, fastest %7.3f ms\n",
                    size.width(), size.height(), c.Name, captions ? "on" : "off", ms.Median,
                    ms.Min);
      }
    }
  }
  options.ShowCaptions = false;
  if (only) {
    // Parts of the one case, to see where the time goes.
    const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case& k) { return std::strcmp(only, k.Name) == 0; });
    if (c == std::end(cases)) return 0;
    ViewState v = TabView(c->Tab, town.x(), town.y(), 512, 512);
    QImage buffer;
    StretchBuffer(picture, v, buffer);
    QImage frame(QSize(512, 512), QImage::Format_RGB32);
    const MapScene scene{
        .View = v, .Options = options, .Selection = selection, .Data = *bw.Data, .Buffer = buffer};
    auto part = [&](const char* name, const std::function<void(QPainter&)>& f) {
      const Timing ms = MedianMs(300, [&](int) {
        frame.fill(0);
        QPainter p(&frame);
        f(p);
      });
      std::printf("  %-24s median %7.3f ms, fastest %7.3f ms\n", name, ms.Median, ms.Min);
    };
    part("fill only", [&](QPainter&) {});
    part("terrain", [&](QPainter& p) { p.drawImage(QPoint(0, 0), buffer); });
    DisplayOptions noLines = options;
    noLines.ShowPortalLines = false;
    const MapScene scene2{
        .View = v, .Options = noLines, .Selection = selection, .Data = *bw.Data, .Buffer = buffer};
    part("overlay", [&](QPainter& p) { painter.OverlayPaint(p, scene); });
    part("overlay, no portal lines", [&](QPainter& p) { painter.OverlayPaint(p, scene2); });
    return 0;
  }

  std::printf("\nFindItemAt (a click or a hint) on the view of each tab, every kind shown:\n");
  for (const Case& c : cases) {
    const ViewState v = TabView(c.Tab, town.x(), town.y(), 512, 512);
    int editPoint = -1;
    for (ShapeCache* shapes : {static_cast<ShapeCache*>(nullptr), &painter.Shapes()}) {
      const Timing ms = MedianMs(30, [&](int i) {
        FindItemAt(*bw.Data, v, options, town.x() + i, town.y(), PickRadius[v.ZoomLevel], editPoint,
                   shapes);
      });
      std::printf("  %-20s %-16s: median %7.3f ms, fastest %7.3f ms\n", c.Name,
                  shapes ? "shape cache" : "no shape cache", ms.Median, ms.Min);
    }
  }

  std::printf("\nRebuild (ComputeView + StretchBuffer) while scrolling (goal <= 3 ms):\n");
  for (const QSize size : sizes) {
    for (const int level : {3, 5, 7, 10}) {
      ViewState v;
      v.FitLevel = 2;
      v.BoxWidth = size.width();
      v.BoxHeight = size.height();
      SetZoomLevel(v, level);
      const ScrollSetup s = ZoomScrollSetup(v, 0, 0);
      QImage buffer;
      const Timing ms = MedianMs(300, [&](int i) {
        const int h = (i * 37) % std::max(1, s.HMax);
        const int vv = (i * 23) % std::max(1, s.VMax);
        ComputeView(v, h, vv);
        StretchBuffer(picture, v, buffer);
      });
      std::printf("  %dx%d level %2d : median %7.3f ms, fastest %7.3f ms\n", size.width(),
                  size.height(), level, ms.Median, ms.Min);
    }
  }
  return 0;
}
