// The undo record of stored changes: files back byte for byte, the very items back in their
// places, drag steps as one change.
#include <QTest>
#include <QUndoStack>

#include "EditingFixture.h"
#include "TestMain.h"
#include "editing/EditorStore.h"
#include "editing/StoredChange.h"

namespace {

// The window's part, as the history asks for it.
class Host : public ChangeHost {
 public:
  explicit Host(World& w) : W(w) {}
  World& Data() override { return W; }
  // Runs the change at once, before returning, so the lists are already up to date when the undo
  // or redo goes on; the count tells a test whether that route was taken.
  void ChangeItems(const std::function<void()>& change) override {
    ++ItemChanges;
    change();
  }
  void ShowChange(const ChangeShown& shown) override { Shown.push_back(shown); }
  World& W;
  int ItemChanges = 0;
  std::vector<ChangeShown> Shown;
};

// Stores texts changed by edit into ref, recorded; returns the record (null when none).
template <class Edit>
std::unique_ptr<StoredChange> Store(World& w, Host& host, int ref, Edit edit) {
  const Node* n = w.ItemByRef(ref, true);
  // The texts start from the item's present values, so a field that edit leaves alone is stored as
  // it was.
  EditorTexts t{n->Name,
                FormatLat(n->SrcY),
                FormatLong(n->SrcX),
                FormatLat(n->DestY),
                FormatLong(n->DestX),
                n->Desc,
                n->Kind};
  edit(t);
  // The recorder must exist before StoreTexts runs and finish after it: the record is made from
  // the state on both sides of the store.
  ChangeRecorder recorder(w, ScopeOfStore(w, ref));
  StoreTexts(w, ref, t);
  return recorder.Finish(host, "Save", w.ItemByRef(ref, true));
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
  const auto w = folder.Load();
  Host host(*w);
  const QByteArray before = folder.Read(file);
  Node* item = w->ItemByRef(ref, true);
  // A copy of the values, since the store may change the item itself; the pointer is kept apart to
  // check identity after the undo.
  Node was;
  was.Assign(*item);
  const DetailNode* plan = w->DetailFiles.Get(0);
  const int maxX = plan->MaxX;
  const int changes = w->Changes.Count();
  QUndoStack stack;
  // release() hands the record to the stack, which owns it from here on. QUndoStack::push calls
  // redo() at once, although the store has already been made.
  stack.push(Store(*w, host, ref, [](EditorTexts& t) {
               t.SrcX = "30E";
               t.Desc = "moved";
             }).release());
  const QByteArray after = folder.Read(file);
  QVERIFY(after != before);
  QCOMPARE(host.Shown.size(), size_t(0));  // the push does not make the change again

  stack.undo();
  QCOMPARE(folder.Read(file), before);
  QVERIFY(SameValues(*w->ItemByRef(ref, true), was));
  QVERIFY(w->ItemByRef(ref, true) == item);
  QCOMPARE(w->Changes.Count(), changes);
  QCOMPARE(plan->MaxX, maxX);
  // Only this row starts with a copy in Changes, so its text must come back as well as the item's;
  // for the others the count is enough.
  if (ref == MineRef) QCOMPARE(World::FindById(&w->Changes, item)->Desc, QString("my notes"));
  QCOMPARE(host.Shown.back().Undone, true);
  QVERIFY(host.Shown.back().Focus == item);

  stack.redo();
  QCOMPARE(folder.Read(file), after);
  // Coordinates are held in hundredths with east positive: "30E" is 3000.
  QCOMPARE(w->ItemByRef(ref, true)->SrcX, 3000);
  QCOMPARE(w->ItemByRef(ref, true)->Desc, QString("moved"));
}

void StoredChangeTest::deletedItemComesBackInItsPlace() {
  EditingFolder folder;
  const auto w = folder.Load();
  Host host(*w);
  const QByteArray user = folder.Read("User.dat");
  Node* mine = w->Items.Get(MineRef);
  Node* copy = World::FindById(&w->Changes, mine);
  ChangeRecorder recorder(*w, ScopeOfDelete(*w, MineRef));
  DeleteResult d = DeleteItem(*w, MineRef);
  QUndoStack stack;
  // Taken moves the removed nodes into the record, which keeps them alive; that is why mine and
  // copy can still be compared after the undo.
  stack.push(recorder.Finish(host, "Delete Mine", mine, std::move(d.Taken)).release());
  QCOMPARE(w->Items.Count(), 3);
  stack.undo();
  // The same items, where they were, and through ChangeItems (positions change).
  QVERIFY(w->Items.Get(MineRef) == mine);
  QVERIFY(w->Changes.Get(0) == copy);
  QCOMPARE(mine->Desc, QString("my notes"));
  QCOMPARE(folder.Read("User.dat"), user);
  // One call, from the undo alone: the delete ran directly on the world and the push did not
  // repeat it.
  QCOMPARE(host.ItemChanges, 1);
  QVERIFY(host.Shown.back().ItemsMoved);
  stack.redo();
  QCOMPARE(w->Items.Count(), 3);
  QCOMPARE(w->Items.IndexOf(mine), -1);
  // Mine was the only record, so no bytes are left; an empty and a null QByteArray compare equal.
  QCOMPARE(folder.Read("User.dat"), QByteArray());
  // A database item goes to Changes as its delete record and back.
  Node* mill = w->Items.Get(MillRef);
  ChangeRecorder again(*w, ScopeOfDelete(*w, MillRef));
  DeleteResult dm = DeleteItem(*w, MillRef);
  stack.push(again.Finish(host, "Delete Old Mill", mill, std::move(dm.Taken)).release());
  // The node itself moves between the lists, no copy is made.
  QVERIFY(w->Changes.Get(0) == mill);
  stack.undo();
  QVERIFY(w->Items.Get(MillRef) == mill);
  QCOMPARE(w->Changes.Count(), 0);
  QCOMPARE(mill->Desc, QString("Mill notes"));
  // Clearing frees what each change holds out of the lists (the sanitizer build checks it).
  stack.clear();
  // Mine's delete is done and the Mill's undone when the stack is cleared: Mine goes with its
  // record, while the Mill is back in Items and must survive.
  QCOMPARE(w->Items.Count(), 3);
}

void StoredChangeTest::fileThatWasNotThereGoesAgain() {
  EditingFolder folder;
  // Removed before the load, so the store below is what creates the file, and undo has to delete
  // it, not leave it empty.
  QFile::remove(folder.File("User.dat"));
  const auto w = folder.Load();
  Host host(*w);
  QUndoStack stack;
  stack.push(Store(*w, host, MillRef, [](EditorTexts& t) { t.Desc = "x"; }).release());
  QVERIFY(folder.Exists("User.dat"));
  stack.undo();
  QVERIFY(!folder.Exists("User.dat"));
  stack.redo();
  QVERIFY(folder.Read("User.dat").contains(",x\r\n"));
}

void StoredChangeTest::dragStepsAreOneChange() {
  EditingFolder folder;
  const auto w = folder.Load();
  Host host(*w);
  const QByteArray before = folder.Read("town.map");
  QUndoStack stack;
  for (const char* x : {"2E", "3E", "4E"}) {
    auto step = Store(*w, host, HallRef, [x](EditorTexts& t) { t.SrcX = x; });
    // Set before the push, because the stack decides on merging while pushing. Steps with 7 join
    // into one change; 8 stays apart, hence a count of 2.
    step->MergeAsDrag(7);
    stack.push(step.release());
  }
  auto other = Store(*w, host, HallRef, [](EditorTexts& t) { t.SrcX = "5E"; });
  other->MergeAsDrag(8);  // the next drag
  stack.push(other.release());
  QCOMPARE(stack.count(), 2);
  stack.undo();
  QCOMPARE(w->ItemByRef(HallRef, true)->SrcX, 400);
  stack.undo();
  // One undo goes from 400 straight to 100, past the steps at 300 and 200.
  QCOMPARE(w->ItemByRef(HallRef, true)->SrcX, 100);
  QCOMPARE(folder.Read("town.map"), before);
  // The plan's extent has to shrink again too, then grow to 400 with the redo.
  QCOMPARE(w->DetailFiles.Get(0)->MaxX, 100);
  stack.redo();
  QCOMPARE(w->ItemByRef(HallRef, true)->SrcX, 400);
  QCOMPARE(w->DetailFiles.Get(0)->MaxX, 400);
}

void StoredChangeTest::nothingChangedNothingRecorded() {
  EditingFolder folder;
  const auto w = folder.Load();
  Host host(*w);
  // The store still runs with equal texts; Finish then gives null, so there is nothing to push.
  QVERIFY(!Store(*w, host, MillRef, [](EditorTexts&) {}));
}

REGISTER_TEST(StoredChangeTest);
#include "StoredChangeTest.moc"
