// The Map page: its controls, typed locations, the Nearby list.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

class MapPageTest : public QObject {
  Q_OBJECT

 private slots:
  void mapPageControlsAtTheirPlaces_data();
  void mapPageControlsAtTheirPlaces();
  void typedLocation_data();
  void typedLocation();
  void typedWithTheKeys_data();
  void typedWithTheKeys();
  void nearbyListsShownItemsSorted();
  void nearbyListsEveryKindWhenZoomed();
  void nearbyKeepsSelectionDistance();
  void nearbyClickAndDoubleClick();
  void nearbyDoubleClickByMouse();
};

// Positions inside the parent panel, as the Map page is laid out.
void MapPageTest::mapPageControlsAtTheirPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QSize>("size");  // empty: the control grows with its panel
  QTest::newRow("Label1") << "Label1" << QPoint(0, 8) << QSize();
  QTest::newRow("Lat") << "Lat" << QPoint(49, 6) << QSize(64, 21);
  QTest::newRow("Long") << "Long" << QPoint(118, 6) << QSize(67, 21);
  QTest::newRow("CurImage") << "CurImage" << QPoint(22, 2) << QSize(16, 16);
  QTest::newRow("Loc") << "Loc" << QPoint(40, 4) << QSize();
  QTest::newRow("SourceMemo") << "SourceMemo" << QPoint(24, 18) << QSize();
  QTest::newRow("Nearby") << "Nearby" << QPoint(22, 1) << QSize();
  QTest::newRow("RouteList") << "RouteList" << QPoint(22, 1) << QSize();
  QTest::newRow("Results") << "Results" << QPoint(22, 1) << QSize();
  QTest::newRow("RzLabel4") << "RzLabel4" << QPoint(1, 1) << QSize();
}

void MapPageTest::mapPageControlsAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QPoint, at);
  QFETCH(QSize, size);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  for (QWidget* page : std::initializer_list<QWidget*>{w.SourceTab, &RouteOf(w), w.SearchSheet}) {
    w.MainPage->setCurrentWidget(page);
    QCoreApplication::processEvents();
  }
  auto* control = w.findChild<QWidget*>(name);
  QVERIFY(control);
  // Panels are the parents that count; layouts in between are not controls.
  const QWidget* panel = control->parentWidget();
  QCOMPARE(control->mapTo(panel, QPoint(0, 0)), at);
  if (!size.isEmpty()) QCOMPARE(control->size(), size);
  QCOMPARE(w.findChild<QWidget*>("Panel2")->height(), 33);
  QCOMPARE(w.findChild<QWidget*>("Panel3")->height(), 88);
  QCOMPARE(w.findChild<QWidget*>("RzLabel4")->width(), 18);
}

void MapPageTest::typedLocation_data() {
  QTest::addColumn<QString>("lat");
  QTest::addColumn<QString>("lng");
  QTest::addColumn<bool>("enter");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("compass, Enter") << "30S"
                                  << "50W" << true << -5000 << 3000;
  QTest::newRow("compass, leaving") << "1N"
                                    << "2.5E" << false << 250 << -100;
  const CoordPair code = ParseLocation(QStringLiteral("a0a00024"));
  QTest::newRow("bare code") << "a0a00024"
                             << "99E" << true << code.X << code.Y;
  const QString readout = QStringLiteral("(a0a00024, x: 12.5, y: 40.5)");
  const CoordPair read = ParseLocation(readout);
  QTest::newRow("/loc readout") << readout << "" << true << read.X << read.Y;
}

void MapPageTest::typedLocation() {
  QFETCH(QString, lat);
  QFETCH(QString, lng);
  QFETCH(bool, enter);
  QFETCH(int, x);
  QFETCH(int, y);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(2);  // zoomed in: the location may lie outside the view
  LongOf(w)->setText(lng);
  LatOf(w)->setText(lat);
  if (enter) {
    QTest::keyClick(LatOf(w), Qt::Key_Return);
    QCOMPARE(w.SourceTab->LatText(), FormatLat(y));  // Enter typed nothing into the box
  } else {
    // Leaving the box for the other one.
    w.activateWindow();
    LatOf(w)->setFocus();
    QCoreApplication::processEvents();
    LongOf(w)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  QCOMPARE(w.Selection.CursorX, x);
  QCOMPARE(w.Selection.CursorY, y);
  QCOMPARE(w.SourceTab->LongText(), FormatLong(x));
  // The map was centred there first, so the location is now in view.
  QVERIFY(w.View.ViewMinX <= x && x <= w.View.ViewMaxX);
  QVERIFY(w.View.ViewMinY <= y && y <= w.View.ViewMaxY);
}

// Typed as a player types: click into the box, select its text, type, Return. A pair in the one
// box gives both values; what does not read moves nothing, and the status bar says why.
void MapPageTest::typedWithTheKeys_data() {
  QTest::addColumn<QString>("lat");
  QTest::addColumn<QString>("lng");  // typed into Long after Lat (empty: Long left alone)
  QTest::addColumn<bool>("moves");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("a pair in Lat") << "12.3N, 45.6W"
                                 << "" << true << -4560 << -1230;
  QTest::newRow("the lists' pair") << "0.5S,102.1E"
                                   << "" << true << 10210 << 50;
  QTest::newRow("a value that does not read") << "12.3Q"
                                              << "" << false << 0 << 0;
  QTest::newRow("east-west in the wrong box") << "45.6W"
                                              << "12.3N" << false << 0 << 0;
}

void MapPageTest::typedWithTheKeys() {
  QFETCH(QString, lat);
  QFETCH(QString, lng);
  QFETCH(bool, moves);
  QFETCH(int, x);
  QFETCH(int, y);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.SelectAt(300, 400);
  if (!lng.isEmpty()) {
    QTest::mouseClick(LongOf(w), Qt::LeftButton);
    QTest::keyClick(LongOf(w), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(LongOf(w), lng);
  }
  QTest::mouseClick(LatOf(w), Qt::LeftButton);
  QTest::keyClick(LatOf(w), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(LatOf(w), lat);
  QTest::keyClick(LatOf(w), Qt::Key_Return);
  if (moves) {
    QCOMPARE(w.Selection.CursorX, x);
    QCOMPARE(w.Selection.CursorY, y);
    QCOMPARE(w.SourceTab->LatText(), FormatLat(y));
    QCOMPARE(w.SourceTab->LongText(), FormatLong(x));
  } else {
    QCOMPARE(w.Selection.CursorX, 300);
    QCOMPARE(w.Selection.CursorY, 400);
    QVERIFY(!w.statusBar()->currentMessage().isEmpty());
    QCOMPARE(w.SourceTab->LatText(), lat);  // left as typed, to be mended
  }
}

void MapPageTest::nearbyListsShownItemsSorted() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // Full tab, first start: towns and markers only, alphabetical without regard to case.
  QCOMPARE(w.SourceTab->NearbyRefs(), QList<int>({RefAlpha, RefBeta, RefFlag}));
  QCOMPARE(w.SourceTab->NearbyTexts().first(), Label(w, RefAlpha));
  QCOMPARE(w.CountPanel->text(), QString("3 items"));
  QCOMPARE(ChoiceRefs(StartPOf(w)), QList<int>({RefAlpha, RefBeta, RefFlag}));
  QCOMPARE(ChoiceRefs(EndPOf(w)), ChoiceRefs(StartPOf(w)));
  // The count follows the page; the Edit page shows none.
  w.MainPage->setCurrentWidget(&RouteOf(w));
  QCOMPARE(w.CountPanel->text(), QString("0 items"));
  w.MainPage->setCurrentWidget(w.EditSheet);
  QCOMPARE(w.CountPanel->text(), QString());
  w.MainPage->setCurrentWidget(w.SourceTab);
  // A typed route end survives the refill.
  StartPOf(w)->setEditText("my start");
  w.TownBtnClick(w.All1, Qt::NoModifier);
  QCOMPARE(StartPOf(w)->currentText(), QString("my start"));
  QCOMPARE(w.SourceTab->NearbyRefs(),
           QList<int>({RefAlpha, RefBeta, RefCrypt, RefFlag, RefGate}));  // notes hidden
  QCOMPARE(w.CountPanel->text(), QString("5 items"));
}

void MapPageTest::nearbyListsEveryKindWhenZoomed() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectAt(100, 100);
  w.MapPage->setCurrentIndex(2);  // Detailed, centred near the plan
  const QList<int> refs = w.SourceTab->NearbyRefs();
  QVERIFY(refs.contains(RefCrypt));  // hidden on "Full", listed here
  QVERIFY(refs.contains(RefMemo));
  QVERIFY(refs.contains(RefHall));
  QVERIFY(!ChoiceRefs(StartPOf(w)).contains(RefHall));  // plan items never become route ends
  QVERIFY(!refs.contains(RefBeta));                     // out of view
  QCOMPARE(w.CountPanel->text(), QString("%1 items").arg(refs.size()));
  // Without a change of the view, a second call leaves the list alone.
  NearbyModelOf(w)->Clear();
  w.CountPanel->setText("untouched");
  w.ShowNearby();
  QCOMPARE(w.SourceTab->NearbyCount(), 0);
  QCOMPARE(w.CountPanel->text(), QString("untouched"));
  w.ForgetNearbyView();  // as after a removal of items
  w.ShowNearby();
  QCOMPARE(w.SourceTab->NearbyRefs(), refs);
}

void MapPageTest::nearbyKeepsSelectionDistance() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // Enough items for the list to scroll.
  for (int i = 0; i < 60; ++i) {
    auto n = std::make_unique<Node>();
    n->Name = QString("Town %1").arg(i, 2, 10, QChar('0'));
    n->Kind = KindTown;
    n->SrcX = -2000 + i * 10;
    AddWorldItem(w, std::move(n));
  }
  w.ShowNearby();
  const int row = 40;
  NearbyOf(w)->setCurrentRow(row);
  NearbyOf(w)->verticalScrollBar()->setValue(35);
  const int ref = NearbyOf(w)->RefAt(row);
  w.TownBtnClick(w.All1, Qt::NoModifier);  // rebuild with more rows before it
  const int newRow = NearbyOf(w)->currentRow();
  QVERIFY(newRow > row);
  QCOMPARE(NearbyOf(w)->RefAt(newRow), ref);
  QCOMPARE(NearbyOf(w)->verticalScrollBar()->value(), newRow - 5);
  // Once the item has left the list, nothing is selected and the list shows its top.
  w.TownBtnClick(w.KindEntries.at(2), Qt::NoModifier);  // portals only
  QCOMPARE(NearbyOf(w)->currentRow(), -1);
  QCOMPARE(NearbyOf(w)->verticalScrollBar()->value(), 0);
}

void MapPageTest::nearbyClickAndDoubleClick() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(4000, -4000);
  w.SelectAt(3800, -3600);  // the cursor lies off the flag; the list is rebuilt for the view
  QVERIFY(w.SourceTab->NearbyRefs().contains(RefFlag));
  NearbyOf(w)->setCurrentRow(w.SourceTab->NearbyRefs().indexOf(RefFlag));
  w.NearbyClick(NearbyOf(w));
  QCOMPARE(w.Refs.SelItem, int(RefFlag));
  QCOMPARE(w.Selection.CursorX, 4000);  // a row click moves the cursor onto the item
  QCOMPARE(w.Selection.CursorY, -4000);
  QCOMPARE(w.Session->LastMarker().X, 4000);  // and makes a marker the last one
  QCOMPARE(w.SourceTab->LatText(), QString("40N"));
  w.CenterOn(0, 0);
  w.NearbyDblClick();
  QCOMPARE(w.View.CenterX, 4000);
  const QPoint flag = ViewPixelOf(w, 4000, -4000);
  QVERIFY(qAbs(flag.x() - w.View.BoxWidth / 2) <= 1);
  // A row whose item is gone does nothing.
  ListRows stale = NearbyModelOf(w)->Rows();
  stale.push_back(ListRow{.Id = 999999});
  NearbyModelOf(w)->SetRows(stale);
  NearbyOf(w)->setCurrentRow(w.SourceTab->NearbyCount() - 1);
  w.NearbyClick(NearbyOf(w));
  QCOMPARE(w.Refs.SelItem, int(RefFlag));
}

// A real double click: the first click selects the row's item, the double click centres the
// map on it, and the list stays as the first click left it.
void MapPageTest::nearbyDoubleClickByMouse() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(1000, 1000);
  w.ShowNearby();
  const int row = w.SourceTab->NearbyRefs().indexOf(RefGate);
  QVERIFY(row >= 0);
  QWidget* vp = NearbyOf(w)->viewport();
  const QPoint at = NearbyOf(w)->RowRect(row).center();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(w.Refs.SelItem, int(RefGate));
  const QList<int> listed = w.SourceTab->NearbyRefs();
  const QPoint again = NearbyOf(w)->RowRect(listed.indexOf(RefGate)).center();
  w.Refs.SelItem = -1;  // a second selection would set it again
  // The second press comes with the double click, as the platform delivers them.
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, again);
  QMouseEvent dc(QEvent::MouseButtonDblClick, QPointF(again), vp->mapToGlobal(QPointF(again)),
                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &dc);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, again);
  QCOMPARE(w.Refs.SelItem, -1);                 // the double click selects nothing again
  QCOMPARE(w.SourceTab->NearbyRefs(), listed);  // and rebuilds nothing
  const QPoint gate = ViewPixelOf(w, 1000, 500);
  QVERIFY(qAbs(gate.x() - w.View.BoxWidth / 2) <= 1 && qAbs(gate.y() - w.View.BoxHeight / 2) <= 1);
}

REGISTER_TEST(MapPageTest);
#include "MapPageTest.moc"
