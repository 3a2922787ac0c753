// The marker operations on a world: adding, removing all, the Go to Marker entries.
#include <QTest>

#include "TestFolder.h"
#include "TestMain.h"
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
  void removeAllTakesOnlyTheMarkersOfMarkersDat();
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

void MarkersTest::removeAllTakesOnlyTheMarkersOfMarkersDat() {
  TestFolder folder;
  folder.Write("User.dat", "!+0,Camp,Marker,1S,1E,0S,0E,\r\n!+0,Shop,Shop,1S,1E,0S,0E,\r\n");
  folder.Write("Markers.dat", "!1,Pin,Marker,2S,2W,0S,0E,\r\n!2,Flag,Marker,3S,3W,0S,0E,\r\n");
  World w(folder.Path());
  w.LoadAll(false);
  const Node* pin = w.Items.Get(2);
  std::vector<std::unique_ptr<Node>> removed = RemoveAllMarkers(w);
  QCOMPARE(removed.size(), size_t(2));
  QVERIFY(removed[0].get() == pin);  // handed over, not freed
  // Camp is User.dat's: removed here it would come back from there at the next start.
  QCOMPARE(Names(w), (QStringList{"Camp", "Shop"}));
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
