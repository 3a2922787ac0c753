// The map area: tabs, zoom, scrolling, clicks, the pointer, the hint, painted pixels, rulers.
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
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

class MapAreaTest : public QObject {
  Q_OBJECT

 private slots:
  void mapTabs_data();
  void mapTabs();
  void zoomButtonsStopAtTheLimits();
  void zoomSetsUpTheScrollBars_data();
  void zoomSetsUpTheScrollBars();
  void centerOnAtFitLevelRecordsTheLocation();
  void zoomedViewCentresInTheShownArea_data();
  void zoomedViewCentresInTheShownArea();
  void scrollingRebuildsOnce();
  void widerAreaThanPictureCentresIt();
  void clickSelectsOrClears_data();
  void clickSelectsOrClears();
  void rightClickOnlyRecordsTheLocation();
  void pointerLocationInStatusBar();
  void hintNamesItemWithoutMovingEditPoint();
  void paintedPixels_data();
  void paintedPixels();
  void rulersFollowTheGrid();
};

void MapAreaTest::mapTabs_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<int>("level");
  QTest::addColumn<bool>("zoomed");
  QTest::addColumn<bool>("details");
  QTest::addColumn<bool>("terrain");
  QTest::newRow("Nearby") << 1 << 5 << true << false << true;
  QTest::newRow("Detailed") << 2 << 7 << true << true << true;
  QTest::newRow("Town") << 3 << 10 << true << true << false;
  QTest::newRow("Full") << 0 << 2 << false << false << true;
}

void MapAreaTest::mapTabs() {
  QFETCH(int, tab);
  QFETCH(int, level);
  QFETCH(bool, zoomed);
  QFETCH(bool, details);
  QFETCH(bool, terrain);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.CenterOn(100, 200);  // recorded at FitLevel, used by the zoomed tabs
  // Coming from "Town" must turn the picture back on.
  w.MapPage->setCurrentIndex(3);
  w.MapPage->setCurrentIndex(tab);
  QCOMPARE(w.View.ZoomLevel, level);
  QCOMPARE(w.View.Scale, LevelScale[level]);
  QCOMPARE(w.View.Zoomed, zoomed);
  QCOMPARE(w.View.ShowDetails, details);
  QCOMPARE(w.View.ShowTerrain, terrain);
  QCOMPARE(w.Canvas->HScrollPanel->isVisibleTo(&w), level != w.View.FitLevel);
  QCOMPARE(w.Canvas->VScroll->isVisibleTo(&w), level != w.View.FitLevel);
  // Detail items are listed only on the tabs that show them.
  QCOMPARE(w.SourceTab->NearbyRefs().contains(RefHall), details);
}

void MapAreaTest::zoomButtonsStopAtTheLimits() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.ZoomOutBtn->click();
  QCOMPARE(w.View.ZoomLevel, 2);
  for (int expected = 3; expected <= 10; ++expected) {
    w.ZoomInBtn->click();
    QCOMPARE(w.View.ZoomLevel, expected);
  }
  w.ZoomInBtn->click();
  QCOMPARE(w.View.ZoomLevel, 10);
  QCOMPARE(w.MapPage->currentIndex(), 0);  // the buttons leave the tab and its flags alone
  QVERIFY(!w.View.Zoomed);
}

// The bars' maxima and steps come from the room the bars leave, so that the picture's last
// column and row can be scrolled into view.
void MapAreaTest::zoomSetsUpTheScrollBars_data() {
  QTest::addColumn<int>("clicks");  // zoom-in clicks from the "Full" tab
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("step");
  QTest::newRow("level 3, area 496") << 1 << 1024 - 496 << 248 << 24;
  QTest::newRow("level 4, area 496") << 2 << 2048 - 496 << 248 << 24;
  QTest::newRow("level 10, area 496") << 8 << 136533 - 496 << 248 << 24;
}

void MapAreaTest::zoomSetsUpTheScrollBars() {
  QFETCH(int, clicks);
  QFETCH(int, maximum);
  QFETCH(int, page);
  QFETCH(int, step);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  for (int i = 0; i < clicks; ++i) w.ZoomInBtn->click();
  for (QScrollBar* bar : {w.Canvas->HScroll, w.Canvas->VScroll}) {
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->pageStep(), page);
    QCOMPARE(bar->singleStep(), step);
  }
  QVERIFY(w.Reacting);
  // At the last column, the picture's edge is the area's edge.
  w.Canvas->HScroll->setValue(maximum);
  QCOMPARE(ViewPixelOf(w, -MapOriginX + w.View.MapWidth * 10, 0).x(),
           w.Canvas->Box->contentsRect().width());
  // Back on the whole world the bars are hidden and the picture fills the whole 512 by 512
  // area again.
  for (int i = 0; i < clicks; ++i) w.ZoomOutBtn->click();
  QVERIFY(!w.Canvas->HScrollPanel->isVisibleTo(&w) && !w.Canvas->VScroll->isVisibleTo(&w));
  QCOMPARE(w.Canvas->Box->contentsRect().size(), QSize(512, 512));
  QCOMPARE(QPoint(w.Canvas->HScroll->value(), w.Canvas->VScroll->value()), QPoint(0, 0));
  QCOMPARE(PictureRect(w.View), QRect(0, 0, 512, 512));
}

void MapAreaTest::centerOnAtFitLevelRecordsTheLocation() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.CenterOn(0, 0);
  const QPoint origin(w.Canvas->HScroll->value(), w.Canvas->VScroll->value());
  w.CenterOn(4000, -4000);
  QCOMPARE(w.View.CenterX, 4000);
  QCOMPARE(w.View.CenterY, -4000);
  // At FitLevel the view centres the world origin whatever was asked.
  QCOMPARE(QPoint(w.Canvas->HScroll->value(), w.Canvas->VScroll->value()), origin);
  QVERIFY(!w.Canvas->VScroll->isVisible());
  w.ZoomInBtnClick();  // level 3: now the view centres on the recorded location
  const QPoint flag = ViewPixelOf(w, 4000, -4000);
  QVERIFY2(qAbs(flag.x() - w.View.BoxWidth / 2) <= 1 && qAbs(flag.y() - w.View.BoxHeight / 2) <= 1,
           qPrintable(QString("%1,%2").arg(flag.x()).arg(flag.y())));
}

// Showing the scroll bars narrows the map area; the centring must use the narrowed area,
// and that area's buffer must be built before the bars' own events arrive.
void MapAreaTest::zoomedViewCentresInTheShownArea_data() {
  QTest::addColumn<bool>("button");
  QTest::newRow("Nearby tab") << false;
  QTest::newRow("zoom button") << true;
}

void MapAreaTest::zoomedViewCentresInTheShownArea() {
  QFETCH(bool, button);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.CenterOn(4000, -4000);
  if (button)
    w.ZoomInBtn->click();
  else
    w.MapPage->setCurrentIndex(1);
  const int builds = w.Canvas->BufferBuilds;
  const QSize area = w.Canvas->Box->contentsRect().size();
  QCOMPARE(area, QSize(512 - 16, 512 - 16));
  QCOMPARE(QSize(w.View.BufWidth, w.View.BufHeight), area);
  const QPoint flag = ViewPixelOf(w, 4000, -4000);
  QVERIFY2(qAbs(flag.x() - area.width() / 2) <= 1 && qAbs(flag.y() - area.height() / 2) <= 1,
           qPrintable(QString("%1,%2").arg(flag.x()).arg(flag.y())));
  QCoreApplication::processEvents();
  QCOMPARE(w.Canvas->BufferBuilds, builds);  // no later rebuild for the bars' resize
  QCOMPARE(w.Canvas->Drawer->size(), area);
}

void MapAreaTest::scrollingRebuildsOnce() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  QCoreApplication::processEvents();
  int before = w.Canvas->BufferBuilds;
  w.CenterOn(-5000, 3000);
  QCOMPARE(w.Canvas->BufferBuilds, before + 1);
  before = w.Canvas->BufferBuilds;
  w.CenterOn(-5000, 3000);  // no move, no rebuild
  QCOMPARE(w.Canvas->BufferBuilds, before);
  w.Canvas->HScroll->setValue(w.Canvas->HScroll->value() + 10);  // the user scrolls
  QCOMPARE(w.Canvas->BufferBuilds, before + 1);
  QCOMPARE(w.View.HPos, w.Canvas->HScroll->value());
}

void MapAreaTest::widerAreaThanPictureCentresIt() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.resize(1900, w.height());
  w.BoxSplit->setSizes({300, 1600});
  QCoreApplication::processEvents();
  QVERIFY(w.Canvas->Box->contentsRect().width() > 1024);
  w.SetZoom(3);  // the zoomed picture is 1024 pixels wide
  // No horizontal bar: the picture is centred across, with the surround on both sides.
  QVERIFY(!w.Canvas->HScrollPanel->isVisibleTo(&w));
  QVERIFY(w.Canvas->VScroll->isVisibleTo(&w));
  const int width = w.Canvas->Box->contentsRect().width();
  QCOMPARE(w.Canvas->HScroll->value(), -((width - 1024) / 2));
  QVERIFY(w.Canvas->VScroll->maximum() > 0);
  QVERIFY(w.Reacting);
  w.CenterOn(0, 0);
  QCOMPARE(w.Canvas->HScroll->value(), -((width - 1024) / 2));
  const int left = (width - 1024) / 2;
  QCOMPARE(ViewPixelOf(w, -MapOriginX, 0).x(), left);
  const QImage map = GrabMap(w);
  QCOMPARE(At(map, left - 1, 100), Rgb(SurroundColor));
  QCOMPARE(At(map, left + 1024, 100), Rgb(SurroundColor));
  QCOMPARE(At(map, left, 100) & 0xFFFFFF, PicturePixel(0, (w.View.VPos + 100) * 2) & 0xFFFFFF);
}

void MapAreaTest::clickSelectsOrClears_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("selected");
  QTest::newRow("on beta") << -5000 << 3000 << int(RefBeta);
  QTest::newRow("near beta") << -4800 << 3100 << int(RefBeta);
  QTest::newRow("empty spot") << 6000 << 6000 << -1;
  // Dungeons are hidden on the "Full" tab, so the click near one finds the town beside it.
  QTest::newRow("hidden kind") << 200 << 100 << int(RefAlpha);
}

void MapAreaTest::clickSelectsOrClears() {
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(int, selected);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectItem(RefFlag);  // something selected beforehand
  const QPoint v = ViewPixelOf(w, x, y);
  Press(w, v.x(), v.y());
  QCOMPARE(w.Refs.SelItem, selected);
  QVERIFY(!w.Canvas->Input->Pressed());
  // The cursor stays at the clicked location, not on the item.
  const int cx = ScreenToX(w.View, v.x());
  const int cy = ScreenToY(w.View, v.y());
  QCOMPARE(w.Selection.CursorX, cx);
  QCOMPARE(w.Selection.CursorY, cy);
  QCOMPARE(w.SourceTab->LatText(), FormatLat(cy));
  QCOMPARE(w.SourceTab->LongText(), FormatLong(cx));
  if (selected >= 0) {
    QCOMPARE(w.SourceTab->SelectedText(), Label(w, selected));
    QCOMPARE(w.SourceTab->ChosenItem(), selected);
    QVERIFY(!CurImageOf(w)->pixmap().isNull());
  } else {
    QVERIFY(w.SourceTab->SelectedText().isEmpty());
    QVERIFY(w.SourceTab->SelectedNotes().isEmpty());
    QVERIFY(CurImageOf(w)->pixmap().isNull());
  }
}

void MapAreaTest::rightClickOnlyRecordsTheLocation() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QPoint v = ViewPixelOf(w, -5000, 3000);
  PointAtView(w, v.x(), v.y());
  QTest::mousePress(w.Canvas->MouseBox, Qt::RightButton, Qt::NoModifier, v);
  QVERIFY(w.Canvas->Input->Pressed());
  QCOMPARE(w.MouseX, ScreenToX(w.View, v.x()));
  QCOMPARE(w.MouseY, ScreenToY(w.View, v.y()));
  QCOMPARE(w.Refs.SelItem, -1);
  QTest::mouseRelease(w.Canvas->MouseBox, Qt::RightButton, Qt::NoModifier, v);
  QVERIFY(!w.Canvas->Input->Pressed());
  // A right press drags nothing, on the Edit page neither (drags: MapEditTest).
  w.MainPage->setCurrentWidget(w.EditSheet);
  QTest::mousePress(w.Canvas->MouseBox, Qt::RightButton, Qt::NoModifier, v);
  PointAtView(w, v.x() + 30, v.y());
  QMouseEvent drag(QEvent::MouseMove, QPointF(v + QPoint(30, 0)),
                   w.Canvas->MouseBox->mapToGlobal(QPointF(v + QPoint(30, 0))), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w.Canvas->MouseBox, &drag);
  QCOMPARE(w.world().ItemByRef(RefBeta, true)->SrcX, -5000);
  QVERIFY(!w.Session->Modified());
}

void MapAreaTest::pointerLocationInStatusBar() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Options.ShowGrid = true;  // the rulers pass their moves on like the map
  w.Canvas->LeftGrid->show();
  for (PaintBox* box : {w.Canvas->MouseBox, w.Canvas->LeftGrid}) {
    PointAtView(w, 3, 40);
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 40), box->mapToGlobal(QPointF(3, 40)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QCOMPARE(w.PointerPanel->text(),
             FormatLat(ScreenToY(w.View, 40)) + ", " + FormatLong(ScreenToX(w.View, 3)));
    w.PointerPanel->clear();
  }
}

void MapAreaTest::hintNamesItemWithoutMovingEditPoint() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(2);
  w.SelectAt(0, 0);
  QCOMPARE(w.Refs.SelItem, int(RefAlpha));
  QCOMPARE(w.Selection.EditPoint, -1);
  w.Selection.EditPoint = 3;  // as if a shape point had been picked
  const QPoint memo = ViewPixelOf(w, 300, -150);
  PointAtView(w, memo.x(), memo.y());
  QHelpEvent help(QEvent::ToolTip, memo, w.Canvas->MouseBox->mapToGlobal(memo));
  QApplication::sendEvent(w.Canvas->MouseBox, &help);
  QVERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QString("Hidden note"));  // a note shows its notes
  QCOMPARE(w.Selection.EditPoint, 3);
  // The hint sits 20 pixels below the pointer's view pixel.
  QWidget* tip = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "qtooltip_label" && t->isVisible()) tip = t;
  QVERIFY(tip);
  const QPoint want = w.Canvas->Drawer->mapToGlobal(memo + QPoint(0, 20));
  QCOMPARE(tip->y(), want.y());
  // Only the screen's right edge may push it to the left (the window is wider than the
  // offscreen screen).
  QVERIFY(tip->x() == want.x() || (tip->x() < want.x() && tip->x() + tip->width() >= 790));
  // It stays while the pointer is within 4 pixels of that point (the last column and row
  // excluded: the square the hint is given), and goes once the pointer leaves that square.
  const HintPlace place = MapHintPlace(w.View, 300, -150);
  const QRect square(place.RectTopLeft, place.RectBottomRight - QPoint(1, 1));
  for (const QPoint& d : {QPoint(3, 3), QPoint(-4, -4)}) QVERIFY(square.contains(memo + d));
  QVERIFY(!square.contains(memo + QPoint(4, 0)));
  QMouseEvent move(QEvent::MouseMove, QPointF(memo + QPoint(4, 0)),
                   w.Canvas->MouseBox->mapToGlobal(QPointF(memo + QPoint(4, 0))), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w.Canvas->MouseBox, &move);
  QTRY_VERIFY(!QToolTip::isVisible());
  // Over empty map no hint.
  const QPoint empty = ViewPixelOf(w, -150, 300);
  PointAtView(w, empty.x(), empty.y());
  QHelpEvent none(QEvent::ToolTip, empty, w.Canvas->MouseBox->mapToGlobal(empty));
  QApplication::sendEvent(w.Canvas->MouseBox, &none);
  QVERIFY(!QToolTip::isVisible());
  QToolTip::hideText();
}

void MapAreaTest::paintedPixels_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<int>("select");  // ref to select, -1 none
  QTest::addColumn<int>("x");       // world location of the probe
  QTest::addColumn<int>("y");
  QTest::addColumn<QPoint>("offset");  // view pixel offset from the location
  QTest::addColumn<int>("colour");     // expected colour integer, -1: the picture's pixel
  // Level 2: a town is a white 4x4 square inside a black 6x6 one.
  QTest::newRow("town mark centre") << 0 << -1 << -5000 << 3000 << QPoint(0, 0) << ColorWhite;
  QTest::newRow("town mark inner edge") << 0 << -1 << -5000 << 3000 << QPoint(-2, 1) << ColorWhite;
  QTest::newRow("town mark black rim") << 0 << -1 << -5000 << 3000 << QPoint(-3, -3) << ColorBlack;
  QTest::newRow("town mark right rim") << 0 << -1 << -5000 << 3000 << QPoint(2, 0) << ColorBlack;
  QTest::newRow("outside the mark") << 0 << -1 << -5000 << 3000 << QPoint(-4, -4) << -1;
  QTest::newRow("plain picture") << 0 << -1 << 6000 << 6000 << QPoint(0, 0) << -1;
  QTest::newRow("selected town is red")
      << 0 << int(RefBeta) << -5000 << 3000 << QPoint(0, 0) << ColorRed;
  // A hidden kind is not drawn on "Full", but the selected item always is.
  QTest::newRow("hidden dungeon") << 0 << -1 << 200 << 100 << QPoint(0, 0) << -1;
  // The cursor mark: purple circle from (cx-5,cy-5) to (cx+7,cy+7), fuchsia one lower right.
  QTest::newRow("cursor purple left") << 0 << -1 << 6000 << 6000 << QPoint(-5, 1) << ColorPurple;
  QTest::newRow("cursor fuchsia right") << 0 << -1 << 6000 << 6000 << QPoint(7, 2) << ColorFuchsia;
  // Town tab: no picture, items on the background colour.
  QTest::newRow("town tab background") << 3 << -1 << 20 << 20 << QPoint(0, 0) << 1605144;
}

void MapAreaTest::paintedPixels() {
  QFETCH(int, tab);
  QFETCH(int, select);
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(QPoint, offset);
  QFETCH(int, colour);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  if (tab != 0) {
    w.SelectAt(0, 0);
    w.MapPage->setCurrentIndex(tab);
  }
  // The cursor sits at the probe unless an item is selected.
  if (select >= 0) {
    w.SelectItem(select);
  } else {
    w.Selection.CursorX = 6000;
    w.Selection.CursorY = 6000;
    w.Refs.SelItem = -1;
    w.RefreshMap();
  }
  const QImage img = GrabMap(w);
  const QPoint v = ViewPixelOf(w, x, y) + offset;
  QRgb expected;
  if (colour >= 0) {
    expected = Rgb(colour);
  } else {
    // Buffer column i shows picture column SrcLeft + i*SrcWidth div BufWidth.
    const int px = w.View.SrcLeft + (v.x()) * w.View.SrcWidth / w.View.BufWidth;
    const int py = w.View.SrcTop + (v.y()) * w.View.SrcHeight / w.View.BufHeight;
    expected = PicturePixel(px, py) & 0xFFFFFF;
  }
  QCOMPARE(QString::number(At(img, v.x(), v.y()), 16), QString::number(expected, 16));
}

void MapAreaTest::rulersFollowTheGrid() {
  SampleFolder folder(Picture::Real, "[Settings]\nGrid=1\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QVERIFY(w.Canvas->LeftGrid->isVisible());
  // The rulers lie along the left and bottom edges of the map area.
  QCOMPARE(w.Canvas->BottomGrid->geometry().bottom(), w.Canvas->Drawer->geometry().bottom());
  QCOMPARE(w.Canvas->BottomGrid->width(), 512);
  QCOMPARE(w.Canvas->LeftGrid->geometry().topLeft(), w.Canvas->Drawer->geometry().topLeft());
  QCOMPARE(w.Canvas->LeftGrid->height(), 512 - w.Canvas->BottomGrid->height() - 4);
  // The grid line at x = 0 is silver all the way down the map (where nothing covers it).
  const QImage img = GrabMap(w);
  const QPoint origin = ViewPixelOf(w, 0, 0);
  QCOMPARE(At(img, origin.x(), 60), Rgb(ColorSilver));
  QCOMPARE(At(img, origin.x(), 400), Rgb(ColorSilver));
  // The labels: something black is drawn on the left ruler at the height of y = 0.
  const QImage box = w.Canvas->Box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  bool black = false;
  for (int x = 0; x < w.Canvas->LeftGrid->width(); ++x)
    for (int dy = -4; dy <= 4; ++dy) black |= At(box, x, origin.y() + dy) == 0;
  QVERIFY(black);
}

REGISTER_TEST(MapAreaTest);
#include "MapAreaTest.moc"
