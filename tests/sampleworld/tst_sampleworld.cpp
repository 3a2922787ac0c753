// The sample world: generated twice it is the same to the byte, and what the project's own
// readers make of it is what the generator meant: kinds, locations, portal destinations,
// updates and town plans, all inside the picture, on land, with portals worth taking.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>
#include <set>

#include "world/ShapeText.h"
#include "tools/Generator.h"
#include "tools/LocationCode.h"
#include "tools/WorldScale.h"
#include "tools/WorldWriter.h"
#include "world/Coords.h"
#include "world/World.h"

using namespace sampleworld;

namespace {

// Generates the sample world once into a temporary directory, loads it with World, and compares
// the result with the GeneratedWorld that the generator handed back. initTestCase must succeed
// first: it fills the directory, the generator's records, the loaded world and the expected number
// per kind, which the tests of the default world share. The tests of repeated, large and scaled
// worlds generate into directories of their own. The helpers here read whole files, giving empty
// bytes for one that cannot be opened, and measure distances and routes in hundredths of a unit.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The left and top edges belong to the picture, the right and bottom ones do not. With the
// geometry placesStandOnLand uses, x runs from -10200 up to 10279, because -10200 + 2048 * 10 =
// 10280 is already outside.
bool InsidePicture(int x, int y) {
  return x >= kWorldLeft && x < kWorldLeft + kPictureSize * kHundredthsPerPixel && y >= kWorldTop &&
         y < kWorldTop + kPictureSize * kHundredthsPerPixel;
}

// Straight-line distance rounded to the nearest whole number: offsets of 3 and 4 give 5, offsets
// of 1 and 1 give 1.
int Dist(int x1, int y1, int x2, int y2) {
  return static_cast<int>(std::lround(std::hypot(double(x1 - x2), double(y1 - y2))));
}

// Shortest way from a to b on foot and through portals (the planner's graph: walks from a
// node's exit point to the next node's location; a portal's exit is its destination).
int RouteLength(const pList<Node>& items, const Node* a, const Node* b, int* jumps) {
  // Index 0 is the start and the last index the target; the portals between them are the possible
  // stops. A portal whose destination is (0,0) has none and is left out.
  std::vector<const Node*> nodes{a};
  for (const Node* n : items)
    if (n->Kind == KindPortal && (n->DestX || n->DestY) && n != a && n != b) nodes.push_back(n);
  nodes.push_back(b);
  const std::size_t n = nodes.size();
  // The start value stands for "not reached" and is far from the type's limit, so adding a walk to
  // it cannot overflow.
  std::vector<long long> dist(n, 1LL << 60);
  std::vector<int> prev(n, -1);
  std::vector<bool> done(n, false);
  dist[0] = 0;
  for (;;) {
    std::size_t p = n;
    // Picks the nearest unfinished node by a plain scan, with p == n meaning that none is picked
    // yet. Every node can be walked to from every other, so a heap would save little.
    for (std::size_t i = 0; i < n; ++i)
      if (!done[i] && (p == n || dist[i] < dist[p])) p = i;
    // Once the target is the nearest unfinished node its distance is final, as no walk is
    // negative.
    if (p == n || p == n - 1) break;
    done[p] = true;
    // The start is left on foot from its own location even if it is a portal; any other portal is
    // left from its destination.
    const bool portal = p != 0 && nodes[p]->Kind == KindPortal;
    const int ex = portal ? nodes[p]->DestX : nodes[p]->SrcX;
    const int ey = portal ? nodes[p]->DestY : nodes[p]->SrcY;
    // Begins at 1 because the start is finished in the first round and is not entered again.
    for (std::size_t q = 1; q < n; ++q) {
      if (done[q]) continue;
      const long long d = dist[p] + Dist(ex, ey, nodes[q]->SrcX, nodes[q]->SrcY);
      if (d < dist[q]) dist[q] = d, prev[q] = static_cast<int>(p);
    }
  }
  *jumps = 0;
  // Follows the predecessors back from the target and counts the portals passed. If the target
  // came from node 5, that from 2 and that from 0, the count is 2; a direct walk has predecessor 0
  // and counts none.
  for (int i = prev[n - 1]; i > 0; i = prev[i]) ++*jumps;
  return static_cast<int>(dist[n - 1]);
}

}  // namespace

class SampleWorldTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void sameBytesEveryRun();
  void writesOnlyTheSampleFiles();
  void pictureIsATopographicBmp();
  void placesStandOnLand();
  void countsPerKind_data();
  void countsPerKind();
  void everythingInsideThePicture();
  void recordsReadBackAsMeant();
  void placesFileUsesEveryForm();
  void portalsNameTheirDestination();
  void updatesAreApplied();
  void townPlansLieAroundTheirTowns();
  void portalsShortenLongRoutes();
  void locationCodesReadBack_data();
  void locationCodesReadBack();
  void largeWorldHasItsSize();
  void scaledWorld_data();
  void scaledWorld();
  void scaledWorldSameBytesEveryRun();

 private:
  // Searches the loaded items one by one and returns null for an unknown Id, so callers check the
  // result before using it. The node still belongs to world_.
  const Node* ById(int id) const {
    for (const Node* n : world_->Items)
      if (n->Id == id) return n;
    return nullptr;
  }

  // Declared before world_, so the directory is removed after the world loaded from it is
  // destroyed.
  QTemporaryDir dir_;
  GeneratedWorld gen_;
  std::unique_ptr<World> world_;
  // How many loaded items of a kind to expect once corrections and additions are in; countsPerKind
  // compares against it.
  std::map<int, int> expectedKinds_;
};

void SampleWorldTest::initTestCase() {
  QVERIFY(dir_.isValid());
  QString error;
  QVERIFY2(GenerateSampleWorld(dir_.path(), WorldMode::Default, &error, &gen_), qPrintable(error));
  world_ = std::make_unique<World>(dir_.path());
  const FileResult loaded = world_->LoadAll(true);
  QVERIFY2(loaded.Ok, qPrintable(loaded.Error));

  // What the load should hold: every record, the corrections' kinds in place of the
  // originals, and the additions.
  std::map<int, uint8_t> kindById;
  // Places go in first so that a correction with the same Id replaces the kind. A portal corrected
  // to a town is then counted once, as a town.
  for (const Place& p : gen_.Places) kindById[p.Id] = p.Kind;
  for (const Node& c : gen_.Corrections) kindById[c.Id] = c.Kind;
  for (const auto& [id, kind] : kindById) ++expectedKinds_[kind];
  // Additions are counted directly and not through the map by Id: updatesAreApplied finds them by
  // name and location instead.
  for (const Node& a : gen_.Additions) ++expectedKinds_[a.Kind];
}

void SampleWorldTest::sameBytesEveryRun() {
  QTemporaryDir again;
  QString error;
  QVERIFY2(GenerateSampleWorld(again.path(), WorldMode::Default, &error), qPrintable(error));
  // Sorting both lists by name makes them comparable whatever order the file system returns.
  const QStringList first = QDir(dir_.path()).entryList(QDir::Files, QDir::Name);
  const QStringList second = QDir(again.path()).entryList(QDir::Files, QDir::Name);
  QCOMPARE(second, first);
  for (const QString& name : first) {
    const QByteArray a = ReadAll(dir_.filePath(name));
    // ReadAll gives empty bytes for a file it cannot open, so two failed reads would compare as
    // equal without this check.
    QVERIFY2(!a.isEmpty(), qPrintable(name));
    QVERIFY2(a == ReadAll(again.filePath(name)), qPrintable(name + " differs between runs"));
  }
}

void SampleWorldTest::writesOnlyTheSampleFiles() {
  QStringList names = QDir(dir_.path()).entryList(QDir::Files, QDir::Name);
  // The list of what the world ships with names every other file, with the hash of its bytes.
  QVERIFY(names.removeAll("sample-world.sha256") == 1);
  QStringList listed;
  // A line is 64 hex digits, two spaces and then the file name from position 66. The newline at
  // the end of the file leaves an empty last piece, which is skipped.
  for (const QByteArray& line : ReadAll(dir_.filePath("sample-world.sha256")).split('\n')) {
    if (line.isEmpty()) continue;
    const QString name = QString::fromUtf8(line.mid(66));
    QCOMPARE(line.mid(64, 2), QByteArray("  "));
    QCOMPARE(line.left(64),
             QCryptographicHash::hash(ReadAll(dir_.filePath(name)), QCryptographicHash::Sha256)
                 .toHex());
    listed << name;
  }
  listed.sort();
  QCOMPARE(listed, names);
  // A result of 1 shows that the name was there once, and it also takes it off the list, so that
  // what remains can be checked as town plans.
  QVERIFY(names.removeAll("velmarch.bmp") == 1);
  QVERIFY(names.removeAll("Places.dat") == 1);
  QVERIFY(names.removeAll("Updates.dat") == 1);
  // The rest are the town plans; the player's own files are never written.
  QCOMPARE(names.size(), static_cast<int>(gen_.Plans.size()));
  QVERIFY(gen_.Plans.size() >= 3);
  for (const QString& n : names) QVERIFY2(n.endsWith(".map"), qPrintable(n));
}

void SampleWorldTest::pictureIsATopographicBmp() {
  const QByteArray bmp = ReadAll(dir_.filePath("velmarch.bmp"));
  QVERIFY(bmp.startsWith("BM"));
  // The cast to an unsigned byte keeps a value above 127 from turning negative.
  QCOMPARE(static_cast<int>(static_cast<uchar>(bmp[28])), 24);  // bits per pixel
  QCOMPARE(bmp.mid(30, 4), QByteArray(4, '\0'));                // no compression
  QImage picture;
  QVERIFY(picture.load(dir_.filePath("velmarch.bmp")));
  QCOMPARE(picture.size(), QSize(2048, 2048));

  // Land covers most of the area within 100 units of the centre, and sea is there too.
  const HeightField field(kPictureSize, kTerrainSeed);
  int inside = 0, land = 0;
  // Looks at every fourth pixel both ways. Pixel (1020,1029) is world (0,0), and 1000 pixels at 10
  // hundredths each are the 100 units.
  for (int py = 0; py < kPictureSize; py += 4)
    for (int px = 0; px < kPictureSize; px += 4)
      if (std::hypot(px - 1020.0, py - 1029.0) <= 1000.0) {
        ++inside;
        land += field.At(px, py) > 0;
      }
  // Multiplying before dividing keeps the percentage in whole numbers. The upper bound makes sure
  // that some of the samples are water.
  QVERIFY2(land > inside * 55 / 100 && land < inside * 95 / 100,
           qPrintable(QString("land share %1 of %2").arg(land).arg(inside)));
  // The picture shows the terrain: sea pixels are blue, and many shades appear.
  const QRgb corner = picture.pixel(5, 5);
  // A lead of more than 40 over red rules out a grey or barely tinted corner.
  QVERIFY(qBlue(corner) > qRed(corner) + 40);
  QSet<QRgb> shades;
  // Takes 256 samples along the diagonal, so more than 100 different colours cannot come from a
  // few flat fills.
  for (int i = 0; i < 2048; i += 8) shades.insert(picture.pixel(i, i));
  QVERIFY(shades.size() > 100);
}

void SampleWorldTest::placesStandOnLand() {
  // Read through the picture's geometry (pixel (0,0) at world (-10200,-10290), 10 hundredths
  // per pixel), towns fall on land tints, not on the blues of the sea and the lakes.
  QImage picture(dir_.filePath("velmarch.bmp"));
  int towns = 0, wet = 0;
  for (const Node* n : world_->Items) {
    if (n->Kind != KindTown) continue;
    ++towns;
    // Turns a world location into a pixel: (0,0) becomes (1020,1029), and a step of 10 hundredths
    // moves one pixel.
    const QRgb c = picture.pixel((n->SrcX + 10200) / 10, (n->SrcY + 10290) / 10);
    // Blue must lead both red and green, so that a merely bluish land tint is not counted as
    // water.
    if (qBlue(c) > qRed(c) + 20 && qBlue(c) > qGreen(c) + 10) ++wet;
  }
  QVERIFY(towns >= 140);
  // A few towns may fall on water colours: with 150 towns the limit is 5.
  QVERIFY2(wet <= towns / 30, qPrintable(QString("%1 of %2 towns on water").arg(wet).arg(towns)));
}

void SampleWorldTest::countsPerKind_data() {
  QTest::addColumn<int>("kind");
  // The bounds hold the size of the world itself. The exact count from the generator would still
  // match if the generator suddenly made far fewer places.
  QTest::addColumn<int>("least");
  QTest::addColumn<int>("most");
  QTest::newRow("Town") << int(KindTown) << 140 << 170;
  QTest::newRow("Portal") << int(KindPortal) << 580 << 640;
  QTest::newRow("Lifestone") << int(KindLifestone) << 150 << 400;
  QTest::newRow("Dungeon") << int(KindDungeon) << 150 << 400;
  QTest::newRow("Other") << int(KindOther) << 100 << 400;
  QTest::newRow("Interest") << int(KindInterest) << 150 << 400;
  QTest::newRow("Shop") << int(KindShop) << 300 << 700;
  QTest::newRow("Festival") << int(KindFestival) << 20 << 100;
  QTest::newRow("Outpost") << int(KindOutpost) << 50 << 200;
}

void SampleWorldTest::countsPerKind() {
  QFETCH(int, kind);
  QFETCH(int, least);
  QFETCH(int, most);
  int count = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const Node* n : world_->Items) count += n->Kind == kind;
  QCOMPARE(count, expectedKinds_[kind]);
  QVERIFY2(count >= least && count <= most, qPrintable(QString::number(count)));
  QVERIFY(world_->Items.Count() >= 2400 && world_->Items.Count() <= 2600);
}

void SampleWorldTest::everythingInsideThePicture() {
  for (const Node* n : world_->Items) {
    QVERIFY2(InsidePicture(n->SrcX, n->SrcY), qPrintable(n->LabelText()));
    QVERIFY2(n->Kind <= KindOutpost, qPrintable(n->LabelText()));
    // A destination of (0,0) stands for none, so it is not tested as a location.
    if (n->DestX || n->DestY)
      QVERIFY2(InsidePicture(n->DestX, n->DestY), qPrintable(n->LabelText()));
  }
  for (const DetailNode* d : world_->DetailFiles)
    for (const Node* n : d->Items) {
      QVERIFY2(InsidePicture(n->SrcX, n->SrcY), qPrintable(n->LabelText()));
      // Within the range the record files hold unchanged.
      QVERIFY(std::abs(n->SrcX) <= 9999 && std::abs(n->SrcY) <= 9999);
    }
}

void SampleWorldTest::recordsReadBackAsMeant() {
  std::set<int> corrected;
  for (const Node& c : gen_.Corrections) corrected.insert(c.Id);
  for (const Place& p : gen_.Places) {
    const Node* n = ById(p.Id);
    QVERIFY2(n, qPrintable(QString("record %1 missing").arg(p.Id)));
    QCOMPARE(n->UserMade, uint8_t(0));
    // A corrected record holds the correction's values, which updatesAreApplied checks; here it
    // must merely exist and not be marked as user-made.
    if (corrected.count(p.Id)) continue;
    QCOMPARE(n->Name, p.Name);
    QCOMPARE(int(n->Kind), int(p.Kind));
    QCOMPARE(n->SrcX, p.X);
    QCOMPARE(n->SrcY, p.Y);
    QCOMPARE(n->Updated.isValid(), !p.Date.isEmpty());
    // The date is month/day/year, and a two-digit year counts from 2000: "3/14/02" must read as 14
    // March 2002. Dates of six characters or fewer are checked for validity alone, by the line
    // above.
    if (p.Date.size() > 6) {
      const QStringList mdy = p.Date.split('/');
      QCOMPARE(n->Updated.date(),
               QDate(mdy[2].toInt() < 100 ? 2000 + mdy[2].toInt() : mdy[2].toInt(), mdy[0].toInt(),
                     mdy[1].toInt()));
    }
    // The reader must have removed the tags and decoded the entities of the notes.
    QVERIFY2(!n->Desc.contains('<') && !n->Desc.contains("&gt;"), qPrintable(n->Desc));
    // A line break in the notes and a continuation line each become one line end: two "<br>" and
    // one continuation give 3.
    QCOMPARE(n->Desc.count("\r\n"), p.Notes.count("<br>") + int(p.Continuation.size()));
  }
}

void SampleWorldTest::placesFileUsesEveryForm() {
  const QByteArray text = ReadAll(dir_.filePath("Places.dat"));
  QVERIFY(text.contains("<br>") && text.contains("<b>") && text.contains("&gt;"));
  std::map<LocationForm, int> forms;
  int commaNames = 0, continued = 0, undated = 0, emptyContinuation = 0;
  QSet<int> years;
  for (const Place& p : gen_.Places) {
    ++forms[p.Form];
    // A name that contains commas is spread over several fields of its line, so more than one
    // field means a comma in the name.
    commaNames += p.NameFields.size() > 1;
    continued += !p.Continuation.isEmpty();
    // Finds a place with an empty string among its continuation lines, a form the reader has to
    // get past as well.
    emptyContinuation += p.Continuation.contains(QString());
    undated += p.Date.isEmpty();
    // The remainder folds both ways of writing a year together, so "2002" and "02" count as one
    // year.
    if (!p.Date.isEmpty()) years.insert(p.Date.section('/', 2).toInt() % 100);
    // The line ending is part of the search, so a place's line must end exactly where PlaceLine
    // ends it.
    QVERIFY(text.contains(PlaceLine(p).toLatin1() + "\r\n"));
  }
  QVERIFY(forms[LocationForm::OneField] > 100 && forms[LocationForm::TwoFields] > 100 &&
          forms[LocationForm::TwoFieldsSpaced] > 10);
  QVERIFY(commaNames >= 10 && continued >= 50 && emptyContinuation >= 1 && undated >= 50);
  QVERIFY(years.size() >= 5);
  // Outposts come both as their own kind and as towns named "... Outpost"; festival stones
  // are known by their names whatever their kind field says.
  int outpostTowns = 0, festivalOthers = 0;
  for (const Place& p : gen_.Places) {
    // The kind meant is an outpost although the field in the file says "Town", so the reader must
    // decide by more than that field.
    outpostTowns += p.Kind == KindOutpost && p.KindField == "Town";
    festivalOthers += p.Kind == KindFestival && p.KindField != "Festival";
  }
  QVERIFY(outpostTowns >= 10 && festivalOthers >= 10);
}

void SampleWorldTest::portalsNameTheirDestination() {
  int named = 0, hidden = 0, none = 0;
  std::set<int> corrected;
  for (const Node& c : gen_.Corrections) corrected.insert(c.Id);
  for (const Place& p : gen_.Places) {
    // Corrected portals are left out, because a correction may give a destination that the place's
    // own line lacks.
    if (p.Kind != KindPortal || corrected.count(p.Id)) continue;
    const Node* n = ById(p.Id);
    QVERIFY(n);
    // DestX and DestY are what the reader should find, MeantDestX and MeantDestY what the
    // generator had in mind. They differ for a portal whose destination stands where the reader
    // does not look.
    if (p.DestX || p.DestY) {
      ++named;
      QCOMPARE(n->DestX, p.MeantDestX);
      QCOMPARE(n->DestY, p.MeantDestY);
    } else {
      // Only in a continuation line, or nowhere: the reader finds nothing.
      if (p.MeantDestX || p.MeantDestY)
        ++hidden;
      else
        ++none;
      QCOMPARE(n->DestX, 0);
      QCOMPARE(n->DestY, 0);
    }
  }
  QVERIFY2(named >= 550, qPrintable(QString::number(named)));
  // Both cases without a readable destination must occur, or the checks for zero above would have
  // nothing to test.
  QVERIFY(hidden >= 3 && none >= 3);
}

void SampleWorldTest::updatesAreApplied() {
  QCOMPARE(int(gen_.Corrections.size()), 20);
  QCOMPARE(int(gen_.Additions.size()), 10);
  for (const Node& c : gen_.Corrections) {
    const Node* n = ById(c.Id);
    QVERIFY(n);
    QCOMPARE(n->Name, c.Name);
    QCOMPARE(int(n->Kind), int(c.Kind));
    QCOMPARE(n->SrcX, c.SrcX);
    QCOMPARE(n->SrcY, c.SrcY);
    QCOMPARE(n->DestX, c.DestX);
    QCOMPARE(n->DestY, c.DestY);
    QCOMPARE(n->Desc, c.Desc);
  }
  // A correction that makes a hidden portal destination known.
  bool destinationFixed = false;
  // Looks for a portal without a readable destination whose correction supplies one. At least one
  // is required, so that this use of corrections stays covered.
  for (const Node& c : gen_.Corrections)
    for (const Place& p : gen_.Places)
      if (p.Id == c.Id && p.Kind == KindPortal && !p.DestX && !p.DestY && (c.DestX || c.DestY))
        destinationFixed = true;
  QVERIFY(destinationFixed);
  for (const Node& a : gen_.Additions) {
    const Node* found = nullptr;
    // The Id given to an addition on loading is not known here, so the item is found by its name
    // and exact location.
    for (const Node* n : world_->Items)
      if (n->Name == a.Name && n->SrcX == a.SrcX && n->SrcY == a.SrcY) found = n;
    QVERIFY2(found, qPrintable(a.Name));
    QVERIFY(found->Id > 5000);
    QCOMPARE(found->UserMade, uint8_t(0));
    QCOMPARE(int(found->Kind), int(a.Kind));
    QCOMPARE(found->DestX, a.DestX);
    QCOMPARE(found->Desc, a.Desc);
  }
  // Applying the shipped updates must leave no entries in the world's list of changes.
  QCOMPARE(world_->Changes.Count(), 0);
}

void SampleWorldTest::townPlansLieAroundTheirTowns() {
  QCOMPARE(world_->DetailFiles.Count(), static_cast<int>(gen_.Plans.size()));
  for (const TownPlan& plan : gen_.Plans) {
    const DetailNode* d = nullptr;
    for (const DetailNode* f : world_->DetailFiles)
      if (f->FileName == plan.FileName) d = f;
    QVERIFY2(d, qPrintable(plan.FileName));
    QVERIFY2(d->Items.Count() >= 50 && d->Items.Count() <= 300, qPrintable(plan.FileName));
    QCOMPARE(d->Items.Count(), static_cast<int>(plan.Items.size()));
    const Node* town = ById(plan.TownId);
    // The null test comes first, so a plan naming an unknown town fails here and does not crash.
    QVERIFY(town && town->Kind == KindTown);
    // The town must lie strictly within the plan's bounds, not on their edge.
    QVERIFY(d->MinX < town->SrcX && town->SrcX < d->MaxX);
    QVERIFY(d->MinY < town->SrcY && town->SrcY < d->MaxY);
    // Together with the next check this keeps both sides of a plan between 100 and 400 hundredths,
    // that is 1 to 4 units.
    QVERIFY2(d->MaxX - d->MinX <= 400 && d->MaxY - d->MinY <= 400, qPrintable(plan.FileName));
    QVERIFY(d->MaxX - d->MinX >= 100 && d->MaxY - d->MinY >= 100);

    std::set<int> kinds;
    int buildings = 0, outlined = 0;
    for (const Node* n : d->Items) {
      kinds.insert(n->Kind);
      ShapePoints points;
      int count = 0;
      // The points come out in world coordinates, which is why they can be measured against the
      // town directly. An item with a count of 0 skips the loop below.
      ParseShape(n->Desc, points, count);
      for (int i = 0; i < count; ++i)
        QVERIFY2(Dist(points[i].x(), points[i].y(), town->SrcX, town->SrcY) <= 300,
                 qPrintable(n->Name + ": " + n->Desc));
      if (n->Kind == KindBuilding) {
        ++buildings;
        // Fewer than three points cannot enclose an area, so such a building does not count as
        // outlined. The comparison after the loop demands that every building is.
        outlined += count >= 3;
      }
      if (n->Kind == KindRoad || n->Kind == KindLines) QVERIFY2(count >= 1, qPrintable(n->Name));
      // Plan notes are shown as they stand: they are no markup, so they hold no entities.
      if (n->Kind == KindNote)
        QVERIFY2(!n->Desc.contains(QRegularExpression("&[A-Za-z]+;")), qPrintable(n->Desc));
    }
    // Relies on the kinds from KindBuilding to KindPerson having consecutive values; a plan must
    // contain every one of them.
    for (int k = KindBuilding; k <= KindPerson; ++k)
      QVERIFY2(kinds.count(k), qPrintable(plan.FileName + " lacks " + KindName(k)));
    QVERIFY(buildings >= 25);
    QCOMPARE(outlined, buildings);
  }
}

void SampleWorldTest::portalsShortenLongRoutes() {
  // Between towns far apart, the best way takes several portals and is much shorter than
  // the walk.
  std::vector<const Node*> towns;
  for (const Node* n : world_->Items)
    if (n->Kind == KindTown) towns.push_back(n);
  int tried = 0, multiJump = 0;
  // Takes every seventh town as a start and stops after 12 pairs that are far enough apart, since
  // each route search scans all portals many times.
  for (std::size_t i = 0; i < towns.size() && tried < 12; i += 7) {
    const Node* a = towns[i];
    // Picks the partner by a fixed formula, so each run tests the same pairs: for i = 7 and 150
    // towns it is (217 + 17) % 150 = 84. A town paired with itself has a walk of 0 and is skipped
    // below.
    const Node* b = towns[(i * 31 + 17) % towns.size()];
    const int walk = Dist(a->SrcX, a->SrcY, b->SrcX, b->SrcY);
    // Pairs less than 80 units apart are passed over, as portals need not help there.
    if (walk < 8000) continue;
    ++tried;
    int jumps = 0;
    const int route = RouteLength(world_->Items, a, b, &jumps);
    QVERIFY2(route < walk / 2,
             qPrintable(a->Name + " to " + b->Name + QString(": %1 of %2").arg(route).arg(walk)));
    multiJump += jumps >= 2;
  }
  // Without a minimum the test would pass when no pair was far enough apart. The next check rounds
  // down: of 5 pairs, 2 must use several portals.
  QVERIFY(tried >= 5);
  QVERIFY(multiJump >= tried / 2);
}

void SampleWorldTest::locationCodesReadBack_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("origin") << 0 << 0;
  // Negative values matter because the remainder of a negative number is negative in C++, which
  // the rounding in the test has to allow for.
  QTest::newRow("north-west") << -9876 << -9123;
  QTest::newRow("south-east") << 9999 << 9999;
  QTest::newRow("block edge") << 2650 << -2640;
  QTest::newRow("cell edges") << -10190 << 10190;
  QTest::newRow("odd") << 1237 << 4561;
  QTest::newRow("row boundary") << 13 << 71;
}

void SampleWorldTest::locationCodesReadBack() {
  QFETCH(int, x);
  QFETCH(int, y);
  // The full readout must bring back the location to the last hundredth.
  QCOMPARE(ParseLocation(LocationReadout(x, y)), (CoordPair{x, y}));
  const CoordPair bare = ParseLocation(LocationCodeText(x, y));
  // The bare code keeps tens, rounded down also below zero: for -9876 the remainder is -6, (-6 +
  // 10) % 10 = 4, and the result is -9880. 1237 becomes 1230.
  QCOMPARE(bare, (CoordPair{x - ((x % 10) + 10) % 10, y - ((y % 10) + 10) % 10}));
  QCOMPARE(LocationCodeText(x, y).size(), 8);
}

namespace {

// Portals whose notes (or a correction) give them a destination: those the route planner and
// the painter take.
int PortalsWithDestination(const pList<Node>& items) {
  // Counts by adding the truth value for each item; a destination of (0,0) does not count.
  int portals = 0;
  for (const Node* n : items) portals += n->Kind == KindPortal && (n->DestX || n->DestY);
  return portals;
}

}  // namespace

void SampleWorldTest::largeWorldHasItsSize() {
  QTemporaryDir large;
  QString error;
  GeneratedWorld gen;
  QVERIFY2(GenerateSampleWorld(large.path(), WorldMode::Large, &error, &gen), qPrintable(error));
  World world(large.path());
  QVERIFY(world.LoadAll(true).Ok);
  // The sizes are exact and not ranges, so anything measured on this world stays comparable.
  QCOMPARE(world.Items.Count(), 9999);
  int portals = 0;
  for (const Node* n : world.Items) portals += n->Kind == KindPortal;
  QCOMPARE(portals, 2500);
  QCOMPARE(world.DetailFiles.Count(), 20);
  for (const DetailNode* d : world.DetailFiles) QCOMPARE(d->Items.Count(), 4000);
}

void SampleWorldTest::scaledWorld_data() {
  QTest::addColumn<int>("copies");
  QTest::addColumn<int>("items");    // what the benchmarks measure on, or 0: by the rule only
  QTest::addColumn<int>("portals");  // with destinations
  // The zeros skip the fixed totals in the test, which leaves the rule of copies times places plus
  // additions.
  QTest::newRow("3 copies") << 3 << 0 << 0;
  QTest::newRow("10 copies: the 10x world") << 10 << 99900 << 24277;
}

// The benchmark world with N times its places: each copy with Ids of its own and every location
// moved by one offset per copy, its portals leading into the same copy; updates and plans as
// they are.
void SampleWorldTest::scaledWorld() {
  QFETCH(int, copies);
  QFETCH(int, items);
  QFETCH(int, portals);
  QTemporaryDir dir;
  QString error;
  GeneratedWorld base;
  // The generator hands back the world before copying, so base holds each place once.
  QVERIFY2(GenerateScaledWorld(dir.path(), copies, &error, &base), qPrintable(error));
  World world(dir.path());
  const FileResult loaded = world.LoadAll(true);
  QVERIFY2(loaded.Ok, qPrintable(loaded.Error));

  // Every record copied; the updates' additions once.
  const int places = static_cast<int>(base.Places.size());
  QCOMPARE(world.Items.Count(), copies * places + static_cast<int>(base.Additions.size()));
  if (items > 0) {
    QCOMPARE(world.Items.Count(), items);
    QCOMPARE(PortalsWithDestination(world.Items), portals);
  }
  QCOMPARE(world.DetailFiles.Count(), static_cast<int>(base.Plans.size()));
  // Corrections come first and additions after them. The file must match this text byte for byte,
  // which also shows that the updates are not multiplied with the places.
  std::vector<Node> updates(base.Corrections);
  updates.insert(updates.end(), base.Additions.begin(), base.Additions.end());
  QVERIFY(ReadAll(dir.filePath("Updates.dat")) == RecordText(updates));

  // Ids all different; copy k of a place has k * stride + its Id.
  std::map<int, const Node*> byId;
  // Inserting reports false when the Id is already there, so a clash between two copies fails at
  // the item that causes it.
  for (const Node* n : world.Items) QVERIFY2(byId.emplace(n->Id, n).second, qPrintable(n->Name));
  const int stride = CopyIdStride(base);
  std::set<int> corrected;
  for (const Node& c : base.Corrections) corrected.insert(c.Id);
  std::vector<std::set<std::pair<int, int>>> offsets(static_cast<size_t>(copies));
  for (int k = 0; k < copies; ++k)
    for (const Place& p : base.Places) {
      // The corrections reach copy 0 alone, whose Ids are the original ones. Later copies of a
      // corrected place must still hold its uncorrected values.
      if (k == 0 && corrected.count(p.Id)) continue;
      const auto it = byId.find(k * stride + p.Id);
      QVERIFY2(it != byId.end(), qPrintable(QString("copy %1 of %2").arg(k).arg(p.Id)));
      const Node* n = it->second;
      QCOMPARE(n->Name, p.Name);
      QCOMPARE(int(n->Kind), int(p.Kind));
      QVERIFY2(
          std::abs(n->SrcX) <= 9999 && std::abs(n->SrcY) <= 9999 && InsidePicture(n->SrcX, n->SrcY),
          qPrintable(n->LabelText()));
      // Collects how far each place was moved. If a whole copy moved together, its set ends with a
      // single entry.
      offsets[static_cast<size_t>(k)].insert({n->SrcX - p.X, n->SrcY - p.Y});
      // A portal of a copy leads where the original leads, moved as its copy is moved.
      QCOMPARE(n->DestX || n->DestY, p.DestX || p.DestY);
      if (p.DestX || p.DestY) {
        QVERIFY2(std::abs(n->DestX) <= 9999 && std::abs(n->DestY) <= 9999,
                 qPrintable(n->LabelText()));
        // Equal shifts of portal and destination mean that the portal stays within its copy: a
        // portal moved by (30,-20) must lead to a spot moved by (30,-20).
        QCOMPARE(n->DestX - p.DestX, n->SrcX - p.X);
        QCOMPARE(n->DestY - p.DestY, n->SrcY - p.Y);
      }
    }
  // One offset per copy, the original's none, each copy somewhere else.
  std::set<std::pair<int, int>> seen;
  for (int k = 0; k < copies; ++k) {
    // Must come before the next line, because the first element of an empty set cannot be read.
    QCOMPARE(offsets[static_cast<size_t>(k)].size(), size_t(1));
    seen.insert(*offsets[static_cast<size_t>(k)].begin());
  }
  QCOMPARE(*offsets[0].begin(), std::make_pair(0, 0));
  // Two copies with the same offset would fall together in the set and make it smaller than the
  // number of copies.
  QCOMPARE(seen.size(), static_cast<size_t>(copies));
}

void SampleWorldTest::scaledWorldSameBytesEveryRun() {
  QTemporaryDir first, second;
  QString error;
  // Two copies are enough to include the moving of places and keep the run short.
  QVERIFY2(GenerateScaledWorld(first.path(), 2, &error), qPrintable(error));
  QVERIFY2(GenerateScaledWorld(second.path(), 2, &error), qPrintable(error));
  const QStringList names = QDir(first.path()).entryList(QDir::Files, QDir::Name);
  QCOMPARE(QDir(second.path()).entryList(QDir::Files, QDir::Name), names);
  QVERIFY(names.contains("Places.dat"));
  for (const QString& name : names)
    QVERIFY2(ReadAll(first.filePath(name)) == ReadAll(second.filePath(name)),
             qPrintable(name + " differs between runs"));
}

// Supplies a main function of its own, so this test builds as a separate program.
QTEST_MAIN(SampleWorldTest)
#include "tst_sampleworld.moc"
