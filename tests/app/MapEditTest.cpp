// The map edits on the real window: drags of a building's corner, of its location and of a
// portal's destination, the Edit page's map menu entries, and that only the selected item
// ever changes.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "TestMain.h"
#include "editing/MapEditText.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

namespace {

// The window on the Town tab around the plan "town.map", with the Edit page showing.
OpenedMain OpenOnThePlan(const SampleFolder& folder) {
  // The view is centred on the middle of the hall's outline: its points run from x 100 to 150 and
  // y 150 to 200, which gives (125, 175). That puts its corners and its location in reach of the
  // tests' presses.
  OpenedMain m = OpenMain(folder);
  m.Main->MainPage->setCurrentWidget(m.Main->EditSheet);
  m.Main->MapPage->setCurrentIndex(3);
  m.Main->CenterOn(125, 175);
  return m;
}

// Compares the whole caption and returns null when no entry has it. ChooseMapEntry turns that into
// false, so a missing or renamed entry fails the caller's check instead of being dereferenced.
QAction* EntryNamed(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

// Chooses the map menu's entry caption as if the right button had been pressed at (x, y).
bool ChooseMapEntry(TMain& w, int x, int y, const QString& caption) {
  // The arguments are world coordinates, x first: (120, 160) is written 1.6S,1.2E in the files,
  // latitude first. They are set before the menu opens, since the edits take their place from here
  // and not from the real pointer.
  w.MouseX = x;
  w.MouseY = y;
  w.MapMenuPopup();
  QAction* entry = EntryNamed(w.MapMenu, caption);
  if (!entry) return false;
  entry->trigger();
  return true;
}

}  // namespace

// Each test makes its own sample folder and window, so no edit carries over into another test. An
// edit is checked on the item itself and, in several tests, also in the Edit page, the undo
// history and the file on disk. Selection.EditPoint tells what a press took hold of: -1 the
// location, -2 a portal's destination, and 3 for shape point 1 of the hall.
class MapEditTest : public QObject {
  Q_OBJECT
 private slots:
  void dragOfABuildingsCorner();
  void dragNearTheLocationMovesOnlyIt();
  void dragOfAPortalsDestination();
  void dragMovesTheItemBeingEditedOnly_data();
  void dragMovesTheItemBeingEditedOnly();
  void mapMenuEdits_data();
  void mapMenuEdits();
  void onlyTheSelectedItemChanges();
  void theMenuEndsADrag();
};

void MapEditTest::dragOfABuildingsCorner() {
  // The folder is declared before the window, so it is destroyed after it and the files outlast
  // the window that uses them.
  SampleFolder folder;
  OpenedMain m = OpenOnThePlan(folder);
  TMain& w = *m.Main;
  const QPoint corner = ViewPixelOf(w, 150, 150);  // shape point 1 of the hall
  // Each step is an offset from the corner, not from the step before, so only the last one, 20
  // pixels right and down, decides where the point ends.
  const QList<QPoint> steps{corner + QPoint(7, 7), corner + QPoint(14, 14),
                            corner + QPoint(20, 20)};
  Drag(w, corner, steps);
  QCOMPARE(w.Refs.SelItem, int(RefHall));
  QCOMPARE(w.Selection.EditPoint, 3);
  const Node* hall = w.ItemByRef(RefHall, true);
  // The expected place is worked out from the last view pixel plus the scroll position, with the
  // same conversion the map offers. A fixed number would depend on the scale and its rounding.
  const int x = ScreenToX(w.View, steps.back().x() + w.View.HPos);
  const int y = ScreenToY(w.View, steps.back().y() + w.View.VPos);
  const QString corner2 = FormatLat(y) + "," + FormatLong(x);
  // Only the second of the three pairs changes. The text puts latitude before longitude, so y
  // comes first.
  QCOMPARE(hall->Desc, "=1.5S,1E " + corner2 + " 2S,1.5E");
  QCOMPARE(hall->SrcX, 100);  // the location stays
  QCOMPARE(hall->SrcY, 200);
  QCOMPARE(w.EditSheet->NotesText(), hall->Desc);
  // Nothing is left unsaved because the drag has already been written, as the file read next
  // shows.
  QVERIFY(!w.Session->Modified());
  QCOMPARE(ReadInFolder(folder, "town.map"),
           "!10001,Hall,Building,2S,1E,0S,0E,=1.5S,1E " + corner2.toLatin1() + " 2S,1.5E\r\n");
  QCOMPARE(w.Session->History()->Count(), 1);  // the whole drag is one step
  QCOMPARE(w.Session->History()->UndoText(), QString("Move point of Hall"));
}

void MapEditTest::dragNearTheLocationMovesOnlyIt() {
  SampleFolder folder;
  OpenedMain m = OpenOnThePlan(folder);
  TMain& w = *m.Main;
  // This is the hall's location, 2S,1E. The nearest outline points, (100, 150) and (150, 200), are
  // 50 units away, so the press finds the location and not a corner.
  const QPoint at = ViewPixelOf(w, 100, 200);
  // The drag is purely horizontal, so y must still be exactly 200 afterwards.
  Drag(w, at, {at + QPoint(-10, 0), at + QPoint(-20, 0)});
  QCOMPARE(w.Selection.EditPoint, -1);
  const Node* hall = w.ItemByRef(RefHall, true);
  QCOMPARE(hall->SrcX, ScreenToX(w.View, at.x() - 20 + w.View.HPos));
  QCOMPARE(hall->SrcY, 200);
  QCOMPARE(hall->Desc, QString("=1.5S,1E 1.5S,1.5E 2S,1.5E"));  // the outline stays
}

// Two items on one spot: New on the selected town Alpha makes the new item where Alpha is. A
// drag from there moves the new item, which the editor keeps, and Alpha stays where it was.
void MapEditTest::dragMovesTheItemBeingEditedOnly_data() {
  QTest::addColumn<bool>("saved");  // Save before the drag
  QTest::newRow("while its name is typed") << false;
  QTest::newRow("after Save") << true;
}

void MapEditTest::dragMovesTheItemBeingEditedOnly() {
  QFETCH(bool, saved);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.MapPage->setCurrentIndex(2);
  w.CenterOn(0, 0);
  const QPoint spot = ViewPixelOf(w, 0, 0);
  Press(w, spot.x(), spot.y());
  QCOMPARE(w.Refs.SelItem, int(RefAlpha));
  // The text starts after the reference number and stops after the destination, so it matches
  // Alpha's line whatever stands on either side.
  const QByteArray alphaLine = ",Alpha,Town,0S,0E,0S,0E,";
  QVERIFY(ReadInFolder(folder, "User.dat").contains(alphaLine));
  QTest::mouseClick(NewBtnOf(w), Qt::LeftButton);
  // The reference is read back from the selection, as New picks it. The check that follows rules
  // out both Alpha still being selected and nothing being selected.
  const int made = w.Refs.SelItem;
  QVERIFY(made != int(RefAlpha) && made >= 0);
  QCOMPARE(w.Refs.EditorItem, made);
  QTest::keyClicks(NodeNameOf(w), "Spa");
  if (saved) QTest::mouseClick(SaveBtnOf(w), Qt::LeftButton);
  // Both items lie under this press. The selected one has to win, or Alpha would move and the
  // editor would switch to it.
  Drag(w, spot, {spot + QPoint(10, 0), spot + QPoint(20, 10)});
  QCOMPARE(w.Refs.SelItem, made);
  QCOMPARE(w.Refs.EditorItem, made);
  QCOMPARE(w.EditSheet->NameText(), QString("Spa"));
  const Node* alpha = w.ItemByRef(RefAlpha, true);
  QCOMPARE(alpha->SrcX, 0);
  QCOMPARE(alpha->SrcY, 0);
  QCOMPARE(alpha->Name, QString("Alpha"));
  const Node* spa = w.ItemByRef(made, true);
  QCOMPARE(spa->Name, QString("Spa"));
  QCOMPARE(spa->SrcX, ScreenToX(w.View, spot.x() + 20 + w.View.HPos));
  QCOMPARE(spa->SrcY, ScreenToY(w.View, spot.y() + 10 + w.View.VPos));
  const QByteArray user = ReadInFolder(folder, "User.dat");
  QVERIFY2(user.contains(alphaLine), user.constData());
  // This holds in the unsaved row too: the drag must store the typed name along with the new
  // location.
  QVERIFY(user.contains(",Spa,"));
}

void MapEditTest::dragOfAPortalsDestination() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.MapPage->setCurrentIndex(2);
  // Gate's location is at (1000, 500), thousands of units from its destination, so a press here
  // can only mean the destination. South and east are positive, so this spot lies north and west.
  w.CenterOn(-3000, -2000);
  const QPoint dest = ViewPixelOf(w, -3000, -2000);
  Drag(w, dest, {dest + QPoint(10, 0), dest + QPoint(20, 8)});
  const int gate = RefNamed(w, "Gate");
  QCOMPARE(w.Refs.SelItem, gate);
  QCOMPARE(w.Selection.EditPoint, -2);
  const Node* n = w.ItemByRef(gate, true);
  const int x = ScreenToX(w.View, dest.x() + 20 + w.View.HPos);
  const int y = ScreenToY(w.View, dest.y() + 8 + w.View.VPos);
  QCOMPARE(n->DestX, x);
  QCOMPARE(n->DestY, y);
  QCOMPARE(n->SrcX, 1000);
  QCOMPARE(NodeDestXOf(w)->text(), FormatLong(x));
  // In the file the location comes first and the destination after it, each as latitude then
  // longitude. The unchanged 5S,10E shows that the portal itself stayed.
  QVERIFY(ReadInFolder(folder, "User.dat")
              .contains(",Gate,Portal,5S,10E," + FormatLat(y).toLatin1() + "," +
                        FormatLong(x).toLatin1() + ","));
  QCOMPARE(w.Session->History()->UndoText(), QString("Set destination of Gate"));
}

void MapEditTest::mapMenuEdits_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("kind");  // chosen on the page first (empty: as it is)
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("location");  // after the edit, "lat,long"
  QTest::addColumn<QString>("dest");
  // For an item with an outline the notes are the outline. In the first row the location goes from
  // (100, 200) to (120, 160), a shift of +20 and -40, and every point takes the same shift:
  // 1.5S,1E becomes 1.1S,1.2E.
  QTest::addColumn<QString>("notes");
  // The pointer at 1.6S 1.2E.
  QTest::newRow("move a building with its outline") << "Hall"
                                                    << ""
                                                    << "Move item here"
                                                    << "1.6S,1.2E"
                                                    << "0S,0E"
                                                    << "=1.1S,1.2E 1.1S,1.7E 1.6S,1.7E";
  // The new point goes to the end of the outline, and the location does not move.
  QTest::newRow("add a point to its outline") << "Hall"
                                              << ""
                                              << "Add point to Building"
                                              << "2S,1E"
                                              << "0S,0E"
                                              << "=1.5S,1E 1.5S,1.5E 2S,1.5E 1.6S,1.2E";
  // The item is only selected, never pressed, so no point of it was found. Unlike "Move item
  // here", this moves the location alone and leaves the outline behind.
  QTest::newRow("move point here without a point found: the location")
      << "Hall"
      << ""
      << "Move point here"
      << "1.6S,1.2E"
      << "0S,0E"
      << "=1.5S,1E 1.5S,1.5E 2S,1.5E";
  // The hall is turned into a road and saved first, and the entry's caption then names the new
  // kind. The outline it had is kept and extended.
  QTest::newRow("a road drawn on empty notes") << "Hall"
                                               << "Road"
                                               << "Add point to Road"
                                               << "2S,1E"
                                               << "0S,0E"
                                               << "=1.5S,1E 1.5S,1.5E 2S,1.5E 1.6S,1.2E";
  // A town's caption place is held in the destination fields, so the edit shows up there while the
  // location stays at 0S,0E.
  QTest::newRow("move the caption of a town") << "Alpha"
                                              << ""
                                              << "Move caption here"
                                              << "0S,0E"
                                              << "1.6S,1.2E"
                                              << "";
  QTest::newRow("set a portal's destination") << "Gate"
                                              << ""
                                              << "Set Item Destination here"
                                              << "5S,10E"
                                              << "1.6S,1.2E"
                                              << "";
}

void MapEditTest::mapMenuEdits() {
  QFETCH(QString, item);
  QFETCH(QString, kind);
  QFETCH(QString, entry);
  QFETCH(QString, location);
  QFETCH(QString, dest);
  QFETCH(QString, notes);
  SampleFolder folder;
  OpenedMain m = OpenOnThePlan(folder);
  TMain& w = *m.Main;
  w.Options.ShowCaptions = true;
  const int ref = RefNamed(w, item);
  w.SelectItem(ref);
  if (!kind.isEmpty()) {
    // The kind is chosen in the page's list and saved before the menu opens, because the entry to
    // look for is named after the saved kind.
    NodeKindListOf(w)->setCurrentIndex(NodeKindListOf(w)->findText(kind));
    w.EditSheet->EditorSave();
  }
  QVERIFY2(ChooseMapEntry(w, 120, 160, entry), qPrintable(entry));
  const Node* n = w.ItemByRef(ref, true);
  QCOMPARE(FormatLat(n->SrcY) + "," + FormatLong(n->SrcX), location);
  QCOMPARE(FormatLat(n->DestY) + "," + FormatLong(n->DestX), dest);
  QCOMPARE(n->Desc, notes);
  QVERIFY(!w.Session->Modified());
}

// The point the last press found belongs to the item it found: selected otherwise, another
// item has none, and with nothing selected a drag changes nothing at all.
void MapEditTest::onlyTheSelectedItemChanges() {
  SampleFolder folder;
  // The road is added before the window opens, so that it is loaded with the plan. Its outline
  // also has a point 1, at 3S,3E, which would move if the hall's found point were carried over to
  // it.
  WriteInFolder(folder, "town.map",
                ReadInFolder(folder, "town.map") + "!2,Lane,Road,3S,1E,0S,0E,=3S,2E 3S,3E\r\n");
  OpenedMain m = OpenOnThePlan(folder);
  TMain& w = *m.Main;
  const QPoint corner = ViewPixelOf(w, 150, 150);
  Press(w, corner.x(), corner.y());
  QCOMPARE(w.Selection.EditPoint, 3);
  const int lane = RefNamed(w, "Lane");
  w.SelectItem(lane);  // from a list: no point of it was found
  QVERIFY(ChooseMapEntry(w, 120, 160, "Move point here"));
  QCOMPARE(w.ItemByRef(lane, true)->SrcX, 120);  // its location, not its point 1
  QCOMPARE(w.ItemByRef(lane, true)->Desc, QString("=3S,2E 3S,3E"));
  QCOMPARE(w.ItemByRef(RefHall, true)->Desc, QString("=1.5S,1E 1.5S,1.5E 2S,1.5E"));
  // Both files are read after the menu edit, so the comparison at the end covers only the drag
  // that follows.
  const QByteArray plan = ReadInFolder(folder, "town.map");
  const QByteArray user = ReadInFolder(folder, "User.dat");
  // The nearest point, (150, 200), is about 22 units away. The press therefore finds nothing and
  // clears the selection, which also empties the editor's fields.
  const QPoint empty = ViewPixelOf(w, 130, 190);  // inside the hall, far from its points
  Drag(w, empty, {empty + QPoint(10, 10), empty + QPoint(20, 20)});
  QCOMPARE(w.Refs.SelItem, -1);
  QVERIFY(w.EditSheet->NameText().isEmpty() && NodeSrcXOf(w)->text().isEmpty());
  QVERIFY(!w.Session->Modified());
  QCOMPARE(ReadInFolder(folder, "town.map"), plan);
  QCOMPARE(ReadInFolder(folder, "User.dat"), user);
}

void MapEditTest::theMenuEndsADrag() {
  SampleFolder folder;
  OpenedMain m = OpenOnThePlan(folder);
  TMain& w = *m.Main;
  PaintBox* box = w.Canvas->MouseBox;
  const QPoint corner = ViewPixelOf(w, 150, 150);  // shape point 1 of the hall
  PointAtView(w, corner.x(), corner.y());
  // Pressed without a release, which leaves the drag under way when the menu opens.
  QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, corner);
  QCOMPARE(w.Refs.SelItem, int(RefHall));
  QVERIFY(w.Canvas->Input->Pressed());
  // The map menu takes the button's release: the pointer moving on edits nothing.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, corner, box->mapToGlobal(corner));
  // The event is handled before sendEvent returns, so the pressed state can be checked at once.
  QApplication::sendEvent(box, &menu);
  QVERIFY(!w.Canvas->Input->Pressed());
  w.MapMenu->hide();
  const QPoint to = corner + QPoint(20, 20);
  // The event still reports the left button as held, so the edit can only be stopped by the canvas
  // having dropped its own pressed state.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), box->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  QCOMPARE(w.ItemByRef(RefHall, true)->Desc, QString("=1.5S,1E 1.5S,1.5E 2S,1.5E"));
  QVERIFY(!w.Session->Modified());
}

REGISTER_TEST(MapEditTest);
#include "MapEditTest.moc"
