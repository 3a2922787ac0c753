// Invented names for the sample world, made of syllables drawn from tables of our own:
// place names, given names of people, and the names of shops, dungeons and landmarks built
// on them. Every place name is handed out once.
#pragma once

#include <QSet>
#include <QString>

#include "tools/Rng.h"

namespace sampleworld {

class NameMaker {
 public:
  explicit NameMaker(std::uint64_t seed) : rng_(seed) {}

  // A new place name such as "Brindle Hollow" or "Ostravel"; never the same twice.
  QString PlaceName();
  // A short name root of two syllables ("Kelvar"); may repeat.
  QString Root();
  // A person's given name, sometimes with a family name.
  QString PersonName();
  QString ShopName(const QString& townName);
  QString DungeonName();
  QString InterestName();
  QString OtherName();
  QString StreetName();
  QString MobName();

  Rng& Random() { return rng_; }

 private:
  QString Syllables(int count);
  QString Unique(const QString& name);
  Rng rng_;
  QSet<QString> used_;
};

}  // namespace sampleworld
