// The moves players expect of a map, on the real window: the wheel zooms at the pointer,
// dragging pans (and selects nothing), the keys zoom and scroll, the lists' keys choose rows,
// Enter in Long, following the clipboard's /loc, the Nearby list after scrolling, and a long
// name that must not move the user's splitter.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

namespace {

// One notch of the wheel (away from the user: zoom in) over view pixel at of the map.
void Wheel(TMain& w, QPoint at, int notches) {
  PointAtView(w, at.x(), at.y());
  QWheelEvent e(QPointF(at), QPointF(w.Canvas->MouseBox->mapToGlobal(at)), QPoint(),
                QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.Canvas->MouseBox, &e);
}

// The world location under view pixel at.
QPoint WorldAt(const TMain& w, QPoint at) {
  return {ScreenToX(w.View, w.View.HPos + at.x()), ScreenToY(w.View, w.View.VPos + at.y())};
}

// A press at from, moves in a few steps to to, and a release there.
void Drag(TMain& w, Qt::MouseButton button, QPoint from, QPoint to) {
  PointAtView(w, from.x(), from.y());
  QTest::mousePress(w.Canvas->MouseBox, button, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) {
    const QPoint p = from + (to - from) * i / 4;
    PointAtView(w, p.x(), p.y());
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w.Canvas->MouseBox->mapToGlobal(p)),
                     Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(w.Canvas->MouseBox, &move);
  }
  QTest::mouseRelease(w.Canvas->MouseBox, button, Qt::NoModifier, to);
}

}  // namespace

class MapMovesTest : public QObject {
  Q_OBJECT

 private slots:
  void wheelKeepsThePointUnderThePointer_data();
  void wheelKeepsThePointUnderThePointer();
  void wheelStopsAtTheLevels();
  void oneBuildAndOnePaintPerStep();
  void dragPans_data();
  void dragPans();
  void dragOnTheEditPageDoesNotPan();
  void clickAfterTheBoxesDoesNotScrollBack();
  void keysZoomAndScroll();
  void listKeysSelect_data();
  void listKeysSelect();
  void enterInLong();
  void clipboardLocation();
  void nearbyFollowsScrolling();
  void zoomAndTabsKeepTheMovedView_data();
  void zoomAndTabsKeepTheMovedView();
  void nearbyFollowsTheGoToCommands_data();
  void nearbyFollowsTheGoToCommands();
  void longNameIsCutShort();
};

void MapMovesTest::wheelKeepsThePointUnderThePointer_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<int>("notches");
  QTest::addColumn<QPoint>("at");
  QTest::newRow("in from Full") << 0 << 1 << QPoint(300, 200);
  QTest::newRow("in from Nearby") << 1 << 1 << QPoint(100, 350);
  QTest::newRow("out from Nearby") << 1 << -1 << QPoint(400, 100);
  QTest::newRow("in at Detailed, two notches") << 2 << 2 << QPoint(250, 250);
}

void MapMovesTest::wheelKeepsThePointUnderThePointer() {
  QFETCH(int, tab);
  QFETCH(int, notches);
  QFETCH(QPoint, at);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(tab);
  w.CenterOn(-1000, 1000);
  const int level = w.View.ZoomLevel;
  const QPoint before = WorldAt(w, at);
  Wheel(w, at, notches);
  QCOMPARE(w.View.ZoomLevel, level + notches);
  QCOMPARE(w.Canvas->HScroll->value(), w.View.HPos);  // the bars follow
  // The same location is under the pointer, to the pixel.
  const QPoint shown = WorldToScreen(w.View, before.x(), before.y());
  QVERIFY2((shown - at).manhattanLength() <= 2,
           qPrintable(QString("%1,%2").arg(shown.x()).arg(shown.y())));
  QCOMPARE(w.MapPage->currentIndex(), tab);  // the tab stays
}

void MapMovesTest::wheelStopsAtTheLevels() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const int fit = w.View.FitLevel;
  Wheel(w, QPoint(100, 100), -1);  // already the whole picture
  QCOMPARE(w.View.ZoomLevel, fit);
  Wheel(w, QPoint(100, 100), 1);
  Wheel(w, QPoint(100, 100), -1);  // back at FitLevel the whole picture shows
  QCOMPARE(w.View.ZoomLevel, fit);
  QCOMPARE(w.Canvas->HScroll->value(), 0);
  QCOMPARE(w.Canvas->VScroll->value(), 0);
  QVERIFY(!w.Canvas->VScroll->isVisible());
  Wheel(w, QPoint(100, 100), 20);
  QCOMPARE(w.View.ZoomLevel, MaxZoomLevel);
  // Small turns of a fine wheel add up to a notch.
  w.MapPage->setCurrentIndex(1);
  const int level = w.View.ZoomLevel;
  for (int i = 0; i < 3; ++i) {
    QWheelEvent e(QPointF(50, 50), QPointF(w.Canvas->MouseBox->mapToGlobal(QPoint(50, 50))),
                  QPoint(), QPoint(0, 40), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Canvas->MouseBox, &e);
  }
  QCOMPARE(w.View.ZoomLevel, level + 1);
}

// Every wheel step and pan step at levels 5 to 10 builds one buffer and paints the map once.
void MapMovesTest::oneBuildAndOnePaintPerStep() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);  // level 5
  w.CenterOn(0, 0);
  QCoreApplication::processEvents();
  QCOMPARE(w.View.ZoomLevel, 5);
  auto settle = [] {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  settle();
  for (int level = 5; level <= MaxZoomLevel; ++level) {
    if (level > 5) {
      const int builds = w.Canvas->BufferBuilds;
      const int paints = w.Canvas->Drawer->Paints;
      Wheel(w, QPoint(200, 150), 1);
      settle();
      QCOMPARE(w.View.ZoomLevel, level);
      QCOMPARE(w.Canvas->BufferBuilds - builds, 1);
      QCOMPARE(w.Canvas->Drawer->Paints - paints, 1);
    }
    for (const QPoint& step : {QPoint(30, 0), QPoint(0, -20), QPoint(-15, 15)}) {
      const int builds = w.Canvas->BufferBuilds;
      const int paints = w.Canvas->Drawer->Paints;
      w.Canvas->PanTo(w.Canvas->HScroll->value() + step.x(), w.Canvas->VScroll->value() + step.y());
      settle();
      QCOMPARE(w.Canvas->BufferBuilds - builds, 1);
      QCOMPARE(w.Canvas->Drawer->Paints - paints, 1);
    }
  }
}

void MapMovesTest::dragPans_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("page");
  QTest::newRow("middle button on the Map page") << int(Qt::MiddleButton) << 0;
  QTest::newRow("left button on the Map page") << int(Qt::LeftButton) << 0;
  QTest::newRow("left button on the Route page") << int(Qt::LeftButton) << 1;
  QTest::newRow("middle button on the Edit page") << int(Qt::MiddleButton) << 3;
}

void MapMovesTest::dragPans() {
  QFETCH(int, button);
  QFETCH(int, page);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(0, 0);
  w.MainPage->setCurrentIndex(page);
  w.SelectItem(RefFlag);
  const int h = w.Canvas->HScroll->value();
  const int v = w.Canvas->VScroll->value();
  const QPoint alpha = ViewPixelOf(w, 0, 0);  // the drag starts on Alpha
  Drag(w, Qt::MouseButton(button), alpha, alpha + QPoint(-40, 25));
  // The picture followed the pointer: the bars moved the other way.
  QCOMPARE(w.Canvas->HScroll->value(), h + 40);
  QCOMPARE(w.Canvas->VScroll->value(), v - 25);
  QCOMPARE(w.View.HPos, w.Canvas->HScroll->value());
  QCOMPARE(ViewPixelOf(w, 0, 0), alpha + QPoint(-40, 25));
  // Releasing after the drag selects nothing: Alpha, where it began, is not selected.
  QCOMPARE(w.Refs.SelItem, int(RefFlag));
  QCOMPARE(w.Selection.CursorX, 4000);
  QVERIFY(!w.Canvas->Input->Pressed());
  // A click that barely moves still selects.
  const QPoint now = ViewPixelOf(w, 0, 0);
  if (button == Qt::LeftButton) {
    Drag(w, Qt::LeftButton, now, now + QPoint(1, 1));
    QCOMPARE(w.Refs.SelItem, int(RefAlpha));
    QCOMPARE(w.Canvas->HScroll->value(), h + 40);
  }
}

void MapMovesTest::dragOnTheEditPageDoesNotPan() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(0, 0);
  w.MainPage->setCurrentWidget(w.EditSheet);
  const int h = w.Canvas->HScroll->value();
  const QPoint alpha = ViewPixelOf(w, 0, 0);
  PointAtView(w, alpha.x(), alpha.y());
  QTest::mousePress(w.Canvas->MouseBox, Qt::LeftButton, Qt::NoModifier, alpha);
  QCOMPARE(w.Refs.SelItem, int(RefAlpha));  // the press selects at once, for the edit drag
  const QPoint to = alpha + QPoint(30, 0);
  PointAtView(w, to.x(), to.y());
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(w.Canvas->MouseBox->mapToGlobal(to)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.Canvas->MouseBox, &move);
  QCOMPARE(w.MouseX, ScreenToX(w.View, w.View.HPos + to.x()));  // an edit step's location
  QTest::mouseRelease(w.Canvas->MouseBox, Qt::LeftButton, Qt::NoModifier, to);
  QCOMPARE(w.Canvas->HScroll->value(), h);
  QCOMPARE(w.Refs.SelItem, int(RefAlpha));
}

// Leaving the location boxes for the map, after the map was dragged away from the cursor,
// neither selects at the cursor again nor scrolls back to it: the click selects where it is.
void MapMovesTest::clickAfterTheBoxesDoesNotScrollBack() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.MapPage->setCurrentIndex(1);
  w.SelectAt(0, 0);
  LatOf(w)->setFocus();
  QCoreApplication::processEvents();
  w.Canvas->PanTo(w.Canvas->HScroll->value() + 900,
                  w.Canvas->VScroll->value() - 900);  // the cursor is out of view
  const int h = w.Canvas->HScroll->value();
  const QPoint at(120, 130);
  const QPoint world = WorldAt(w, at);
  PointAtView(w, at.x(), at.y());
  QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    w.Canvas->MouseBox->mapTo(&w, at));
  QCOMPARE(QApplication::focusWidget(), w.Canvas->MouseBox);
  QCOMPARE(w.Canvas->HScroll->value(), h);
  QCOMPARE(w.Selection.CursorX, world.x());
  QCOMPARE(w.Selection.CursorY, world.y());
  // A location typed into the boxes is still taken when they are left.
  LatOf(w)->setFocus();
  QCoreApplication::processEvents();
  LatOf(w)->setText("30S");
  LongOf(w)->setText("50W");
  w.Canvas->MouseBox->setFocus(Qt::MouseFocusReason);
  QCOMPARE(w.Selection.CursorX, -5000);
}

void MapMovesTest::keysZoomAndScroll() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(0, 0);
  // A click gives the map the keyboard.
  const QPoint empty = ViewPixelOf(w, -500, 500);
  // Through the window, as the window system delivers a click.
  PointAtView(w, empty.x(), empty.y());
  QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    w.Canvas->MouseBox->mapTo(&w, empty));
  QCOMPARE(QApplication::focusWidget(), w.Canvas->MouseBox);
  const int h = w.Canvas->HScroll->value();
  const int v = w.Canvas->VScroll->value();
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Right);
  QCOMPARE(w.Canvas->HScroll->value(), h + w.Canvas->HScroll->singleStep());
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Down);
  QCOMPARE(w.Canvas->VScroll->value(), v + w.Canvas->VScroll->singleStep());
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Left, Qt::ShiftModifier);
  QCOMPARE(w.Canvas->HScroll->value(),
           h + w.Canvas->HScroll->singleStep() - w.Canvas->HScroll->pageStep());
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Up);
  QCOMPARE(w.Canvas->VScroll->value(), v);
  const int level = w.View.ZoomLevel;
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Plus);
  QCOMPARE(w.View.ZoomLevel, level + 1);
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Minus);
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Minus);
  QCOMPARE(w.View.ZoomLevel, level - 1);
  // Keys typed into a box stay there.
  QTest::keyClick(LatOf(w), Qt::Key_Minus);
  QCOMPARE(w.View.ZoomLevel, level - 1);
}

void MapMovesTest::listKeysSelect_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("row");  // row chosen from the second row
  QTest::newRow("Down") << int(Qt::Key_Down) << 2;
  QTest::newRow("Up") << int(Qt::Key_Up) << 0;
  QTest::newRow("Home") << int(Qt::Key_Home) << 0;
  QTest::newRow("End") << int(Qt::Key_End) << 4;
  QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 4;
  // Typing the first letter of a name jumps to its row, and chooses it as the keys above do.
  QTest::newRow("the letter G") << int(Qt::Key_G) << 4;
}

void MapMovesTest::listKeysSelect() {
  QFETCH(int, key);
  QFETCH(int, row);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.TownBtnClick(w.All1, Qt::NoModifier);  // Alpha, beta, Crypt, Flag, Gate
  QCOMPARE(w.SourceTab->NearbyCount(), 5);
  QWidget* vp = NearbyOf(w)->viewport();
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, NearbyOf(w)->RowRect(1).center());
  QCOMPARE(w.Refs.SelItem, int(RefBeta));
  QTest::keyClick(NearbyOf(w), Qt::Key(key));
  const int ref = w.SourceTab->NearbyRefs().at(row);
  QCOMPARE(w.Refs.SelItem, ref);  // selected as by a click: the details and the cursor follow
  QCOMPARE(w.SourceTab->SelectedText(), Label(w, ref));
  QCOMPARE(w.Selection.CursorX, w.ItemByRef(ref, true)->SrcX);
  QCOMPARE(w.SourceTab->ChosenItem(), ref);
  // The Results list does the same.
  w.MainPage->setCurrentWidget(w.SearchSheet);
  w.SearchSheet->RunSearch("a");  // Alpha, beta, Flag, Gate
  ResultList(w)->setCurrentRow(0);
  QTest::keyClick(ResultList(w), Qt::Key_Down);
  QCOMPARE(w.Refs.SelItem, int(RefBeta));
}

void MapMovesTest::enterInLong() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  LatOf(w)->setText("30S");
  LongOf(w)->setText("50W");
  QTest::keyClick(LongOf(w), Qt::Key_Return);
  QCOMPARE(w.Selection.CursorX, -5000);
  QCOMPARE(w.Selection.CursorY, 3000);
  QCOMPARE(w.Refs.SelItem, int(RefBeta));
  QCOMPARE(w.SourceTab->LongText(), QString("50W"));  // nothing typed
}

void MapMovesTest::clipboardLocation() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString readout = "(a0a00024, x: 130.0, y: 10.0)";
  const CoordPair at = ParseLocation(readout);
  // Off by default: a copied location moves nothing.
  QVERIFY(!w.FollowClipboard);
  QVERIFY(w.FollowClipboard1->isCheckable());
  QCOMPARE(w.FollowClipboard1->text(), QString("Follow clipboard /loc"));
  clipboard->setText("You are at " + readout);
  QCoreApplication::processEvents();
  QCOMPARE(w.Selection.CursorX, 0);
  // On: the cursor goes there as if the readout had been typed into Lat.
  w.FollowClipboard1->trigger();
  QVERIFY(w.FollowClipboard);
  w.Options1Click();
  QVERIFY(w.FollowClipboard1->isChecked());
  QCOMPARE(QSettings(folder.IniPath(), QSettings::IniFormat)
               .value("Settings/FollowClipboard")
               .toString(),
           QString("1"));
  clipboard->setText("You are at " + readout);
  QCoreApplication::processEvents();
  QCOMPARE(w.Selection.CursorX, at.X);
  QCOMPARE(w.Selection.CursorY, at.Y);
  QCOMPARE(w.SourceTab->LatText(), FormatLat(at.Y));
  // A bare code too; text without a location moves nothing.
  clipboard->setText("7f7f0001");
  QCoreApplication::processEvents();
  QCOMPARE(w.Selection.CursorX, -30);
  clipboard->setText("see you at the mill");
  QCoreApplication::processEvents();
  QCOMPARE(w.Selection.CursorX, -30);
  // Off again, and the next start reads it as it was left.
  w.FollowClipboard1->trigger();
  clipboard->setText(readout);
  QCoreApplication::processEvents();
  QCOMPARE(w.Selection.CursorX, -30);
  w.FollowClipboard1->trigger();
  m.Main->close();
  OpenedMain again = OpenMain(folder);
  QVERIFY(again.Main->FollowClipboard);
}

// After the user scrolls, the Nearby list shows the items of the new view once it settles.
void MapMovesTest::nearbyFollowsScrolling() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(0, 0);
  w.ShowNearby();
  QVERIFY(w.SourceTab->NearbyRefs().contains(RefAlpha));
  QVERIFY(!w.SourceTab->NearbyRefs().contains(RefFlag));
  const QPoint flag = WorldToMap(w.View, 4000, -4000);
  w.Canvas->HScroll->setValue(flag.x() - w.View.BoxWidth / 2);  // as the user drags the bars
  w.Canvas->VScroll->setValue(flag.y() - w.View.BoxHeight / 2);
  QVERIFY(!w.SourceTab->NearbyRefs().contains(RefFlag));  // not at once: the view may move on
  QTRY_VERIFY_WITH_TIMEOUT(w.SourceTab->NearbyRefs().contains(RefFlag), 2000);
  QVERIFY(!w.SourceTab->NearbyRefs().contains(RefAlpha));
  // Dragging the map too.
  const QPoint c(w.View.BoxWidth / 2, w.View.BoxHeight / 2);
  const QPoint dx = WorldToMap(w.View, 4000, -4000) - WorldToMap(w.View, 0, 0);
  Drag(w, Qt::MiddleButton, c, c + dx);
  QTRY_VERIFY_WITH_TIMEOUT(w.SourceTab->NearbyRefs().contains(RefAlpha), 2000);
  // And the user's splitter: a wider map shows a town that lay just beyond its right edge.
  const QPoint beyond = WorldAt(w, QPoint(w.View.BoxWidth + 40, w.View.BoxHeight / 2));
  auto town = std::make_unique<Node>();
  town->Name = "Edge";
  town->SrcX = beyond.x();
  town->SrcY = beyond.y();
  const int edge = AddWorldItem(w, std::move(town));
  w.ForgetNearbyView();
  w.ShowNearby();
  QVERIFY(!w.SourceTab->NearbyRefs().contains(edge));
  const QList<int> sizes = w.BoxSplit->sizes();
  w.BoxSplit->setSizes({sizes[0] - 120, sizes[1] + 120});
  QTRY_VERIFY_WITH_TIMEOUT(w.SourceTab->NearbyRefs().contains(edge), 2000);
}

// A long name is cut short in the details panel, whole in its tool tip, and the panels keep
// the sizes the user gave them.
void MapMovesTest::longNameIsCutShort() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  auto n = std::make_unique<Node>();
  n->Name = "The Very Long Named Old Watchtower Beyond The Northern Marshes Of Velmarch";
  n->Kind = KindTown;
  n->SrcX = 100;
  n->SrcY = 100;
  const int ref = AddWorldItem(w, std::move(n));
  QCoreApplication::processEvents();
  const QList<int> sizes = w.BoxSplit->sizes();
  w.SelectItem(ref);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QCOMPARE(w.BoxSplit->sizes(), sizes);
  QCOMPARE(w.SourceTab->SelectedText(), Label(w, ref));
  auto* loc = qobject_cast<ElidedLabel*>(LocOf(w));
  QVERIFY(loc && loc->IsElided());
  const QImage shown = LocOf(w)->grab().toImage();
  QVERIFY(!shown.isNull());
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), LocOf(w)->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(LocOf(w), &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), Label(w, ref));
  QToolTip::hideText();
  // A short name needs no tool tip.
  w.SelectItem(RefAlpha);
  QVERIFY(!loc->IsElided());
  QApplication::sendEvent(LocOf(w), &help);
  QVERIFY(!QToolTip::isVisible() || QToolTip::text() != Label(w, RefAlpha));
}

void MapMovesTest::zoomAndTabsKeepTheMovedView_data() {
  QTest::addColumn<int>("move");  // 0 the wheel, 1 a drag, 2 the arrow keys, 3 the scroll bar
  QTest::addColumn<int>("then");  // 0 Zoom In, 1 the plus key, 2 the Detailed tab
  const char* moves[] = {"wheel", "drag", "arrow keys", "scroll bar"};
  const char* thens[] = {"Zoom In", "plus key", "Detailed tab"};
  for (int move = 0; move < 4; ++move)
    for (int then = 0; then < 3; ++then)
      QTest::addRow("%s, then %s", moves[move], thens[then]) << move << then;
}

// A click sets the cursor and the centre; a move by hand after it moves what the player looks
// at, and zooming or another tab keeps that in the middle instead of going back to the click.
void MapMovesTest::zoomAndTabsKeepTheMovedView() {
  QFETCH(int, move);
  QFETCH(int, then);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.MapPage->setCurrentIndex(1);  // level 5
  Press(w, 256, 256);
  const QPoint clicked(w.View.CenterX, w.View.CenterY);
  switch (move) {
    case 0:
      Wheel(w, QPoint(60, 60), 1);
      break;
    case 1:
      Drag(w, Qt::LeftButton, QPoint(400, 400), QPoint(150, 150));
      break;
    case 2:
      w.Canvas->MouseBox->setFocus();
      for (int i = 0; i < 3; ++i)
        QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Right, Qt::ShiftModifier);
      break;
    case 3:
      for (int i = 0; i < 3; ++i)
        w.Canvas->VScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
  }
  const QPoint looked = ViewCentre(w.View);
  const int pixel = w.View.Scale / 100;  // hundredths a map pixel at the level of the move
  QVERIFY((looked - clicked).manhattanLength() > 50 * pixel);
  switch (then) {
    case 0:
      QTest::mouseClick(w.ZoomInBtn, Qt::LeftButton);
      break;
    case 1:
      w.Canvas->MouseBox->setFocus();
      QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Plus);
      break;
    case 2:
      w.MapPage->setCurrentIndex(2);
      break;
  }
  const QPoint now = ViewCentre(w.View);
  QVERIFY2((now - looked).manhattanLength() <= 2 * pixel,
           qPrintable(QString("centre %1,%2, looked at %3,%4, clicked %5,%6")
                          .arg(now.x())
                          .arg(now.y())
                          .arg(looked.x())
                          .arg(looked.y())
                          .arg(clicked.x())
                          .arg(clicked.y())));
}

void MapMovesTest::nearbyFollowsTheGoToCommands_data() {
  QTest::addColumn<int>("command");
  QTest::newRow("Ctrl+G") << 0;
  QTest::newRow("Go to Marker") << 1;
  QTest::newRow("Center map on ...") << 2;
  QTest::newRow("a double click on a Nearby row") << 3;
}

// After each of these the Nearby list lists what the view shows, at once.
void MapMovesTest::nearbyFollowsTheGoToCommands() {
  QFETCH(int, command);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.SelectItem(RefFlag);  // the last marker, at 40E 40N
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(-5000, 3000);
  w.SelectAt(-5000, 3000);  // Beta
  const QStringList before = w.SourceTab->NearbyTexts();
  QVERIFY(before.contains(Label(w, RefBeta)));
  QVERIFY(!before.contains(Label(w, RefFlag)));
  switch (command) {
    case 0:
      NearbyOf(w)->setFocus();
      QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
      break;
    case 1:
      w.Markers2Click();
      for (QAction* a : w.GotoMarker1->actions())
        if (a->text() == "Flag") a->trigger();
      break;
    case 2: {
      w.MapPage->setCurrentIndex(0);  // Full: Flag is listed, to open the menu on
      const int row = NearbyOf(w)->RowOfRef(RefFlag);
      w.ListMenuPopup(NearbyOf(w), NearbyOf(w)->visualRect(NearbyModelOf(w)->index(row)).center());
      w.MapPage->setCurrentIndex(1);
      w.CenterOn(-5000, 3000);
      w.SelectAt(-5000, 3000);
      QVERIFY(!w.SourceTab->NearbyTexts().contains(Label(w, RefFlag)));
      QAction* centre = nullptr;
      for (QAction* a : w.ListMenu->actions())
        if (a->text().startsWith("Center map on Flag")) centre = a;
      QVERIFY(centre);
      centre->trigger();
      break;
    }
    case 3: {
      // A row at the edge of the view: the double click centres the map on it.
      w.CenterOn(4000 - 1100, -4000 - 1000);
      QVERIFY(w.SourceTab->NearbyTexts().contains(Label(w, RefFlag)));
      QWidget* vp = NearbyOf(w)->viewport();
      const int row = NearbyOf(w)->RowOfRef(RefFlag);
      NearbyOf(w)->scrollTo(NearbyModelOf(w)->index(row));
      const QPoint at = NearbyOf(w)->RowRect(row).center();
      QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
      const QPoint again = NearbyOf(w)->RowRect(NearbyOf(w)->RowOfRef(RefFlag)).center();
      QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, again);
      QMouseEvent dc(QEvent::MouseButtonDblClick, QPointF(again), vp->mapToGlobal(QPointF(again)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(vp, &dc);
      QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, again);
      break;
    }
  }
  QCOMPARE(QPoint(w.View.CenterX, w.View.CenterY), QPoint(4000, -4000));
  QVERIFY(w.SourceTab->NearbyTexts().contains(Label(w, RefFlag)));
  QCOMPARE(w.SourceTab->NearbyTexts(), NearbyTextsOfTheView(w));
}

REGISTER_TEST(MapMovesTest);
#include "MapMovesTest.moc"
