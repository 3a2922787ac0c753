// The context menus of the map and of the item lists, and their actions, on the real window.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "mapview/ViewGeometry.h"
#include "widgets/ItemListView.h"
#include "world/Coords.h"

namespace {

// The menu's entries as texts, separators as "-", an icon marked by a leading "*".
QStringList Layout(const QMenu* menu) {
  // A submenu appears as its caption alone, so the entries inside it are not compared.
  QStringList entries;
  for (const QAction* a : menu->actions())
    entries << (a->isSeparator() ? QString("-") : (a->icon().isNull() ? "" : "*") + a->text());
  return entries;
}

// The caption must match in full, coordinates included; null means that the menu has no such
// entry.
QAction* EntryNamed(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

// Three towns around 20S 20E, none of the fixture's items nearby.
const QByteArray kTowns =
    "!+0,Ash,Town,20S,20E,0S,0E,\r\n"
    "!+0,Birch,Town,20S,21E,0S,0E,\r\n"
    "!+0,Cedar,Town,21S,20E,0S,0E,\r\n"
    "!+0,Den,Dungeon,20.5S,20.5E,0S,0E,\r\n"
    "!+0,Far,Town,24S,20E,0S,0E,\r\n";

}  // namespace

// Each test opens its own window on its own folder. The map tests put the pointer's world position
// straight into MouseX and MouseY, then call MapMenuPopup and read or trigger the entries of
// MapMenu; the list tests pass a point in the list to ListMenuPopup and use ListMenu.
class ContextMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void emptySpotOffTheEditPage();
  void itemsAroundThePointer_data();
  void itemsAroundThePointer();
  void editPageEntries_data();
  void editPageEntries();
  void routeEntries();
  void centreAndMarkerEntries();
  void listMenu();
  void listMenuBelowTheRowsIsEmpty();
  void portalDestinationEntry_data();
  void portalDestinationEntry();
  void planItemRowsGetNoEntries();
  void pageChanges();
};

// 90W 90S is far from the sample items, so no Start or End entries appear. The separator that
// would follow them still leads the menu.
void ContextMenuTest::emptySpotOffTheEditPage() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MouseX = -9000;
  w.MouseY = 9000;
  w.MapMenuPopup();
  QCOMPARE(Layout(w.MapMenu), (QStringList{"-", "Center map on this location", "*Add marker here",
                                           "Copy Location", "Copy Link", "Measure"}));
}

void ContextMenuTest::itemsAroundThePointer_data() {
  QTest::addColumn<int>("farAway");  // how far Far lies from the pointer
  QTest::addColumn<QStringList>("offered");
  // At the whole map the pick radius is 400 hundredths; the dungeon's kind is hidden there.
  QTest::newRow("three towns") << 401 << QStringList{"Ash", "Birch", "Cedar"};
  // Far moves to latitude 2000 + 400 = 2400, exactly 400 from the pointer. The row above puts it
  // at 2401, one hundredth too far, so the two rows pin down that the limit itself is included.
  QTest::newRow("exactly at the radius is offered")
      << 400 << QStringList{"Ash", "Birch", "Cedar", "Far"};
}

void ContextMenuTest::itemsAroundThePointer() {
  QFETCH(int, farAway);
  QFETCH(QStringList, offered);
  SampleFolder folder;
  QByteArray user = ReadInFolder(folder, "User.dat") + kTowns;
  // This text occurs in Far's record alone, so the other towns stay where they are.
  user.replace("24S,20E", FormatLat(2000 + farAway).toLatin1() + ",20E");
  WriteInFolder(folder, "User.dat", user);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // The distances in the data rows rest on this radius; if it changes, they must change with it.
  QCOMPARE(PickRadius[w.View.ZoomLevel], 400);
  w.MouseX = 2000;
  w.MouseY = 2000;
  w.MapMenuPopup();
  QStringList expected;
  for (const char* role : {"Start", "End"}) {
    // The items are listed in full for Start and then again for End, each group closed by a
    // separator. Three towns make 16 entries in all, and Far as a fourth makes 18.
    for (const QString& name : offered)
      expected << "*Set " + w.ItemByRef(RefNamed(w, name), true)->LabelText() + " as " + role;
    expected << "-";
  }
  // The travel entries for the same items, each a submenu of them.
  expected << "Add as Stop"
           << "Use as Recall Point"
           << "-";
  expected << "Center map on this location"
           << "*Add marker here"
           << "Copy Location"
           << "Copy Link"
           << "Measure";
  QCOMPARE(Layout(w.MapMenu), expected);
  // On a zoomed tab every kind is offered: the dungeon too.
  w.MapPage->setCurrentIndex(1);
  // Den is 50 hundredths from the pointer on both axes, so it was within the radius before too;
  // what differs here is that its kind is shown.
  w.CenterOn(2000, 2000);
  w.MapMenuPopup();
  QVERIFY(Layout(w.MapMenu).contains("*Set Den (20.5S,20.5E) as Start"));
}

// Road and Building have points to move and add, Portal has a destination instead, and Town has
// neither. The caption entry needs both a Road and captions switched on: the Portal row shows
// captions and still goes without it.
void ContextMenuTest::editPageEntries_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("captions");
  QTest::addColumn<QStringList>("entries");
  const QStringList fixed{
      "-",      "Center map on this location", "*Add marker here", "Copy Location", "Copy Link",
      "Measure"};
  QTest::newRow("Road") << "Road" << false
                        << QStringList{"Move item here", "Move point here", "Add point to Road"} +
                               fixed;
  QTest::newRow("Road, captions shown") << "Road" << true
                                        << QStringList{"Move item here", "Move point here",
                                                       "Add point to Road", "Move caption here"} +
                                               fixed;
  QTest::newRow("Portal, captions shown")
      << "Portal" << true << QStringList{"Move item here", "Set Item Destination here"} + fixed;
  QTest::newRow("Building") << "Building" << false
                            << QStringList{"Move item here", "Move point here",
                                           "Add point to Building"} +
                                   fixed;
  QTest::newRow("Town") << "Town" << false << QStringList{"Move item here"} + fixed;
}

void ContextMenuTest::editPageEntries() {
  QFETCH(QString, kind);
  QFETCH(bool, captions);
  QFETCH(QStringList, entries);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.SelectItem(RefHall);  // a plan item offers every kind
  // Set after SelectItem, which fills the page from the item. Hall is stored as a Building, so the
  // Road, Portal and Town rows prove that the menu follows the kind chosen in the list.
  NodeKindListOf(w)->setCurrentIndex(NodeKindListOf(w)->findText(kind));
  w.Options.ShowCaptions = captions;
  w.MapMenuPopup();
  QCOMPARE(Layout(w.MapMenu), entries);
  // They are offered with no item selected too (and then change nothing).
  w.SelectAt(-9000, 9000);
  w.MapMenuPopup();
  QCOMPARE(Layout(w.MapMenu).first(), QString("Move item here"));
}

// Sets the end before the start, because choosing a start moves the cursor and the selection,
// which would hide whether choosing an end leaves them alone.
void ContextMenuTest::routeEntries() {
  SampleFolder folder;
  WriteInFolder(folder, "User.dat", ReadInFolder(folder, "User.dat") + kTowns);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const int ash = RefNamed(w, "Ash");
  const int birch = RefNamed(w, "Birch");
  // This is beta's exact position, so the selection and the cursor begin well away from the three
  // towns and a move of either shows.
  w.SelectAt(-5000, 3000);
  w.MouseX = 2000;
  w.MouseY = 2000;
  w.MapMenuPopup();
  EntryNamed(w.MapMenu, "Set Birch (20S,21E) as End")->trigger();
  QCOMPARE(w.Refs.RouteEnd, birch);
  QCOMPARE(EndPOf(w)->currentText(), QString("Birch (20S,21E)"));
  QCOMPARE(w.Selection.CursorX, -5000);  // the end leaves the cursor and selection alone
  QCOMPARE(w.Refs.SelItem, RefBeta);
  w.MapMenuPopup();
  EntryNamed(w.MapMenu, "Set Ash (20S,20E) as Start")->trigger();
  QCOMPARE(w.Refs.RouteStart, ash);
  QCOMPARE(StartPOf(w)->currentText(), QString("Ash (20S,20E)"));
  QCOMPARE(w.Refs.SelItem, ash);  // the start selects it and moves the cursor onto it
  QCOMPARE(w.Selection.CursorX, 2000);
  // Choosing the start must not clear the end set before it.
  QCOMPARE(w.Refs.RouteEnd, birch);
}

void ContextMenuTest::centreAndMarkerEntries() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.SelectAt(0, 0);
  // The pointer is at 30E 20N, as negative y is north, and the cursor stays at 0, 0, so the two
  // can't be mistaken for each other.
  w.MouseX = 3000;
  w.MouseY = -2000;
  w.MapMenuPopup();
  EntryNamed(w.MapMenu, "Center map on this location")->trigger();
  QCOMPARE(w.View.CenterX, 3000);
  const QPoint c = ViewPixelOf(w, 3000, -2000);
  // One pixel of slack allows for rounding, both in the projection and in halving an odd box size.
  QVERIFY(qAbs(c.x() - w.View.BoxWidth / 2) <= 1 && qAbs(c.y() - w.View.BoxHeight / 2) <= 1);
  // The marker goes where the right button was pressed, not to the cursor.
  m.Dialogs->QueueText(QString("Here"));
  w.MapMenuPopup();
  // The name was queued beforehand because the scripted dialog needs its answer ready when this
  // entry asks. The pointer position is not set again, so it must also have survived the centring
  // above.
  EntryNamed(w.MapMenu, "Add marker here")->trigger();
  const Node* marker = w.ItemByRef(RefNamed(w, "Here"), true);
  QVERIFY(marker);
  QCOMPARE(marker->SrcX, 3000);
  QCOMPARE(marker->SrcY, -2000);
  QCOMPARE(w.Selection.CursorX, 0);
}

void ContextMenuTest::listMenu() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // The row is looked up by ref, so the test doesn't depend on how the list is sorted.
  const int row = w.SourceTab->NearbyRefs().indexOf(RefBeta);
  const QPoint at = NearbyOf(w)->RowRect(row).center();
  w.ListMenuPopup(NearbyOf(w), at);
  // The row is selected at once, before anything is chosen.
  QCOMPARE(w.Refs.SelItem, int(RefBeta));
  QCOMPARE(w.Selection.CursorX, -5000);
  QCOMPARE(w.SourceTab->ChosenItem(), int(RefBeta));
  QCOMPARE(
      Layout(w.ListMenu),
      (QStringList{"Set beta (30S,50W) as Start", "Set beta (30S,50W) as End",
                   "Center map on beta (30S,50W)", "-", "Add as Stop", "Use as Recall Point"}));
  // Moves the view away from beta first; otherwise the centre could already be right before the
  // entry is triggered.
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(0, 0);
  EntryNamed(w.ListMenu, "Center map on beta (30S,50W)")->trigger();
  QCOMPARE(w.View.CenterX, -5000);
  // The menu was not opened again after the view moved, so its entries must still stand for the
  // item it was opened on.
  EntryNamed(w.ListMenu, "Set beta (30S,50W) as End")->trigger();
  QCOMPARE(w.Refs.RouteEnd, int(RefBeta));
}

void ContextMenuTest::listMenuBelowTheRowsIsEmpty() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectAt(-9000, 9000);
  const QRect last = NearbyOf(w)->RowRect(w.SourceTab->NearbyCount() - 1);
  // Two row heights below the middle of the last row is one and a half below its lower edge, so
  // the point is on no row.
  w.ListMenuPopup(NearbyOf(w), last.center() + QPoint(0, last.height() * 2));
  QVERIFY(w.ListMenu->isEmpty());
  QCOMPARE(w.Refs.SelItem, -1);
  QCOMPARE(NearbyOf(w)->currentRow(), -1);
}

void ContextMenuTest::portalDestinationEntry_data() {
  QTest::addColumn<QByteArray>("dest");
  QTest::addColumn<bool>("offered");
  QTest::newRow("both coordinates") << QByteArray("20N,30W") << true;
  // A zero on one axis is enough for the portal to count as having no destination, even with 30W
  // on the other.
  QTest::newRow("0 on one axis") << QByteArray("0S,30W") << false;
}

void ContextMenuTest::portalDestinationEntry() {
  QFETCH(QByteArray, dest);
  QFETCH(bool, offered);
  SampleFolder folder;
  QByteArray user = ReadInFolder(folder, "User.dat");
  // The leading 10E, ties the replacement to Gate's record, where the destination follows the
  // longitude. The first data row puts back the same text.
  user.replace("10E,20N,30W", "10E," + dest);
  WriteInFolder(folder, "User.dat", user);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(1000, 500);
  // Rebuilds the list for the new view, so that Gate has a row whose rectangle can be asked for.
  w.ShowNearby();
  const int row = w.SourceTab->NearbyRefs().indexOf(RefGate);
  w.ListMenuPopup(NearbyOf(w), NearbyOf(w)->RowRect(row).center());
  const QString caption = "Go to portal destination (" + QString(dest) + ")";
  QCOMPARE(EntryNamed(w.ListMenu, caption) != nullptr, offered);
  if (!offered) return;
  EntryNamed(w.ListMenu, caption)->trigger();
  QCOMPARE(w.View.CenterX, -3000);
  QCOMPARE(w.View.CenterY, -2000);
  QVERIFY(w.SourceTab->NearbyRefs().indexOf(RefGate) < 0);  // the list shows the new view
}

void ContextMenuTest::planItemRowsGetNoEntries() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectAt(100, 100);
  w.MapPage->setCurrentIndex(2);
  const int row = w.SourceTab->NearbyRefs().indexOf(RefHall);
  // Hall lies at 100, 200, just south of the point selected above. Without this check a missing
  // row would pass -1 to RowRect.
  QVERIFY(row >= 0);
  w.ListMenuPopup(NearbyOf(w), NearbyOf(w)->RowRect(row).center());
  QCOMPARE(w.Refs.SelItem, int(RefHall));  // selected all the same
  // Unlike a click below the rows, which clears the selection, the empty menu here comes with the
  // row selected.
  QVERIFY(w.ListMenu->isEmpty());
}

void ContextMenuTest::pageChanges() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.activateWindow();
  // Qt reports no focus widget while the window is inactive, so the focus check below would fail
  // for the wrong reason.
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.SelectItem(RefAlpha);
  w.MainPage->setCurrentWidget(w.EditSheet);
  QCOMPARE(w.EditSheet->NameText(), QString("Alpha"));
  // The item count belongs to the Nearby page: it is blank here and must be back once SourceTab is
  // shown again.
  QVERIFY(w.CountPanel->text().isEmpty());
  w.MainPage->setCurrentWidget(&RouteOf(w));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(StartPOf(w)));
  w.MainPage->setCurrentWidget(w.SourceTab);
  QCOMPARE(w.CountPanel->text(), QString("%1 items").arg(w.SourceTab->NearbyCount()));
}

REGISTER_TEST(ContextMenuTest);
#include "ContextMenuTest.moc"
