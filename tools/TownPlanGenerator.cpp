#include "tools/TownPlanGenerator.h"

#include <algorithm>
#include <cmath>

#include "tools/LocationCode.h"
#include "world/Coords.h"

namespace sampleworld {

namespace {

using Point = std::pair<int, int>;  // (x, y) in hundredths

const char* const kHouseKinds[] = {"House",   "Cottage", "Workshop",  "Warehouse", "Stable",
                                   "Granary", "Bakery",  "Cooperage", "Townhouse", "Barn"};
const char* const kLandmarks[] = {"Guild Hall", "Temple",    "Bank",   "Town Hall", "Library",
                                  "Barracks",   "Bathhouse", "Chapel", "Mint",      "Courthouse"};
const char* const kPersonJobs[] = {
    "Sells reagents.", "Buys pelts.",        "Trains archers.", "Gives a quest.",
    "Repairs armour.", "Tells old stories.", "Sells maps.",     "Trades gems &amp; ore.",
    "Teaches cooking."};

class PlanBuilder {
 public:
  PlanBuilder(TownPlan& plan, NameMaker& names)
      : plan_(plan), names_(names), rng_(names.Random()) {}

  Node& Add(uint8_t kind, const QString& name, int x, int y, const QString& desc = QString()) {
    Node n;
    n.Id = static_cast<int>(plan_.Items.size()) + 1;
    n.Kind = kind;
    n.Name = name;
    n.SrcX = x;
    n.SrcY = y;
    n.Desc = desc;
    plan_.Items.push_back(n);
    return plan_.Items.back();
  }

  // A building: its first corner is the item's location, the other corners its shape.
  void Building(const QString& name, const std::vector<Point>& corners, const QString& prefix) {
    std::vector<Point> rest(corners.begin() + 1, corners.end());
    QString points;
    if (rng_.Range(0, 39) == 0) {
      // Points as a player pastes them from the game: readouts of the location command. A
      // point list must begin with a digit, and a readout ends at its ")" with the next point
      // right after it.
      points = PlainPoints({rest[0]});
      for (std::size_t i = 1; i < rest.size(); ++i)
        points += (i == 1 ? " " : "") + LocationReadout(rest[i].first, rest[i].second);
    } else {
      points = PlainPoints(rest);
    }
    QString desc;
    if (prefix.isEmpty())
      desc = rng_.Chance(0.5) ? "=" + points : points;  // with an empty prefix or none
    else
      desc = prefix + "\r\n=" + points;
    Add(KindBuilding, name, corners[0].first, corners[0].second, desc);
  }

  int Jitter(int range) { return rng_.Range(-range, range); }
  Rng& Random() { return rng_; }
  NameMaker& Names() { return names_; }
  std::size_t Count() const { return plan_.Items.size(); }

 private:
  TownPlan& plan_;
  NameMaker& names_;
  Rng& rng_;
};

}  // namespace

QString PlainPoints(const std::vector<Point>& points) {
  QString text;
  for (const Point& p : points) {
    if (!text.isEmpty()) text += ' ';
    text += FormatLat(p.second) + "," + FormatLong(p.first);
  }
  return text;
}

TownPlan MakeTownPlan(const QString& townName, int townId, int cx, int cy, int items,
                      NameMaker& names) {
  TownPlan plan;
  plan.TownId = townId;
  plan.CentreX = cx;
  plan.CentreY = cy;
  for (QChar c : townName.toLower())
    if (c.isLetter()) plan.FileName += c;
  plan.FileName += ".map";
  plan.Items.reserve(static_cast<std::size_t>(items) + 8);
  PlanBuilder b(plan, names);
  Rng& rng = b.Random();

  // Block pitch and lots per block: small towns have a few big lots, big cities many.
  const bool city = items > 600;
  const int pitch = city ? 20 : 18;
  const int lotsAcross = city ? 3 : 2;
  const int lotsDown = 2;
  const double lotsPerBlock = lotsAcross * lotsDown * 0.85;
  const int wanted = items * 8 / 10;
  const int radius = static_cast<int>(std::ceil(std::sqrt(wanted / (3.14159 * lotsPerBlock)))) + 1;
  const int reach = radius * pitch;

  // Street lines (offsets from the centre), jittered so that the grid is not ruled.
  std::vector<int> lines;
  for (int k = -radius; k <= radius; ++k) lines.push_back(k * pitch + (k == 0 ? 0 : b.Jitter(2)));

  // Streets: one road per grid line, clipped to the round town.
  auto halfLength = [&](int offset) {
    const double h = std::sqrt(std::max(0.0, double(reach) * reach - double(offset) * offset));
    return static_cast<int>(h);
  };
  int streetNo = 0;
  for (int axis = 0; axis < 2; ++axis) {
    for (int offset : lines) {
      const int h = halfLength(offset);
      if (h < pitch) continue;
      std::vector<Point> pts;
      for (int along : lines) {
        if (std::abs(along) > h) continue;
        const int wobble = (along == lines.front() || along == lines.back()) ? 0 : b.Jitter(1);
        pts.push_back(axis == 0 ? Point{cx + offset + wobble, cy + along}
                                : Point{cx + along, cy + offset + wobble});
      }
      if (pts.size() < 2) continue;
      const QString name =
          offset == 0 ? (axis == 0 ? "High Street" : "Market Road") : b.Names().StreetName();
      std::vector<Point> rest(pts.begin() + 1, pts.end());
      const QString prefix = streetNo % 3 == 0 ? "Paved\r\n" : QString();
      b.Add(KindRoad, name, pts[0].first, pts[0].second, prefix + "=" + PlainPoints(rest));
      ++streetNo;
    }
  }

  // The town wall as a closed line, with towers at its corners and its gates.
  {
    std::vector<Point> wall;
    const int corners = city ? 40 : 24;
    for (int i = 0; i <= corners; ++i) {
      const double a = 6.283185307179586 * (i % corners) / corners;
      const int r = reach + 5;
      wall.push_back({cx + static_cast<int>(std::lround(std::cos(a) * r)),
                      cy + static_cast<int>(std::lround(std::sin(a) * r))});
    }
    std::vector<Point> rest(wall.begin() + 1, wall.end());
    b.Add(KindLines, townName + " Wall", wall[0].first, wall[0].second,
          "Old stone wall\r\n=" + PlainPoints(rest));
    for (int i = 0; i < corners; i += corners / 8)
      b.Add(KindTower, i % (corners / 4) == 0 ? "Gate Tower" : "Watchtower", wall[i].first,
            wall[i].second, "Guards on duty day and night.");
  }
  // A stream along one side of the town, outside the wall. Its points lie on the tenth grid
  // and most are written as bare location codes, as copied from the game.
  {
    std::vector<Point> stream;
    const int side = reach + 18;
    for (int t = -reach - 20; t <= reach + 20; t += 12) {
      const int x = cx + t, y = cy + side + b.Jitter(3);
      stream.push_back({x - ((x % 10) + 10) % 10, y - ((y % 10) + 10) % 10});
    }
    QString points = PlainPoints({stream[1]});
    for (std::size_t i = 2; i < stream.size(); ++i)
      points += " " + LocationCodeText(stream[i].first, stream[i].second);
    b.Add(KindLines, "Millstream", stream[0].first, stream[0].second, points);
  }

  // Market square at the centre: a fountain and a label; the blocks around it take houses.
  b.Add(KindFountain, "Market Fountain", cx - pitch / 2, cy - pitch / 2, "Fresh water.");
  b.Add(KindLabel, "Market Square", cx - pitch + 3, cy - pitch + 4);

  // Lots: every block inside the town is split into lots, nearest the centre first.
  struct Lot {
    int x0, y0, x1, y1;
    long long order;
  };
  std::vector<Lot> lots;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    for (std::size_t j = 0; j + 1 < lines.size(); ++j) {
      const int bx0 = lines[i] + 2, bx1 = lines[i + 1] - 2;
      const int by0 = lines[j] + 2, by1 = lines[j + 1] - 2;
      const int mx = (bx0 + bx1) / 2, my = (by0 + by1) / 2;
      if (std::hypot(double(mx), double(my)) > reach - pitch * 0.6) continue;
      if (std::abs(mx) < pitch && std::abs(my) < pitch && mx < 0 && my < 0) continue;  // square
      for (int a = 0; a < lotsAcross; ++a) {
        for (int d = 0; d < lotsDown; ++d) {
          Lot lot;
          lot.x0 = cx + bx0 + (bx1 - bx0) * a / lotsAcross;
          lot.x1 = cx + bx0 + (bx1 - bx0) * (a + 1) / lotsAcross;
          lot.y0 = cy + by0 + (by1 - by0) * d / lotsDown;
          lot.y1 = cy + by0 + (by1 - by0) * (d + 1) / lotsDown;
          const long long dx = (lot.x0 + lot.x1) / 2 - cx, dy = (lot.y0 + lot.y1) / 2 - cy;
          lot.order = (dx * dx + dy * dy) * 64 + static_cast<long long>(lots.size() % 64);
          lots.push_back(lot);
        }
      }
    }
  }
  std::stable_sort(lots.begin(), lots.end(),
                   [](const Lot& l, const Lot& r) { return l.order < r.order; });

  // Districts and notes.
  const int labels = std::max(3, items / 40);
  for (int i = 0; i < labels && i < static_cast<int>(lots.size()); ++i) {
    const Lot& lot = lots[(lots.size() - 1) * (i + 1) / (labels + 1)];
    static const char* const kForms[] = {"%1 Ward", "%1 Quarter", "%1 Gardens",
                                         "%1 Row",  "%1 Heights", "%1 Docks"};
    b.Add(KindLabel, QString::fromLatin1(rng.Pick(kForms)).replace("%1", b.Names().Root()), lot.x0,
          lot.y0);
  }
  const int notes = std::max(3, items / 50);
  for (int i = 0; i < notes; ++i) {
    const Lot& lot = lots[rng.Range(0, static_cast<int>(lots.size()) - 1)];
    static const char* const kNotes[] = {
        "Notice board: work for hire.", "Town crier at dusk.", "Cellar entrance, locked.",
        "Market day: the first of each week.", "Hidden stair > rooftops."};
    b.Add(KindNote, "Note", lot.x1, lot.y0, QString::fromLatin1(rng.Pick(kNotes)));
  }

  // People and the advocates of the town.
  const int persons = std::max(8, items / 14);
  for (int i = 0; i < persons; ++i) {
    const Lot& lot = lots[rng.Range(0, static_cast<int>(lots.size()) - 1)];
    b.Add(KindPerson, b.Names().PersonName(), (lot.x0 + lot.x1) / 2, lot.y1 + 1,
          QString::fromLatin1(rng.Pick(kPersonJobs)));
  }
  const int advocates = std::max(2, items / 80);
  for (int i = 0; i < advocates; ++i) {
    const Lot& lot = lots[rng.Range(0, static_cast<int>(lots.size()) - 1)];
    b.Add(KindAdvocate, "Advocate " + b.Names().PersonName(), lot.x0 + 1, lot.y1 + 1,
          "Settles disputes.");
  }
  // Outside the wall: windmills on the fields, creatures in the wild.
  const int mills = std::max(2, items / 150);
  for (int i = 0; i < mills; ++i) {
    const double a = 6.283185307179586 * (i + 0.3) / mills;
    b.Add(KindWindmill, b.Names().Root() + " Mill",
          cx + static_cast<int>(std::cos(a) * (reach + 14)),
          cy + static_cast<int>(std::sin(a) * (reach + 14)), "Grinds the harvest.");
  }
  const int mobs = std::max(4, items / 40);
  for (int i = 0; i < mobs; ++i) {
    const double a = rng.Unit() * 6.283185307179586;
    const double r = reach + 25 + rng.Range(0, 30);
    b.Add(KindMob, b.Names().MobName(), cx + static_cast<int>(std::cos(a) * r),
          cy + static_cast<int>(std::sin(a) * r),
          "Roams here; level " + QString::number(rng.Range(2, 40)) + ".");
  }

  // Houses fill the lots until the plan has its size; the first lots, near the centre, get
  // the landmarks of the town.
  for (std::size_t i = 0; b.Count() < static_cast<std::size_t>(items); ++i) {
    if (i >= lots.size()) {
      // More items wanted than lots: the remaining ones are people in the streets.
      b.Add(KindPerson, b.Names().PersonName(), cx + b.Jitter(reach / 2), cy + b.Jitter(reach / 2),
            QString::fromLatin1(rng.Pick(kPersonJobs)));
      continue;
    }
    const Lot& lot = lots[i];
    const int w = lot.x1 - lot.x0, h = lot.y1 - lot.y0;
    if (w < 4 || h < 4) continue;
    const int x0 = lot.x0 + rng.Range(0, 1), y0 = lot.y0 + rng.Range(0, 1);
    const int x1 = lot.x1 - rng.Range(0, std::max(0, w / 3)),
              y1 = lot.y1 - rng.Range(0, std::max(0, h / 3));
    std::vector<Point> corners;
    if (rng.Chance(0.2) && x1 - x0 >= 6 && y1 - y0 >= 6) {
      // An L-shaped house.
      const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
      corners = {{x0, y0}, {x1, y0}, {x1, ym}, {xm, ym}, {xm, y1}, {x0, y1}};
    } else {
      corners = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }
    QString name, prefix;
    if (i < std::size(kLandmarks)) {
      name = QString::fromLatin1(kLandmarks[i]);
      prefix = "The " + name.toLower() + " of " + townName;
    } else if (rng.Chance(0.12)) {
      name = "Inn: " + b.Names().ShopName(townName);
      prefix = "Rooms to let";
    } else {
      name = QString::fromLatin1(rng.Pick(kHouseKinds));
      if (rng.Chance(0.3)) name = b.Names().PersonName() + "'s " + name;
    }
    b.Building(name, corners, prefix);
  }
  return plan;
}

}  // namespace sampleworld
