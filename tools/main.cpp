// vorlith-worldgen [--large] <folder>: writes the sample world (or the large benchmark
// world) into folder.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <map>

#include "tools/Generator.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  QStringList args = app.arguments().mid(1);
  sampleworld::WorldMode mode = sampleworld::WorldMode::Default;
  if (args.removeAll("--large") > 0) mode = sampleworld::WorldMode::Large;
  if (args.size() != 1 || args[0].startsWith('-')) {
    err << "usage: vorlith-worldgen [--large] <folder>\n";
    return 2;
  }
  QDir().mkpath(args[0]);
  QElapsedTimer timer;
  timer.start();
  QString error;
  sampleworld::GeneratedWorld world;
  if (!sampleworld::GenerateSampleWorld(args[0], mode, &error, &world)) {
    err << "vorlith-worldgen: " << error << "\n";
    return 1;
  }
  std::map<int, int> kinds;
  for (const auto& p : world.Places) ++kinds[p.Kind];
  QTextStream out(stdout);
  out << "Sample world in " << QDir(args[0]).absolutePath() << " (" << timer.elapsed()
      << " ms): " << world.Places.size() << " records";
  for (const auto& [kind, count] : kinds) out << ", " << count << " " << KindName(kind);
  out << "; " << world.Corrections.size() << " corrections, " << world.Additions.size()
      << " additions; " << world.Plans.size() << " town plans\n";
  return 0;
}
