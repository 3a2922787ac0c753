// Start-up on a big world: from the start of the process to the first paint of the main
// window with its map, next to an empty Qt window started the same way; the peak memory and
// the processor time of both at that moment; and how often the splash repainted on the way.
// The goal table's lines (startup, memory) are printed as TABLE lines (TableLine.h). Each run is a
// fresh process of this program (the child modes below), started in turn with the reference.
//
// Usage: bench_startup FOLDER [runs]. FOLDER holds a world (vorlith-worldgen --large FOLDER).
// Runs on whatever display Qt finds (scripts/bench gives it an Xvfb of its own).

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "../support/BenchPair.h"
#include "../support/ProcessStats.h"
#include "../support/TableLine.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "platform/WidgetDialogs.h"
#include "shell/Splash.h"
#include "shell/SplashLoadObserver.h"
#include "shell/SplashParts.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"

namespace {

// The splash's minimum time: the main window cannot be up before it.
constexpr double SplashFloorMs = 2000;

long long MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Calls done once after the next paint of watched has reached the screen: the queued call
// runs after the window's repaint and its flush.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* watched, std::function<bool()> ready, std::function<void()> done)
      : Ready(std::move(ready)), Done(std::move(done)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !Seen && (!Ready || Ready())) {
      Seen = true;
      QTimer::singleShot(0, this, [this] { Done(); });
    }
    return false;
  }

 private:
  std::function<bool()> Ready;
  std::function<void()> Done;
  bool Seen = false;
};

// Counts the paints of one widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// The program's own progress observer, noting when each step begins and when loading ends.
class TimedObserver : public SplashLoadObserver {
 public:
  long long StartNs = 0;
  std::vector<std::pair<QString, double>> Steps;  // step text, ms since the start
  double LoadedMs = 0;
  double InSplashMs = 0;  // time spent showing progress (the splash's repaints)
  void ShowProgress(int percent) override {
    const long long t = MonotonicNs();
    SplashLoadObserver::ShowProgress(percent);
    InSplashMs += (MonotonicNs() - t) / 1e6;
  }
  void ShowLoadStep(const QString& text) override {
    const long long t = MonotonicNs();
    Steps.emplace_back(text, (t - StartNs) / 1e6);
    SplashLoadObserver::ShowLoadStep(text);
    InSplashMs += (MonotonicNs() - t) / 1e6;
  }
  void FinishLoad() override {
    LoadedMs = (MonotonicNs() - StartNs) / 1e6;
    SplashLoadObserver::FinishLoad();
  }
};

// The program's start-up as its main() does it, on folder; prints one line of figures.
int ChildVorlith(int argc, char** argv, const QString& folder, long long startNs, bool verbose) {
  QApplication app(argc, argv);
  const double appMs = (MonotonicNs() - startNs) / 1e6;
  OpenSplash();
  const double splashMs = (MonotonicNs() - startNs) / 1e6;
  PaintCounter splashPaints(Splash()->Progress);
  QApplication::setApplicationName("Vorlith");
  QTemporaryDir settings;
  auto dialogs = std::make_unique<WidgetDialogs>();
  dialogs->SetOnTopWindow([] { return static_cast<QWidget*>(Splash()); });
  TimedObserver progress;
  progress.StartNs = startNs;
  TMain main(folder, std::move(dialogs), nullptr, settings.filePath("vorlith.ini"), &progress);
  const double constructedMs = (MonotonicNs() - startNs) / 1e6;
  FirstPaint first(
      main.Canvas->Drawer, [&] { return main.Loaded && main.View.BufferReady; },
      [&] {
        const double ms = (MonotonicNs() - startNs) / 1e6;
        std::printf(
            "first_paint_ms %.1f peak_kb %ld splash_repaints %d steps %d loaded_ms %.1f "
            "app_ms %.1f splash_ms %.1f window_made_ms %.1f splash_paint_ms %.1f items %d "
            "cpu_ms %.1f\n",
            ms, PeakKb(), splashPaints.Count, static_cast<int>(progress.Steps.size()),
            progress.LoadedMs, appMs, splashMs, constructedMs, progress.InSplashMs,
            main.SourceTab->NearbyCount(), ProcessorMs());
        if (verbose)
          for (const auto& [text, at] : progress.Steps)
            std::printf("  step %-24s at %8.1f ms\n", qPrintable(text), at);
        std::fflush(stdout);
        QApplication::quit();
      });
  main.show();
  const int rc = app.exec();
  DiscardSplash();
  return rc;
}

// The reference: an empty window of the same size, started and shown the same way.
int ChildEmpty(int argc, char** argv, long long startNs) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle("Empty");
  w.resize(900, 640);
  FirstPaint first(&w, {}, [&] {
    std::printf("first_paint_ms %.1f peak_kb %ld cpu_ms %.1f\n", (MonotonicNs() - startNs) / 1e6,
                PeakKb(), ProcessorMs());
    std::fflush(stdout);
    QApplication::quit();
  });
  w.show();
  return app.exec();
}

// Figures of one child run, by name.
std::map<QString, double> RunChild(const QStringList& args) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList all = args;
  all << QStringLiteral("--start") << QString::number(MonotonicNs());
  child.start(QCoreApplication::applicationFilePath(), all);
  std::map<QString, double> figures;
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished();
    std::fprintf(stderr, "a start-up run did not end\n");
    return figures;
  }
  const QStringList words =
      QString::fromLocal8Bit(child.readAllStandardOutput()).section('\n', 0, 0).split(' ');
  for (int i = 0; i + 1 < words.size(); i += 2) figures[words[i]] = words[i + 1].toDouble();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  // Child modes: bench_startup --vorlith FOLDER [--verbose] --start NS | --empty --start NS
  long long startNs = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (qstrcmp(argv[i], "--start") == 0) startNs = std::atoll(argv[i + 1]);
  if (argc > 2 && qstrcmp(argv[1], "--vorlith") == 0) {
    bool verbose = false;
    for (int i = 1; i < argc; ++i) verbose = verbose || qstrcmp(argv[i], "--verbose") == 0;
    return ChildVorlith(argc, argv, QString::fromLocal8Bit(argv[2]), startNs, verbose);
  }
  if (argc > 1 && qstrcmp(argv[1], "--empty") == 0) return ChildEmpty(argc, argv, startNs);

  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_startup FOLDER [runs]\n");
    return 2;
  }
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  std::vector<double> repaints;
  std::vector<double> steps;
  std::map<QString, std::vector<double>> marks;  // the milestones of the program's runs
  std::vector<double> peakProject;
  std::vector<double> peakReference;
  const PairResult start = Interleave(
      runs,
      [&](int) {
        auto f = RunChild({QStringLiteral("--vorlith"), folder});
        repaints.push_back(f["splash_repaints"]);
        steps.push_back(f["steps"]);
        for (const char* m :
             {"app_ms", "splash_ms", "window_made_ms", "loaded_ms", "splash_paint_ms", "cpu_ms"})
          marks[m].push_back(f[m]);
        peakProject.push_back(f["peak_kb"] / 1024.0);
        return f["first_paint_ms"];
      },
      [&](int) {
        auto f = RunChild({QStringLiteral("--empty")});
        peakReference.push_back(f["peak_kb"] / 1024.0);
        marks["empty_cpu_ms"].push_back(f["cpu_ms"]);
        return f["first_paint_ms"];
      });

  std::printf("Start-up on %s, %d runs each (a fresh process per run)\n", qPrintable(folder), runs);
  PrintPairHeader("Start to the first paint of the main window, next to an empty Qt window:");
  PrintPair("start-up to first paint", start, 0);
  const double beyond = start.Project.Median - SplashFloorMs;
  std::printf("  beyond the splash's 2 s floor: %.0f ms (fastest %.0f ms)   goal <= 500 ms: %s\n",
              beyond, start.Project.Min - SplashFloorMs, beyond <= 500 ? "met" : "NOT MET");
  std::printf(
      "  on the way (medians): application %.0f ms, splash shown %.0f ms, window made "
      "(picture read) %.0f ms, data loaded %.0f ms, first paint %.0f ms; of these %.0f ms in the "
      "splash's repaints\n",
      SpreadOf(marks["app_ms"]).Median, SpreadOf(marks["splash_ms"]).Median,
      SpreadOf(marks["window_made_ms"]).Median, SpreadOf(marks["loaded_ms"]).Median,
      start.Project.Median, SpreadOf(marks["splash_paint_ms"]).Median);
  const double cpu = SpreadOf(marks["cpu_ms"]).Median;
  std::printf("  processor time to the first paint (median): %.0f ms, the empty window's %.0f ms\n",
              cpu, SpreadOf(marks["empty_cpu_ms"]).Median);
  PrintTableLine(
      "startup",
      Format("%.0f ms to the first paint (%.0f beyond the 2 s splash; processor %.0f "
             "ms, %.0f in %.0f splash repaints)",
             start.Project.Median, start.Project.Median - SplashFloorMs, cpu,
             SpreadOf(marks["splash_paint_ms"]).Median, SpreadOf(repaints).Median),
      Format("empty Qt window %.0f ms: %.1fx", start.Reference.Median, start.MedianRatio()));

  const PairResult peak{SpreadOf(peakProject), SpreadOf(peakReference)};
  PrintPairHeader("Peak memory (resident) at the first paint, next to the empty window:");
  PrintPair("peak memory", peak, 0, "MB");
  PrintTableLine(
      "memory", Format("peak %.0f MB at the first paint", peak.Project.Median),
      Format("empty Qt window %.0f MB: %.1fx", peak.Reference.Median, peak.MedianRatio()));
  std::printf("  goal < 120 MB: %s\n", peak.Project.Median < 120 ? "met" : "NOT MET");

  const Spread rp = SpreadOf(repaints);
  const double files = std::max(1.0, SpreadOf(steps).Median);
  std::printf(
      "\nSplash repaints of the progress bar: %.0f for %.0f load steps, %.1f per step "
      "(goal <= about 100 per file: %s)\n",
      rp.Median, files, rp.Median / files, rp.Median / files <= 101 ? "met" : "NOT MET");
  return 0;
}
