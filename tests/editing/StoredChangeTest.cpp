// The undo record of stored changes: files back byte for byte, the very items back in their
// places, drag steps as one change.
#include <QTest>

#include "EditingFixture.h"
#include "TestMain.h"
#include "editing/ChangeHistory.h"
#include "editing/EditorStore.h"
#include "editing/StoredChange.h"

namespace {

// The fixture's world in its document, with a history that takes its steps back and does
// them again through it, as the edit session does.
struct Recorded {
  explicit Recorded(const EditingFolder& folder) : Doc(folder.Load()) {}
  WorldDocument Doc;
  const World& W = Doc.Data();
  std::vector<StepOutcome> Shown;
  ChangeHistory History{
      [this](StoredChange& step, bool forward) { Shown.push_back(step.Apply(Doc, forward)); }};

  // The step of change (run on the world within scope), named text; null when nothing changed.
  template <class Op>
  std::unique_ptr<StoredChange> Record(const ChangeScope& scope, const QString& text, Op op) {
    FileRecorder files(W, scope.Files);
    ItemId focus = 0;
    WorldDiff diff = Doc.Change(scope, [&](WorldDocument::Edit& e) { focus = op(e); });
    std::vector<FileState> written = files.Finish(W);
    if (diff.Empty() && written.empty()) return nullptr;
    return std::make_unique<StoredChange>(text, std::move(diff), std::move(written), focus);
  }
  // Stores texts changed by edit into ref, recorded.
  template <class Edit>
  std::unique_ptr<StoredChange> Store(int ref, Edit edit) {
    const Node* n = W.ItemByRef(ref, true);
    EditorTexts t{n->Name,
                  FormatLat(n->SrcY),
                  FormatLong(n->SrcX),
                  FormatLat(n->DestY),
                  FormatLong(n->DestX),
                  n->Desc,
                  n->Kind};
    edit(t);
    return Record(ScopeOfStore(W, ref), "Save", [&](WorldDocument::Edit& e) {
      StoreTexts(e.Data, ref, t);
      return e.Data.ItemByRef(ref, true)->Uid();
    });
  }
  std::unique_ptr<StoredChange> Delete(int ref, const QString& text) {
    return Record(ScopeOfDelete(W, ref), text, [&](WorldDocument::Edit& e) {
      const ItemId uid = e.Data.ItemByRef(ref, true)->Uid();
      for (auto& n : DeleteItem(e.Data, ref).Taken) e.Taken.push_back(std::move(n));
      return uid;
    });
  }
};

bool SameRecord(const Node& a, const Node& b) {
  return a.Id == b.Id && a.Name == b.Name && a.SrcX == b.SrcX && a.SrcY == b.SrcY &&
         a.DestX == b.DestX && a.DestY == b.DestY && a.Desc == b.Desc && a.Kind == b.Kind &&
         a.UserMade == b.UserMade;
}

}  // namespace

class StoredChangeTest : public QObject {
  Q_OBJECT
 private slots:
  void storeComesBackByteForByte_data();
  void storeComesBackByteForByte();
  void deletedItemComesBackInItsPlace();
  void fileThatWasNotThereGoesAgain();
  void dragStepsAreOneChange();
  void nothingChangedNothingRecorded();
};

// QTest runs the test of the same name once for each row; file is the one whose bytes the store of
// that row must change.
void StoredChangeTest::storeComesBackByteForByte_data() {
  QTest::addColumn<int>("ref");
  QTest::addColumn<QString>("file");
  QTest::newRow("database item: a record added to Changes") << int(MillRef) << "User.dat";
  QTest::newRow("the user's item and its copy") << int(MineRef) << "User.dat";
  QTest::newRow("marker") << int(PinRef) << "Markers.dat";
  QTest::newRow("plan item and the plan's extent") << int(HallRef) << "town.map";
}

void StoredChangeTest::storeComesBackByteForByte() {
  QFETCH(int, ref);
  QFETCH(QString, file);
  EditingFolder folder;
  // Bytes our writer would not produce (LF only, another Id): undo must give them back as such.
  folder.Write("User.dat", "!+77,Mine,Shop,1S,1E,0S,0E,my notes\n");
  folder.Write("town.map", "!5,Hall,Building,1S,1E,0S,0E,=1.5S,1E 1.5S,1.5E\n");
  Recorded r(folder);
  const World& w = r.W;
  const QByteArray before = folder.Read(file);
  const Node* item = w.ItemByRef(ref, true);
  Node was;
  was.Assign(*item);
  const DetailNode* plan = w.DetailFiles.Get(0);
  const int maxX = plan->MaxX;
  const int changes = w.Changes.Count();
  r.History.Push(r.Store(ref, [](EditorTexts& t) {
    t.SrcX = "30E";
    t.Desc = "moved";
  }));
  const QByteArray after = folder.Read(file);
  QVERIFY(after != before);
  QCOMPARE(r.Shown.size(), size_t(0));  // the push does not make the change again

  r.History.Undo();
  QCOMPARE(folder.Read(file), before);
  QVERIFY(SameRecord(*w.ItemByRef(ref, true), was));
  QVERIFY(w.ItemByRef(ref, true) == item);
  QCOMPARE(w.Changes.Count(), changes);
  QCOMPARE(plan->MaxX, maxX);
  if (ref == MineRef) QCOMPARE(World::FindById(&w.Changes, item)->Desc, QString("my notes"));
  QCOMPARE(r.Shown.back().Undone, true);
  QCOMPARE(r.Shown.back().Focus, item->Uid());

  r.History.Redo();
  QCOMPARE(folder.Read(file), after);
  QCOMPARE(w.ItemByRef(ref, true)->SrcX, 3000);
  QCOMPARE(w.ItemByRef(ref, true)->Desc, QString("moved"));
}

void StoredChangeTest::deletedItemComesBackInItsPlace() {
  EditingFolder folder;
  Recorded r(folder);
  const World& w = r.W;
  const QByteArray user = folder.Read("User.dat");
  const Node* mine = w.Items.Get(MineRef);
  const Node* copy = World::FindById(&w.Changes, mine);
  r.History.Push(r.Delete(MineRef, "Delete Mine"));
  QCOMPARE(w.Items.Count(), 3);
  r.History.Undo();
  // The same items, where they were, under the same numbers.
  QVERIFY(w.Items.Get(MineRef) == mine);
  QVERIFY(w.Changes.Get(0) == copy);
  QCOMPARE(r.Doc.ItemOf(mine->Uid()), mine);
  QCOMPARE(mine->Desc, QString("my notes"));
  QCOMPARE(folder.Read("User.dat"), user);
  QVERIFY(r.Shown.back().ItemsMoved);
  r.History.Redo();
  QCOMPARE(w.Items.Count(), 3);
  QCOMPARE(w.Items.IndexOf(mine), -1);
  QCOMPARE(r.Doc.ItemOf(mine->Uid()), nullptr);
  QCOMPARE(folder.Read("User.dat"), QByteArray());
  // A database item goes to Changes as its delete record and back.
  const Node* mill = w.Items.Get(MillRef);
  r.History.Push(r.Delete(MillRef, "Delete Old Mill"));
  QVERIFY(w.Changes.Get(0) == mill);
  r.History.Undo();
  QVERIFY(w.Items.Get(MillRef) == mill);
  QCOMPARE(w.Changes.Count(), 0);
  QCOMPARE(mill->Desc, QString("Mill notes"));
  // Clearing frees what each change holds out of the lists (the sanitizer build checks it).
  r.History.Clear();
  QCOMPARE(w.Items.Count(), 3);
}

void StoredChangeTest::fileThatWasNotThereGoesAgain() {
  EditingFolder folder;
  QFile::remove(folder.File("User.dat"));
  Recorded r(folder);
  r.History.Push(r.Store(MillRef, [](EditorTexts& t) { t.Desc = "x"; }));
  QVERIFY(folder.Exists("User.dat"));
  r.History.Undo();
  QVERIFY(!folder.Exists("User.dat"));
  r.History.Redo();
  QVERIFY(folder.Read("User.dat").contains(",x\r\n"));
}

void StoredChangeTest::dragStepsAreOneChange() {
  EditingFolder folder;
  Recorded r(folder);
  const World& w = r.W;
  const QByteArray before = folder.Read("town.map");
  for (const char* x : {"2E", "3E", "4E"}) {
    auto step = r.Store(HallRef, [x](EditorTexts& t) { t.SrcX = x; });
    step->MergeAsDrag(7);
    r.History.Push(std::move(step));
  }
  auto other = r.Store(HallRef, [](EditorTexts& t) { t.SrcX = "5E"; });
  other->MergeAsDrag(8);  // the next drag
  r.History.Push(std::move(other));
  QCOMPARE(r.History.Count(), 2);
  r.History.Undo();
  QCOMPARE(w.ItemByRef(HallRef, true)->SrcX, 400);
  r.History.Undo();
  QCOMPARE(w.ItemByRef(HallRef, true)->SrcX, 100);
  QCOMPARE(folder.Read("town.map"), before);
  QCOMPARE(w.DetailFiles.Get(0)->MaxX, 100);
  r.History.Redo();
  QCOMPARE(w.ItemByRef(HallRef, true)->SrcX, 400);
  QCOMPARE(w.DetailFiles.Get(0)->MaxX, 400);
}

void StoredChangeTest::nothingChangedNothingRecorded() {
  EditingFolder folder;
  Recorded r(folder);
  QVERIFY(!r.Store(MillRef, [](EditorTexts&) {}));
}

REGISTER_TEST(StoredChangeTest);
#include "StoredChangeTest.moc"
