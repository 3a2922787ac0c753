// The edit session without a window: every stored change is one step of the history whose
// undo writes every file back byte for byte and whose redo writes it again; typing that was
// not stored is what undo takes back first; a failed write is told and leaves the file; the
// steps of one drag are one step; a removal renews every reference.
#include <QSignalSpy>
#include <QTest>

#include "EditingFixture.h"
#include "TestMain.h"
#include "editing/EditSession.h"
#include "editing/MapEditText.h"
#include "platform/ScriptedDialogs.h"

namespace {

// A world whose writes fail on demand, as a full disk would make them.
class FlakyWorld : public World {
 public:
  using World::World;
  bool FailWrites = false;

 protected:
  bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error) const override {
    if (!FailWrites) return World::WriteFileBytes(path, bytes, error);
    error = QStringLiteral("No space left on device");
    return false;
  }
};

const QStringList kFiles{"User.dat", "Markers.dat", "town.map"};

// The session on the fixture folder.
struct Session {
  EditingFolder Folder;
  FlakyWorld* Flaky = new FlakyWorld(Folder.Path());
  WorldDocument Doc{std::unique_ptr<World>(Flaky)};
  const World& W = Doc.Data();
  ItemRefs Refs;
  ScriptedDialogs Dialogs;
  EditSession S{Doc, Refs, Dialogs};
  std::vector<SessionChange> Changes;

  // plan, user: what town.map and User.dat hold instead of the fixture's (nothing: the
  // fixture's).
  explicit Session(const QByteArray& plan = {}, const QByteArray& user = {}) {
    if (!plan.isEmpty()) Folder.Write("town.map", plan);
    if (!user.isEmpty()) Folder.Write("User.dat", user);
    Doc.Load(true);
    QObject::connect(&S, &EditSession::Changed,
                     [this](const SessionChange& c) { Changes.push_back(c); });
  }
  // The page on the item ref names, as selecting it does.
  void Open(int ref) {
    Refs.SelItem = ref;
    S.Load();
  }
  QList<QByteArray> Files() const {
    QList<QByteArray> bytes;
    for (const QString& f : kFiles) bytes << (Folder.Exists(f) ? Folder.Read(f) : "(none)");
    return bytes;
  }
  int Items() const { return W.Items.Count() + W.DetailFiles.Get(0)->Items.Count(); }
};

enum class Change {
  StoreDatabaseItem,
  StoreUserItem,
  StoreMarker,
  StorePlanItem,
  NewWorldItem,
  NewPlanItem,
  Delete,
  AddMarker,
  RemoveAllMarkers,
  MoveOnTheMap
};

// Makes change in s; returns the undo text it should have.
QString Make(Session& s, Change change) {
  auto rename = [&s](int ref) {
    s.Open(ref);
    s.S.Type(EditorField::Name, QStringLiteral("Renamed"));
    s.S.Store();
  };
  switch (change) {
    case Change::StoreDatabaseItem:
      rename(MillRef);
      return "Save Renamed";
    case Change::StoreUserItem:
      rename(MineRef);
      return "Save Renamed";
    case Change::StoreMarker:
      rename(PinRef);
      return "Save Renamed";
    case Change::StorePlanItem:
      rename(HallRef);
      return "Save Renamed";
    case Change::NewWorldItem:
      s.S.NewItem(300, 400);
      return "New <new>";
    case Change::NewPlanItem:
      s.S.ChoosePlan(0);
      s.S.NewItem(300, 400);
      return "New <new>";
    case Change::Delete:
      s.Dialogs.QueueYesNo(true);
      s.S.Delete(MineRef);
      return "Delete Mine";
    case Change::AddMarker:
      s.S.AddMarker(QStringLiteral("Camp"), -500, 700);
      return "Add marker Camp";
    case Change::RemoveAllMarkers:
      s.S.RemoveAllMarkers();
      return "Remove all markers";
    case Change::MoveOnTheMap:
      s.Open(HallRef);
      s.S.MapEdit(EditOpMoveItem, -1, 250, 300, false);
      return "Move Hall";
  }
  return {};
}

}  // namespace

class EditSessionTest : public QObject {
  Q_OBJECT
 private slots:
  void everyChangeIsOneStepUndoneByteForByte_data();
  void everyChangeIsOneStepUndoneByteForByte();
  void typingIsWhatUndoTakesBackFirst();
  void aFailedWriteIsToldAndKeepsTheFile();
  void aFailedRemovalOfAllMarkersIsTold();
  void aFailedWriteBackIsTold();
  void theStepsOfOneDragAreOneStep();
  void textsOfNoItemAreDropped();
  void aRemovalRenewsEveryReference();
  void theHistoryKeepsWithinItsMemory();
};

void EditSessionTest::everyChangeIsOneStepUndoneByteForByte_data() {
  QTest::addColumn<int>("change");
  QTest::newRow("store a database item") << int(Change::StoreDatabaseItem);
  QTest::newRow("store the user's item") << int(Change::StoreUserItem);
  QTest::newRow("store a marker") << int(Change::StoreMarker);
  QTest::newRow("store a plan item") << int(Change::StorePlanItem);
  QTest::newRow("new world item") << int(Change::NewWorldItem);
  QTest::newRow("new plan item") << int(Change::NewPlanItem);
  QTest::newRow("delete") << int(Change::Delete);
  QTest::newRow("add a marker") << int(Change::AddMarker);
  QTest::newRow("remove all markers") << int(Change::RemoveAllMarkers);
  QTest::newRow("a map edit") << int(Change::MoveOnTheMap);
}

void EditSessionTest::everyChangeIsOneStepUndoneByteForByte() {
  QFETCH(int, change);
  Session s;
  const QList<QByteArray> before = s.Files();
  const int items = s.Items();
  const QString text = Make(s, Change(change));
  const QList<QByteArray> after = s.Files();
  QVERIFY(after != before);
  QCOMPARE(s.S.History()->Count(), 1);
  QCOMPARE(s.S.History()->UndoText(), text);
  QVERIFY(!s.S.Modified());
  QVERIFY(s.Dialogs.Messages.isEmpty());
  s.S.UndoStep();
  QCOMPARE(s.Files(), before);
  QCOMPARE(s.Items(), items);
  QVERIFY(!s.Changes.empty() && s.Changes.back().FromHistory);
  s.S.RedoStep();
  QCOMPARE(s.Files(), after);
  s.S.UndoStep();
  QCOMPARE(s.Files(), before);
}

void EditSessionTest::typingIsWhatUndoTakesBackFirst() {
  Session s;
  const QList<QByteArray> before = s.Files();
  s.Open(MineRef);
  s.S.Type(EditorField::Name, QStringLiteral("Typed"));
  QVERIFY(s.S.Modified());
  QVERIFY(s.S.History()->Count() == 0);
  s.S.UndoStep();  // stored as a step of its own, and undone
  QVERIFY(!s.S.Modified());
  QCOMPARE(s.Files(), before);
  QCOMPARE(s.W.ItemByRef(MineRef, true)->Name, QString("Mine"));
  QCOMPARE(s.S.History()->Count(), 1);
  s.S.RedoStep();
  QCOMPARE(s.W.ItemByRef(MineRef, true)->Name, QString("Typed"));
  QVERIFY(s.Folder.Read("User.dat").contains(",Typed,"));
}

void EditSessionTest::aFailedWriteIsToldAndKeepsTheFile() {
  Session s;
  const QByteArray user = s.Folder.Read("User.dat");
  s.Open(MineRef);
  s.S.Type(EditorField::Name, QStringLiteral("Lost?"));
  s.Flaky->FailWrites = true;
  s.S.Store();
  QCOMPARE(s.Folder.Read("User.dat"), user);
  QCOMPARE(s.Dialogs.Messages.size(), 1);
  QVERIFY2(s.Dialogs.Messages[0].contains("User.dat") &&
               s.Dialogs.Messages[0].contains("No space left on device"),
           qPrintable(s.Dialogs.Messages[0]));
}

void EditSessionTest::aFailedRemovalOfAllMarkersIsTold() {
  Session s({}, "!+0,Mine,Shop,1S,1E,0S,0E,my notes\r\n!+0,Own pin,Marker,3S,3E,0S,0E,\r\n");
  const QList<QByteArray> before = s.Files();
  s.Flaky->FailWrites = true;
  s.S.RemoveAllMarkers();
  QCOMPARE(s.Files(), before);
  QCOMPARE(s.Dialogs.Messages.size(), 1);
  QVERIFY2(
      s.Dialogs.Messages[0].contains("User.dat") && s.Dialogs.Messages[0].contains("Markers.dat"),
      qPrintable(s.Dialogs.Messages[0]));
}

void EditSessionTest::aFailedWriteBackIsTold() {
  Session s;
  Make(s, Change::StoreMarker);
  const QByteArray stored = s.Folder.Read("Markers.dat");
  s.Flaky->FailWrites = true;
  s.S.UndoStep();
  QCOMPARE(s.Folder.Read("Markers.dat"), stored);  // the file as the failed write left it
  QCOMPARE(s.Dialogs.Messages.size(), 1);
  QVERIFY2(s.Dialogs.Messages[0].contains("Markers.dat could not be written back"),
           qPrintable(s.Dialogs.Messages[0]));
}

void EditSessionTest::theStepsOfOneDragAreOneStep() {
  Session s;
  const QByteArray plan = s.Folder.Read("town.map");
  s.Open(HallRef);
  for (int press = 0; press < 2; ++press) {
    s.S.BeginPress();
    for (int step = 1; step <= 3; ++step)
      s.S.MapEdit(EditOpMoveItem, -1, 100 + 50 * press + step, 100, true);
  }
  QCOMPARE(s.S.History()->Count(), 2);
  QCOMPARE(s.W.ItemByRef(HallRef, true)->SrcX, 153);
  s.S.UndoStep();
  QCOMPARE(s.W.ItemByRef(HallRef, true)->SrcX, 103);
  s.S.UndoStep();
  QCOMPARE(s.Folder.Read("town.map"), plan);
}

void EditSessionTest::textsOfNoItemAreDropped() {
  Session s;
  const QList<QByteArray> before = s.Files();
  s.Open(-1);
  s.S.Type(EditorField::Name, QStringLiteral("Nobody's"));
  QVERIFY(s.S.Modified());
  s.S.Store();
  QVERIFY(!s.S.Modified());
  QCOMPARE(s.Files(), before);
  QCOMPARE(s.S.History()->Count(), 0);
  // A map edit needs the page's item selected.
  s.Refs.SelItem = MillRef;
  QCOMPARE(s.S.MapEdit(EditOpMoveItem, -1, 1, 1, false), EditSession::MapEditOutcome::NoItem);
}

void EditSessionTest::aRemovalRenewsEveryReference() {
  Session s;
  s.Refs.SelItem = PinRef;  // after the item that goes
  s.Refs.RouteEnd = MineRef;
  s.Dialogs.QueueYesNo(true);
  s.Changes.clear();
  QVERIFY(s.S.Delete(MineRef));
  QCOMPARE(s.W.ItemByRef(s.Refs.SelItem, true)->Name, QString("Pin"));
  QCOMPARE(s.Refs.RouteEnd, -1);
  // The renewal is said at once, before what the change itself shows.
  QVERIFY(s.Changes.size() >= 2);
  QVERIFY(s.Changes.front().Renewed && s.Changes.front().Renewed->SelItem);
}

// Every step of a large plan keeps the plan's bytes twice; the oldest steps go once the history
// holds more than its bound, and the steps kept still undo byte for byte.
void EditSessionTest::theHistoryKeepsWithinItsMemory() {
  Session s("!1,Hall,Building,1S,1E,0S,0E," + QByteArray(200 * 1024, 'n') + "\r\n");
  s.S.History()->SetByteLimit(4 << 20);
  QList<QByteArray> plans{s.Folder.Read("town.map")};
  for (int i = 0; i < 8; ++i) {
    s.Open(HallRef);
    s.S.Type(EditorField::Name, QString("Hall %1").arg(i));
    s.S.Store();
    plans << s.Folder.Read("town.map");
  }
  QCOMPARE(s.S.History()->Pushes(), 8);
  QVERIFY(s.S.History()->Count() < 8);
  QVERIFY(s.S.History()->Count() >= 2);
  QVERIFY(s.S.History()->BytesHeld() <= s.S.History()->ByteLimit());
  const int kept = s.S.History()->Count();
  for (int i = 0; i < kept; ++i) s.S.UndoStep();
  QVERIFY(!s.S.History()->CanUndo());
  QCOMPARE(s.Folder.Read("town.map"), plans[8 - kept]);
  s.S.RedoStep();
  QCOMPARE(s.Folder.Read("town.map"), plans[8 - kept + 1]);
}

REGISTER_TEST(EditSessionTest);
#include "EditSessionTest.moc"
