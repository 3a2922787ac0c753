/*
 * Builds the sample world in memory and writes it out as files. The terrain comes first, then the
 * water derived from it, then the places, and last the town plans laid around some of those
 * places. Both public generators share the helper that checks the folder, writes the picture and
 * builds the world, and differ in the writers they run afterwards. Each stage needs the one before
 * it, so the first failure ends the run.
 */
#include "tools/Generator.h"

#include <QDir>

#include "tools/BmpWriter.h"
#include "tools/PlaceGenerator.h"
#include "tools/TerrainPainter.h"
#include "tools/TownPlanGenerator.h"
#include "tools/WorldScale.h"
#include "tools/WorldWriter.h"

namespace sampleworld {

WorldSize WorldSize::Default() {
  WorldSize s;
  s.Towns = 150, s.Portals = 600, s.Lifestones = 260, s.Dungeons = 300, s.Shops = 500;
  s.Outposts = 110, s.Festivals = 45, s.Interests = 300, s.Others = 200;
  s.Corrections = 20, s.Additions = 10;
  // Zero items is no empty plan: BuildWorld then draws a count for each plan.
  s.Plans = 3, s.PlanItems = 0;
  return s;
}

WorldSize WorldSize::Large() {
  WorldSize s;
  // 9,989 records and 10 additions (two of them portals): 9,999 world items, 2,500 portals.
  s.Towns = 600, s.Portals = 2498, s.Lifestones = 1000, s.Dungeons = 1200, s.Shops = 2000;
  s.Outposts = 450, s.Festivals = 180, s.Interests = 1200, s.Others = 861;
  s.Corrections = 20, s.Additions = 10;
  s.Plans = 20, s.PlanItems = 4000;
  return s;
}

GeneratedWorld BuildWorld(const HeightField& field, const Hydrology& water, WorldMode mode) {
  const WorldSize size = mode == WorldMode::Large ? WorldSize::Large() : WorldSize::Default();
  GeneratedWorld world;
  // The seed is fixed per mode, so a mode repeats its own places while the two modes differ on the
  // same terrain.
  PlaceGenerator places(field, water, size, mode == WorldMode::Large ? 4242 : 2121);
  const std::vector<int> planTowns = places.Generate(world);
  // A plan reaches a few units out from its town; it must stay inside what the record
  // files hold.
  const int margin = size.PlanItems > 600 ? 450 : 200;
  // Towns are taken in the order given until enough plans exist; if too many are skipped, the
  // world simply has fewer plans.
  for (int i : planTowns) {
    if (static_cast<int>(world.Plans.size()) >= size.Plans) break;
    const Place& town = world.Places[i];
    if (std::abs(town.X) > 9900 - margin || std::abs(town.Y) > 9900 - margin) continue;
    // Two towns clash only when near on both axes: with a margin of 200, 399 apart on each
    // clashes, 400 on either does not.
    bool clash = false;
    for (const TownPlan& p : world.Plans)
      if (std::abs(p.CentreX - town.X) < 2 * margin && std::abs(p.CentreY - town.Y) < 2 * margin)
        clash = true;
    if (clash) continue;
    const int items = size.PlanItems > 0 ? size.PlanItems : places.Names().Random().Range(110, 280);
    TownPlan plan = MakeTownPlan(town.Name, town.Id, town.X, town.Y, items, places.Names());
    // A repeated file name would make two plans share one file, so the town's id goes in before
    // the four-character ending: "Oak.map" with id 12 becomes "Oak12.map".
    for (const TownPlan& p : world.Plans)
      if (p.FileName == plan.FileName)
        plan.FileName.insert(plan.FileName.size() - 4, QString::number(town.Id));
    world.Plans.push_back(std::move(plan));
  }
  return world;
}

namespace {

// The terrain, its picture written into folder, and the world built on it; false with *error
// when the folder is missing or the picture cannot be written.
bool MakeWorld(const QString& folder, WorldMode mode, QString* error, GeneratedWorld& world) {
  if (!QDir(folder).exists()) {
    if (error) *error = folder + ": no such folder";
    return false;
  }
  const HeightField field(kPictureSize, kTerrainSeed);
  const Hydrology water(field);
  if (!WriteBmp(QDir(folder).filePath("velmarch.bmp"), kPictureSize, kPictureSize,
                PaintTerrain(field, water))) {
    if (error) *error = "velmarch.bmp: cannot be written";
    return false;
  }
  world = BuildWorld(field, water, mode);
  return true;
}

}  // namespace

bool GenerateSampleWorld(const QString& folder, WorldMode mode, QString* error,
                         GeneratedWorld* out) {
  GeneratedWorld world;
  if (!MakeWorld(folder, mode, error, world) || !WriteWorldFiles(folder, world, error) ||
      !WriteShippedList(folder, world, error))
    return false;
  // The caller's world is assigned only after every write succeeded; on failure it stays
  // untouched.
  if (out) *out = std::move(world);
  return true;
}

bool GenerateScaledWorld(const QString& folder, int copies, QString* error, GeneratedWorld* out) {
  GeneratedWorld world;
  if (!MakeWorld(folder, WorldMode::Large, error, world) ||
      !WriteScaledWorldFiles(folder, world, copies, error))
    return false;
  if (out) *out = std::move(world);
  return true;
}

}  // namespace sampleworld
