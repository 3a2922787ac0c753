// Times the sample-world generator: the default world (goal: under 3 s) and the large
// benchmark world (goal: under 10 s), with the share of the terrain and the loading of the
// result by the world model.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "tools/Generator.h"
#include "tools/PlaceGenerator.h"
#include "tools/TerrainPainter.h"
#include "world/World.h"

using namespace sampleworld;

// One timer serves every figure: restart() returns the milliseconds since the last start and
// begins the next span, so a statement put between two restarts is counted in the later figure.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QElapsedTimer t;

  t.start();
  // The stages run in this order because the water is derived from the height field and the
  // painting needs both. Their results are not handed to the generator below.
  const HeightField field(kPictureSize, kTerrainSeed);
  const qint64 fieldMs = t.restart();
  const Hydrology water(field);
  const qint64 waterMs = t.restart();
  const auto rgb = PaintTerrain(field, water);
  const qint64 paintMs = t.restart();
  std::printf("terrain: height field %lld ms, rivers and lakes %lld ms, painting %lld ms\n",
              static_cast<long long>(fieldMs), static_cast<long long>(waterMs),
              static_cast<long long>(paintMs));

  for (const WorldMode mode : {WorldMode::Default, WorldMode::Large}) {
    const char* name = mode == WorldMode::Large ? "large" : "default";
    // Made anew in each round, so the large world never lands among the default world's files; the
    // folder is deleted when the round ends.
    QTemporaryDir dir;
    GeneratedWorld world;
    QString error;
    // Drops the time spent on printing and setup since the last reading.
    t.restart();
    if (!GenerateSampleWorld(dir.path(), mode, &error, &world)) {
      std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
      return 1;
    }
    const qint64 generateMs = t.restart();
    World loaded(dir.path());
    // With true the plans are loaded too, which the sum below counts apart from the world's own
    // items.
    loaded.LoadAll(true);
    const qint64 loadMs = t.restart();
    int planItems = 0;
    for (const DetailNode* d : loaded.DetailFiles) planItems += d->Items.Count();
    std::printf(
        "%s world: generated in %lld ms (goal %d ms), loaded in %lld ms: %d world items, "
        "%d plans with %d items\n",
        name, static_cast<long long>(generateMs), mode == WorldMode::Large ? 10000 : 3000,
        static_cast<long long>(loadMs), loaded.Items.Count(), loaded.DetailFiles.Count(),
        planItems);
  }
  // A missed goal does not change the exit status; only a failed generation returns 1.
  return 0;
}
