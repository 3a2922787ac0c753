// The Edit page on the real window: its controls, loading and storing an item, New, Delete,
// the location readout, and what becomes of pending texts.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "Controls.h"
#include "EditBoxes.h"
#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "TestFolder.h"
#include "TestMain.h"
#include "widgets/ItemListView.h"
#include "world/Coords.h"

namespace {

// A database place beside the fixture's items (the user's own ones).
const QByteArray kPlaces =
    "header\r\n"
    "!1,Old Mill,Town,5N 5E,3/14/2000,a,b,c,Mill notes\r\n";

// Members are destroyed in reverse order, so the window goes before the folder it reads and
// writes. Keep Folder declared first.
struct EditWindow {
  SampleFolder Folder;
  OpenedMain M;
  // Valid only while M.Main is set: a reference taken from here must not be used after
  // M.Main.reset().
  TMain& W() { return *M.Main; }
};

std::unique_ptr<EditWindow> OpenOnEditPage(const QByteArray& places = kPlaces) {
  auto e = std::make_unique<EditWindow>();
  // Has to come before OpenMain, which loads the folder's files; a place written later would not
  // be on the map.
  WriteInFolder(e->Folder, "Places.dat", places);
  e->M = OpenMain(e->Folder);
  e->W().MainPage->setCurrentWidget(e->W().EditSheet);
  return e;
}

}  // namespace

// Two tests, kindChoices and deleteTheUsersItemAndTheLastMarker, open the window themselves
// instead of through OpenOnEditPage, because they need a Markers.dat in the folder before it is
// loaded.
class EditPageTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsAtTheirPlaces_data();
  void controlsAtTheirPlaces();
  void hintsAndPictures();
  void selectingFillsThePage();
  void notesOfADatabaseItemMakeOneRecord();
  void savingWithoutAChangeWritesNothing_data();
  void savingWithoutAChangeWritesNothing();
  void kindChoices_data();
  void kindChoices();
  void newItem_data();
  void newItem();
  void deleteDatabaseItem();
  void deleteTheUsersItemAndTheLastMarker();
  void locationReadout_data();
  void locationReadout();
  void pendingTextWithNoItemReachesNone();
  void pendingChangesOutliveLeavingThePage();
  void closingStoresPendingChanges();
  void namesWithCommasAreStoredAsTheyLoad();
};

void EditPageTest::controlsAtTheirPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("at");  // empty size: the control's width (or size) follows the page
  // The four buttons touch: each is 60 wide and starts where the one before it ends, at 1, 61, 121
  // and 181.
  QTest::newRow("SaveBtn") << "SaveBtn" << QRect(1, 1, 60, 21);
  QTest::newRow("CancelBtn") << "CancelBtn" << QRect(61, 1, 60, 21);
  QTest::newRow("NewBtn") << "NewBtn" << QRect(121, 1, 60, 21);
  QTest::newRow("ExplorerButton1") << "ExplorerButton1" << QRect(181, 1, 60, 21);
  QTest::newRow("DetailLbl") << "DetailLbl" << QRect(25, 28, 0, 0);
  QTest::newRow("DetailFile") << "DetailFile" << QRect(49, 28, 0, 0);
  QTest::newRow("Label6") << "Label6" << QRect(13, 48, 0, 0);
  QTest::newRow("NodeName") << "NodeName" << QRect(49, 46, 0, 21);
  QTest::newRow("Label8") << "Label8" << QRect(0, 72, 0, 0);
  QTest::newRow("NodeSrcY") << "NodeSrcY" << QRect(49, 70, 64, 21);
  QTest::newRow("NodeSrcX") << "NodeSrcX" << QRect(118, 70, 50, 21);
  QTest::newRow("Label11") << "Label11" << QRect(172, 72, 0, 0);
  QTest::newRow("NodeImage") << "NodeImage" << QRect(200, 70, 16, 16);
  QTest::newRow("Label9") << "Label9" << QRect(19, 96, 0, 0);
  QTest::newRow("NodeDestY") << "NodeDestY" << QRect(49, 94, 64, 21);
  QTest::newRow("NodeDestX") << "NodeDestX" << QRect(118, 94, 50, 21);
  QTest::newRow("NodeKindList") << "NodeKindList" << QRect(172, 94, 0, 21);
  QTest::newRow("Label10") << "Label10" << QRect(13, 120, 0, 0);
  QTest::newRow("NodeDesc") << "NodeDesc" << QRect(48, 120, 0, 0);
}

void EditPageTest::controlsAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, at);
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  // Lets pending layout and resize events run, so the geometry read below is the final one.
  QCoreApplication::processEvents();
  auto* control = w.EditSheet->findChild<QWidget*>(name);
  QVERIFY(control);
  // mapTo needs an ancestor of the control. The tool bar's buttons are measured from Panel9,
  // everything else from the page; ExplorerButton1 is named apart because its name lacks the "Btn"
  // ending.
  const QWidget* panel =
      name.endsWith("Btn") || name == "ExplorerButton1" ? Panel9Of(w) : w.EditSheet;
  QCOMPARE(control->mapTo(panel, QPoint(0, 0)), at.topLeft());
  if (at.width() > 0) QCOMPARE(control->width(), at.width());
  if (at.height() > 0) QCOMPARE(control->height(), at.height());
  // The name, the kind list and the notes stretch with the page; the tool bar spans it.
  const int page = w.EditSheet->width();
  QCOMPARE(Panel9Of(w)->geometry(), QRect(0, 0, page, 23));
  // QRect::right() is the last column inside the rectangle, not the one after it. On a page 300
  // wide the last column is 299, so page - 2 = 298 leaves one column free, and the notes' page - 3
  // leaves two. bottom() counts rows the same way.
  QCOMPARE(NodeNameOf(w)->geometry().right(), page - 2);
  QCOMPARE(NodeKindListOf(w)->geometry().right(), page - 2);
  QCOMPARE(NodeDescOf(w)->geometry().right(), page - 3);
  QCOMPARE(NodeDescOf(w)->geometry().bottom(), w.EditSheet->height() - 2);
}

void EditPageTest::hintsAndPictures() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  // The longitude box is the one control here with a tool tip; the empty strings check that the
  // others have none. Texts are compared letter for letter.
  const struct {
    QWidget* Control;
    const char* Tip;
    const char* Status;
  } hints[] = {
      {SaveBtnOf(w), "", "Save changes to current item"},
      {CancelBtnOf(w), "", "Cancel changes to item"},
      {NewBtnOf(w), "", "Create a new item on map"},
      {ExplorerButton1Of(w), "", "Delete this item from map"},
      {NodeNameOf(w), "", "Name of this item"},
      {NodeSrcYOf(w), "", "Latitute (N/S) of item (or /loc location)"},
      {NodeSrcXOf(w), "Longitude (E/W) of item", "Longitude (E/W) of item"},
      {NodeDestYOf(w), "", "Destination Latitude (N/S) of portal (or /loc location)"},
      {NodeDestXOf(w), "", "Destination Longitude (E/W) of portal"},
      {NodeKindListOf(w), "", "Type of item"},
      {NodeDescOf(w), "", "Description or notes about item"},
  };
  for (const auto& h : hints) {
    QCOMPARE(h.Control->toolTip(), QString(h.Tip));
    QCOMPARE(h.Control->statusTip(), QString(h.Status));
  }
  for (QToolButton* b : {SaveBtnOf(w), CancelBtnOf(w), NewBtnOf(w), ExplorerButton1Of(w)})
    QVERIFY(!b->icon().isNull());
  QCOMPARE(ExplorerButton1Of(w)->text(), QString("Delete"));
  QVERIFY(DetailLblOf(w)->isHidden() && DetailFileOf(w)->isHidden());
  // The labels carry their texts even while hidden.
  QCOMPARE(DetailLblOf(w)->text(), QString("File:"));
  QCOMPARE(DetailFileOf(w)->text(), QString("none"));
  QVERIFY(!w.EditSheet->CanStore() && !CancelBtnOf(w)->isEnabled());
}

void EditPageTest::selectingFillsThePage() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  w.MapPage->setCurrentIndex(1);  // portals are listed and picked on a zoomed tab
  // Coordinates are in hundredths, X growing to the east and Y to the south: (1000, 500) is 10E,
  // 5S, which the boxes show below. The tab and the centre are set first because the gate's pixel
  // depends on both.
  w.CenterOn(1000, 500);
  const QPoint gate = ViewPixelOf(w, 1000, 500);
  Press(w, gate.x(), gate.y());
  QCOMPARE(w.Refs.SelItem, RefNamed(w, "Gate"));
  QCOMPARE(w.Refs.EditorItem, w.Refs.SelItem);
  QCOMPARE(w.EditSheet->NameText(), QString("Gate"));
  QCOMPARE(NodeSrcYOf(w)->text(), QString("5S"));
  QCOMPARE(NodeSrcXOf(w)->text(), QString("10E"));
  QCOMPARE(NodeDestYOf(w)->text(), QString("20N"));
  QCOMPARE(NodeDestXOf(w)->text(), QString("30W"));
  QCOMPARE(NodeKindListOf(w)->count(), 9);
  QCOMPARE(NodeKindListOf(w)->currentText(), QString("Portal"));
  QVERIFY(!NodeImageOf(w)->pixmap().isNull());
  // Filling the boxes from the item must not count as typing: Save and Cancel stay off until the
  // first key below.
  QVERIFY(!w.EditSheet->CanStore() && !CancelBtnOf(w)->isEnabled() && !w.Session->Modified());
  QTest::keyClicks(NodeNameOf(w), "s");
  QVERIFY(w.EditSheet->CanStore() && CancelBtnOf(w)->isEnabled() && w.Session->Modified());
  // Cancel shows the stored values again.
  QTest::mouseClick(CancelBtnOf(w), Qt::LeftButton);
  QCOMPARE(w.EditSheet->NameText(), QString("Gate"));
  QVERIFY(!w.EditSheet->CanStore() && !w.Session->Modified());
}

// Places.dat holds the item as the database has it; the user's change goes into User.dat under the
// same id, 1. Saving again has to replace that record, because an appended one would bring the
// count of "!1," lines to 2.
void EditPageTest::notesOfADatabaseItemMakeOneRecord() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  const int mill = RefNamed(w, "Old Mill");
  w.SelectItem(mill);
  NodeDescOf(w)->setPlainText("Grinds wheat\nand barley");
  QTest::mouseClick(SaveBtnOf(w), Qt::LeftButton);
  QByteArray user = ReadInFolder(e->Folder, "User.dat");
  QCOMPARE(CountLines(user, "!1,"), 1);
  // The box separates lines with \n, the file with \r\n, so notes of two lines make a record that
  // runs over two lines.
  QVERIFY(user.contains("!1,Old Mill,Town,5N,5E,0S,0E,Grinds wheat\r\nand barley\r\n"));
  QVERIFY(!w.EditSheet->CanStore());
  // The details panel shows what was stored.
  QCOMPARE(w.SourceTab->SelectedNotes(), QString("Grinds wheat\nand barley"));
  // A second change updates that record; the Nearby row takes the new name at once.
  NodeNameOf(w)->setText("Old Water Mill");
  w.EditSheet->EditorSave();
  user = ReadInFolder(e->Folder, "User.dat");
  QCOMPARE(CountLines(user, "!1,"), 1);
  QVERIFY(user.contains("!1,Old Water Mill,Town,5N,5E,0S,0E,Grinds wheat"));
  // The row is looked up by the item's ref, which stays the same when the name changes.
  QCOMPARE(NearbyOf(w)->TextAt(NearbyOf(w)->RowOfRef(mill)), QString("Old Water Mill (5N,5E)"));
}

// Typing taken back (Backspace, or Ctrl+Z, the box's own undo) leaves the page as it was
// stored: Save and Cancel are off again, and nothing is written.
void EditPageTest::savingWithoutAChangeWritesNothing_data() {
  QTest::addColumn<bool>("notes");  // in the notes, else in the name
  QTest::addColumn<bool>("undo");   // Ctrl+Z, else Backspace
  QTest::newRow("name, Backspace") << false << false;
  QTest::newRow("name, Ctrl+Z") << false << true;
  QTest::newRow("notes, Ctrl+Z") << true << true;
}

// The page has to compare its boxes with the stored values. A flag raised by the first key and
// lowered only by a save would still report a change after the "x" is taken back.
void EditPageTest::savingWithoutAChangeWritesNothing() {
  QFETCH(bool, notes);
  QFETCH(bool, undo);
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  ActivateWindow(w);
  const QByteArray user = ReadInFolder(e->Folder, "User.dat");
  w.SelectItem(RefNamed(w, "Old Mill"));
  // The two boxes have different pointer types with no common one, so one side is cast to QWidget*
  // and the other converts by itself.
  QWidget* box = notes ? static_cast<QWidget*>(NodeDescOf(w)) : NodeNameOf(w);
  // A QPlainTextEdit is a scroll area, and its viewport is the widget that takes mouse clicks; a
  // line edit takes them itself.
  QTest::mouseClick(notes ? NodeDescOf(w)->viewport() : box, Qt::LeftButton);
  QTest::keyClicks(box, "x");
  QVERIFY(w.Session->Modified() && w.EditSheet->CanStore() && CancelBtnOf(w)->isEnabled());
  if (undo)
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  else
    QTest::keyClick(box, Qt::Key_Backspace);
  QCOMPARE(w.EditSheet->NameText(), QString("Old Mill"));
  QVERIFY(!w.Session->Modified());
  QVERIFY(!w.EditSheet->CanStore() && !CancelBtnOf(w)->isEnabled());
  QCOMPARE(w.Session->History()->Count(), 0);  // the box's undo, not the window's
  // Saving with nothing pending must leave User.dat as it was, byte for byte, and not add a record
  // equal to the database's.
  w.EditSheet->EditorSave();
  QCOMPARE(ReadInFolder(e->Folder, "User.dat"), user);
}

void EditPageTest::kindChoices_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("file");
  // Where an item comes from decides which file its change goes to: a world item to User.dat, a
  // plan's item to that plan's file, a marker to Markers.dat.
  QTest::newRow("world item: Outpost") << "Old Mill"
                                       << "Outpost" << 8 << "User.dat";
  QTest::newRow("plan item: Person") << "Hall"
                                     << "Person" << 19 << "town.map";
  QTest::newRow("marker: Marker alone") << "Pin"
                                        << "Marker" << 20 << "Markers.dat";
}

void EditPageTest::kindChoices() {
  QFETCH(QString, item);
  QFETCH(QString, choice);
  QFETCH(int, kind);
  QFETCH(QString, file);
  SampleFolder folder;
  WriteInFolder(folder, "Places.dat", kPlaces);
  WriteInFolder(folder, "Markers.dat", "!1,Pin,Marker,3S,3W,0S,0E,\r\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  const int ref = RefNamed(w, item);
  w.SelectItem(ref);
  // The marker already shows its only choice, so choosing it again would change nothing and the
  // Modified check would fail.
  if (NodeKindListOf(w)->currentText() != choice) {
    NodeKindListOf(w)->setCurrentIndex(NodeKindListOf(w)->findText(choice));
    QVERIFY(w.Session->Modified());
  }
  QCOMPARE(NodeKindListOf(w)->currentText(), choice);
  // Gives every row something to save, including the marker, whose kind did not change.
  NodeDescOf(w)->setPlainText("kind chosen");
  w.EditSheet->SaveBtnClick();
  QCOMPARE(int(w.ItemByRef(ref, true)->Kind), kind);
  // The commas on both sides make this match a whole field, not a name or a note that happens to
  // contain the word.
  QVERIFY(ReadInFolder(folder, file).contains("," + KindName(kind).toLatin1() + ","));
  if (kind == KindMarker) {
    QCOMPARE(NodeKindListOf(w)->count(), 1);
    // Pin was written at 3W; west is negative, so X is -300.
    QCOMPARE(w.Session->LastMarker().X, -300);  // storing a marker makes it the last one
  }
}

void EditPageTest::newItem_data() {
  QTest::addColumn<bool>("inPlan");
  QTest::newRow("world item") << false;
  QTest::newRow("while a plan is edited") << true;
}

void EditPageTest::newItem() {
  QFETCH(bool, inPlan);
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  w.SelectAt(250, -350);  // the cursor: 3.5N 2.5E
  // With a plan's index here, New puts the item into that plan: its first kind is Building instead
  // of Other, and its record goes to town.map.
  if (inPlan) w.Refs.CurDetail = 0;
  // Plans and the world count their ids separately. The counter is read before the click, because
  // New takes the next number from it.
  const int lastId = inPlan ? w.world().LastDetailId : w.world().LastId;
  QTest::mouseClick(NewBtnOf(w), Qt::LeftButton);
  const Node* n = w.ItemByRef(w.Refs.SelItem, true);
  QVERIFY(n);
  QCOMPARE(n->Name, QString("<new>"));
  QCOMPARE(n->SrcX, 250);
  QCOMPARE(n->SrcY, -350);
  QCOMPARE(int(n->Kind), inPlan ? int(KindBuilding) : int(KindOther));
  QCOMPARE(n->Id, lastId + 1);
  QCOMPARE(w.EditSheet->NameText(), QString("<new>"));
  QCOMPARE(NodeKindListOf(w)->currentText(), inPlan ? QString("Building") : QString("Other"));
  // Where the platform never activates the test window, the application has no focus widget at
  // all; that case is let through.
  QVERIFY(NodeNameOf(w)->hasFocus() || QApplication::focusWidget() == nullptr);
  ShowPage(w, w.SourceTab);  // the Nearby list lists the new item, selected
  QCOMPARE(w.SourceTab->ChosenItem(), w.Refs.SelItem);
  QCOMPARE(NearbyOf(w)->TextAt(NearbyOf(w)->currentRow()), QString("<new> (3.5N,2.5E)"));
  // No Save was pressed: New has already written the record. The search starts after the id, which
  // was checked above, and the unset destination is written as 0S,0E.
  const QByteArray written = ReadInFolder(e->Folder, inPlan ? "town.map" : "User.dat");
  QVERIFY(written.contains(",<new>," + QByteArray(inPlan ? "Building" : "Other") +
                           ",3.5N,2.5E,0S,0E,\r\n"));
}

// A database item cannot simply be dropped, since Places.dat would bring it back at the next
// start. Deleting it therefore writes a record with the same id and "delete" as its notes, and the
// second window shows that this record is honoured on loading.
void EditPageTest::deleteDatabaseItem() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  const int mill = RefNamed(w, "Old Mill");
  w.SelectItem(mill);
  e->M.Dialogs->QueueYesNo(false);
  QTest::mouseClick(ExplorerButton1Of(w), Qt::LeftButton);
  QCOMPARE(e->M.Dialogs->Questions, QStringList{"Delete Old Mill ?"});
  QCOMPARE(RefNamed(w, "Old Mill"), mill);  // No changes nothing
  e->M.Dialogs->QueueYesNo(true);
  QTest::mouseClick(ExplorerButton1Of(w), Qt::LeftButton);
  QCOMPARE(RefNamed(w, "Old Mill"), -1);
  QVERIFY(ReadInFolder(e->Folder, "User.dat").contains("!1,Old Mill,Town,5N,5E,0S,0E,delete\r\n"));
  // What now lies at the cursor is selected; the lists name no item that is gone.
  for (int i = 0; i < w.SourceTab->NearbyCount(); ++i)
    QVERIFY(NearbyOf(w)->TextAt(i) != "Old Mill (5N,5E)");
  w.close();
  // The first window has to be gone before the folder is opened again, so that the second one
  // knows only what the files say. From here on w refers to nothing.
  e->M.Main.reset();
  OpenedMain again = OpenMain(e->Folder);
  QCOMPARE(RefNamed(*again.Main, "Old Mill"), -1);
}

void EditPageTest::deleteTheUsersItemAndTheLastMarker() {
  SampleFolder folder;
  WriteInFolder(folder, "Markers.dat", "!1,Pin,Marker,3S,3W,0S,0E,\r\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.SelectItem(RefNamed(w, "Crypt"));
  m.Dialogs->QueueYesNo(true);
  w.EditSheet->ExplorerButton1Click();
  // An item of the user's own has no database record behind it, so its record is just taken out
  // and no "delete" record is needed.
  QVERIFY(!ReadInFolder(folder, "User.dat").contains("Crypt"));
  // The marker at the last-marker location: going there is no longer offered.
  w.SelectItem(RefNamed(w, "Pin"));
  QCOMPARE(w.Session->LastMarker().X, -300);
  m.Dialogs->QueueYesNo(true);
  w.EditSheet->ExplorerButton1Click();
  QCOMPARE(ReadInFolder(folder, "Markers.dat"), QByteArray());
  // Opening the menu is what brings the entry's state up to date, as File1Click does for the File
  // menu.
  w.Markers2Click();
  QVERIFY(!w.Gotolastmarker1->isEnabled());
}

void EditPageTest::locationReadout_data() {
  QTest::addColumn<bool>("destination");
  QTest::addColumn<bool>("enter");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("lat");  // empty: as typed
  QTest::addColumn<QString>("lng");
  const QString readout = "(a0a00024, x: 12.5, y: 40.5)";
  // The expected texts come from the same parsing and formatting functions the program has, so
  // these rows check what the page does with a readout and not the arithmetic of the conversion.
  const CoordPair p = ParseLocation(readout);
  const CoordPair c = ParseLocation("a0a00024");
  // Leaving the box and pressing Enter are two separate ways to finish typing, and both must
  // convert the readout.
  QTest::newRow("readout, leaving")
      << false << false << readout << FormatLat(p.Y) << FormatLong(p.X);
  QTest::newRow("readout, Enter") << false << true << readout << FormatLat(p.Y) << FormatLong(p.X);
  QTest::newRow("code into the destination")
      << true << true << "a0a00024" << FormatLat(c.Y) << FormatLong(c.X);
  // "12.3N" is an ordinary latitude and no readout, so neither box may be rewritten: the empty lng
  // means that the longitude keeps its earlier text.
  QTest::newRow("a latitude stays as typed") << false << false << "12.3N"
                                             << ""
                                             << "";
}

void EditPageTest::locationReadout() {
  QFETCH(bool, destination);
  QFETCH(bool, enter);
  QFETCH(QString, typed);
  QFETCH(QString, lat);
  QFETCH(QString, lng);
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  w.SelectItem(RefNamed(w, "Gate"));
  QLineEdit* y = destination ? NodeDestYOf(w) : NodeSrcYOf(w);
  QLineEdit* x = destination ? NodeDestXOf(w) : NodeSrcXOf(w);
  const QString before = x->text();
  // The whole readout goes into the latitude box alone; the page has to split it and fill the
  // longitude box beside it as well.
  y->setText(typed);
  if (enter) {
    QTest::keyClick(y, Qt::Key_Return);
  } else {
    // Moves on to the name box, which ends the typing without Enter.
    LeaveBox(y, NodeNameOf(w));
  }
  QCOMPARE(y->text(), lat.isEmpty() ? typed : lat);
  QCOMPARE(x->text(), lng.isEmpty() ? before : lng);
  QVERIFY(w.Session->Modified());
}

// Text typed while no item is selected has no item to go to: it never reaches the item that
// is selected next.
void EditPageTest::pendingTextWithNoItemReachesNone() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  const QByteArray user = ReadInFolder(e->Folder, "User.dat");
  // 90W, 90S lies away from the items, so the page is left with no item of its own and EditorItem
  // is -1.
  w.SelectAt(-9000, 9000);  // nothing there
  QCOMPARE(w.Refs.EditorItem, -1);
  QTest::keyClicks(NodeNameOf(w), "Stray");
  NodeDescOf(w)->setPlainText("stray notes");
  w.SelectItem(RefNamed(w, "Crypt"));
  QCOMPARE(w.ItemByRef(w.Refs.SelItem, true)->Name, QString("Crypt"));
  QCOMPARE(w.EditSheet->NameText(), QString("Crypt"));
  // Unchanged bytes show that the stray text was not stored under any item, not merely that Crypt
  // escaped it.
  QCOMPARE(ReadInFolder(e->Folder, "User.dat"), user);
  // The same with the Edit page left in between.
  w.SelectAt(-9000, 9000);
  QTest::keyClicks(NodeNameOf(w), "Stray");
  w.MainPage->setCurrentWidget(w.SourceTab);
  // This time the selection changes while another page is in front, so the Edit page has to drop
  // the stray text when it is shown again and load Memo.
  w.SelectItem(RefNamed(w, "Memo"));
  w.MainPage->setCurrentWidget(w.EditSheet);
  QCOMPARE(w.EditSheet->NameText(), QString("Memo"));
  QCOMPARE(ReadInFolder(e->Folder, "User.dat"), user);
}

void EditPageTest::pendingChangesOutliveLeavingThePage() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  const int crypt = RefNamed(w, "Crypt");
  w.SelectItem(crypt);
  NodeDescOf(w)->setPlainText("bones");
  w.MainPage->setCurrentWidget(w.SourceTab);
  w.MainPage->setCurrentWidget(w.EditSheet);
  QCOMPARE(w.EditSheet->NotesText(), QString("bones"));  // still there, still pending
  QVERIFY(w.Session->Modified() && w.EditSheet->CanStore());
  // Off the page, the next selection stores them into the item they were made for.
  w.MainPage->setCurrentWidget(w.SourceTab);
  w.SelectItem(RefNamed(w, "Alpha"));
  // Looked up by the ref kept from before, because the selection has already moved to Alpha. The
  // text belongs to the item it was typed for, so Alpha's notes must stay empty.
  QCOMPARE(w.ItemByRef(crypt, true)->Desc, QString("bones"));
  QCOMPARE(w.ItemByRef(RefNamed(w, "Alpha"), true)->Desc, QString());
}

void EditPageTest::closingStoresPendingChanges() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  w.SelectItem(RefNamed(w, "Old Mill"));
  NodeDescOf(w)->setPlainText("stored at closing");
  // No Save and no change of selection comes first: closing alone has to store the notes.
  w.close();
  QVERIFY(ReadInFolder(e->Folder, "User.dat").contains(",stored at closing\r\n"));
  QVERIFY(ExistsInFolder(e->Folder, "vorlith.ini"));
}

// A comma separates the fields of a record, so "Crypt, old" written as typed would load as the
// name "Crypt" followed by "old" where the kind belongs. The comma is stored as a semicolon
// instead, and reopening the folder shows that the name comes back the same.
void EditPageTest::namesWithCommasAreStoredAsTheyLoad() {
  auto e = OpenOnEditPage();
  TMain& w = e->W();
  w.SelectItem(RefNamed(w, "Crypt"));
  NodeNameOf(w)->setText("Crypt, old");
  w.EditSheet->SaveBtnClick();
  QCOMPARE(w.EditSheet->NameText(), QString("Crypt; old"));  // the page shows what is stored
  QVERIFY(ReadInFolder(e->Folder, "User.dat").contains(",Crypt; old,Dungeon,"));
  w.close();
  e->M.Main.reset();
  OpenedMain again = OpenMain(e->Folder);
  QVERIFY(RefNamed(*again.Main, "Crypt; old") >= 0);
}

REGISTER_TEST(EditPageTest);
#include "EditPageTest.moc"
