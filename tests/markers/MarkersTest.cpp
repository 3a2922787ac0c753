// The marker operations on a world: adding, removing all, the Go to Marker entries.
#include <QTest>
#include <algorithm>

#include "TestFolder.h"
#include "TestMain.h"
#include "editing/ChangeHistory.h"
#include "editing/EditorStore.h"
#include "editing/StoredChange.h"
#include "markers/LastMarker.h"
#include "markers/MarkerOps.h"

namespace {

QStringList Names(const World& w) {
  QStringList names;
  for (const Node* n : w.Items) names << n->Name;
  return names;
}

}  // namespace

class MarkersTest : public QObject {
  Q_OBJECT
 private slots:
  void addedMarkerIsMarkersDats();
  void removeAllTakesEveryMarker();
  void removeAllLeavesUserDatWithoutMarkersAlone();
  void undoOfRemoveAllBringsEveryMarkerBack();
  void gotoEntriesInTheOrderOfItems();
  void noLastMarkerIsNoLocation();
};

void MarkersTest::addedMarkerIsMarkersDats() {
  TestFolder folder;
  World w(folder.Path());
  w.LoadAll(false);
  const ItemRef ref = AddMarker(w, ++w.LastId, "Camp, north", -1, 50);
  const Node* m = w.ItemByRef(ref, true);
  QCOMPARE(m->Name, QString("Camp; north"));  // a comma would not read back
  QCOMPARE(int(m->Kind), int(KindMarker));
  QCOMPARE(m->UserMade, uint8_t(0));
  QVERIFY(w.InMarkersFile(*m));
  QCOMPARE(w.Changes.Count(), 0);
}

namespace {

// A world with a marker from every file that can hold one: Places.dat (Cairn), Updates.dat
// (Flag), a database item that User.dat made a marker (Well), the user's own item of kind
// Marker (Camp) and Markers.dat's Pin; beside them places, changes and a kept record that are
// no markers.
const QByteArray kUser =
    "!3,Well,Marker,3N,3E,0S,0E,changed to a marker\r\n"
    "!2,Mill renamed,Town,2N,2E,0S,0E,\r\n"
    "!+5002,Camp,Marker,1S,1E,0S,0E,\r\n"
    "!+5003,Shop,Shop,1S,1E,0S,0E,notes\r\n"
    "!3688,Shrine,Other,2N,2E,0S,0E,a place this database lacks\r\n"
    "!4,Gate,Portal,4N,4E,0S,0E,delete\r\n";
const QByteArray kMarkers = "!1,Pin,Marker,2S,2W,0S,0E,\r\n";

void WriteMarkerWorld(const TestFolder& folder) {
  folder.Write("Places.dat",
               "header\r\n!1,Cairn,Marker,1N 1E\r\n!2,Mill,Town,2N 2E\r\n!3,Well,Other,3N 3E\r\n"
               "!4,Gate,Portal,4N 4E\r\n");
  folder.Write("Updates.dat", "!900,Flag,Marker,5N,5E,0S,0E,\r\n");
  folder.Write("User.dat", kUser);
  folder.Write("Markers.dat", kMarkers);
}

}  // namespace

// Remove All Markers takes every marker the map shows and Go to Marker lists, whichever file
// holds it, and for good: the user's own markers leave User.dat, database items of kind Marker
// get a delete record there (as the Delete button gives them). Every other byte of User.dat
// stays as it was.
void MarkersTest::removeAllTakesEveryMarker() {
  TestFolder folder;
  WriteMarkerWorld(folder);
  World w(folder.Path());
  QVERIFY(w.LoadAll(false).Ok);
  QCOMPARE(Names(w), (QStringList{"Cairn", "Mill renamed", "Well", "Flag", "Camp", "Shop", "Pin"}));
  const Node* camp = w.Items.Get(4);
  const Node* pin = w.Items.Get(6);
  FileResult saved;
  std::vector<std::unique_ptr<Node>> removed = RemoveAllMarkers(w, &saved);
  QVERIFY2(saved.Ok, qPrintable(saved.Error));
  QVERIFY(w.SaveMarkers().Ok);
  QCOMPARE(Names(w), (QStringList{"Mill renamed", "Shop"}));
  QVERIFY(MarkerEntries(w).empty());
  // Handed over, not freed: Camp, its copy in Changes, Pin.
  std::vector<const Node*> taken;
  for (const auto& n : removed) taken.push_back(n.get());
  QCOMPARE(taken.size(), size_t(3));
  QVERIFY(std::find(taken.begin(), taken.end(), camp) != taken.end());
  QVERIFY(std::find(taken.begin(), taken.end(), pin) != taken.end());
  QByteArray expected = kUser;
  expected.replace("!+5002,Camp,Marker,1S,1E,0S,0E,\r\n", "");
  expected +=
      "!1,Cairn,Marker,1N,1E,0S,0E,delete\r\n"
      "!3,Well,Marker,3N,3E,0S,0E,delete\r\n"
      "!5001,Flag,Marker,5N,5E,0S,0E,delete\r\n";
  QCOMPARE(folder.Read("User.dat"), expected);
  QCOMPARE(folder.Read("Markers.dat"), QByteArray());
  // The next start shows no marker, and the rest as before (the user's own item is numbered
  // anew, as at every start).
  World again(folder.Path());
  QVERIFY(again.LoadAll(false).Ok);
  QCOMPARE(Names(again), (QStringList{"Mill renamed", "Shop"}));
  QVERIFY(again.SaveUser().Ok);
  QCOMPARE(folder.Read("User.dat"), expected.replace("!+5003,Shop", "!+5002,Shop"));
}

// With no marker in it, User.dat is not written at all: not one byte of it changes, even where
// a save would write it otherwise.
void MarkersTest::removeAllLeavesUserDatWithoutMarkersAlone() {
  TestFolder folder;
  const QByteArray user = "!+0,Shop,Shop,1.50S,1E,0S,0E,LF only\n";
  folder.Write("User.dat", user);
  folder.Write("Markers.dat", kMarkers);
  World w(folder.Path());
  QVERIFY(w.LoadAll(false).Ok);
  FileResult saved;
  QCOMPARE(RemoveAllMarkers(w, &saved).size(), size_t(1));
  QVERIFY(saved.Ok);
  QCOMPARE(Names(w), QStringList{"Shop"});
  QCOMPARE(folder.Read("User.dat"), user);
}

// Undo of Remove All Markers gives every file back byte for byte and every marker its place.
void MarkersTest::undoOfRemoveAllBringsEveryMarkerBack() {
  TestFolder folder;
  WriteMarkerWorld(folder);
  auto loaded = std::make_unique<World>(folder.Path());
  QVERIFY(loaded->LoadAll(false).Ok);
  WorldDocument doc(std::move(loaded));
  const World& w = doc.Data();
  const std::vector<const Node*> items(w.Items.begin(), w.Items.end());
  const std::vector<const Node*> changes(w.Changes.begin(), w.Changes.end());
  const ChangeScope scope = ScopeOfMarkers(w);
  FileRecorder files(w, scope.Files);
  WorldDiff diff = doc.Change(scope, [](WorldDocument::Edit& e) {
    FileResult saved;
    for (auto& n : RemoveAllMarkers(e.Data, &saved)) e.Taken.push_back(std::move(n));
    QVERIFY(e.Data.SaveMarkers().Ok);
  });
  ChangeHistory history([&](StoredChange& step, bool forward) { step.Apply(doc, forward); });
  history.Push(
      std::make_unique<StoredChange>("Remove all markers", std::move(diff), files.Finish(w), 0));
  history.Undo();
  QCOMPARE(folder.Read("User.dat"), kUser);
  QCOMPARE(folder.Read("Markers.dat"), kMarkers);
  QCOMPARE(std::vector<const Node*>(w.Items.begin(), w.Items.end()), items);
  QCOMPARE(std::vector<const Node*>(w.Changes.begin(), w.Changes.end()), changes);
  QCOMPARE(w.Items.Get(2)->Desc, QString("changed to a marker"));
  history.Redo();
  QCOMPARE(Names(w), (QStringList{"Mill renamed", "Shop"}));
  QVERIFY(folder.Read("User.dat").endsWith("!5001,Flag,Marker,5N,5E,0S,0E,delete\r\n"));
}

void MarkersTest::gotoEntriesInTheOrderOfItems() {
  TestFolder folder;
  folder.Write("User.dat", "!+0,Camp,Marker,1S,1E,0S,0E,\r\n!+0,Shop,Shop,1S,1E,0S,0E,\r\n");
  folder.Write("Markers.dat", "!1,Pin,Marker,2S,2W,0S,0E,\r\n");
  World w(folder.Path());
  w.LoadAll(false);
  AddMarker(w, ++w.LastId, "Later", 0, 0);
  const std::vector<MarkerEntry> entries = MarkerEntries(w);
  QStringList names;
  QList<int> refs;
  for (const MarkerEntry& e : entries) {
    names << e.Name;
    refs << e.Ref;
  }
  QCOMPARE(names, (QStringList{"Camp", "Pin", "Later"}));
  QCOMPARE(refs, (QList<int>{0, 2, 3}));
  QVERIFY(GotoCentresOnly(3));
  QVERIFY(!GotoCentresOnly(2));
}

void MarkersTest::noLastMarkerIsNoLocation() {
  // A marker at 0.01W has the east-west coordinate -1: it is a last marker like any other.
  QVERIFY(HasLastMarker(-1));
  QVERIFY(HasLastMarker(0));
  QVERIFY(!HasLastMarker(NoLastMarker));
}

REGISTER_TEST(MarkersTest);
#include "MarkersTest.moc"
