/*
 * Fills a sample world with place records, then derives corrections and additions from them.
 * Generate runs the stages in a fixed order, because later ones build on earlier ones: towns come
 * first, hubs are picked among them, shops and many lifestones are set beside them, and portals
 * link what exists by then. The helpers find dry spots and append to places_, which the stages
 * address by index. After that the list is shuffled, numbered and copied out, and the towns suited
 * to plans are returned as indices into it.
 */
#include "tools/PlaceGenerator.h"

#include <algorithm>
#include <cmath>

#include "world/Coords.h"

namespace sampleworld {

namespace {

// Record files read coordinates up to 99.99; everything stays well inside that.
constexpr int kReach = 9650;

double Distance(int x1, int y1, int x2, int y2) {
  return std::hypot(double(x1 - x2), double(y1 - y2));
}

// The remainder takes the sign of v, so this rounds toward zero: 127 becomes 120 and -127 becomes
// -120 at precision 10. A snapped coordinate therefore never moves outward past kReach. Precision
// 1 changes nothing.
int Snap(int v, int precision) {
  const int r = v % precision;
  return v - r;
}

// The destination pair as a portal's notes write it; the reader finds it after a blank or
// "(" with a comma between the two values.
QString Pair(int x, int y) { return FormatLat(y) + ", " + FormatLong(x); }

// TownNotes puts these after "has" and adds the full stop, so an entry is a phrase without one.
// Some carry HTML tags or entities on purpose, to give the notes markup.
const char* const kTownTraits[] = {
    "a <b>smithy</b> and a busy inn", "a bank and a market",  "the old guild hall",
    "a <i>temple</i> of the river",   "a ferry landing",      "stables and a wainwright",
    "a tavern that never closes",     "the mages' collegium", "a fish market &amp; docks",
    "fields of barley all around"};
const char* const kDungeonNotes[] = {"Dark passages; bring light.",
                                     "Undead below the second stair.",
                                     "Entrance hidden behind a waterfall.",
                                     "Flooded lower halls.<br>Spiders &gt; wolves here.",
                                     "<b>Dangerous</b> for the unprepared.",
                                     "Collapsed tunnels, several side rooms.",
                                     "A chest at the bottom &gt; worth the climb.",
                                     "Beware the traps at the gate."};
const char* const kInterestNotes[] = {"Fine view over the valley.",
                                      "Carvings of a forgotten people.",
                                      "<i>Quest</i> giver nearby at dusk.",
                                      "Legend says a hero rests here.",
                                      "Broken columns &gt; half buried.",
                                      "Pilgrims come here in spring.",
                                      "Watch the sunrise from the top.<br>Worth the climb."};
const char* const kOtherNotes[] = {"Abandoned long ago.",        "Travellers camp here.",
                                   "A few huts, no trader.",     "Crossing point for carts.",
                                   "Used by hunters in winter.", "Marked on old maps."};
const char* const kLifestoneNotes[] = {"Bind here before the pass.", "Near the road.",
                                       "Glows blue at night.", "<b>Lifestone</b> beside the well.",
                                       "Sheltered by an old oak."};

}  // namespace

// rng_ is initialised from names_, so the class must declare names_ before it; members are
// initialised in the order of declaration, not in the order of this list.
PlaceGenerator::PlaceGenerator(const HeightField& field, const Hydrology& water,
                               const WorldSize& size, std::uint64_t seed)
    : field_(field), water_(water), size_(size), names_(seed), rng_(names_.Random()) {}

// The reach test comes first, so that the pixel lookups below are made only for points within
// kReach. A point counts as dry when its height is above 4 and neither a lake nor a river covers
// its pixel.
bool PlaceGenerator::Dry(int x, int y) const {
  if (std::abs(x) > kReach || std::abs(y) > kReach) return false;
  const int px = (x - kWorldLeft) / kHundredthsPerPixel;
  const int py = (y - kWorldTop) / kHundredthsPerPixel;
  return field_.At(px, py) > 4.0f && !water_.IsLake(px, py) && !water_.IsRiver(px, py);
}

// Draws points on the tenth grid until one is dry and its height lies within both limits, which
// are inclusive. When 5000 draws fail, x and y hold the last rejected point, so a caller has to
// skip its record on false.
bool PlaceGenerator::RandomSpot(int& x, int& y, float minElev, float maxElev) {
  for (int attempt = 0; attempt < 5000; ++attempt) {
    x = Snap(rng_.Range(-kReach, kReach), 10);
    y = Snap(rng_.Range(-kReach, kReach), 10);
    if (!Dry(x, y)) continue;
    const float e = field_.AtWorld(x, y);
    if (e >= minElev && e <= maxElev) return true;
  }
  return false;
}

// Picks an angle and a radius between minR and maxR, then snaps, which can shift the point
// slightly out of that ring. After 200 wet draws the centre itself is handed back, unsnapped and
// not tested for dryness. Callers here ignore the result and accept the centre in that case.
bool PlaceGenerator::SpotNear(int cx, int cy, int minR, int maxR, int& x, int& y, int precision) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const double angle = rng_.Unit() * 6.283185307179586;
    const double r = minR + rng_.Unit() * (maxR - minR);
    x = Snap(cx + static_cast<int>(std::cos(angle) * r), precision);
    y = Snap(cy + static_cast<int>(std::sin(angle) * r), precision);
    if (Dry(x, y)) return true;
  }
  x = cx;
  y = cy;
  return false;
}

// About one date in eight is left empty, and a few years are cut to two digits, 2019 becoming
// "19". Days stop at 28 so that the date exists in every month.
QString PlaceGenerator::Date() {
  if (rng_.Chance(0.12)) return QString();
  const int year = rng_.Range(2019, 2025);
  const QString yearText = rng_.Chance(0.04) ? QString::number(year % 100).rightJustified(2, '0')
                                             : QString::number(year);
  return QString("%1/%2/%3").arg(rng_.Range(1, 12)).arg(rng_.Range(1, 28)).arg(yearText);
}

// Appends a record with the fields that all kinds share and returns a reference to it for the
// caller to complete. The reference holds only as long as places_ does not reallocate, which
// Generate prevents by reserving.
Place& PlaceGenerator::NewPlace(uint8_t kind, const QString& kindField, const QString& name, int x,
                                int y) {
  Place p;
  p.Kind = kind;
  p.KindField = kindField;
  p.Name = name;
  p.NameFields = QStringList{name};
  p.X = x;
  p.Y = y;
  const double form = rng_.Unit();
  p.Form = form < 0.5 ? LocationForm::OneField
                      : (form < 0.94 ? LocationForm::TwoFields : LocationForm::TwoFieldsSpaced);
  p.Date = Date();
  p.Extra = QStringList{names_.Root(), QString::number(rng_.Range(0, 3)),
                        rng_.Chance(0.5) ? QString() : QString("Y")};
  // A few names hold a comma, which the export writes as two fields (sometimes with an
  // empty one between them).
  if (kind != KindPortal && rng_.Chance(0.03)) {
    // The fields keep the split while the name joins it with a blank: "Kelvar" with the tail
    // "Upper" has the fields "Kelvar" and " Upper" and the name "Kelvar Upper".
    static const char* const kTails[] = {"Upper", "Lower", "Old", "East", "West", "North"};
    const QString tail = QString::fromLatin1(rng_.Pick(kTails));
    p.NameFields =
        rng_.Chance(0.25) ? QStringList{name, "", " " + tail} : QStringList{name, " " + tail};
    p.Name += " " + tail;
  }
  places_.push_back(p);
  return places_.back();
}

QString PlaceGenerator::TownNotes(const QString& name) {
  QString notes = name + " has " + QString::fromLatin1(rng_.Pick(kTownTraits)) + ".";
  if (rng_.Chance(0.4)) notes += "<br>Guards patrol the roads at night.";
  return notes;
}

// Sets the portal 25 to 90 units from its start and its destination 10 to 40 from the target.
// MeantDest is where the portal leads, Dest what the notes give away. Styles 0 to 3 set both,
// style 4 sets only the meant one, and other styles leave the portal without a destination.
void PlaceGenerator::AddPortal(int fromX, int fromY, const QString& name, const Target& to,
                               int style) {
  int x, y, dx, dy;
  SpotNear(fromX, fromY, 25, 90, x, y);
  SpotNear(to.X, to.Y, 10, 40, dx, dy);
  if (dx == 0 && dy == 0) dx = 10;  // (0,0) would read as no destination
  Place& p = NewPlace(KindPortal, "Portal", name, x, y);
  p.MeantDestX = dx;
  p.MeantDestY = dy;
  const QString pair = Pair(dx, dy);
  switch (style) {
    case 0:
      p.Notes = "Leads to " + to.Label + " (" + pair + ").";
      break;
    case 1:
      p.Notes = "<b>Destination:</b> " + pair + "<br>Arrives near " + to.Label + ".";
      break;
    case 2:
      // These notes hold two coordinate pairs, and the first is the portal's own location, not its
      // destination.
      p.Notes = "Found at " + Pair(x, y) + ". Leads to " + to.Label + " (" + pair + ").";
      break;
    case 3:
      p.Notes = "Portal &gt; " + to.Label + " (" + pair + ")<br>No level limit.";
      break;
    case 4:
      // The destination only in a continuation line: the reader does not look there.
      p.Notes = "Old swirl, hard to spot.";
      p.Continuation = QStringList{"Leads to " + to.Label + " (" + pair + ")."};
      return;
    default:
      p.Notes = "Destination unknown; the swirl flickers.";
      p.MeantDestX = p.MeantDestY = 0;
      return;
  }
  // Reached by styles 0 to 3 only; the others return early, and the gap between DestX and
  // MeantDestX is how Generate later recognises a hidden destination.
  p.DestX = dx;
  p.DestY = dy;
}

// Lines that are already there are left alone, so a dungeon's level range or a portal's hidden
// destination is not mixed with these remarks.
void PlaceGenerator::Finish(Place& p) {
  // A few records carry notes over several lines, one of them empty now and then.
  if (p.Continuation.isEmpty() && rng_.Chance(0.08)) {
    p.Continuation << (rng_.Chance(0.5) ? "Checked by the site editors." : "See also the forum.");
    if (rng_.Chance(0.2))
      p.Continuation << ""
                     << "(updated)";
  }
}

// Returns the towns usable for plans, best first, as indices into world.Places. The places,
// corrections and additions are replaced, but the random source and the used names carry on, so a
// second call on the same object does not start over.
std::vector<int> PlaceGenerator::Generate(GeneratedWorld& world) {
  places_.clear();
  // Room for everything up front: references into the list stay valid while it grows.
  places_.reserve(static_cast<std::size_t>(size_.Total()) + 16);
  // Towns: spread out, on lower ground more often than on heights.
  std::vector<int> towns;
  int minDist = size_.Towns > 300 ? 330 : 640;
  for (int attempt = 0; static_cast<int>(towns.size()) < size_.Towns; ++attempt) {
    // Every 40000 attempts the required spacing shrinks by a tenth, 640 to 576 and then 518, so
    // that a crowded map can still take the wanted number of towns.
    if (attempt > 0 && attempt % 40000 == 0) minDist = minDist * 9 / 10;
    int x, y;
    if (!RandomSpot(x, y, 5.0f, 1500.0f)) continue;
    // The chance to keep a spot falls with height: 0.75 at 500 and 0.25 at 1500.
    if (!rng_.Chance(1.0 - field_.AtWorld(x, y) / 2000.0)) continue;
    bool clear = true;
    for (int t : towns)
      if (Distance(x, y, places_[t].X, places_[t].Y) < minDist) {
        clear = false;
        break;
      }
    if (!clear) continue;
    const QString name = names_.PlaceName();
    Place& p = NewPlace(KindTown, rng_.Chance(0.05) ? "town" : "Town", name, x, y);
    // Uses the plain name, without the tail that NewPlace may have added to p.Name.
    p.Notes = TownNotes(name);
    towns.push_back(static_cast<int>(places_.size()) - 1);
  }

  // Hubs: towns far from each other (farthest-point order), linked among themselves.
  const int hubCount = std::max(6, size_.Towns / 12);
  std::vector<int> hubs;
  {
    // The first hub is the town closest to the world's origin; this needs at least one town.
    int first = towns[0];
    for (int t : towns)
      if (Distance(places_[t].X, places_[t].Y, 0, 0) <
          Distance(places_[first].X, places_[first].Y, 0, 0))
        first = t;
    hubs.push_back(first);
    // Holds each town's distance to its closest hub so far. A round only has to compare with the
    // newest hub, since the earlier ones are already accounted for. A chosen hub drops to 0 and so
    // loses to any town that lies apart from the hubs.
    std::vector<double> nearest(places_.size(), 1e18);
    while (static_cast<int>(hubs.size()) < hubCount) {
      const Place& h = places_[hubs.back()];
      int best = -1;
      for (int t : towns) {
        nearest[t] = std::min(nearest[t], Distance(places_[t].X, places_[t].Y, h.X, h.Y));
        if (best < 0 || nearest[t] > nearest[best]) best = t;
      }
      hubs.push_back(best);
    }
  }
  // A hub is its own closest hub at distance 0, which the town loop below uses to keep a hub from
  // being linked to itself.
  auto hubOf = [&](int t) {
    int best = hubs[0];
    for (int h : hubs)
      if (Distance(places_[t].X, places_[t].Y, places_[h].X, places_[h].Y) <
          Distance(places_[t].X, places_[t].Y, places_[best].X, places_[best].Y))
        best = h;
    return best;
  };

  // Dungeons in the hills, outposts and festival stones in the wild, landmarks anywhere.
  std::vector<int> dungeons, remote;
  for (int i = 0; i < size_.Dungeons; ++i) {
    int x, y;
    // Seven in ten dungeons ask for a height of at least 500. When no spot turns up the record is
    // dropped, here and in the loops below, so the world may hold fewer places than asked for.
    if (!RandomSpot(x, y, rng_.Chance(0.7) ? 500.0f : 5.0f, 3000.0f)) continue;
    Place& p = NewPlace(KindDungeon, "Dungeon", names_.DungeonName(), x, y);
    p.Notes = QString::fromLatin1(rng_.Pick(kDungeonNotes));
    if (rng_.Chance(0.3))
      p.Continuation << "Level range: " + QString::number(rng_.Range(5, 30)) + " to " +
                            QString::number(rng_.Range(31, 80)) + ".";
    dungeons.push_back(static_cast<int>(places_.size()) - 1);
  }
  for (int i = 0; i < size_.Outposts; ++i) {
    int x, y;
    if (!RandomSpot(x, y, 5.0f, 2500.0f)) continue;
    const QString root = names_.Root();
    // Half of them come as towns whose name says Outpost; the reader makes outposts of them.
    const bool asTown = i % 2 == 0;
    QString name = root + " Outpost";
    // Only records with the kind field "Outpost" may lose the word from their name; for those
    // filed as "Town" the name is the one sign of what they are.
    if (!asTown && rng_.Chance(0.3)) name = "Fort " + root;
    Place& p = NewPlace(KindOutpost, asTown ? "Town" : "Outpost", name, x, y);
    p.Notes = "Small garrison.<br>A trader and a lifestone.";
    remote.push_back(static_cast<int>(places_.size()) - 1);
  }
  // The kind field varies, and some values do not mention a festival at all; the name carries the
  // words "festival stone" in each case.
  static const char* const kFestivalFields[] = {"Festival", "Other", "Festival Stone", "Interest"};
  for (int i = 0; i < size_.Festivals; ++i) {
    int x, y;
    if (!RandomSpot(x, y, 5.0f, 2200.0f)) continue;
    const QString root = names_.Root();
    Place& p = NewPlace(KindFestival, QString::fromLatin1(rng_.Pick(kFestivalFields)),
                        root + (i % 5 == 0 ? " festival stone" : " Festival Stone"), x, y);
    p.Notes = "Gather here for the " + QString(i % 2 ? "midsummer" : "harvest") + " rites.";
    remote.push_back(static_cast<int>(places_.size()) - 1);
  }
  for (int i = 0; i < size_.Interests; ++i) {
    int x, y;
    if (!RandomSpot(x, y, 5.0f, 3500.0f)) continue;
    Place& p = NewPlace(KindInterest, "Interest", names_.InterestName(), x, y);
    p.Notes = QString::fromLatin1(rng_.Pick(kInterestNotes));
    // Every third landmark (i = 0, 3, 6 and so on) also becomes a possible portal target in the
    // wild.
    if (i % 3 == 0) remote.push_back(static_cast<int>(places_.size()) - 1);
  }
  static const char* const kOtherFields[] = {"Other", "Other", "Misc", "Landmark", "Bank"};
  for (int i = 0; i < size_.Others; ++i) {
    int x, y;
    if (!RandomSpot(x, y, 5.0f, 2500.0f)) continue;
    Place& p =
        NewPlace(KindOther, QString::fromLatin1(rng_.Pick(kOtherFields)), names_.OtherName(), x, y);
    p.Notes = QString::fromLatin1(rng_.Pick(kOtherNotes));
  }

  // Lifestones and shops belong to the towns; some lifestones stand alone.
  for (int i = 0; i < size_.Lifestones; ++i) {
    int x, y;
    QString name;
    // Three in five stand beside a town, taking the towns in turn, and the other two get a spot of
    // their own.
    if (i % 5 < 3) {
      const Place& t = places_[towns[i % towns.size()]];
      SpotNear(t.X, t.Y, 20, 70, x, y);
      name = t.Name + " Lifestone";
    } else {
      if (!RandomSpot(x, y, 5.0f, 2500.0f)) continue;
      name = "Lifestone of " + names_.Root();
    }
    Place& p = NewPlace(KindLifestone, "Lifestone", name, x, y);
    p.Notes = QString::fromLatin1(rng_.Pick(kLifestoneNotes));
  }
  for (int i = 0; i < size_.Shops; ++i) {
    // The reference t is read again for the notes after NewPlace has appended a record, which
    // relies on the space reserved at the start.
    const Place& t = places_[towns[rng_.Range(0, static_cast<int>(towns.size()) - 1)]];
    int x, y;
    // One shop in four is placed to the exact unit, the others on the tenth grid, so both fine and
    // coarse coordinates occur.
    SpotNear(t.X, t.Y, 10, 45, x, y, i % 4 == 0 ? 1 : 10);
    // A shop whose name says Outpost stays a shop.
    const QString name = i % 97 == 5 ? "Outpost Supplies of " + t.Name : names_.ShopName(t.Name);
    Place& p = NewPlace(KindShop, "Shop", name, x, y);
    p.Notes = "In " + t.Name + ".<br>Open from dawn to dusk.";
  }

  // The portal network: hubs linked to their nearest hubs and to one far hub, every town to
  // and from its hub, towns to dungeons and to spots in the wild, and a few that lead from the
  // wild back to a town. A handful hide their destination in a later line or have none.
  const int special = std::max(4, size_.Portals / 35);
  // With 350 portals, 10 are set aside as special and 340 are left for the network.
  const int linked = size_.Portals - special;
  int portals = 0;
  auto label = [&](int i) { return Target{places_[i].Name, places_[i].X, places_[i].Y}; };
  // Does nothing once the quota is used up, so the loops below need not check before each call.
  // The style is drawn from those that show the destination in the notes.
  auto portal = [&](int from, const Target& to, const QString& name) {
    if (portals >= linked) return;
    AddPortal(places_[from].X, places_[from].Y, name, to, rng_.Range(0, 3));
    ++portals;
  };
  for (int h : hubs) {
    std::vector<int> others(hubs.begin(), hubs.end());
    others.erase(std::find(others.begin(), others.end(), h));
    std::sort(others.begin(), others.end(), [&](int a, int b) {
      return Distance(places_[a].X, places_[a].Y, places_[h].X, places_[h].Y) <
             Distance(places_[b].X, places_[b].Y, places_[h].X, places_[h].Y);
    });
    for (int k = 0; k < 3 && k < static_cast<int>(others.size()); ++k)
      portal(h, label(others[k]), places_[h].Name + " Gate to " + places_[others[k]].Name);
    // At least six hubs means at least five others, so the last entry exists and is not one of the
    // three nearest just linked.
    const int far = others.back();
    portal(h, label(far), "Great Portal to " + places_[far].Name);
  }
  for (int t : towns) {
    const int h = hubOf(t);
    if (h == t) continue;
    portal(t, label(h), "Portal to " + places_[h].Name);
    portal(h, label(t), "Portal to " + places_[t].Name);
  }
  // Links every third dungeon from its closest town, and every second one of those gets a way
  // back: dungeons 0, 3, 6 and 9 have an entrance, 0 and 6 an exit.
  for (std::size_t i = 0; i < dungeons.size() && portals < linked; i += 3) {
    const int d = dungeons[i];
    int nearest = towns[0];
    for (int t : towns)
      if (Distance(places_[t].X, places_[t].Y, places_[d].X, places_[d].Y) <
          Distance(places_[nearest].X, places_[nearest].Y, places_[d].X, places_[d].Y))
        nearest = t;
    portal(nearest, label(d), "Portal to " + places_[d].Name);
    if (i % 2 == 0) portal(d, label(nearest), places_[d].Name + " Exit Portal");
  }
  // Fills the rest of the quota, two rounds in three toward a remote place and the third toward a
  // random spot. Without remote places each round takes the second path. A round that finds no
  // spot is simply skipped.
  for (std::size_t i = 0; portals < linked; ++i) {
    const int from = towns[rng_.Range(0, static_cast<int>(towns.size()) - 1)];
    if (!remote.empty() && i % 3 != 2) {
      const int r = remote[rng_.Range(0, static_cast<int>(remote.size()) - 1)];
      // A festival target goes by an invented circle name, which keeps the word Festival from its
      // record out of the portal's name and notes.
      const QString short_ =
          places_[r].Kind == KindFestival ? names_.Root() + " Circle" : places_[r].Name;
      Target to{places_[r].Kind == KindFestival ? "the stones of " + short_ : places_[r].Name,
                places_[r].X, places_[r].Y};
      portal(from, to, "Portal to " + short_);
      if (i % 4 == 0) portal(r, label(from), "Return Portal to " + places_[from].Name);
    } else {
      int x, y;
      if (!RandomSpot(x, y, 5.0f, 3000.0f)) continue;
      portal(from, Target{"a remote spot", x, y}, "Wild Portal of " + names_.Root());
    }
  }
  // Three in five hide their destination in a continuation line (style 4); the rest have none
  // (style 5).
  for (int i = 0; i < special; ++i) {
    const int from = towns[rng_.Range(0, static_cast<int>(towns.size()) - 1)];
    const int to = towns[rng_.Range(0, static_cast<int>(towns.size()) - 1)];
    AddPortal(places_[from].X, places_[from].Y, "Forgotten Portal of " + names_.Root(), label(to),
              i % 5 < 3 ? 4 : 5);
  }

  // Export order: mixed, as the site lists records by identifier.
  for (std::size_t i = places_.size(); i > 1; --i)
    std::swap(places_[i - 1], places_[rng_.Range(0, static_cast<int>(i) - 1)]);
  int id = 0;
  for (Place& p : places_) {
    // Numbering follows the shuffle, so identifiers rise along the final order and stay unique.
    // Small worlds get gaps of one now and then; above 4000 records the numbers run without gaps.
    id += size_.Total() > 4000 ? 1 : rng_.Range(1, 2);
    p.Id = id;
    Finish(p);
  }

  // Updates.dat: corrections of database records (moved, renamed, re-kinded, a hidden portal
  // destination made known) and additions with identifiers that match nothing.
  world.Corrections.clear();
  world.Additions.clear();
  // Indices of records that already have a correction: none is corrected twice, and such towns are
  // later kept out of the plans.
  std::vector<int> picked;
  for (int k = 0; static_cast<int>(world.Corrections.size()) < size_.Corrections; ++k) {
    const int i = rng_.Range(0, static_cast<int>(places_.size()) - 1);
    if (std::find(picked.begin(), picked.end(), i) != picked.end()) continue;
    const Place& p = places_[i];
    // The type follows the number of corrections made so far and cycles through move, rename,
    // change of kind and destination. An unsuitable record leaves the type as it is and another is
    // drawn.
    const int type = static_cast<int>(world.Corrections.size()) % 4;
    if (type == 3 && !(p.Kind == KindPortal && p.MeantDestX != p.DestX)) {
      // After 200000 draws the wait ends and the record at hand is taken, so that a lack of hidden
      // destinations does not hold up the list.
      if (k < 200000) continue;  // wait for a portal whose notes hide its destination
    }
    // A kind correction moves a landmark between Interest and Other.
    if (type == 2 && p.Kind != KindInterest && p.Kind != KindOther) continue;
    // Marked only once accepted, so a record refused for one type can still be drawn for another.
    picked.push_back(i);
    // The node starts as a full copy of the record, and each case below overwrites just what it
    // corrects.
    Node n;
    n.Id = p.Id;
    n.Name = p.Name;
    n.Kind = p.Kind;
    n.SrcX = p.X;
    n.SrcY = p.Y;
    n.DestX = p.DestX;
    n.DestY = p.DestY;
    switch (type) {
      case 0: {
        int x, y;
        SpotNear(p.X, p.Y, 30, 150, x, y);
        n.SrcX = x;
        n.SrcY = y;
        n.Desc = "Location corrected by a visitor.";
        break;
      }
      case 1:
        // A shop gets another shop name, built on a new root; any other kind gets a place name
        // that has not been handed out before.
        n.Name = p.Kind == KindShop ? names_.ShopName(names_.Root()) : names_.PlaceName();
        n.Desc = "Renamed; formerly " + p.Name + ".";
        break;
      case 2:
        n.Kind = p.Kind == KindInterest ? KindOther : KindInterest;
        // Descriptions break lines with CR LF, unlike the notes of the records, which use HTML
        // breaks.
        n.Desc = "Listed under the wrong kind before.\r\nNow correct.";
        break;
      default:
        n.DestX = p.MeantDestX;
        n.DestY = p.MeantDestY;
        n.Desc = "Destination confirmed.";
        break;
    }
    world.Corrections.push_back(n);
  }
  for (int i = 0; i < size_.Additions; ++i) {
    Node n;
    // Record identifiers rise by at most 2 in worlds of up to 4000 records and by 1 in larger
    // ones, so they stay below this range as long as there are no more than 90000 records.
    n.Id = 90001 + i;
    const Place& t = places_[towns.size() > 0 ? towns[(i * 7) % towns.size()] : 0];
    int x, y;
    SpotNear(t.X, t.Y, 40, 200, x, y);
    n.SrcX = x;
    n.SrcY = y;
    switch (i % 5) {
      case 0:
        n.Kind = KindInterest;
        n.Name = names_.InterestName();
        n.Desc = "New this season.";
        break;
      case 1:
        n.Kind = KindLifestone;
        n.Name = "Lifestone of " + names_.Root();
        n.Desc = "Added after the last export.";
        break;
      case 2: {
        n.Kind = KindPortal;
        const Place& to = places_[towns[(i * 13 + 5) % towns.size()]];
        n.Name = "New Portal to " + to.Name;
        SpotNear(to.X, to.Y, 10, 40, n.DestX, n.DestY);
        n.Desc = "Opened recently.";
        break;
      }
      case 3:
        n.Kind = KindShop;
        n.Name = names_.ShopName(t.Name);
        n.Desc = "In " + t.Name + ".";
        break;
      default:
        n.Kind = KindFestival;
        n.Name = names_.Root() + " Festival Stone";
        n.Desc = "Raised for the winter rites.\r\nLit at midnight.";
        break;
    }
    world.Additions.push_back(n);
  }

  // Plan towns: hubs first (they are the big towns), those with the most dry land around.
  // Towns that a correction moves or renames are left out.
  std::vector<int> planTowns;
  // Scans the shuffled list by kind, so the indices gathered here fit the order that is copied to
  // world.Places.
  for (std::size_t i = 0; i < places_.size(); ++i)
    if (places_[i].Kind == KindTown &&
        std::find(picked.begin(), picked.end(), static_cast<int>(i)) == picked.end())
      planTowns.push_back(static_cast<int>(i));
  // Counts dry points on an 11 by 11 grid, 121 in all, reaching 150 units to each side. Points
  // beyond kReach count as not dry, which ranks towns near the border lower.
  auto dryShare = [&](int i) {
    int dry = 0;
    for (int dy = -150; dy <= 150; dy += 30)
      for (int dx = -150; dx <= 150; dx += 30) dry += Dry(places_[i].X + dx, places_[i].Y + dy);
    return dry;
  };
  std::vector<std::pair<int, int>> ranked;
  // The count is negated so that an ascending sort puts the driest surroundings first: -121 comes
  // before -90. Equal counts are ordered by index, which keeps the result repeatable.
  for (int i : planTowns) ranked.push_back({-dryShare(i), i});
  std::sort(ranked.begin(), ranked.end());
  std::vector<int> chosen;
  for (const auto& r : ranked) chosen.push_back(r.second);
  // Copied last, when identifiers and continuation lines are in place.
  world.Places = places_;
  return chosen;
}

}  // namespace sampleworld
