// Stops on the way and directions on the real window: stops chosen through the map and list
// menus, planned off the interface thread (the test waits for the worker's word), in the order
// listed or the best order, which the list then shows; the stops reordered by dragging a row
// and by the buttons; a stop that goes dropped with a word; the Directions check box and the
// settings file; and the route on the map: the selected row's steps highlighted, and the hint
// over a step that shows its row.
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "AppFixture.h"
#include "Controls.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "mapview/MapFonts.h"
#include "mapview/RouteDrawing.h"
#include "navigation/RouteWorker.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"

namespace {

// Find, then the worker's plan: the window answers meanwhile, so the test waits for its word.
bool FindWithStops(TMain& w) { return ClickForRoute(w, FindBtnOf(w)); }

// The value of key in the settings file's text ends with tail.
bool IniEndsWith(const QByteArray& ini, const char* key, const char* tail) {
  for (const QByteArray& line : ini.split('\n'))
    if (line.trimmed().startsWith(QByteArray(key) + '=')) return line.trimmed().endsWith(tail);
  return false;
}

QStringList StopNames(TMain& w) {
  QStringList names;
  for (const int ref : RowRefs(StopListOf(w))) names << w.ItemByRef(ref, false)->Name;
  return names;
}

}  // namespace

class StopsTest : public QObject {
  Q_OBJECT

 private slots:
  void stopsInTheOrderListedAndTheBest();
  void reorderedByDragAndButtons();
  void aStopThatGoesIsDropped();
  void routeOnTheMap();
};

// A to B through the stops L and P: as listed 55.24km (A-P-L by the portal, back to P, through
// it to B); the best order P, L is 39.95km and the list shows it.
void StopsTest::stopsInTheOrderListedAndTheBest() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  QVERIFY(!StopsPanelOf(w)->isVisible());
  QVERIFY(!DirectionsOf(w)->isChecked());  // off in a new settings file
  QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, "L"), "Add as Stop"));
  RightClickMap(w, ViewPixelOf(w, 7000, 6000));
  QVERIFY(ClickMenuEntry(w.MapMenu, "Add as Stop>" + Label(w, RefNamed(w, "P"))));
  ShowPage(w, &RouteOf(w));
  QVERIFY(StopsPanelOf(w)->isVisible());
  QCOMPARE(StopNames(w), (QStringList{"L", "P"}));
  QVERIFY(ReadInFolder(t->Folder, "vorlith.ini").contains("Stop2="));
  // The list menu of a stop offers to remove it.
  RightClickList(StopListOf(w), StopListOf(w)->RowRect(0).center());
  QVERIFY(MenuEntry(w.ListMenu, "Remove Stop"));
  w.ListMenu->hide();

  QVERIFY(FindRoute(w, "A", "B"));
  QCOMPARE(RouteOf(w).TotalText(), QString("55.24km"));
  const QStringList rows = RouteOf(w).RouteRowTexts();
  QCOMPARE(rows.value(0), "To stop 1, L: " + Label(w, RefNamed(w, "P")) + " 10km");
  QVERIFY(rows.contains("To stop 2, P: " + Label(w, RefNamed(w, "P")) + " 22.36km"));
  QCOMPARE(rows.back(), "To the end, B: " + Label(w, RefNamed(w, "B")) + " 7.07km");

  ClickCheckBox(BestOrderOf(w));
  QVERIFY(FindWithStops(w));
  QCOMPARE(RouteOf(w).TotalText(), QString("39.95km"));
  QCOMPARE(StopNames(w), (QStringList{"P", "L"}));
  QVERIFY(RouteOf(w).TotalDetail().contains("15.29km shorter"));
  const QByteArray ini = ReadInFolder(t->Folder, "vorlith.ini");
  QVERIFY(ini.contains("BestOrder=1"));
  QVERIFY(IniEndsWith(ini, "Stop1", ",1,7000,6000,user,P"));

  // Directions: the same route in the compass's words, kept in the file.
  ClickCheckBox(DirectionsOf(w));
  QVERIFY(ReadInFolder(t->Folder, "vorlith.ini").contains("Directions=1"));
  QCOMPARE(RouteOf(w).RouteRowTexts(),
           (QStringList{"To stop 1, P: Walk 10km E to P",
                        "To stop 2, L: Through the portal to (65S, 95E)", "Walk 15.81km N to L",
                        "To the end, B: Walk 14.14km SE to B"}));
  ClickCheckBox(DirectionsOf(w));
  QCOMPARE(RouteOf(w).RouteRowTexts().size(), 3);
}

void StopsTest::reorderedByDragAndButtons() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  for (const char* name : {"L", "P", "A"})
    QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, name), "Add as Stop"));
  ShowPage(w, &RouteOf(w));
  QCOMPARE(StopNames(w), (QStringList{"L", "P", "A"}));
  // The first row dragged below the last.
  QWidget* vp = StopListOf(w)->viewport();
  const QPoint from = StopListOf(w)->RowRect(0).center();
  const QPoint to = StopListOf(w)->RowRect(2).center();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(vp, from + QPoint(0, 4));
  QTest::mouseMove(vp, to);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
  QCOMPARE(StopNames(w), (QStringList{"P", "A", "L"}));
  QCOMPARE(StopListOf(w)->currentRow(), 2);  // the dragged stop stays in hand
  QTest::mouseClick(StopUpBtnOf(w), Qt::LeftButton);
  QCOMPARE(StopNames(w), (QStringList{"P", "L", "A"}));
  QTest::mouseClick(StopUpBtnOf(w), Qt::LeftButton);
  QTest::mouseClick(StopUpBtnOf(w), Qt::LeftButton);  // at the top already: nothing moves
  QCOMPARE(StopNames(w), (QStringList{"L", "P", "A"}));
  QTest::mouseClick(StopDownBtnOf(w), Qt::LeftButton);
  QCOMPARE(StopNames(w), (QStringList{"P", "L", "A"}));
  QTest::mouseClick(RemoveStopBtnOf(w), Qt::LeftButton);
  QCOMPARE(StopNames(w), (QStringList{"P", "A"}));
  QVERIFY(IniEndsWith(ReadInFolder(t->Folder, "vorlith.ini"), "Stop2", ",0,6000,6000,user,A"));
  // A click without a drag only selects.
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, StopListOf(w)->RowRect(0).center());
  QCOMPARE(StopNames(w), (QStringList{"P", "A"}));
  QCOMPARE(w.Refs.SelItem, RefNamed(w, "P"));
}

void StopsTest::aStopThatGoesIsDropped() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, "L"), "Add as Stop"));
  WriteInFolder(
      t->Folder, "User.dat",
      ReadInFolder(t->Folder, "User.dat").replace("!+0,L,Lifestone,50S,90E,0S,0E,\r\n", ""));
  w.ChangeItems([&] { w.Doc->Load(false); });  // as the database download reloads
  QCOMPARE(StopListOf(w)->count(), 0);
  QCOMPARE(w.statusBar()->currentMessage(),
           QString("Not found in the world any more, so removed: stop L (50S,90E)."));
  ShowPage(w, &RouteOf(w));
  QVERIFY(!StopsPanelOf(w)->isVisible());
  // Without stops the route is planned as any route is.
  QVERIFY(FindRoute(w, "A", "B"));
  QVERIFY(!RouteOf(w).Worker().Busy());
  QCOMPARE(RouteOf(w).TotalText(), QString("17.07km"));
}

// A to B by the portal at level 4: the walk to P, the jump, the walk to B. The row selected
// has its steps over a yellow band; a hint over a step says its row.
void StopsTest::routeOnTheMap() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  QVERIFY(FindRoute(w, "A", "B"));
  w.SetZoom(4);
  w.CenterOn(8000, 6000);
  const QPoint onWalk = ViewPixelOf(w, 6500, 6000);  // the middle of the walk from A to P
  auto yellowNear = [&w](QPoint at) {
    const QImage map = GrabMap(w);
    for (int y = at.y() - 4; y <= at.y() + 4; ++y)
      if (map.rect().contains(at.x(), y) && At(map, at.x(), y) == Rgb(RouteBandColor)) return true;
    return false;
  };
  QVERIFY(!yellowNear(onWalk));
  QTest::mouseClick(RouteListOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    RouteListOf(w)->RowRect(0).center());
  QVERIFY(yellowNear(onWalk));
  QVERIFY(!yellowNear(ViewPixelOf(w, 9750, 6250)));  // the walk of the second row
  // The hint over the walk: its row's text.
  PaintBox* box = w.Canvas->MouseBox;
  PointAtView(w, onWalk.x(), onWalk.y());
  QHelpEvent help(QEvent::ToolTip, onWalk, box->mapToGlobal(onWalk));
  QApplication::sendEvent(box, &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), RouteOf(w).RouteRowTexts().value(0));
  QToolTip::hideText();
  // The second row's number in its navy box beside B.
  const QRect number = RouteNumberBox(QFontMetrics(MapFont()), ViewPixelOf(w, 10000, 6000), 2);
  const QImage map = GrabMap(w);
  QCOMPARE(At(map, number.left() + 1, number.top() + 1), Rgb(RouteNumberColor));
}

REGISTER_TEST(StopsTest);
#include "StopsTest.moc"
