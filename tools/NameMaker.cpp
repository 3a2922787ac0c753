/*
 * Builds random names by drawing fragments from fixed tables and joining them, either as plain
 * syllables or by filling a %1 pattern. Syllables makes the capitalised root, which the public
 * methods then extend with a suffix, a second word or a pattern. The draws come from the single
 * generator rng_, so a name depends on the seed and on the calls made before it. PlaceName alone
 * checks its result against used_; the other kinds of name may repeat.
 */
#include "tools/NameMaker.h"

namespace sampleworld {

namespace {

const char* const kOnsets[] = {"b",  "br", "c", "d",  "dr", "f", "g",  "gr", "h",  "k",
                               "kr", "l",  "m", "n",  "p",  "r", "s",  "st", "t",  "th",
                               "v",  "w",  "z", "sk", "qu", "y", "tr", "fl", "ml", "j"};
// The vowels a, e and o are listed twice, so each holds 2 of the 12 entries while i and u hold
// one.
const char* const kVowels[] = {"a", "e", "i", "o", "u", "ae", "ei", "ou", "y", "a", "e", "o"};
const char* const kCodas[] = {"n", "r", "l", "th", "s", "rn", "nd", "sk", "m",  "v",
                              "x", "",  "",  "",   "",  "rd", "lk", "nt", "sh", "z"};
// Suffixes are lower case because PlaceName joins them straight to the root, "Kelvar" with "dale"
// giving "Kelvardale"; the second words below are capitalised because they follow a blank.
const char* const kSuffixes[] = {"dale",   "mere",  "holt",   "wick",  "ford",  "stead", "moor",
                                 "haven",  "fell",  "barrow", "crest", "field", "mouth", "gate",
                                 "thorpe", "combe", "ridge",  "wold",  "vale",  "brook"};
const char* const kSecondWords[] = {"Hollow",  "Crossing", "Reach",   "Landing", "Rest",   "Falls",
                                    "Harbour", "Springs",  "Heights", "Rise",    "Glen",   "Shore",
                                    "Downs",   "Bend",     "Watch",   "Marsh",   "Hearth", "Well"};
const char* const kAdjectives[] = {"Brindle", "Amber", "Hollow",  "Copper", "Grey",  "Silver",
                                   "Thorn",   "Ash",   "Raven",   "Cinder", "Moss",  "Iron",
                                   "Willow",  "Salt",  "Bramble", "Dusk",   "Frost", "Umber"};
const char* const kShopKinds[] = {"Smithy",    "Provisions",   "Tailor",    "Apothecary",
                                  "Bowyer",    "Jeweller",     "Armoury",   "Scriptorium",
                                  "Tannery",   "Trading Post", "Alchemist", "Fletcher",
                                  "Outfitter", "Cartographer"};
const char* const kInnNouns[] = {"Kettle", "Lantern", "Stag",   "Anvil", "Tankard", "Heron",
                                 "Barrel", "Crown",   "Badger", "Oar",   "Quill",   "Hound"};
// The %1 marks where the root goes when QString::arg fills the pattern. A new entry in this or the
// other pattern tables needs the marker too, or the root is lost.
const char* const kDungeonForms[] = {"%1 Crypt",   "Caverns of %1", "%1 Warren",    "The %1 Depths",
                                     "%1 Mine",    "Halls of %1",   "%1 Catacombs", "%1 Sinkhole",
                                     "Tomb of %1", "%1 Lair",       "%1 Vaults",    "%1 Grotto"};
const char* const kInterestForms[] = {"Ruins of %1",  "%1 Obelisk",  "%1 Falls",     "Statue of %1",
                                      "%1 Arch",      "%1 Monolith", "Old %1 Tower", "%1 Spire",
                                      "Shrine of %1", "%1 Overlook", "%1 Menhirs",   "%1 Wreck"};
const char* const kOtherForms[] = {"%1 Bridge",     "%1 Camp",       "Abandoned %1 Mill",
                                   "%1 Ferry",      "%1 Quarry",     "%1 Farmstead",
                                   "%1 Crossroads", "%1 Lighthouse", "%1 Cairn",
                                   "%1 Waystation", "%1 Dock",       "%1 Signpost"};
const char* const kStreetForms[] = {"%1 Street", "%1 Lane", "%1 Row",  "%1 Way",
                                    "%1 Road",   "%1 Walk", "%1 Close"};
const char* const kMobs[] = {"Grey Wolf",   "Cave Spider",  "Marsh Lurker", "Tusked Boar",
                             "Rat Swarm",   "Bog Crawler",  "Ash Wyrmling", "Stone Golem",
                             "Feral Hound", "Dune Skitter", "Thorn Beast",  "Shade Wisp"};

// The test for an empty string has to come first, since there is no s[0] to change in one.
QString Capital(QString s) {
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

}  // namespace

// Each syllable is an onset and a vowel. The last one always draws a coda as well, an inner one
// with a chance of 0.4: for a count of 2, "k", "e", "l" and then "v", "a", "r" give "Kelvar".
QString NameMaker::Syllables(int count) {
  QString s;
  for (int i = 0; i < count; ++i) {
    s += QString::fromLatin1(rng_.Pick(kOnsets));
    s += QString::fromLatin1(rng_.Pick(kVowels));
    if (i == count - 1 || rng_.Chance(0.4)) s += QString::fromLatin1(rng_.Pick(kCodas));
  }
  return Capital(s);
}

QString NameMaker::Root() { return Syllables(2); }

// Records the name in lower case and does no check itself; the caller must already have looked in
// used_.
QString NameMaker::Unique(const QString& name) {
  used_.insert(name.toLower());
  return name;
}

// The forms have shares of 45, 25, 18 and 12 percent. A rejected name starts the loop again with a
// new form, so the 18 by 18 = 324 pairs of adjective and second word can run out without blocking
// the method.
QString NameMaker::PlaceName() {
  for (;;) {
    QString name;
    const double form = rng_.Unit();
    if (form < 0.45) {
      name = Syllables(rng_.Range(1, 2)) + QString::fromLatin1(rng_.Pick(kSuffixes));
    } else if (form < 0.7) {
      name = Syllables(rng_.Range(2, 3));
    } else if (form < 0.88) {
      name = Syllables(2) + " " + QString::fromLatin1(rng_.Pick(kSecondWords));
    } else {
      name = QString::fromLatin1(rng_.Pick(kAdjectives)) + " " +
             QString::fromLatin1(rng_.Pick(kSecondWords));
    }
    // Words that the database reader gives a meaning to stay out of invented names.
    const QString lower = name.toLower();
    // The test runs on the whole lower-case name because syllables can spell a reserved word by
    // chance: "st" and "o" followed by "n" and "e" read as "stone". Comparing in lower case also
    // keeps out names that differ in case alone.
    if (lower.contains("outpost") || lower.contains("festival") || lower.contains("stone") ||
        name.size() > 22 || used_.contains(lower))
      continue;
    return Unique(name);
  }
}

QString NameMaker::PersonName() {
  QString name = Syllables(rng_.Range(1, 2));
  if (rng_.Chance(0.5)) name += " " + Syllables(2);
  return name;
}

QString NameMaker::ShopName(const QString& townName) {
  const double form = rng_.Unit();
  if (form < 0.4) return Syllables(2) + "'s " + QString::fromLatin1(rng_.Pick(kShopKinds));
  if (form < 0.7)
    return "The " + QString::fromLatin1(rng_.Pick(kAdjectives)) + " " +
           QString::fromLatin1(rng_.Pick(kInnNouns));
  // The town lends just the part before its first blank, so "Brindle Hollow" gives "Brindle
  // Smithy"; the two forms above do not use the town at all.
  return townName.section(' ', 0, 0) + " " + QString::fromLatin1(rng_.Pick(kShopKinds));
}

QString NameMaker::DungeonName() {
  return QString::fromLatin1(rng_.Pick(kDungeonForms)).arg(Syllables(2));
}

QString NameMaker::InterestName() {
  return QString::fromLatin1(rng_.Pick(kInterestForms)).arg(Syllables(2));
}

QString NameMaker::OtherName() {
  return QString::fromLatin1(rng_.Pick(kOtherForms)).arg(Syllables(2));
}

QString NameMaker::StreetName() {
  const QString root =
      rng_.Chance(0.5) ? QString::fromLatin1(rng_.Pick(kAdjectives)) : Syllables(rng_.Range(1, 2));
  return QString::fromLatin1(rng_.Pick(kStreetForms)).arg(root);
}

QString NameMaker::MobName() { return QString::fromLatin1(rng_.Pick(kMobs)); }

}  // namespace sampleworld
