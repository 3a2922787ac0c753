// Times the load sequence against the cheapest possible reading of the same files, the load
// of a User.dat of 30,000 additions and of one that deletes every database item, and the
// memory the loaded world takes.
//
//   bench_world [FOLDER] [REPETITIONS]
//
// FOLDER is a program folder to load (e.g. the large benchmark world written by
// `vorlith-worldgen --large`, or a bigger one of `--scale N`); without it the large world is
// generated into a temporary folder. The reference reads every data file that LoadAll(true)
// reads and counts its lines with memchr: what any loader must at least do. Project and
// reference runs alternate, so that both see the same machine state; each figure is printed
// as "name value" on a line of its own (milliseconds unless the name says otherwise), and the
// goal table's lines (loadall, memory) as TABLE lines (see TableLine.h).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "../support/BenchPair.h"
#include "../support/ProcessStats.h"
#include "../support/TableLine.h"
#include "tools/Generator.h"
#include "world/FileNames.h"
#include "world/World.h"

namespace {

// The files LoadAll reads, found as it finds them.
QStringList DataFiles(const QString& folder, bool withDetails) {
  QStringList paths;
  for (const char* name : {"Places.dat", "Updates.dat", "User.dat", "Markers.dat"}) {
    const QString path = FindFile(folder, QString::fromLatin1(name));
    if (!path.isEmpty()) paths << path;
  }
  if (withDetails)
    for (const QString& name : ListFiles(folder, QStringLiteral(".map")))
      paths << FindFile(folder, name);
  return paths;
}

// Reads each file whole and counts its lines: the reference every loader is measured against.
long long LineScan(const QStringList& paths) {
  long long lines = 0;
  for (const QString& path : paths) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = f.readAll();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
      const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
      ++lines;
      if (!lf) break;
      p = static_cast<const char*>(lf) + 1;
    }
  }
  return lines;
}

void Print(const char* name, double value) { std::printf("%s %.3f\n", name, value); }

// When each load step began: the time of a step is the time to the next one (the last one
// runs to the end of the load).
class StepClock : public LoadObserver {
 public:
  void Start() {
    Clock.start();
    Steps.clear();
  }
  void ShowLoadStep(const QString& text) override {
    Steps.emplace_back(text, static_cast<double>(Clock.nsecsElapsed()) / 1e6);
  }
  // Milliseconds of the step named text, given the end of the load.
  double StepMs(const QString& text, double endMs) const {
    for (size_t i = 0; i < Steps.size(); ++i)
      if (Steps[i].first == text)
        return (i + 1 < Steps.size() ? Steps[i + 1].second : endMs) - Steps[i].second;
    return 0;
  }

 private:
  QElapsedTimer Clock;
  std::vector<std::pair<QString, double>> Steps;
};

struct Loaded {
  int Items = 0, PlanItems = 0, Changes = 0;
  long long Lines = 0;
  PairResult Time;
  Spread UpdatesMs;  // the Updates.dat step (its records and ResetChanges)
};

// Alternates LoadAll(withDetails) on folder with the line scan of its files and prints both
// figures and their ratio under prefix.
bool Compare(const char* prefix, const QString& folder, bool withDetails, int repetitions,
             Loaded& out) {
  const QStringList paths = DataFiles(folder, withDetails);
  std::vector<double> updates;
  bool failed = false;
  out.Time = Interleave(
      repetitions,
      [&](int) {
        World world(folder);
        StepClock steps;
        world.SetObserver(&steps);
        FileResult result;
        steps.Start();
        const double ms = TimeMs([&] { result = world.LoadAll(withDetails); });
        updates.push_back(steps.StepMs(QStringLiteral("Updates.dat"), ms));
        if (!result.Ok) {
          std::fprintf(stderr, "%s: load failed: %s\n", prefix, qPrintable(result.Error));
          failed = true;
        }
        out.Items = world.Items.Count();
        out.Changes = world.Changes.Count();
        out.PlanItems = 0;
        for (const DetailNode* d : world.DetailFiles) out.PlanItems += d->Items.Count();
        return ms;
      },
      [&](int) { return TimeMs([&] { out.Lines = LineScan(paths); }); });
  if (failed) return false;
  out.UpdatesMs = SpreadOf(updates);
  const QByteArray p(prefix);
  std::printf("%s.items %d\n%s.plan_items %d\n%s.changes %d\n%s.lines %lld\n", prefix, out.Items,
              prefix, out.PlanItems, prefix, out.Changes, prefix, out.Lines);
  Print(p + ".load_ms_median", out.Time.Project.Median);
  Print(p + ".load_ms_min", out.Time.Project.Min);
  Print(p + ".linescan_ms_median", out.Time.Reference.Median);
  Print(p + ".linescan_ms_min", out.Time.Reference.Min);
  Print(p + ".ratio_median", out.Time.MedianRatio());
  Print(p + ".ratio_min", out.Time.MinRatio());
  Print(p + ".updates_ms_median", out.UpdatesMs.Median);
  return true;
}

// The heap the loaded world holds: what malloc hands out, before and after a load.
double HeapBytesOfLoad(const QString& folder, int& items) {
  const size_t before = HeapInUseBytes();
  World world(folder);
  world.LoadAll(true);
  const size_t after = HeapInUseBytes();
  items = world.Items.Count();
  for (const DetailNode* d : world.DetailFiles) items += d->Items.Count();
  return static_cast<double>(after - before);
}

qint64 FileBytes(const QStringList& paths) {
  qint64 bytes = 0;
  for (const QString& p : paths) bytes += QFileInfo(p).size();
  return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const int repetitions = args.size() > 1 ? std::max(1, args[1].toInt()) : 11;
  QTemporaryDir generated;
  QString folder = args.value(0);
  if (folder.isEmpty()) {
    QString error;
    if (!sampleworld::GenerateSampleWorld(generated.path(), sampleworld::WorldMode::Large,
                                          &error)) {
      std::fprintf(stderr, "could not generate the benchmark world: %s\n", qPrintable(error));
      return 1;
    }
    folder = generated.path();
  }
  std::printf("# world %s, %d repetitions\n", qPrintable(QDir(folder).absolutePath()), repetitions);
  Loaded all;
  if (!Compare("loadall", folder, true, repetitions, all)) return 1;
  const int records = std::max(1, all.Items + all.PlanItems);
  int items = 0;
  const double heap = HeapBytesOfLoad(folder, items);
  const double perItem = heap / std::max(1, items);
  Print("loadall.us_per_record", all.Time.Project.Median * 1000 / records);
  Print("loadall.heap_bytes_per_item", perItem);
  PrintTableLine(
      "loadall",
      Format("%.1f ms for %d records (%.2f us/record, %.0f B/item; Updates.dat %.2f ms)",
             all.Time.Project.Median, records, all.Time.Project.Median * 1000 / records, perItem,
             all.UpdatesMs.Median),
      Format("raw read + line count %.1f ms: %.1fx", all.Time.Reference.Median,
             all.Time.MedianRatio()));
  const double files = static_cast<double>(FileBytes(DataFiles(folder, true)));
  PrintTableLine("memory", Format("loaded world %.0f MB (%.0f B/item)", heap / 1048576, perItem),
                 Format("its files %.0f MB: %.1fx", files / 1048576, heap / files));

  // 30,000 records whose Ids name no database item: each one becomes a new item.
  QTemporaryDir userDir;
  QFile::copy(FindFile(folder, QStringLiteral("Places.dat")),
              QDir(userDir.path()).filePath(QStringLiteral("Places.dat")));
  QByteArray user;
  for (int i = 0; i < 30000; ++i)
    user += "!" + QByteArray::number(900000 + i) + ",User item " + QByteArray::number(i) +
            ",Shop,12.3N,45.6E,0S,0E,user notes\r\nsecond line\r\n";
  WriteFile(QDir(userDir.path()).filePath(QStringLiteral("User.dat")), user);
  Loaded added;
  if (!Compare("user30k", userDir.path(), false, repetitions, added)) return 1;

  // A User.dat that deletes every database item: the delete rule takes each out of Items.
  QTemporaryDir deleteDir;
  QFile::copy(FindFile(folder, QStringLiteral("Places.dat")),
              QDir(deleteDir.path()).filePath(QStringLiteral("Places.dat")));
  {
    World places(deleteDir.path());
    places.LoadPlaces();
    QByteArray deletes;
    for (const Node* n : places.Items)
      deletes += "!" + QByteArray::number(n->Id) + ",,Town,0S,0E,0S,0E,delete\r\n";
    WriteFile(QDir(deleteDir.path()).filePath(QStringLiteral("User.dat")), deletes);
  }
  Loaded deleted;
  if (!Compare("userdeletes", deleteDir.path(), false, repetitions, deleted)) return 1;

  World world(userDir.path());
  world.LoadAll(false);
  std::vector<double> save;
  for (int rep = 0; rep < repetitions; ++rep) save.push_back(TimeMs([&] { world.SaveUser(); }));
  Print("user30k.saveuser_ms_median", SpreadOf(save).Median);
  return 0;
}
