/*
 * Places the copies of a base world and renumbers them, either in memory or straight into a file.
 * CopyOffsets settles how many copies fit and where each goes, CopyIdStride spaces their Ids, and
 * CopyPlaces applies both to one copy. ScaleWorld collects the copies in one world, while
 * WriteScaledWorldFiles formats and writes them one after the other; both take the same offsets
 * and stride, so they yield the same places. Coordinates are whole hundredths of a unit, and a
 * destination of (0, 0) stands for none, which is why it is tested before any move.
 */
#include "tools/WorldScale.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "tools/WorldWriter.h"

namespace sampleworld {

namespace {

// A pair as Pair() in the place generator writes it: latitude, a comma and a blank, longitude.
const QRegularExpression& PairPattern() {
  // Built on first use and shared afterwards, since every notes line of every copy runs through
  // it. Group 1 is the latitude, group 2 the longitude.
  static const QRegularExpression pattern(
      QStringLiteral("(\\d+(?:\\.\\d+)?[NS]), (\\d+(?:\\.\\d+)?[EW])"));
  return pattern;
}

template <class F>
void ForEachPair(const QString& text, F&& f) {
  auto it = PairPattern().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // The text has latitude first, but X is the longitude, so the groups are taken in reverse.
    f(CoordPair{ParseCoord(m.captured(2)), ParseCoord(m.captured(1))});
  }
}

template <class F>
void ForEachNotesPair(const Place& p, F&& f) {
  ForEachPair(p.Notes, f);
  for (const QString& line : p.Continuation) ForEachPair(line, f);
}

CoordPair Shifted(int x, int y, CoordPair by) { return {x + by.X, y + by.Y}; }

}  // namespace

QString ShiftPairs(const QString& text, CoordPair offset) {
  QString out;
  qsizetype done = 0;
  auto it = PairPattern().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // Whatever stands between the last pair and this one is carried over unchanged; done marks the
    // end of what has been copied.
    out += QStringView(text).sliced(done, m.capturedStart() - done);
    const CoordPair moved = Shifted(ParseCoord(m.captured(2)), ParseCoord(m.captured(1)), offset);
    out += FormatLat(moved.Y) + QStringLiteral(", ") + FormatLong(moved.X);
    done = m.capturedEnd();
  }
  // A match is never empty, so done is still 0 only when no pair was found.
  if (done == 0) return text;
  out += QStringView(text).sliced(done);
  return out;
}

int CopyIdStride(const GeneratedWorld& base) {
  int highest = 0;
  for (const Place& p : base.Places) highest = std::max(highest, p.Id);
  for (const Node& n : base.Corrections) highest = std::max(highest, n.Id);
  for (const Node& n : base.Additions) highest = std::max(highest, n.Id);
  // With a highest Id of 4321 the stride becomes 10000, and copy 3 of place 57 gets Id 30057. A
  // highest Id of exactly 10 already needs 100, and a world without records gets 10.
  int stride = 10;
  while (stride <= highest) stride *= 10;
  return stride;
}

std::vector<CoordPair> CopyOffsets(const GeneratedWorld& base, int copies) {
  // The farthest any coordinate of the base reaches, and the offsets that would make a pair of
  // some notes (0, 0).
  int reach = 0;
  std::set<std::pair<int, int>> forbidden;
  auto note = [&](CoordPair c) { reach = std::max({reach, std::abs(c.X), std::abs(c.Y)}); };
  for (const Place& p : base.Places) {
    note({p.X, p.Y});
    note({p.MeantDestX, p.MeantDestY});
    // A pair at (120, -50) rules out the offset (-120, 50), the only one that would move it to (0,
    // 0).
    ForEachNotesPair(p, [&](CoordPair c) {
      note(c);
      forbidden.insert({-c.X, -c.Y});
    });
    if (p.MeantDestX || p.MeantDestY) forbidden.insert({-p.MeantDestX, -p.MeantDestY});
  }
  // Rounded down to the 10-step grid: a reach of 8765 leaves 1234, so room is 1230. A reach beyond
  // 9999 leaves 0, and then only copy 0 fits.
  const int room = std::max(0, (9999 - reach) / 10 * 10);  // per axis
  const int radius = std::min(room, 340);
  std::vector<CoordPair> offsets{{0, 0}};
  std::set<std::pair<int, int>> used{{0, 0}};
  auto usable = [&](int x, int y) {
    return std::abs(x) <= room && std::abs(y) <= room && !used.count({x, y}) &&
           !forbidden.count({x, y});
  };
  // A sunflower spiral: copies evenly spread over the disc, the first ones near the middle.
  constexpr double kGoldenAngle = 2.399963229728653;
  for (int k = 1; k < copies; ++k) {
    // The square root gives each copy an equal share of the disc's area; a plain k would crowd the
    // middle. For 5 copies and radius 340, copy 1 lies at 340 * sqrt(1/4) = 170 and copy 4 on the
    // rim.
    const double r = radius * std::sqrt(static_cast<double>(k) / std::max(1, copies - 1));
    // Dividing before rounding and multiplying afterwards keeps the offset on the grid: copy 1 of
    // those 5 falls at about (-125, 115) and becomes (-130, 110).
    const int x = static_cast<int>(std::lround(r * std::cos(k * kGoldenAngle) / 10)) * 10;
    const int y = static_cast<int>(std::lround(r * std::sin(k * kGoldenAngle) / 10)) * 10;
    // Taken or unusable: the nearest free spot of the grid, ring by ring.
    CoordPair chosen{x, y};
    bool found = usable(x, y);
    // The start lies within room on both axes, so 2 * room / 10 steps reach the opposite edge, and
    // the search gives up only after the whole square was tried.
    for (int ring = 1; !found && ring <= 2 * room / 10 + 1; ++ring)
      for (int dy = -ring; dy <= ring && !found; ++dy)
        for (int dx = -ring; dx <= ring && !found; ++dx) {
          // Only the border of the square is tested; its inside belonged to the smaller rings.
          if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
          if (usable(x + 10 * dx, y + 10 * dy)) {
            chosen = {x + 10 * dx, y + 10 * dy};
            found = true;
          }
        }
    if (!found) break;  // no room for more copies
    used.insert({chosen.X, chosen.Y});
    offsets.push_back(chosen);
  }
  return offsets;
}

std::vector<Place> CopyPlaces(const GeneratedWorld& base, int copy, CoordPair offset, int stride) {
  std::vector<Place> places = base.Places;
  if (copy == 0) return places;
  for (Place& p : places) {
    p.Id += copy * stride;
    p.X += offset.X;
    p.Y += offset.Y;
    // A place without a destination keeps (0, 0); moved, it would seem to lead to the offset
    // itself.
    if (p.DestX || p.DestY) p.DestX += offset.X, p.DestY += offset.Y;
    if (p.MeantDestX || p.MeantDestY) p.MeantDestX += offset.X, p.MeantDestY += offset.Y;
    p.Notes = ShiftPairs(p.Notes, offset);
    for (QString& line : p.Continuation) line = ShiftPairs(line, offset);
  }
  return places;
}

GeneratedWorld ScaleWorld(const GeneratedWorld& base, int copies) {
  GeneratedWorld world;
  world.Corrections = base.Corrections;
  world.Additions = base.Additions;
  world.Plans = base.Plans;
  // The number of offsets, not copies, decides how many copies are made, so a full disc gives a
  // smaller world here, where WriteScaledWorldFiles reports an error.
  const std::vector<CoordPair> offsets = CopyOffsets(base, copies);
  const int stride = CopyIdStride(base);
  world.Places.reserve(base.Places.size() * offsets.size());
  for (size_t k = 0; k < offsets.size(); ++k) {
    std::vector<Place> copy = CopyPlaces(base, static_cast<int>(k), offsets[k], stride);
    world.Places.insert(world.Places.end(), std::make_move_iterator(copy.begin()),
                        std::make_move_iterator(copy.end()));
  }
  return world;
}

bool WriteScaledWorldFiles(const QString& folder, const GeneratedWorld& base, int copies,
                           QString* error) {
  const std::vector<CoordPair> offsets = CopyOffsets(base, copies);
  // Tested before the file is opened, so a refusal leaves the folder as it was.
  if (static_cast<int>(offsets.size()) < copies) {
    if (error) *error = QStringLiteral("no room for %1 copies of the places").arg(copies);
    return false;
  }
  // One copy at a time: the text of a hundred copies would take more memory than the world.
  const int stride = CopyIdStride(base);
  const QString name = QStringLiteral("Places.dat");
  QSaveFile file(QDir(folder).filePath(name));
  bool ok = file.open(QIODevice::WriteOnly);
  // The header states the total for all copies, so it has to be known before the first one is
  // written. It goes out together with the text of copy 0.
  QByteArray text = PlacesHeader(base.Places.size() * offsets.size());
  for (size_t k = 0; ok && k < offsets.size(); ++k) {
    AppendPlaces(text, CopyPlaces(base, static_cast<int>(k), offsets[k], stride));
    ok = file.write(text) == text.size();
    text.clear();
  }
  // After a failed write commit is not reached, and QSaveFile drops its temporary file, leaving an
  // earlier Places.dat as it was.
  if (!ok || !file.commit()) {
    if (error) *error = name + ": " + file.errorString();
    return false;
  }
  return WriteUpdatesAndPlans(folder, base, error);
}

}  // namespace sampleworld
