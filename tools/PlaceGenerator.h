// Places the database records of the sample world on its land: towns spread over the
// continent, a portal network of hub towns, local portals and far jumps, and the other
// world kinds around them; then the corrections and additions of the updates file.
#pragma once

#include <cstdint>

#include "tools/HeightField.h"
#include "tools/Hydrology.h"
#include "tools/NameMaker.h"
#include "tools/SampleWorld.h"

namespace sampleworld {

class PlaceGenerator {
 public:
  PlaceGenerator(const HeightField& field, const Hydrology& water, const WorldSize& size,
                 std::uint64_t seed);

  // Fills world.Places, world.Corrections and world.Additions. Returns the indexes (into
  // world.Places) of the towns that get a plan, best-suited first.
  std::vector<int> Generate(GeneratedWorld& world);

  // Dry land inside the range the record files can hold: no sea, lake or river.
  bool Dry(int x, int y) const;
  NameMaker& Names() { return names_; }

 private:
  struct Target {
    QString Label;  // how portal notes and names call it
    int X, Y;
  };

  bool SpotNear(int cx, int cy, int minR, int maxR, int& x, int& y, int precision = 10);
  bool RandomSpot(int& x, int& y, float minElev, float maxElev);
  Place& NewPlace(uint8_t kind, const QString& kindField, const QString& name, int x, int y);
  void AddPortal(int fromX, int fromY, const QString& name, const Target& to, int style);
  void Finish(Place& p);
  QString TownNotes(const QString& name);
  QString Date();

  const HeightField& field_;
  const Hydrology& water_;
  WorldSize size_;
  NameMaker names_;
  Rng& rng_;
  std::vector<Place> places_;
};

}  // namespace sampleworld
