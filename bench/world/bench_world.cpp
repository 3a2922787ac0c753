// Times the load sequence against the cheapest possible reading of the same files, the load
// of a User.dat of 30,000 additions and of one that deletes every database item.
//
//   bench_world [FOLDER] [REPETITIONS]
//
// FOLDER is a program folder to load (e.g. the large benchmark world written by
// `vorlith-worldgen --large`); without it the large world is generated into a temporary folder.
// The reference reads every data file that LoadAll(true) reads and counts its lines with
// memchr: what any loader must at least do. Project and reference runs alternate, so that
// both see the same machine state; each figure is printed as "name value" on a line of its
// own (milliseconds unless the name says otherwise).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "tools/Generator.h"
#include "world/FileNames.h"
#include "world/World.h"

namespace {

struct Timings {
  std::vector<double> Ms;
  double Median() const {
    std::vector<double> v = Ms;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double Min() const { return Ms.empty() ? 0 : *std::min_element(Ms.begin(), Ms.end()); }
};

double TimeMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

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

// Alternates LoadAll(withDetails) on folder with the line scan of its files and prints both
// figures and their ratio under prefix.
bool Compare(const char* prefix, const QString& folder, bool withDetails, int repetitions) {
  const QStringList paths = DataFiles(folder, withDetails);
  Timings project, reference;
  int items = 0, planItems = 0, changes = 0;
  long long lines = 0;
  for (int rep = 0; rep < repetitions; ++rep) {
    reference.Ms.push_back(TimeMs([&] { lines = LineScan(paths); }));
    World world(folder);
    FileResult result;
    project.Ms.push_back(TimeMs([&] { result = world.LoadAll(withDetails); }));
    if (!result.Ok) {
      std::fprintf(stderr, "%s: load failed: %s\n", prefix, qPrintable(result.Error));
      return false;
    }
    items = world.Items.Count();
    changes = world.Changes.Count();
    planItems = 0;
    for (const DetailNode* d : world.DetailFiles) planItems += d->Items.Count();
  }
  const QByteArray p(prefix);
  std::printf("%s.items %d\n%s.plan_items %d\n%s.changes %d\n%s.lines %lld\n", prefix, items,
              prefix, planItems, prefix, changes, prefix, lines);
  Print(p + ".load_ms_median", project.Median());
  Print(p + ".load_ms_min", project.Min());
  Print(p + ".linescan_ms_median", reference.Median());
  Print(p + ".linescan_ms_min", reference.Min());
  Print(p + ".ratio_median", project.Median() / reference.Median());
  Print(p + ".ratio_min", project.Min() / reference.Min());
  return true;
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
  if (!Compare("loadall", folder, true, repetitions)) return 1;

  // 30,000 records whose Ids name no database item: each one becomes a new item.
  QTemporaryDir userDir;
  QFile::copy(FindFile(folder, QStringLiteral("Places.dat")),
              QDir(userDir.path()).filePath(QStringLiteral("Places.dat")));
  QByteArray user;
  for (int i = 0; i < 30000; ++i)
    user += "!" + QByteArray::number(900000 + i) + ",User item " + QByteArray::number(i) +
            ",Shop,12.3N,45.6E,0S,0E,user notes\r\nsecond line\r\n";
  WriteFile(QDir(userDir.path()).filePath(QStringLiteral("User.dat")), user);
  if (!Compare("user30k", userDir.path(), false, repetitions)) return 1;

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
  if (!Compare("userdeletes", deleteDir.path(), false, repetitions)) return 1;

  World world(userDir.path());
  world.LoadAll(false);
  Timings save;
  for (int rep = 0; rep < repetitions; ++rep) save.Ms.push_back(TimeMs([&] { world.SaveUser(); }));
  Print("user30k.saveuser_ms_median", save.Median());
  return 0;
}
