// vorlith-worldgen [--large | --scale N] <folder>: writes the sample world, the large benchmark
// world, or the benchmark world with N times its places into folder.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <map>

#include "tools/Generator.h"
#include "tools/WorldScale.h"

// Reads the options, has the world generated into the folder and prints a summary. The options are
// taken out of the argument list first, so that just the folder may be left; a wrong command line
// ends with 2, a failed generation with 1.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  QStringList args = app.arguments().mid(1);
  sampleworld::WorldMode mode = sampleworld::WorldMode::Default;
  if (args.removeAll("--large") > 0) mode = sampleworld::WorldMode::Large;
  int copies = 0;  // 0: no --scale
  bool usage = false;
  if (const qsizetype at = args.indexOf("--scale"); at >= 0) {
    bool ok = false;
    // With --scale as the last argument, value() gives an empty string, toInt fails and the usage
    // text follows.
    copies = args.value(at + 1).toInt(&ok);
    usage = !ok || copies < 1 || copies > sampleworld::kMaxCopies ||
            mode == sampleworld::WorldMode::Large;
    // Takes out the option and its number, or the option alone when nothing follows it.
    args.remove(at, std::min<qsizetype>(2, args.size() - at));
  }
  // A leftover starting with a dash is an unknown option, which must not become a folder name.
  if (usage || args.size() != 1 || args[0].startsWith('-')) {
    err << "usage: vorlith-worldgen [--large | --scale N] <folder>\n"
        << "  --scale N: the large benchmark world with N times its places (1 to "
        << sampleworld::kMaxCopies << ")\n";
    return 2;
  }
  QDir().mkpath(args[0]);
  QElapsedTimer timer;
  timer.start();
  QString error;
  sampleworld::GeneratedWorld world;
  const bool made = copies > 0 ? sampleworld::GenerateScaledWorld(args[0], copies, &error, &world)
                               : sampleworld::GenerateSampleWorld(args[0], mode, &error, &world);
  if (!made) {
    err << "vorlith-worldgen: " << error << "\n";
    return 1;
  }
  // The counts below are those of one copy and are multiplied for the report; without --scale the
  // factor is 1.
  const int times = std::max(1, copies);
  std::map<int, int> kinds;
  for (const auto& p : world.Places) ++kinds[p.Kind];
  QTextStream out(stdout);
  out << (copies > 0 ? "Scaled world" : "Sample world") << " in " << QDir(args[0]).absolutePath()
      << " (" << timer.elapsed() << " ms): " << world.Places.size() * times << " records";
  if (copies > 0) out << " (" << copies << " copies of " << world.Places.size() << ")";
  for (const auto& [kind, count] : kinds) out << ", " << count * times << " " << KindName(kind);
  out << "; " << world.Corrections.size() << " corrections, " << world.Additions.size()
      << " additions; " << world.Plans.size() << " town plans\n";
  return 0;
}
