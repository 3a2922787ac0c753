// The travel options on the real window: recall points and avoided portals chosen through the
// map and list menus, the Route page's list, check box, count and Clear button, routes that
// begin with a recall or leave a portal out, the options kept across a restart, and kept
// entries renewed when their items move, change or go.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "mapview/Colors.h"
#include "navigation/RouteListing.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowDelegate.h"
#include "world/Coords.h"

namespace {

// x and y are world hundredths, east and south positive: 9000, 5000 is 50S 90E.
bool MapMenuChoice(TMain& w, int x, int y, const QString& entry) {
  RightClickMap(w, ViewPixelOf(w, x, y));
  return ClickMenuEntry(w.MapMenu, entry);
}

// A failing QVERIFY returns from this helper only; the calling test is marked failed but runs on.
void FindAToB(TMain& w) { QVERIFY(FindRoute(w, "A", "B")); }

QString Leg(TMain& w, const char* name, const char* length) {
  return Label(w, RefNamed(w, name)) + " " + length;
}

}  // namespace

// Each test opens its window on a sample folder of its own, so no option or file carries over from
// one test to the next. A slot ending in _data supplies the rows for the slot of the same name.
// Most checks compare several places that must agree: the lists on the page, the options behind
// them, and the settings file.
class TravelTest : public QObject {
  Q_OBJECT

 private slots:
  void recallPointsFromTheMenus();
  void atMostFiveRecallPoints();
  void routeWithARecall_data();
  void routeWithARecall();
  void avoidedPortals();
  void shownRouteFollowsTheOptions();
  void keptAcrossARestart();
  void renewedWithTheItems_data();
  void renewedWithTheItems();
  void longRouteRowKeepsItsLength();
};

void TravelTest::recallPointsFromTheMenus() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  const int l = RefNamed(w, "L");
  const QString label = Label(w, l);
  QCOMPARE(RecallListOf(w)->count(), 0);
  // The map menu offers the items under the pointer, each in a submenu of the action.
  QVERIFY(MapMenuChoice(w, 9000, 5000, "Use as Recall Point>" + label));
  QCOMPARE(RowTexts(RecallListOf(w)), QStringList{label});
  QCOMPARE(RouteOf(w).RecallRefs(), QList<int>{l});
  // The item's name is the last field of a kept entry, so a comma, the name and a line end find
  // it. The window is still open here, so the write did not wait for closing.
  QVERIFY(ReadInFolder(t->Folder, "vorlith.ini").contains(",L\n"));  // written at once
  RightClickMap(w, ViewPixelOf(w, 9000, 5000));
  // L is now a recall point and the only item under the pointer, so the whole submenu has to be
  // missing, not just L's entry in it.
  QVERIFY(!MenuEntry(w.MapMenu, "Use as Recall Point"));
  QVERIFY(MenuEntry(w.MapMenu, "Remove Recall Point>" + label));
  QVERIFY(!MenuEntry(w.MapMenu, "Avoid in Routes"));  // no portal under the pointer
  QVERIFY(ClickMenuEntry(w.MapMenu, "Remove Recall Point>" + label));
  QCOMPARE(RecallListOf(w)->count(), 0);
  // The list menu offers the one entry that applies.
  QVERIFY(ListMenuChoice(w, NearbyOf(w), l, "Use as Recall Point"));
  QCOMPARE(RouteOf(w).RecallRefs(), QList<int>{l});
  QVERIFY(ListMenuChoice(w, RecallListOf(w), l, "Remove Recall Point"));
  QCOMPARE(RecallListOf(w)->count(), 0);
  QVERIFY(!RouteOf(w).Travel().IsRecallPoint(l));
}

// Six items are tried for five places. The menu still offers the entry when the list is full, so
// the sixth click succeeds as a click and the refusal shows only in the status bar and the
// options.
void TravelTest::atMostFiveRecallPoints() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  QList<int> chosen;
  for (int row = 0; row < 6; ++row) {
    chosen << NearbyOf(w)->RefAt(row);
    QVERIFY(ListMenuChoice(w, NearbyOf(w), chosen.back(), "Use as Recall Point"));
  }
  // Comparing the first five in order also shows that the sixth did not push out an earlier one.
  QCOMPARE(RouteOf(w).RecallRefs(), chosen.mid(0, TravelOptions::MaxRecallPoints));
  QCOMPARE(w.statusBar()->currentMessage(), TravelOptions::FullText(true));
  QVERIFY(!RouteOf(w).Travel().IsRecallPoint(chosen.back()));
}

// The recall leaves only the walk from 50S 90E to 60S 100E, the root of 10² + 10², 14.14. Without
// it the portal wins: 10 to P, then 7.07 from its exit at 65S 95E, 17.07 in all against 40 on
// foot.
void TravelTest::routeWithARecall_data() {
  QTest::addColumn<bool>("useRecalls");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("total");
  QTest::newRow("recalls used") << true
                                << QStringList{"Recall to L (50S,90E) 0km", "B (60S,100E) 14.14km"}
                                << "14.14km";
  QTest::newRow("recalls not used")
      << false << QStringList{"P (60S,70E) 10km", "B (60S,100E) 7.07km"} << "17.07km";
}

void TravelTest::routeWithARecall() {
  QFETCH(bool, useRecalls);
  QFETCH(QStringList, rows);
  QFETCH(QString, total);
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  // L is made a recall point in both rows, so the check box alone decides between the two routes.
  QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, "L"), "Use as Recall Point"));
  QVERIFY(!UseRecallsOf(w)->isChecked());
  if (useRecalls) ClickCheckBox(UseRecallsOf(w));
  QCOMPARE(UseRecallsOf(w)->isChecked(), useRecalls);
  QCOMPARE(ReadInFolder(t->Folder, "vorlith.ini").contains("UseRecalls=1"), useRecalls);
  FindAToB(w);
  QCOMPARE(RouteOf(w).RouteRowTexts(), rows);
  QCOMPARE(RouteOf(w).TotalText(), total);
  if (!useRecalls) return;
  // The recall row carries RecallRowRef where other rows carry an item's ref.
  QCOMPARE(RouteOf(w).RouteRowRefs(), (QList<int>{RecallRowRef, RefNamed(w, "B")}));
  // The recall row has its own mark, drawn in the recall's blue; the leg's row has B's icon.
  RouteListOf(w)->repaint();
  const QImage list = RouteListOf(w)->viewport()->grab().toImage();
  // Counts pixels that are clearly blue. Bounds on the three channels are used rather than one
  // exact colour, so that softened edges of the mark count too.
  auto blueIn = [&list](QRect icon) {
    int blue = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
      for (int x = icon.left(); x <= icon.right(); ++x) {
        const QRgb c = list.pixel(x, y);
        if (qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 120) ++blue;
      }
    return blue;
  };
  const int size = ItemRowDelegate::IconSize;
  QVERIFY(blueIn(QRect(RouteListOf(w)->RowRect(0).topLeft(), QSize(size, size))) > 8);
  QCOMPARE(blueIn(QRect(RouteListOf(w)->RowRect(1).topLeft(), QSize(size, size))), 0);
  // A click on it selects nothing; the leg still selects its town.
  w.SelectAt(-9000, 9000);
  QTest::mouseClick(RouteListOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    RouteListOf(w)->RowRect(0).center());
  // SelItem is -1 while no item is selected; the recall row's special ref must not end up here as
  // if it named an item.
  QCOMPARE(w.Refs.SelItem, -1);
  QTest::mouseClick(RouteListOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    RouteListOf(w)->RowRect(1).center());
  QCOMPARE(w.Refs.SelItem, RefNamed(w, "B"));
}

void TravelTest::avoidedPortals() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  const int p = RefNamed(w, "P");
  QCOMPARE(RouteOf(w).AvoidedText(), QString("0 portals avoided"));
  QVERIFY(!ClearAvoidedBtnOf(w)->isEnabled());
  // The map strikes an avoided portal through in red.
  auto struckThrough = [&w] {
    // Looks at the 13 by 13 pixels around P and wants more than 4 of exactly the strike's red. The
    // map is grabbed anew on every call, so the same check serves before and after the change.
    const QPoint at = ViewPixelOf(w, 7000, 6000);
    const QImage map = GrabMap(w);
    int red = 0;
    for (int y = at.y() - 6; y <= at.y() + 6; ++y)
      for (int x = at.x() - 6; x <= at.x() + 6; ++x)
        if (map.rect().contains(x, y) && At(map, x, y) == Rgb(ColorRed)) ++red;
    return red > 4;
  };
  // Checked first without the strike, so that red in the portal's own icon could not pass for it.
  QVERIFY(!struckThrough());
  QVERIFY(MapMenuChoice(w, 7000, 6000, "Avoid in Routes>" + Label(w, p)));
  QCOMPARE(RouteOf(w).AvoidedText(), QString("1 portal avoided"));
  QVERIFY(struckThrough());
  QVERIFY(ClearAvoidedBtnOf(w)->isEnabled());
  FindAToB(w);
  // With P left out, the only way is the walk from 60E to 100E along 60S.
  QCOMPARE(RouteOf(w).RouteRowTexts(), QStringList{Leg(w, "B", "40km")});
  // The entry is checked while the portal is avoided; choosing it again takes it back.
  RightClickList(NearbyOf(w), NearbyOf(w)->RowRect(NearbyOf(w)->RowOfRef(p)).center());
  QVERIFY(MenuEntry(w.ListMenu, "Avoid in Routes")->isCheckable());
  QVERIFY(MenuEntry(w.ListMenu, "Avoid in Routes")->isChecked());
  QVERIFY(ClickMenuEntry(w.ListMenu, "Avoid in Routes"));
  QCOMPARE(RouteOf(w).AvoidedText(), QString("0 portals avoided"));
  // Start and end are still picked from before, so Find alone is enough.
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).RouteRowTexts(), (QStringList{Leg(w, "P", "10km"), Leg(w, "B", "7.07km")}));
  // Avoided again, and Clear lets routes take it.
  QVERIFY(ListMenuChoice(w, NearbyOf(w), p, "Avoid in Routes"));
  QVERIFY(RouteOf(w).Travel().IsAvoided(p));
  // A second portal, from the sample's own items, shows that the count goes up and that Clear
  // empties the whole list rather than one entry.
  QVERIFY(ListMenuChoice(w, NearbyOf(w), RefGate, "Avoid in Routes"));
  QCOMPARE(RouteOf(w).AvoidedText(), QString("2 portals avoided"));
  QTest::mouseClick(ClearAvoidedBtnOf(w), Qt::LeftButton);
  QCOMPARE(RouteOf(w).AvoidedText(), QString("0 portals avoided"));
  QVERIFY(!ClearAvoidedBtnOf(w)->isEnabled());
  QVERIFY(!RouteOf(w).Travel().IsAvoided(p));
  // Towns offer no such entry.
  RightClickList(NearbyOf(w),
                 NearbyOf(w)->RowRect(NearbyOf(w)->RowOfRef(RefNamed(w, "A"))).center());
  QVERIFY(!MenuEntry(w.ListMenu, "Avoid in Routes"));
  // Nothing was chosen, so the menu is still open and has to be closed before the next right
  // click.
  w.ListMenu->hide();
  // An end that only an avoided portal is cannot be reached.
  QVERIFY(ListMenuChoice(w, NearbyOf(w), p, "Avoid in Routes"));
  QVERIFY(PickChoice(EndPOf(w), EndPOf(w)->findData(p)));
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).TotalText(), QString("End unreachable"));
  // No rows of the earlier route may stay behind when the end cannot be reached.
  QCOMPARE(RouteOf(w).RouteRowCount(), 0);
}

// The route shown follows the options without Find, planned again at once: avoiding its
// portal, taking the portal back, clearing the avoided portals.
void TravelTest::shownRouteFollowsTheOptions() {
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  const int p = RefNamed(w, "P");
  FindAToB(w);
  const QStringList throughP{Leg(w, "P", "10km"), Leg(w, "B", "7.07km")};
  QCOMPARE(RouteOf(w).RouteRowTexts(), throughP);
  {
    // The wait is set up before the click that starts the planning, so the new plan cannot arrive
    // unnoticed. The block ends it before the next one begins.
    RouteWait planned(w);
    QVERIFY(MapMenuChoice(w, 7000, 6000, "Avoid in Routes>" + Label(w, p)));
    QVERIFY(planned.Shown());
    QCOMPARE(RouteOf(w).RouteRowTexts(), QStringList{Leg(w, "B", "40km")});
  }
  {
    RouteWait planned(w);
    // P is avoided already, so choosing the checked entry a second time takes it back.
    QVERIFY(ListMenuChoice(w, NearbyOf(w), p, "Avoid in Routes"));
    QVERIFY(planned.Shown());
    QCOMPARE(RouteOf(w).RouteRowTexts(), throughP);
  }
  {
    RouteWait planned(w);
    QVERIFY(ListMenuChoice(w, NearbyOf(w), p, "Avoid in Routes"));
    QVERIFY(planned.Shown());
    QCOMPARE(RouteOf(w).RouteRowTexts(), QStringList{Leg(w, "B", "40km")});
  }
  ShowPage(w, &RouteOf(w));
  // The Clear button is clicked in place of Find, with the same wait for a plan: clearing alone
  // must start the planning.
  QVERIFY(ClickForRoute(w, ClearAvoidedBtnOf(w)));
  QCOMPARE(RouteOf(w).RouteRowTexts(), throughP);
}

// The first window lives in an inner block, so it is closed and destroyed before the file is read
// and a second window opens on the same folder.
void TravelTest::keptAcrossARestart() {
  SampleFolder folder;
  AddTravelPlaces(folder);
  {
    OpenedMain m = OpenShowingAll(folder);
    TMain& w = *m.Main;
    QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, "L"), "Use as Recall Point"));
    QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, "P"), "Avoid in Routes"));
    ClickCheckBox(UseRecallsOf(w));
    QVERIFY(ClickMainMenuEntry(w, w.File1, w.Exit1));
  }
  const QByteArray ini = ReadInFolder(folder, "vorlith.ini");
  QVERIFY2(ini.contains("[Travel]") && ini.contains("UseRecalls=1"), ini.constData());
  // A place added in front moves every item one position on: the entries find theirs.
  WriteInFolder(folder, "User.dat",
                "!+0,Zenith,Town,10S,10W,0S,0E,\r\n" + ReadInFolder(folder, "User.dat"));
  OpenedMain again = OpenShowingAll(folder);
  TMain& w = *again.Main;
  // Entries whose items have moved must be taken up again without a message to the player.
  QVERIFY2(again.Dialogs->Messages.isEmpty(), qPrintable(again.Dialogs->Messages.join('\n')));
  // Zenith at 0 proves the shift. An entry found by position alone would now name the item before
  // its own: B instead of L, and A instead of P.
  QCOMPARE(RefNamed(w, "Zenith"), 0);
  QCOMPARE(RouteOf(w).RecallRefs(), QList<int>{RefNamed(w, "L")});
  QVERIFY(RouteOf(w).Travel().IsAvoided(RefNamed(w, "P")));
  QVERIFY(UseRecallsOf(w)->isChecked());
  QCOMPARE(RouteOf(w).AvoidedText(), QString("1 portal avoided"));
  FindAToB(w);
  QCOMPARE(RouteOf(w).RouteRowTexts(),
           (QStringList{"Recall to L (50S,90E) 0km", Leg(w, "B", "14.14km")}));
}

// The words in change are matched by the branches of the test. One without a branch changes
// nothing, and the test then checks the untouched world. An empty told means that the status bar
// must stay empty.
void TravelTest::renewedWithTheItems_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<QStringList>("recalls");  // names of the recall points left
  QTest::addColumn<bool>("avoided");         // P still avoided
  QTest::addColumn<QString>("told");         // the status bar's words
  QTest::newRow("an item before them deleted")
      << "delete Alpha" << QStringList{"L"} << true << QString();
  QTest::newRow("the recall point deleted")
      << "delete L" << QStringList{} << true
      << "Not found in the world any more, so removed: recall point L (50S,90E).";
  QTest::newRow("the avoided portal deleted")
      << "delete P" << QStringList{"L"} << false
      << "Not found in the world any more, so removed: avoided portal P (60S,70E).";
  // The rename must reach the kept entry as well, because the deletion that follows moves the refs
  // and the entry has to be found under its new name.
  QTest::newRow("renamed, then an item before it deleted")
      << "rename L" << QStringList{"Lodge"} << true << QString();
  QTest::newRow("gone after a reload")
      << "reload without L" << QStringList{} << true
      << "Not found in the world any more, so removed: recall point L (50S,90E).";
  QTest::newRow("undo of a delete before them") << "undo" << QStringList{"L"} << true << QString();
}

void TravelTest::renewedWithTheItems() {
  QFETCH(QString, change);
  QFETCH(QStringList, recalls);
  QFETCH(bool, avoided);
  QFETCH(QString, told);
  auto t = OpenOnTravelPlaces();
  TMain& w = t->W();
  QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, "L"), "Use as Recall Point"));
  QVERIFY(ListMenuChoice(w, NearbyOf(w), RefNamed(w, "P"), "Avoid in Routes"));
  // Choosing the entries may have left words in the status bar, and the final check compares the
  // message exactly, even when none is expected.
  w.statusBar()->clearMessage();
  // Deleting as the player does: the row picked, the Edit page's Delete, Yes.
  auto deleteItem = [&](const char* name) {
    QTest::mouseClick(NearbyOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                      NearbyOf(w)->RowRect(NearbyOf(w)->RowOfRef(RefNamed(w, name))).center());
    ShowPage(w, w.EditSheet);
    // The answer is queued before the click, since the question is asked while the click is being
    // handled.
    t->M.Dialogs->QueueYesNo(true);
    QTest::mouseClick(ExplorerButton1Of(w), Qt::LeftButton);
    // RefNamed gives -1 for a name that no item has.
    QCOMPARE(RefNamed(w, name), -1);
    // Back to the page with the list, so that a later click on a row there lands.
    ShowPage(w, w.SourceTab);
  };
  if (change == "delete Alpha" || change == "undo") {
    deleteItem("Alpha");
    if (change == "undo") {
      QVERIFY(ClickMainMenuEntry(w, w.Edit1, w.Undo1));
      // Alpha returns at its old ref, so the items behind it have moved once in each direction and
      // the kept entries had to follow both times.
      QCOMPARE(RefNamed(w, "Alpha"), int(RefAlpha));
    }
  } else if (change == "delete L") {
    deleteItem("L");
  } else if (change == "delete P") {
    deleteItem("P");
  } else if (change == "rename L") {
    QTest::mouseClick(NearbyOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                      NearbyOf(w)->RowRect(NearbyOf(w)->RowOfRef(RefNamed(w, "L"))).center());
    ShowPage(w, w.EditSheet);
    // With all the text selected, the typed name replaces the old one instead of adding to it.
    NodeNameOf(w)->selectAll();
    QTest::keyClicks(NodeNameOf(w), "Lodge");
    QTest::mouseClick(SaveBtnOf(w), Qt::LeftButton);
    QCOMPARE(RefNamed(w, "L"), -1);
    ShowPage(w, w.SourceTab);
    deleteItem("Alpha");
  } else if (change == "reload without L") {
    // The text taken out must equal L's line in TravelPlaces to the character, line end included;
    // otherwise nothing is removed.
    WriteInFolder(
        t->Folder, "User.dat",
        ReadInFolder(t->Folder, "User.dat").replace("!+0,L,Lifestone,50S,90E,0S,0E,\r\n", ""));
    w.ChangeItems([&] { w.Doc->Load(false); });  // as the database download reloads
  }
  QStringList left;
  for (const int ref : RouteOf(w).RecallRefs()) {
    const Node* n = w.ItemByRef(ref, false);
    // A ref that no longer leads to an item gives a readable mismatch here instead of a null
    // access.
    left << (n ? QString(n->Name) : QString("no item"));
  }
  QCOMPARE(left, recalls);
  QCOMPARE(RowTexts(RecallListOf(w)).size(), recalls.size());
  for (const QString& name : recalls) QVERIFY(RouteOf(w).Travel().IsRecallPoint(RefNamed(w, name)));
  // When P is deleted its ref is -1, which must not count as avoided; the count in the next check
  // shows that no entry was left under some other ref.
  QCOMPARE(RouteOf(w).Travel().IsAvoided(RefNamed(w, "P")), avoided);
  QCOMPARE(RouteOf(w).AvoidedCount(), avoided ? 1 : 0);
  QCOMPARE(w.statusBar()->currentMessage(), told);
  // The file names the same items as the window.
  const QByteArray ini = ReadInFolder(t->Folder, "vorlith.ini");
  for (const QString& name : recalls) QVERIFY2(ini.contains("," + name.toLatin1() + "\n"), ini);
  // Checked both ways: the entry is there while P is avoided and gone from the file once P is.
  QCOMPARE(ini.contains(",P\n"), avoided);
}

// A route row too long for the list keeps the leg's length at its right edge, with the whole
// text as its tool tip.
void TravelTest::longRouteRowKeepsItsLength() {
  SampleFolder folder;
  WriteInFolder(folder, "User.dat",
                ReadInFolder(folder, "User.dat") +
                    "!+0,The Very Long Named Old Watchtower Beyond The Northern Marshes,Town,"
                    "60S,60E,0S,0E,\r\n!+0,Fefysh Upper Halls Of The Western Reach,Town,"
                    "61.8S,82.6W,0S,0E,\r\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QVERIFY(FindRoute(w, "The Very Long Named Old Watchtower Beyond The Northern Marshes",
                    "Fefysh Upper Halls Of The Western Reach"));
  const int to = RefNamed(w, "Fefysh Upper Halls Of The Western Reach");
  // The expected length is worked out from the two places: 61.8S 82.6W is x -8260, y 6180, as west
  // is negative. The straight walk is about 142.6km.
  const QString row = Label(w, to) + " " + FormatCoord(WalkCost(6000, 6000, -8260, 6180)) + "km";
  QCOMPARE(RouteOf(w).RouteRowTexts(), QStringList{row});
  const QRect rect = RouteListOf(w)->RowRect(0);
  const QFontMetrics fm(RouteListOf(w)->font());
  // The text has the row's width less the icon and the gap after it.
  const int room = rect.width() - ItemRowDelegate::IconSize - ItemRowDelegate::TextGap;
  // A guard for the test itself: with a wider list or a smaller font the row would fit, and the
  // checks below would prove nothing.
  QVERIFY(fm.horizontalAdvance(row) > room);  // it does not fit
  const RowText laid = LayOutRowText(fm, row, room);
  QVERIFY(!laid.Fits);
  QVERIFY(laid.Tail.endsWith(FormatCoord(WalkCost(6000, 6000, -8260, 6180)) + "km"));
  // Something is drawn right up to the row's right edge: the length.
  RouteListOf(w)->repaint();
  const QImage shown = RouteListOf(w)->viewport()->grab().toImage();
  // Counts dark pixels in the last 13 columns of the row. QRect's right and bottom are the last
  // pixels inside it, hence the <= in both loops.
  int dark = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.right() - 12; x <= rect.right(); ++x)
      if (qGray(shown.pixel(x, y)) < 110) ++dark;
  QVERIFY(dark > 5);
  QHelpEvent help(QEvent::ToolTip, rect.center(),
                  RouteListOf(w)->viewport()->mapToGlobal(rect.center()));
  QApplication::sendEvent(RouteListOf(w)->viewport(), &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), row);
  // The tool tip is shared by the whole application, so it is hidden before another test looks for
  // one.
  QToolTip::hideText();
}

REGISTER_TEST(TravelTest);
#include "TravelTest.moc"
