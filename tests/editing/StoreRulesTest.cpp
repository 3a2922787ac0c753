// The item editor's store rules on a world in a program folder: the kind list, the receiving
// record, the comparison for database items, fitted names, new items and deletion.
#include <QTest>

#include "EditingFixture.h"
#include "TestFolder.h"
#include "TestMain.h"
#include "editing/EditorStore.h"
#include "editing/KindList.h"
#include "editing/NewIds.h"

namespace {

QStringList KindNamesOf(const KindList& list) {
  QStringList names;
  for (uint8_t k : list.Kinds) names << KindName(k);
  return names;
}

}  // namespace

class StoreRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void kindLists_data();
  void kindLists();
  void receivingRecordAndFile_data();
  void receivingRecordAndFile();
  void databaseItemKeepsOneRecord();
  void unchangedDatabaseItemWritesNothing();
  void namesWithCommasStayLoadable();
  void coordinatesBeyondTheMapAreKept();
  void notesThatWouldDeleteARecordAreRefused();
  void deleteKeepsTheDeleteRecordAcrossAStart();
  void deleteOfTheUsersItemLeavesNoTrace();
  void newItems();
  void newPlanIdsNeverRepeat();
};

void StoreRulesTest::kindLists_data() {
  QTest::addColumn<QByteArray>("userDat");
  QTest::addColumn<int>("ref");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<int>("chosen");
  const QStringList world{"Town",     "Portal", "Lifestone", "Dungeon", "Other",
                          "Interest", "Shop",   "Festival",  "Outpost"};
  QStringList plan = world;
  plan << "Building"
       << "Note"
       << "Road"
       << "Lines"
       << "Label"
       << "Mob"
       << "Tower"
       << "Windmill"
       << "Advocate"
       << "Fountain"
       << "Person";
  const QByteArray mine = "!+0,Mine,Shop,1S,1E,0S,0E,\r\n";
  QTest::newRow("no item") << mine << -1 << world << 0;
  QTest::newRow("database town") << mine << int(MillRef) << world << 0;
  QTest::newRow("the user's shop") << mine << int(MineRef) << world << 6;
  QTest::newRow("marker: Marker alone") << mine << int(PinRef) << QStringList{"Marker"} << 0;
  QTest::newRow("plan item") << mine << int(HallRef) << plan << 9;
  // Only a record file can give a world item such a kind: it is offered as one more entry, so
  // that it is shown and kept.
  QTest::newRow("a world road") << QByteArray("!+0,Lane,Road,1S,1E,0S,0E,\r\n") << int(MineRef)
                                << (QStringList(world) << "Road") << 9;
  QTest::newRow("the user's item of kind Marker is no marker of Markers.dat")
      << QByteArray("!+0,Camp,Marker,1S,1E,0S,0E,\r\n") << int(MineRef)
      << (QStringList(world) << "Marker") << 9;
}

void StoreRulesTest::kindLists() {
  QFETCH(QByteArray, userDat);
  QFETCH(int, ref);
  QFETCH(QStringList, names);
  QFETCH(int, chosen);
  EditingFolder folder;
  folder.Write("User.dat", userDat);
  const auto w = folder.Load();
  const KindList list = KindListFor(*w, ref);
  QCOMPARE(KindNamesOf(list), names);
  QCOMPARE(list.Chosen, chosen);
  // Stored without a change of the kind, the item keeps its kind.
  if (const Node* n = w->ItemByRef(ref, true))
    QCOMPARE(int(list.Kinds[size_t(chosen)]), int(n->Kind));
}

void StoreRulesTest::receivingRecordAndFile_data() {
  QTest::addColumn<int>("ref");
  QTest::addColumn<int>("receiver");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("line");  // the item's line in the file after the store
  QTest::newRow("plan item") << int(HallRef) << int(Receiver::PlanItem) << "town.map"
                             << QByteArray("!10001,Hall,Building,1S,1E,0S,0E,changed");
  QTest::newRow("marker") << int(PinRef) << int(Receiver::Marker) << "Markers.dat"
                          << QByteArray("!5002,Pin,Marker,2S,2W,0S,0E,changed");
  QTest::newRow("the user's item") << int(MineRef) << int(Receiver::UserItem) << "User.dat"
                                   << QByteArray("!+5001,Mine,Shop,1S,1E,0S,0E,changed");
  QTest::newRow("database item") << int(MillRef) << int(Receiver::DatabaseItem) << "User.dat"
                                 << QByteArray("!1,Old Mill,Town,12.3N,45.6E,0S,0E,changed");
}

void StoreRulesTest::receivingRecordAndFile() {
  QFETCH(int, ref);
  QFETCH(int, receiver);
  QFETCH(QString, file);
  QFETCH(QByteArray, line);
  EditingFolder folder;
  const auto w = folder.Load();
  QCOMPARE(int(ReceiverOf(*w, ref)), receiver);
  QCOMPARE(FileOf(*w, ref), file);
  EditorTexts t = TextsOf(*w->ItemByRef(ref, true));
  t.Desc = "changed";
  const StoreResult r = StoreTexts(*w, ref, t);
  QCOMPARE(int(r.Outcome), int(StoreOutcome::Stored));
  QVERIFY(r.Saved.Ok);
  QVERIFY2(folder.Read(file).contains(line + "\r\n"), folder.Read(file).constData());
  QCOMPARE(w->ItemByRef(ref, true)->Desc, QString("changed"));
  if (ReceiverOf(*w, ref) == Receiver::UserItem)
    QCOMPARE(World::FindById(&w->Changes, w->ItemByRef(ref, true))->Desc, QString("changed"));
}

void StoreRulesTest::databaseItemKeepsOneRecord() {
  EditingFolder folder;
  const auto w = folder.Load();
  EditorTexts t = TextsOf(*w->ItemByRef(MillRef, true));
  t.Desc = "first";
  StoreTexts(*w, MillRef, t);
  QCOMPARE(CountLines(folder.Read("User.dat"), "!1,"), 1);
  t.Desc = "second";
  t.Kind = KindOutpost;
  StoreTexts(*w, MillRef, t);
  const QByteArray user = folder.Read("User.dat");
  QCOMPARE(CountLines(user, "!1,"), 1);
  QVERIFY(user.contains("!1,Old Mill,Outpost,12.3N,45.6E,0S,0E,second\r\n"));
  // What the next start makes of it.
  const auto again = folder.Load();
  QCOMPARE(again->Items.Get(MillRef)->Desc, QString("second"));
  QCOMPARE(int(again->Items.Get(MillRef)->Kind), int(KindOutpost));
}

void StoreRulesTest::unchangedDatabaseItemWritesNothing() {
  EditingFolder folder;
  const auto w = folder.Load();
  const QByteArray before = folder.Read("User.dat");
  const StoreResult r = StoreTexts(*w, MillRef, TextsOf(*w->ItemByRef(MillRef, true)));
  QCOMPARE(int(r.Outcome), int(StoreOutcome::Unchanged));
  QCOMPARE(folder.Read("User.dat"), before);
  QCOMPARE(w->Changes.Count(), 1);  // the user's own item only: no record was made
}

void StoreRulesTest::namesWithCommasStayLoadable() {
  EditingFolder folder;
  const auto w = folder.Load();
  EditorTexts t = TextsOf(*w->ItemByRef(MineRef, true));
  t.Name = "Smith, Jones and Sons";
  StoreTexts(*w, MineRef, t);
  // The item is what the file holds, and the next start reads it back the same.
  QCOMPARE(w->Items.Get(MineRef)->Name, QString("Smith; Jones and Sons"));
  const auto again = folder.Load();
  QCOMPARE(again->Items.Get(MineRef)->Name, QString("Smith; Jones and Sons"));
  QCOMPARE(again->Items.Get(MineRef)->Desc, QString("my notes"));
}

void StoreRulesTest::coordinatesBeyondTheMapAreKept() {
  // A record file may hold a location beyond 99.99; its texts on the page must not shrink it.
  EditingFolder folder;
  folder.Write("User.dat", "!+0,Far,Shop,150S,120.5E,0S,0E,\r\n");
  const auto w = folder.Load();
  EditorTexts t = TextsOf(*w->ItemByRef(MineRef, true));
  t.Desc = "notes only";
  StoreTexts(*w, MineRef, t);
  QCOMPARE(w->Items.Get(MineRef)->SrcY, 15000);
  QCOMPARE(w->Items.Get(MineRef)->SrcX, 12050);
  QCOMPARE(folder.Load()->Items.Get(MineRef)->SrcX, 12050);
}

void StoreRulesTest::notesThatWouldDeleteARecordAreRefused() {
  EditingFolder folder;
  const auto w = folder.Load();
  const QByteArray before = folder.Read("User.dat");
  EditorTexts t = TextsOf(*w->ItemByRef(MillRef, true));
  t.Desc = "delete";
  const StoreResult r = StoreTexts(*w, MillRef, t);
  QCOMPARE(int(r.Outcome), int(StoreOutcome::Refused));
  QVERIFY(r.Why.contains("Delete button"));
  QCOMPARE(w->Items.Get(MillRef)->Name, QString("Old Mill"));  // still there, unchanged
  QCOMPARE(folder.Read("User.dat"), before);
  // The user's own item is never merged: "delete" is just its notes.
  EditorTexts mine = TextsOf(*w->ItemByRef(MineRef, true));
  mine.Desc = "delete";
  QCOMPARE(int(StoreTexts(*w, MineRef, mine).Outcome), int(StoreOutcome::Stored));
  QCOMPARE(folder.Load()->Items.Get(MineRef)->Desc, QString("delete"));
}

void StoreRulesTest::deleteKeepsTheDeleteRecordAcrossAStart() {
  EditingFolder folder;
  const auto w = folder.Load();
  DeleteResult d = DeleteItem(*w, MillRef);
  QCOMPARE(int(d.From), int(Receiver::DatabaseItem));
  QVERIFY(d.Taken.empty());  // the item itself became the delete record
  QVERIFY(folder.Read("User.dat").contains("!1,Old Mill,Town,12.3N,45.6E,0S,0E,delete\r\n"));
  for (int start = 0; start < 2; ++start) {
    const auto again = folder.Load();
    QCOMPARE(again->Items.Get(0)->Name, QString("Gate"));
    QVERIFY(again->SaveUser().Ok);  // the record stays in Changes and is written again
    QVERIFY(folder.Read("User.dat").contains(",delete\r\n"));
  }
}

void StoreRulesTest::deleteOfTheUsersItemLeavesNoTrace() {
  EditingFolder folder;
  const auto w = folder.Load();
  const Node* mine = w->ItemByRef(MineRef, true);
  DeleteResult d = DeleteItem(*w, MineRef);
  QCOMPARE(d.Taken.size(), size_t(2));  // the item and its copy, kept for an undo
  QVERIFY(d.Taken[1].get() == mine);
  QCOMPARE(folder.Read("User.dat"), QByteArray());
  QCOMPARE(w->Changes.Count(), 0);
  // A marker and a plan item go from their own files.
  DeleteResult pin = DeleteItem(*w, WorldRef(2));
  QCOMPARE(int(pin.From), int(Receiver::Marker));
  QCOMPARE(folder.Read("Markers.dat"), QByteArray());
  DeleteResult hall = DeleteItem(*w, HallRef);
  QCOMPARE(int(hall.From), int(Receiver::PlanItem));
  QCOMPARE(folder.Read("town.map"), QByteArray());
}

void StoreRulesTest::newItems() {
  EditingFolder folder;
  const auto w = folder.Load();
  const int lastId = w->LastId;
  const NewItem made = NewWorldItem(*w, *NextWorldId(*w), 300, -400);
  const Node* n = w->ItemByRef(made.Ref, true);
  QCOMPARE(n->Id, lastId + 1);
  QCOMPARE(n->Name, QString("<new>"));
  QCOMPARE(int(n->Kind), int(KindOther));
  QCOMPARE(n->UserMade, uint8_t(1));
  QVERIFY(World::FindById(&w->Changes, n));
  QVERIFY(folder.Read("User.dat").contains(",<new>,Other,4N,3E,0S,0E,\r\n"));
  DetailNode* plan = w->DetailFiles.Get(0);
  w->LastDetailId = plan->BaseId + plan->Items.Count();
  const NewItem built = NewPlanItem(*w, *plan, *NextDetailId(*w, *plan), 500, 600);
  const Node* b = w->ItemByRef(built.Ref, true);
  QCOMPARE(b->Id, plan->BaseId + 2);
  QCOMPARE(int(b->Kind), int(KindBuilding));
  QCOMPARE(plan->MaxX, 500);  // the extent grew
  QVERIFY(folder.Read("town.map").endsWith("!10002,<new>,Building,6S,5E,0S,0E,\r\n"));
}

void StoreRulesTest::newPlanIdsNeverRepeat() {
  EditingFolder folder;
  folder.Write("town.map",
               "!1,A,Building,1S,1E,0S,0E,\r\n!2,B,Building,1S,1E,0S,0E,\r\n"
               "!3,C,Building,1S,1E,0S,0E,\r\n");
  const auto w = folder.Load();
  DetailNode* plan = w->DetailFiles.Get(0);
  DeleteItem(*w, DetailRef(plan->BaseId, 0));
  // Choosing the plan again counts its items (two now): the next Id would be that of C.
  w->LastDetailId = plan->BaseId + plan->Items.Count();
  const int id = *NextDetailId(*w, *plan);
  for (const Node* n : plan->Items) QVERIFY(n->Id != id);
  QCOMPARE(id, plan->BaseId + 4);
  w->LastId = std::numeric_limits<int>::max();
  QVERIFY(!NextWorldId(*w));  // no Id left: refused, not wrapped round
}

REGISTER_TEST(StoreRulesTest);
#include "StoreRulesTest.moc"
