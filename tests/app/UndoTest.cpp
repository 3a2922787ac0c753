// Undo and redo of every stored change on the real window: the files come back byte for byte
// and the item is shown again.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "widgets/ItemListView.h"

namespace {

// Every data file of the folder with its bytes (a file that is not there is not listed).
QMap<QString, QByteArray> Files(const SampleFolder& folder) {
  // Keyed by file name, so comparing two of these maps finds a created or deleted file as well as
  // changed bytes.
  QMap<QString, QByteArray> files;
  for (const QString& name :
       QDir(folder.Path()).entryList({"*.dat", "*.map"}, QDir::Files, QDir::Name))
    files[name] = ReadInFolder(folder, name);
  return files;
}

const QByteArray kPlaces = "header\r\n!1,Old Mill,Town,5N 5E,3/14/2000,a,b,c,Mill notes\r\n";
const QByteArray kMarkers = "!1,Pin,Marker,3S,3W,0S,0E,\r\n!2,Post,Marker,1S,1W,0S,0E,\r\n";

// Travels through the data table as a plain int and is cast back before Make, so the enum needs no
// registration with Qt's meta-type system.
enum class Change {
  Save,
  Drag,
  NewWorldItem,
  NewPlanItem,
  DeleteDatabase,
  DeleteUsers,
  AddMarker,
  RemoveMarkers
};

// Makes the change on the window; returns the item it concerns (its name), if any.
QString Make(TMain& w, ScriptedDialogs& dialogs, Change change) {
  w.MainPage->setCurrentWidget(w.EditSheet);
  switch (change) {
    case Change::Save:
      // The item is selected before the text is set, so that the save concerns this item and not
      // whatever was selected earlier.
      w.SelectItem(RefNamed(w, "Old Mill"));
      NodeDescOf(w)->setPlainText("changed");
      w.EditSheet->SaveBtnClick();
      return "Old Mill";
    case Change::Drag: {
      // Index 3 is the Town tab, which shows plan items such as Hall. Centring on (125, 175)
      // brings the corner at (150, 150) near the middle of the view, and its pixel is worked out
      // only afterwards because both calls change the mapping.
      w.MapPage->setCurrentIndex(3);
      w.CenterOn(125, 175);
      const QPoint corner = ViewPixelOf(w, 150, 150);
      // The pointer visits two positions after the corner, yet the caller expects a single history
      // step for the whole drag.
      Drag(w, corner, {corner + QPoint(5, 5), corner + QPoint(9, 12)});
      return "Hall";
    }
    case Change::NewWorldItem:
      w.EditSheet->NewBtnClick();
      return QString();
    case Change::NewPlanItem:
      // This is all that differs from NewWorldItem: with a current plan set, the same button has
      // to make a plan item.
      w.Refs.CurDetail = 0;
      w.EditSheet->NewBtnClick();
      return QString();
    case Change::DeleteDatabase:
      w.SelectItem(RefNamed(w, "Old Mill"));
      // The answer is queued before the click because the question is asked while the click
      // handler runs.
      dialogs.QueueYesNo(true);
      w.EditSheet->ExplorerButton1Click();
      return "Old Mill";
    case Change::DeleteUsers:
      w.SelectItem(RefNamed(w, "Crypt"));
      dialogs.QueueYesNo(true);
      w.EditSheet->ExplorerButton1Click();
      return "Crypt";
    case Change::AddMarker:
      dialogs.QueueText(QString("Camp"));
      w.AddMarkerHere1->trigger();
      // No name is returned for an added item: undo removes it again, so there is nothing the
      // caller could expect to see selected.
      return QString();
    case Change::RemoveMarkers:
      w.RemoveAllMarkers1->trigger();
      return QString();
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return QString();
}

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT
 private slots:
  void everyChangeComesBackByteForByte_data();
  void everyChangeComesBackByteForByte();
  void editMenu();
  void pendingTypingIsTakenBackFirst();
  void undoneDeleteShowsTheItemAgain();
  void aReloadEndsTheHistory();
};

void UndoTest::everyChangeComesBackByteForByte_data() {
  QTest::addColumn<int>("change");
  QTest::addColumn<QString>("undoText");
  // Each text is the full caption of the Undo entry; the expected Redo caption is derived from it.
  QTest::newRow("editor save") << int(Change::Save) << "Undo Save Old Mill";
  QTest::newRow("a whole drag") << int(Change::Drag) << "Undo Move point of Hall";
  QTest::newRow("New world item") << int(Change::NewWorldItem) << "Undo New <new>";
  QTest::newRow("New plan item") << int(Change::NewPlanItem) << "Undo New <new>";
  QTest::newRow("Delete database item") << int(Change::DeleteDatabase) << "Undo Delete Old Mill";
  QTest::newRow("Delete the user's item") << int(Change::DeleteUsers) << "Undo Delete Crypt";
  QTest::newRow("Add marker") << int(Change::AddMarker) << "Undo Add marker Camp";
  QTest::newRow("Remove All Markers") << int(Change::RemoveMarkers) << "Undo Remove all markers";
}

void UndoTest::everyChangeComesBackByteForByte() {
  QFETCH(int, change);
  QFETCH(QString, undoText);
  SampleFolder folder;
  // The files must be in place before OpenMain, which loads the folder.
  WriteInFolder(folder, "Places.dat", kPlaces);
  // Files as another program may have left them: LF line ends, Ids the loader renumbers.
  WriteInFolder(folder, "Markers.dat", QByteArray(kMarkers).replace("\r\n", "\n"));
  WriteInFolder(folder, "town.map", ReadInFolder(folder, "town.map").replace("\r\n", "\n"));
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // Taken after the window has opened, so that only what Make does can count as a difference.
  const QMap<QString, QByteArray> before = Files(folder);
  const int items = w.world().Items.Count();
  const QString item = Make(w, *m.Dialogs, Change(change));
  const QMap<QString, QByteArray> after = Files(folder);
  // Without this check a change that wrote nothing would pass the comparison after undo.
  QVERIFY(after != before);
  QCOMPARE(w.Session->History()->Count(), 1);
  QCOMPARE(w.Undo1->text(), undoText);
  QVERIFY(w.Undo1->isEnabled());

  w.Undo1->trigger();
  // Some of these files began with LF line ends, so undo has to bring back the old bytes; writing
  // the same records afresh with CRLF would fail here.
  QCOMPARE(Files(folder), before);
  QCOMPARE(w.world().Items.Count(), items);
  if (!item.isEmpty()) {
    // The item is shown again, as it was.
    QCOMPARE(w.Refs.SelItem, RefNamed(w, item));
    QCOMPARE(w.EditSheet->NameText(), item);
    QCOMPARE(w.SourceTab->SelectedText(), Label(w, w.Refs.SelItem));
  }
  // Cutting four characters drops "Undo" and keeps the space: "Undo Save Old Mill" becomes " Save
  // Old Mill", then "Redo Save Old Mill".
  QCOMPARE(w.Redo1->text(), "Redo" + undoText.mid(4));

  // Redo must give the same bytes as the first time, and the second undo shows that a redone step
  // can still be taken back.
  w.Redo1->trigger();
  QCOMPARE(Files(folder), after);
  w.Undo1->trigger();
  QCOMPARE(Files(folder), before);
}

void UndoTest::editMenu() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QStringList menus;
  for (QAction* a : w.menuBar()->actions()) menus << a->text();
  QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Options", "&Show", "&Markers", "&Help"}));
  QCOMPARE(w.Undo1->text(), QString("Undo"));
  // A freshly opened window has no history, so both entries start disabled and carry no step name.
  QVERIFY(!w.Undo1->isEnabled() && !w.Redo1->isEnabled());
  QCOMPARE(w.Undo1->shortcut(), QKeySequence("Ctrl+Z"));
  QCOMPARE(w.Redo1->shortcuts(),
           (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.SelectItem(RefAlpha);
  NodeDescOf(w)->setPlainText("first");
  w.EditSheet->EditorSave();
  QCOMPARE(w.Undo1->text(), QString("Undo Save Alpha"));
  // The keys, with the focus off the text boxes (which keep Ctrl+Z for their own typing).
  w.activateWindow();
  // Qt matches window shortcuts only in the active window, so the keys below would do nothing
  // before this.
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.MapPage->setFocus();
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  // Alpha has no notes in the sample folder, so undoing the save leaves an empty text.
  QCOMPARE(w.ItemByRef(RefAlpha, true)->Desc, QString());
  QCOMPARE(w.Redo1->text(), QString("Redo Save Alpha"));
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(w.ItemByRef(RefAlpha, true)->Desc, QString("first"));
  // Undone once more so that Ctrl+Y has a step to redo; the previous redo went through
  // Ctrl+Shift+Z.
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(w.ItemByRef(RefAlpha, true)->Desc, QString("first"));
}

// Typed changes not yet stored are the first thing Undo takes back; Redo brings them again.
void UndoTest::pendingTypingIsTakenBackFirst() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.SelectItem(RefAlpha);
  NodeDescOf(w)->setPlainText("stored");
  w.EditSheet->EditorSave();
  // Kept to show that undoing the typing leaves the file as the first save wrote it.
  const QByteArray stored = ReadInFolder(folder, "User.dat");
  // Changes only the editor; nothing is stored yet, which is the state Modified reports.
  NodeDescOf(w)->setPlainText("typed");
  QVERIFY(w.Session->Modified());
  // The history holds one step here, the save of "stored". Undo first records "typed" as a second
  // step and then takes back that one, so the count becomes 2 while the item returns to "stored"
  // and not to its original empty notes.
  w.UndoClick();
  QCOMPARE(w.EditSheet->NotesText(), QString("stored"));
  QCOMPARE(ReadInFolder(folder, "User.dat"), stored);
  QVERIFY(!w.Session->Modified());
  QCOMPARE(w.Session->History()->Count(), 2);  // the typing became a step of its own
  w.RedoClick();
  QCOMPARE(w.EditSheet->NotesText(), QString("typed"));
  // Redo reaches the item itself, not just the text box.
  QCOMPARE(w.ItemByRef(RefAlpha, true)->Desc, QString("typed"));
}

void UndoTest::undoneDeleteShowsTheItemAgain() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  // The pointer is kept across the delete to show that undo puts back the same object rather than
  // an equal copy.
  const Node* beta = w.ItemByRef(RefBeta, true);
  w.SelectItem(RefBeta);
  m.Dialogs->QueueYesNo(true);
  w.EditSheet->ExplorerButton1Click();
  // RefNamed gives -1 when no item has the name, so this confirms the delete before it is undone.
  QCOMPARE(RefNamed(w, "beta"), -1);
  w.UndoClick();
  // The item has its old ref again, so refs to it from before the delete still fit.
  QCOMPARE(w.Refs.SelItem, int(RefBeta));
  QVERIFY(w.ItemByRef(RefBeta, true) == beta);  // the very item, in its place
  QCOMPARE(w.EditSheet->NameText(), QString("beta"));
  ShowPage(w, w.SourceTab);
  QCOMPARE(w.SourceTab->ChosenItem(), int(RefBeta));
  // Reading through beta is sound only because the identity check above has passed; a failed
  // QVERIFY leaves the test function at once.
  QCOMPARE(beta->Desc, QString());
}

void UndoTest::aReloadEndsTheHistory() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.SelectItem(RefAlpha);
  NodeDescOf(w)->setPlainText("x");
  w.EditSheet->EditorSave();
  // Makes sure there is a step to lose, otherwise the zero after the reload would prove nothing.
  QCOMPARE(w.Session->History()->Count(), 1);
  // The reload frees every item the history names.
  w.ChangeItems([&] { w.Doc->Load(false); });
  QCOMPARE(w.Session->History()->Count(), 0);
  // The menu entry has to follow the emptied history, so that no step naming a freed item can be
  // triggered.
  QVERIFY(!w.Undo1->isEnabled());
}

REGISTER_TEST(UndoTest);
#include "UndoTest.moc"
