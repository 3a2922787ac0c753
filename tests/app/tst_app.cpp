// The real main window on a temporary program folder (offscreen platform).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include "MainMap/PaintBox.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "world/Coords.h"

namespace {

QStringList RowTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QList<int> RowRefs(const QListWidget* list) {
  QList<int> refs;
  for (int i = 0; i < list->count(); ++i) refs << list->item(i)->data(Qt::UserRole).toInt();
  return refs;
}

QList<int> ChoiceRefs(const QComboBox* box) {
  QList<int> refs;
  for (int i = 0; i < box->count(); ++i) refs << box->itemData(i).toInt();
  return refs;
}

QString Label(TMain& m, int ref) { return m.ItemByRef(ref, true)->LabelText(); }

void Press(TMain& m, int vx, int vy, Qt::MouseButton button = Qt::LeftButton) {
  PointAtView(m, vx, vy);
  QTest::mousePress(m.MouseBox, button, Qt::NoModifier, QPoint(vx, vy));
  QTest::mouseRelease(m.MouseBox, button, Qt::NoModifier, QPoint(vx, vy));
}

QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(int colourInt) { return ColorFromInt(colourInt).rgb() & 0xFFFFFF; }

}  // namespace

class TestApp : public QObject {
  Q_OBJECT

 private slots:
  void settingsAreRead_data();
  void settingsAreRead();
  void closingSavesSettingsAndPlacement();
  void initialSizeShowsWholePictureAtFitLevel();
  void mapPageControlsAtTheirPlaces_data();
  void mapPageControlsAtTheirPlaces();
  void hintsOfTheControls_data();
  void hintsOfTheControls();
  void missingPictureIsReportedAndMapShowsBackground_data();
  void missingPictureIsReportedAndMapShowsBackground();
  void mapTabs_data();
  void mapTabs();
  void zoomButtonsStopAtTheLimits();
  void zoomSetsUpTheScrollBars_data();
  void zoomSetsUpTheScrollBars();
  void centerOnAtFitLevelRecordsTheLocation();
  void zoomedViewCentresInTheShownArea_data();
  void zoomedViewCentresInTheShownArea();
  void scrollingRebuildsOnce();
  void widerAreaThanPictureGivesZeroScrollMaximum();
  void clickSelectsOrClears_data();
  void clickSelectsOrClears();
  void rightClickOnlyRecordsTheLocation();
  void pointerLocationInStatusBar();
  void typedLocation_data();
  void typedLocation();
  void nearbyListsShownItemsSorted();
  void nearbyListsEveryKindWhenZoomed();
  void nearbyKeepsSelectionDistance();
  void nearbyClickAndDoubleClick();
  void nearbyDoubleClickByMouse();
  void showMenu_data();
  void showMenu();
  void showMenuCheckMarks();
  void menuEntries_data();
  void menuEntries();
  void optionsToggleAndSave();
  void colourDialogs();
  void hintNamesItemWithoutMovingEditPoint();
  void paintedPixels_data();
  void paintedPixels();
  void rulersFollowTheGrid();
};

void TestApp::settingsAreRead_data() {
  QTest::addColumn<QByteArray>("ini");
  QTest::addColumn<bool>("grid");
  QTest::addColumn<bool>("portalLines");
  QTest::addColumn<bool>("captions");
  QTest::addColumn<int>("townColor");
  QTest::addColumn<int>("proxyPort");
  QTest::addColumn<QString>("dbUrl");  // empty: the built-in address
  QTest::newRow("no file: defaults")
      << QByteArray() << false << true << false << 1605144 << 1080 << QString();
  QTest::newRow("grid 1, portal lines 0") << QByteArray("[Settings]\nGrid=1\nPortalLines=0\n")
                                          << true << false << false << 1605144 << 1080 << QString();
  QTest::newRow("any non-zero is true")
      << QByteArray("[Settings]\nCaptions=7\nBackcolor=255\nProxyPort=8080\n") << false << true
      << true << 255 << 8080 << QString();
  QTest::newRow("damaged numbers fall back")
      << QByteArray("[Settings]\nGrid=yes\nBackcolor=red\n") << false << true << false << 1605144
      << 1080 << QString();
  // A text with commas is one text, not a list that reads as nothing.
  QTest::newRow("address with commas")
      << QByteArray("[Settings]\nDBURL=http://db.example/places.asp?k=1,2,3\n") << false << true
      << false << 1605144 << 1080 << QString("http://db.example/places.asp?k=1,2,3");
}

void TestApp::settingsAreRead() {
  QFETCH(QByteArray, ini);
  SampleFolder folder(Picture::Real, ini);
  OpenedMain m = OpenMain(folder, false);
  QFETCH(bool, grid);
  QFETCH(bool, portalLines);
  QFETCH(bool, captions);
  QFETCH(int, townColor);
  QFETCH(int, proxyPort);
  QCOMPARE(m.Main->Options.ShowGrid, grid);
  QCOMPARE(m.Main->Options.ShowPortalLines, portalLines);
  QCOMPARE(m.Main->Options.ShowCaptions, captions);
  QCOMPARE(m.Main->Options.TownColor, townColor);
  QCOMPARE(m.Main->Options.BuildingColor, 5416406);
  QCOMPARE(m.Main->ProxyPort, proxyPort);
  QFETCH(QString, dbUrl);
  if (dbUrl.isEmpty()) {
    QVERIFY(m.Main->DBURL.startsWith("http://"));
    QVERIFY(m.Main->DBURL.endsWith("places.asp"));
  } else {
    QCOMPARE(m.Main->DBURL, dbUrl);
  }
  // The rulers are visible exactly when the grid is on.
  QCOMPARE(m.Main->LeftGrid->isVisibleTo(m.Main.get()), m.Main->Options.ShowGrid);
  QCOMPARE(m.Main->BottomGrid->isVisibleTo(m.Main.get()), m.Main->Options.ShowGrid);
}

void TestApp::closingSavesSettingsAndPlacement() {
  SampleFolder folder;
  {
    OpenedMain m = OpenMain(folder);
    m.Main->Options.ShowCaptions = true;
    m.Main->Options.BuildingColor = 123456;
    m.Main->move(100, 50);
    QCoreApplication::processEvents();
    m.Main->Exit1->trigger();
  }
  QSettings ini(folder.IniPath(), QSettings::IniFormat);
  ini.beginGroup("Settings");
  QCOMPARE(ini.childKeys().size(), 8);
  for (const char* key : {"Grid", "PortalLines", "Captions", "Backcolor", "Buildingcolor", "DBURL",
                          "ProxyServer", "ProxyPort"})
    QVERIFY2(ini.contains(key), key);
  QCOMPARE(ini.value("Captions").toString(), QString("1"));
  QCOMPARE(ini.value("Grid").toString(), QString("0"));
  QCOMPARE(ini.value("Buildingcolor").toInt(), 123456);
  ini.endGroup();
  ini.beginGroup("Main");
  for (const char* key : {"IsMaxed", "Top", "Left", "Width", "Height", "Scale2"})
    QVERIFY2(ini.contains(key), key);
  QCOMPARE(ini.value("IsMaxed").toInt(), 0);

  // The next run reads them back and reopens where the window was.
  OpenedMain again = OpenMain(folder);
  QVERIFY(again.Main->Options.ShowCaptions);
  QCOMPARE(again.Main->Options.BuildingColor, 123456);
  QCOMPARE(again.Main->frameGeometry().topLeft(),
           QPoint(ini.value("Left").toInt(), ini.value("Top").toInt()));
}

void TestApp::initialSizeShowsWholePictureAtFitLevel() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QCOMPARE(w.View.FitLevel, 2);  // the offscreen screen is wider than 700 pixels
  QCOMPARE(w.View.ZoomLevel, 2);
  QCOMPARE(w.Box->contentsRect().size(), QSize(512, 512));
  QCOMPARE(w.Drawer->size(), QSize(512, 512));
  QCOMPARE(w.MouseBox->size(), QSize(512, 512));
  QVERIFY(w.width() >= 512 + 300);
  QVERIFY(!w.HScrollPanel->isVisible());
  QVERIFY(!w.VScroll->isVisible());
  QCOMPARE(w.HScroll->value(), 0);
  QCOMPARE(w.View.BufWidth, 512);
  QCOMPARE(w.Buffer.size(), QSize(512, 512));
  QCOMPARE(w.CountPanel->width(), 70);
  QCOMPARE(w.PointerPanel->width(), 100);
  QCOMPARE(w.MapPage->currentIndex(), 0);
  QCOMPARE(w.MainPage->currentIndex(), 0);
  // The tab strip: the zoom buttons at its right end, "Zoom Out" rightmost.
  QCOMPARE(w.TabPanel->height(), 21);
  QCOMPARE(w.ZoomOutBtn->size(), QSize(21, 21));
  QCOMPARE(w.ZoomInBtn->size(), QSize(21, 21));
  QCOMPARE(w.ZoomOutBtn->geometry().right(), w.TabPanel->width() - 1);
  QCOMPARE(w.ZoomInBtn->geometry().right(), w.ZoomOutBtn->x() - 1);
  QCOMPARE(w.Toolbar->height(), 0);
  // Zoomed in, the bars take 16 pixels at the right and bottom, with the square between.
  w.ZoomInBtn->click();
  QCoreApplication::processEvents();
  QCOMPARE(w.VScroll->width(), 16);
  QCOMPARE(w.HScrollPanel->height(), 16);
  QCOMPARE(w.Panel11->size(), QSize(16, 16));
  QCOMPARE(w.Panel11->mapTo(w.BoxPanel, QPoint(0, 0)).x(),
           w.VScroll->mapTo(w.BoxPanel, QPoint(0, 0)).x());
  QCOMPARE(w.HScroll->width(), w.Box->width());
}

// Positions inside the parent panel, as the Map page is laid out.
void TestApp::mapPageControlsAtTheirPlaces_data() {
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

void TestApp::mapPageControlsAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QPoint, at);
  QFETCH(QSize, size);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  for (QWidget* page : {w.SourceTab, w.RouteSheet, w.SearchSheet}) {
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

// Hints "short|long": the short part is the tool tip, the long part goes to the first status
// panel while the pointer is over the control.
void TestApp::hintsOfTheControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("tip");
  QTest::addColumn<QString>("status");
  QTest::newRow("ZoomInBtn") << "ZoomInBtn"
                             << "Zoom In"
                             << "Zoom In";
  QTest::newRow("ZoomOutBtn") << "ZoomOutBtn"
                              << "Zoom Out"
                              << "Zoom Out";
  QTest::newRow("Lat") << "Lat"
                       << ""
                       << "Current cursor Latitude (N/S). (or /loc location)";
  QTest::newRow("Long") << "Long"
                        << ""
                        << "Current cursor Longitude (E/W).";
  QTest::newRow("Loc") << "Loc"
                       << ""
                       << "Name of selected item";
  QTest::newRow("SourceMemo") << "SourceMemo"
                              << ""
                              << "Notes about selected item";
  QTest::newRow("Nearby") << "Nearby"
                          << ""
                          << "List of items around the selected item.  Click on item to select "
                             "it on map.  Right click for more.";
  QTest::newRow("Exit1") << "Exit1"
                         << ""
                         << "Exit Vorlith";
  QTest::newRow("All1") << "All1"
                        << ""
                        << "Show all item types";
  QTest::newRow("None1") << "None1"
                         << ""
                         << "Turn off all items";
  QTest::newRow("TownBackgroundColor1")
      << "TownBackgroundColor1"
      << ""
      << "Change the default background color of map in Town mode";
  QTest::newRow("BuildingColor1") << "BuildingColor1"
                                  << ""
                                  << "Fill color for buildings in Town mode";
}

void TestApp::hintsOfTheControls() {
  QFETCH(QString, name);
  QFETCH(QString, tip);
  QFETCH(QString, status);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  if (auto* control = w.findChild<QWidget*>(name)) {
    QCOMPARE(control->toolTip(), tip);
    QCOMPARE(control->statusTip(), status);
    // Entering the control shows the long part in the first status panel.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
    QCOMPARE(w.statusBar()->currentMessage(), status);
  } else {
    auto* entry = w.findChild<QAction*>(name);
    QVERIFY2(entry, qPrintable(name));
    QCOMPARE(entry->statusTip(), status);
    entry->showStatusText(&w);
    QCOMPARE(w.statusBar()->currentMessage(), status);
  }
}

void TestApp::missingPictureIsReportedAndMapShowsBackground_data() {
  QTest::addColumn<bool>("damaged");
  QTest::newRow("missing") << false;
  QTest::newRow("not a picture") << true;
}

void TestApp::missingPictureIsReportedAndMapShowsBackground() {
  QFETCH(bool, damaged);
  SampleFolder folder(damaged ? Picture::Damaged : Picture::None);
  OpenedMain m = OpenMain(folder);
  QCOMPARE(m.Dialogs->Messages.size(), 1);
  QVERIFY(m.Dialogs->Messages.first().contains("velmarch.bmp"));
  TMain& w = *m.Main;
  QVERIFY(w.Loaded);
  QCOMPARE(w.Box->contentsRect().size(), QSize(512, 512));  // geometry as with the picture
  const QImage img = GrabMap(w);
  QCOMPARE(At(img, 10, 10), Rgb(w.Options.TownColor));
  QCOMPARE(At(img, 500, 20), Rgb(w.Options.TownColor));
  // Items are still drawn: the town "beta" is a white mark on black.
  const QPoint beta = ViewPixelOf(w, -5000, 3000);
  QCOMPARE(At(img, beta.x(), beta.y()), Rgb(ColorWhite));
  QCOMPARE(w.Nearby->count(), 3);
}

void TestApp::mapTabs_data() {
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

void TestApp::mapTabs() {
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
  QCOMPARE(w.HScrollPanel->isVisibleTo(&w), level != w.View.FitLevel);
  QCOMPARE(w.VScroll->isVisibleTo(&w), level != w.View.FitLevel);
  // Detail items are listed only on the tabs that show them.
  QCOMPARE(RowRefs(w.Nearby).contains(RefHall), details);
}

void TestApp::zoomButtonsStopAtTheLimits() {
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

// The bars' maxima and steps come from the map area as it was before the bars appeared.
void TestApp::zoomSetsUpTheScrollBars_data() {
  QTest::addColumn<int>("clicks");  // zoom-in clicks from the "Full" tab
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("step");
  QTest::newRow("level 3, area 512") << 1 << 1024 - 512 << 256 << 25;
  QTest::newRow("level 4, area 496") << 2 << 2048 - 496 << 248 << 24;
  QTest::newRow("level 10, area 496") << 8 << 136533 - 496 << 248 << 24;
}

void TestApp::zoomSetsUpTheScrollBars() {
  QFETCH(int, clicks);
  QFETCH(int, maximum);
  QFETCH(int, page);
  QFETCH(int, step);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  for (int i = 0; i < clicks; ++i) w.ZoomInBtn->click();
  for (QScrollBar* bar : {w.HScroll, w.VScroll}) {
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->pageStep(), page);
    QCOMPARE(bar->singleStep(), step);
  }
  QVERIFY(w.Reacting);
  // Back at FitLevel the bars are hidden and the view is centred on the world origin in the
  // whole 512 by 512 area again: column 0, and row 1 for an origin 9 rows below the middle.
  for (int i = 0; i < clicks; ++i) w.ZoomOutBtn->click();
  QVERIFY(!w.HScrollPanel->isVisibleTo(&w) && !w.VScroll->isVisibleTo(&w));
  QCOMPARE(w.Box->contentsRect().size(), QSize(512, 512));
  QCOMPARE(QPoint(w.HScroll->value(), w.VScroll->value()), QPoint(0, 1));
  QCOMPARE(QSize(w.View.BufWidth, w.View.BufHeight), QSize(512, 511));
}

void TestApp::centerOnAtFitLevelRecordsTheLocation() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.CenterOn(0, 0);
  const QPoint origin(w.HScroll->value(), w.VScroll->value());
  w.CenterOn(4000, -4000);
  QCOMPARE(w.View.CenterX, 4000);
  QCOMPARE(w.View.CenterY, -4000);
  // At FitLevel the view centres the world origin whatever was asked.
  QCOMPARE(QPoint(w.HScroll->value(), w.VScroll->value()), origin);
  QVERIFY(!w.VScroll->isVisible());
  w.ZoomInBtnClick();  // level 3: now the view centres on the recorded location
  const QPoint flag = ViewPixelOf(w, 4000, -4000);
  QVERIFY2(qAbs(flag.x() - w.View.BoxWidth / 2) <= 1 && qAbs(flag.y() - w.View.BoxHeight / 2) <= 1,
           qPrintable(QString("%1,%2").arg(flag.x()).arg(flag.y())));
}

// Showing the scroll bars narrows the map area; the centring must use the narrowed area,
// and that area's buffer must be built before the bars' own events arrive.
void TestApp::zoomedViewCentresInTheShownArea_data() {
  QTest::addColumn<bool>("button");
  QTest::newRow("Nearby tab") << false;
  QTest::newRow("zoom button") << true;
}

void TestApp::zoomedViewCentresInTheShownArea() {
  QFETCH(bool, button);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.CenterOn(4000, -4000);
  if (button)
    w.ZoomInBtn->click();
  else
    w.MapPage->setCurrentIndex(1);
  const int builds = w.BufferBuilds;
  const QSize area = w.Box->contentsRect().size();
  QCOMPARE(area, QSize(512 - 16, 512 - 16));
  QCOMPARE(QSize(w.View.BufWidth, w.View.BufHeight), area);
  const QPoint flag = ViewPixelOf(w, 4000, -4000);
  QVERIFY2(qAbs(flag.x() - area.width() / 2) <= 1 && qAbs(flag.y() - area.height() / 2) <= 1,
           qPrintable(QString("%1,%2").arg(flag.x()).arg(flag.y())));
  QCoreApplication::processEvents();
  QCOMPARE(w.BufferBuilds, builds);  // no later rebuild for the bars' resize
  QCOMPARE(w.Drawer->size(), area);
}

void TestApp::scrollingRebuildsOnce() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  QCoreApplication::processEvents();
  int before = w.BufferBuilds;
  w.CenterOn(-5000, 3000);
  QCOMPARE(w.BufferBuilds, before + 1);
  before = w.BufferBuilds;
  w.CenterOn(-5000, 3000);  // no move, no rebuild
  QCOMPARE(w.BufferBuilds, before);
  w.HScroll->setValue(w.HScroll->value() + 10);  // the user scrolls
  QCOMPARE(w.BufferBuilds, before + 1);
  QCOMPARE(w.View.HPos, w.HScroll->value());
}

void TestApp::widerAreaThanPictureGivesZeroScrollMaximum() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.resize(1900, w.height());
  w.BoxSplit->setSizes({300, 1600});
  QCoreApplication::processEvents();
  QVERIFY(w.Box->contentsRect().width() > 1024);
  w.SetZoom(3);  // the zoomed picture is 1024 pixels wide
  QCOMPARE(w.HScroll->maximum(), 0);
  QCOMPARE(w.HScroll->value(), 0);
  QVERIFY(w.VScroll->maximum() > 0);
  QVERIFY(w.Reacting);
  w.CenterOn(0, 0);
  QCOMPARE(w.HScroll->value(), 0);
}

void TestApp::clickSelectsOrClears_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("selected");
  QTest::newRow("on beta") << -5000 << 3000 << int(RefBeta);
  QTest::newRow("near beta") << -4800 << 3100 << int(RefBeta);
  QTest::newRow("empty spot") << 6000 << 6000 << -1;
  // Dungeons are hidden on the "Full" tab, so the click near one finds the town beside it.
  QTest::newRow("hidden kind") << 200 << 100 << int(RefAlpha);
}

void TestApp::clickSelectsOrClears() {
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(int, selected);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectItem(RefFlag);  // something selected beforehand
  const QPoint v = ViewPixelOf(w, x, y);
  Press(w, v.x(), v.y());
  QCOMPARE(w.Selection.SelItem, selected);
  QVERIFY(!w.MouseDown);
  // The cursor stays at the clicked location, not on the item.
  const int cx = ScreenToX(w.View, v.x());
  const int cy = ScreenToY(w.View, v.y());
  QCOMPARE(w.Selection.CursorX, cx);
  QCOMPARE(w.Selection.CursorY, cy);
  QCOMPARE(w.Lat->text(), FormatLat(cy));
  QCOMPARE(w.Long->text(), FormatLong(cx));
  if (selected >= 0) {
    QCOMPARE(w.Loc->text(), Label(w, selected));
    QCOMPARE(w.Nearby->currentItem()->data(Qt::UserRole).toInt(), selected);
    QVERIFY(!w.CurImage->pixmap().isNull());
  } else {
    QVERIFY(w.Loc->text().isEmpty());
    QVERIFY(w.SourceMemo->toPlainText().isEmpty());
    QVERIFY(w.CurImage->pixmap().isNull());
  }
}

void TestApp::rightClickOnlyRecordsTheLocation() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QPoint v = ViewPixelOf(w, -5000, 3000);
  PointAtView(w, v.x(), v.y());
  QTest::mousePress(w.MouseBox, Qt::RightButton, Qt::NoModifier, v);
  QVERIFY(w.MouseDown);
  QCOMPARE(w.MouseX, ScreenToX(w.View, v.x()));
  QCOMPARE(w.MouseY, ScreenToY(w.View, v.y()));
  QCOMPARE(w.Selection.SelItem, -1);
  QTest::mouseRelease(w.MouseBox, Qt::RightButton, Qt::NoModifier, v);
  QVERIFY(!w.MouseDown);
  // On the Edit page a drag changes nothing until the map edits exist.
  w.MainPage->setCurrentWidget(w.EditSheet);
  QTest::mousePress(w.MouseBox, Qt::LeftButton, Qt::NoModifier, v);
  PointAtView(w, v.x() + 30, v.y());
  QMouseEvent drag(QEvent::MouseMove, QPointF(v + QPoint(30, 0)), QPointF(), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.MouseBox, &drag);
  QCOMPARE(w.MouseX, ScreenToX(w.View, v.x() + 30));
  QCOMPARE(w.world->ItemByRef(RefBeta, true)->SrcX, -5000);
  QVERIFY(!w.Modified);
}

void TestApp::pointerLocationInStatusBar() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Options.ShowGrid = true;  // the rulers pass their moves on like the map
  w.LeftGrid->show();
  for (PaintBox* box : {w.MouseBox, w.LeftGrid}) {
    PointAtView(w, 3, 40);
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 40), box->mapToGlobal(QPointF(3, 40)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QCOMPARE(w.PointerPanel->text(),
             FormatLat(ScreenToY(w.View, 40)) + ", " + FormatLong(ScreenToX(w.View, 3)));
    w.PointerPanel->clear();
  }
}

void TestApp::typedLocation_data() {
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

void TestApp::typedLocation() {
  QFETCH(QString, lat);
  QFETCH(QString, lng);
  QFETCH(bool, enter);
  QFETCH(int, x);
  QFETCH(int, y);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(2);  // zoomed in: the location may lie outside the view
  w.Long->setText(lng);
  w.Lat->setText(lat);
  if (enter) {
    QTest::keyClick(w.Lat, Qt::Key_Return);
    QCOMPARE(w.Lat->text(), FormatLat(y));  // Enter typed nothing into the box
  } else {
    // Leaving the box for the other one.
    w.activateWindow();
    w.Lat->setFocus();
    QCoreApplication::processEvents();
    w.Long->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  QCOMPARE(w.Selection.CursorX, x);
  QCOMPARE(w.Selection.CursorY, y);
  QCOMPARE(w.Long->text(), FormatLong(x));
  // The map was centred there first, so the location is now in view.
  QVERIFY(w.View.ViewMinX <= x && x <= w.View.ViewMaxX);
  QVERIFY(w.View.ViewMinY <= y && y <= w.View.ViewMaxY);
}

void TestApp::nearbyListsShownItemsSorted() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // Full tab, first start: towns and markers only, alphabetical without regard to case.
  QCOMPARE(RowRefs(w.Nearby), QList<int>({RefAlpha, RefBeta, RefFlag}));
  QCOMPARE(RowTexts(w.Nearby).first(), Label(w, RefAlpha));
  QCOMPARE(w.CountPanel->text(), QString("3 items"));
  QCOMPARE(ChoiceRefs(w.StartP), QList<int>({RefAlpha, RefBeta, RefFlag}));
  QCOMPARE(ChoiceRefs(w.EndP), ChoiceRefs(w.StartP));
  // The count follows the page; the Edit page shows none.
  w.MainPage->setCurrentWidget(w.RouteSheet);
  QCOMPARE(w.CountPanel->text(), QString("0 items"));
  w.MainPage->setCurrentWidget(w.EditSheet);
  QCOMPARE(w.CountPanel->text(), QString());
  w.MainPage->setCurrentWidget(w.SourceTab);
  // A typed route end survives the refill.
  w.StartP->setEditText("my start");
  w.TownBtnClick(w.All1, Qt::NoModifier);
  QCOMPARE(w.StartP->currentText(), QString("my start"));
  QCOMPARE(RowRefs(w.Nearby),
           QList<int>({RefAlpha, RefBeta, RefCrypt, RefFlag, RefGate}));  // notes hidden
  QCOMPARE(w.CountPanel->text(), QString("5 items"));
}

void TestApp::nearbyListsEveryKindWhenZoomed() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectAt(100, 100);
  w.MapPage->setCurrentIndex(2);  // Detailed, centred near the plan
  const QList<int> refs = RowRefs(w.Nearby);
  QVERIFY(refs.contains(RefCrypt));  // hidden on "Full", listed here
  QVERIFY(refs.contains(RefMemo));
  QVERIFY(refs.contains(RefHall));
  QVERIFY(!ChoiceRefs(w.StartP).contains(RefHall));  // plan items never become route ends
  QVERIFY(!refs.contains(RefBeta));                  // out of view
  QCOMPARE(w.CountPanel->text(), QString("%1 items").arg(refs.size()));
  // Without a change of the view, a second call leaves the list alone.
  w.Nearby->clear();
  w.CountPanel->setText("untouched");
  w.ShowNearby();
  QCOMPARE(w.Nearby->count(), 0);
  QCOMPARE(w.CountPanel->text(), QString("untouched"));
  w.ForgetNearbyView();  // as after a removal of items
  w.ShowNearby();
  QCOMPARE(RowRefs(w.Nearby), refs);
}

void TestApp::nearbyKeepsSelectionDistance() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // Enough items for the list to scroll.
  for (int i = 0; i < 60; ++i) {
    auto n = std::make_unique<Node>();
    n->Name = QString("Town %1").arg(i, 2, 10, QChar('0'));
    n->Kind = KindTown;
    n->SrcX = -2000 + i * 10;
    w.world->Items.Add(std::move(n));
  }
  w.ShowNearby();
  const int row = 40;
  w.Nearby->setCurrentRow(row);
  w.Nearby->verticalScrollBar()->setValue(35);
  const int ref = w.Nearby->currentItem()->data(Qt::UserRole).toInt();
  w.TownBtnClick(w.All1, Qt::NoModifier);  // rebuild with more rows before it
  const int newRow = w.Nearby->currentRow();
  QVERIFY(newRow > row);
  QCOMPARE(w.Nearby->currentItem()->data(Qt::UserRole).toInt(), ref);
  QCOMPARE(w.Nearby->verticalScrollBar()->value(), newRow - 5);
  // Once the item has left the list, nothing is selected and the list shows its top.
  w.TownBtnClick(w.KindEntries.at(2), Qt::NoModifier);  // portals only
  QCOMPARE(w.Nearby->currentRow(), -1);
  QCOMPARE(w.Nearby->verticalScrollBar()->value(), 0);
}

void TestApp::nearbyClickAndDoubleClick() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(4000, -4000);
  w.SelectAt(3800, -3600);  // the cursor lies off the flag; the list is rebuilt for the view
  QVERIFY(RowRefs(w.Nearby).contains(RefFlag));
  w.Nearby->setCurrentRow(RowRefs(w.Nearby).indexOf(RefFlag));
  w.NearbyClick(w.Nearby);
  QCOMPARE(w.Selection.SelItem, int(RefFlag));
  QCOMPARE(w.Selection.CursorX, 4000);  // a row click moves the cursor onto the item
  QCOMPARE(w.Selection.CursorY, -4000);
  QCOMPARE(w.LastMarkerX, 4000);  // and makes a marker the last one
  QCOMPARE(w.Lat->text(), QString("40N"));
  w.CenterOn(0, 0);
  w.NearbyDblClick();
  QCOMPARE(w.View.CenterX, 4000);
  const QPoint flag = ViewPixelOf(w, 4000, -4000);
  QVERIFY(qAbs(flag.x() - w.View.BoxWidth / 2) <= 1);
  // A row whose item is gone does nothing.
  auto* stale = new QListWidgetItem("gone", w.Nearby);
  stale->setData(Qt::UserRole, 9999);
  w.Nearby->setCurrentItem(stale);
  w.NearbyClick(w.Nearby);
  QCOMPARE(w.Selection.SelItem, int(RefFlag));
}

// A real double click: the first click selects the row's item, the double click centres the
// map on it, and the list stays as the first click left it.
void TestApp::nearbyDoubleClickByMouse() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(1000, 1000);
  w.ShowNearby();
  const int row = RowRefs(w.Nearby).indexOf(RefGate);
  QVERIFY(row >= 0);
  QWidget* vp = w.Nearby->viewport();
  const QPoint at = w.Nearby->visualRect(w.Nearby->model()->index(row, 0)).center();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(w.Selection.SelItem, int(RefGate));
  const QList<int> listed = RowRefs(w.Nearby);
  const QPoint again =
      w.Nearby->visualRect(w.Nearby->model()->index(listed.indexOf(RefGate), 0)).center();
  w.Selection.SelItem = -1;  // a second selection would set it again
  // The second press comes with the double click, as the platform delivers them.
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, again);
  QMouseEvent dc(QEvent::MouseButtonDblClick, QPointF(again), vp->mapToGlobal(QPointF(again)),
                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &dc);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, again);
  QCOMPARE(w.Selection.SelItem, -1);    // the double click selects nothing again
  QCOMPARE(RowRefs(w.Nearby), listed);  // and rebuilds nothing
  const QPoint gate = ViewPixelOf(w, 1000, 500);
  QVERIFY(qAbs(gate.x() - w.View.BoxWidth / 2) <= 1 && qAbs(gate.y() - w.View.BoxHeight / 2) <= 1);
}

void TestApp::showMenu_data() {
  QTest::addColumn<uint>("before");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<uint>("after");
  const uint town = 1u, portal = 2u, marker = 1u << 20, world = 0x1FFu;
  QTest::newRow("All keeps markers") << (town | marker) << "All1" << false << (world | marker);
  QTest::newRow("None keeps markers") << (world | marker) << "None1" << false << marker;
  QTest::newRow("plain click: one kind") << (town | marker) << "Portals1" << false << portal;
  QTest::newRow("plain click on the shown kind") << (town | marker) << "Towns1" << false << town;
  QTest::newRow("Shift adds") << town << "Markers1" << true << (town | marker);
  QTest::newRow("Shift removes") << (town | marker) << "Towns1" << true << marker;
}

void TestApp::showMenu() {
  QFETCH(uint, before);
  QFETCH(QString, entry);
  QFETCH(bool, shift);
  QFETCH(uint, after);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Options.ShowKinds = before;
  auto* action = w.findChild<QAction*>(entry);
  QVERIFY(action);
  w.TownBtnClick(action, shift ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(uint(w.Options.ShowKinds), after);
  // The list follows at once.
  for (int ref : RowRefs(w.Nearby)) QVERIFY(KindShown(after, w.ItemByRef(ref, true)->Kind));
}

void TestApp::showMenuCheckMarks() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Options.ShowKinds = (1u << 3) | (1u << 20);
  w.View1Click();
  for (QAction* a : w.KindEntries) {
    const int kind = a->data().toInt();
    QCOMPARE(a->isChecked(), kind == 3 || kind == 20);
  }
  // The real entry, triggered like a click without Shift.
  w.findChild<QAction*>("Towns1")->trigger();
  QCOMPARE(uint(w.Options.ShowKinds), 1u);
  QVERIFY(w.findChild<QAction*>("Towns1")->isChecked());
  QVERIFY(!w.findChild<QAction*>("Markers1")->isChecked());
  QCOMPARE(w.findChild<QAction*>("Other1")->statusTip(),
           QString("Hold down the shift key to select multiple items"));
}

void TestApp::menuEntries_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("tag");       // kind shown by the entry's icon; -3: no tag, no icon
  QTest::addColumn<int>("position");  // in the Show menu, the separator after "None" counted
  const struct {
    const char* Name;
    const char* Caption;
    int Tag;
  } rows[] = {{"All1", "&All", -1},
              {"None1", "&None", -2},
              {"Towns1", "&Towns", 0},
              {"Lifestones1", "&Lifestones", 2},
              {"Portals1", "&Portals", 1},
              {"Dungeons1", "&Dungeons", 3},
              {"InterestPoints1", "&Interest Points", 5},
              {"Shops1", "&Shops", 6},
              {"FestivalStones1", "&Festival Stones", 7},
              {"Outposts1", "&Outposts", 8},
              {"Other1", "Othe&r", 4},
              {"Markers1", "&Markers", 20},
              {"Gridlines1", "&Gridlines", -3},
              {"PortalLines1", "Portal &Lines", -3},
              {"Captions1", "Captions", -3},
              {"TownBackgroundColor1", "Town Background Color", -3},
              {"BuildingColor1", "Building Color", -3},
              {"Exit1", "E&xit", -3}};
  int position = 0;
  for (const auto& r : rows) {
    QTest::newRow(r.Name) << r.Name << r.Caption << r.Tag << position;
    position += position == 1 ? 2 : 1;
  }
}

void TestApp::menuEntries() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(int, tag);
  QFETCH(int, position);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder, false);
  TMain& w = *m.Main;
  auto* entry = w.findChild<QAction*>(name);
  QVERIFY(entry);
  QCOMPARE(entry->text(), caption);
  if (tag == -3) return;
  QCOMPARE(entry->data().toInt(), tag);
  QVERIFY(!entry->icon().isNull());
  QCOMPARE(entry->isCheckable(), tag >= 0);  // All and None carry no check mark
  if (tag >= 0) {
    const QImage shown =
        entry->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown, w.KindPixmap(tag).toImage().convertToFormat(QImage::Format_ARGB32));
  }
  QCOMPARE(int(w.Show1->actions().indexOf(entry)), position);
  QVERIFY(w.Show1->actions().at(2)->isSeparator());
}

void TestApp::optionsToggleAndSave() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Gridlines1->trigger();
  w.PortalLines1->trigger();
  w.Captions1->trigger();
  QVERIFY(w.Options.ShowGrid);
  QVERIFY(!w.Options.ShowPortalLines);
  QVERIFY(w.Options.ShowCaptions);
  QVERIFY(w.LeftGrid->isVisible());
  QVERIFY(w.BottomGrid->isVisible());
  w.Options1Click();
  QVERIFY(w.Gridlines1->isChecked() && !w.PortalLines1->isChecked() && w.Captions1->isChecked());
  QSettings ini(folder.IniPath(), QSettings::IniFormat);
  QCOMPARE(ini.value("Settings/Grid").toString(), QString("1"));
  QCOMPARE(ini.value("Settings/PortalLines").toString(), QString("0"));
  w.Gridlines1->trigger();
  QVERIFY(!w.LeftGrid->isVisible());
  QVERIFY(!w.BottomGrid->isVisible());
  QCOMPARE(w.Gridlines1->statusTip(), QString("Toggle gridline display on map"));
}

void TestApp::colourDialogs() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  m.Dialogs->QueueColor(QColor(10, 20, 30));
  w.TownBackgroundColor1->trigger();
  QCOMPARE(m.Dialogs->ColorPresets.last(), ColorFromInt(1605144));
  QCOMPARE(w.Options.TownColor, 30 * 65536 + 20 * 256 + 10);
  QCOMPARE(w.Box->palette().color(QPalette::Window), QColor(10, 20, 30));
  m.Dialogs->QueueColor(std::nullopt);  // cancelled
  w.BuildingColor1->trigger();
  QCOMPARE(w.Options.BuildingColor, 5416406);
  m.Dialogs->QueueColor(QColor(1, 2, 3));
  w.BuildingColor1->trigger();
  QCOMPARE(w.Options.BuildingColor, 3 * 65536 + 2 * 256 + 1);
  // The Town tab shows the new background everywhere but on the items.
  w.MapPage->setCurrentIndex(3);
  const QImage img = GrabMap(w);
  QCOMPARE(At(img, 3, 3), qRgb(10, 20, 30) & 0xFFFFFF);
}

void TestApp::hintNamesItemWithoutMovingEditPoint() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(2);
  w.SelectAt(0, 0);
  QCOMPARE(w.Selection.SelItem, int(RefAlpha));
  QCOMPARE(w.Selection.EditPoint, -1);
  w.Selection.EditPoint = 3;  // as if a shape point had been picked
  const QPoint memo = ViewPixelOf(w, 300, -150);
  PointAtView(w, memo.x(), memo.y());
  QHelpEvent help(QEvent::ToolTip, memo, w.MouseBox->mapToGlobal(memo));
  QVERIFY(w.ShowMapHint(&help));
  QCOMPARE(QToolTip::text(), QString("Hidden note"));  // a note shows its notes
  QCOMPARE(w.Selection.EditPoint, 3);
  // The hint sits 20 pixels below the pointer's view pixel.
  QWidget* tip = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "qtooltip_label" && t->isVisible()) tip = t;
  QVERIFY(tip);
  const QPoint want = w.Drawer->mapToGlobal(memo + QPoint(0, 20));
  QCOMPARE(tip->y(), want.y());
  // Only the screen's right edge may push it to the left (the window is wider than the
  // offscreen screen).
  QVERIFY(tip->x() == want.x() || (tip->x() < want.x() && tip->x() + tip->width() >= 790));
  // It stays while the pointer is within 4 pixels of that point (the last column and row
  // excluded), and goes once the pointer leaves that square.
  for (const QPoint& d : {QPoint(3, 3), QPoint(-4, -4), QPoint(4, 0)}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(memo + d),
                     w.MouseBox->mapToGlobal(QPointF(memo + d)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.MouseBox, &move);
    if (d.x() < 4) {
      QTest::qWait(400);
      QVERIFY(QToolTip::isVisible());
    }
  }
  QTRY_VERIFY(!QToolTip::isVisible());
  // Over empty map no hint.
  const QPoint empty = ViewPixelOf(w, -150, 300);
  PointAtView(w, empty.x(), empty.y());
  QHelpEvent none(QEvent::ToolTip, empty, w.MouseBox->mapToGlobal(empty));
  QVERIFY(!w.ShowMapHint(&none));
  QToolTip::hideText();
}

void TestApp::paintedPixels_data() {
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

void TestApp::paintedPixels() {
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
    w.Selection.SelItem = -1;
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

void TestApp::rulersFollowTheGrid() {
  SampleFolder folder(Picture::Real, "[Settings]\nGrid=1\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QVERIFY(w.LeftGrid->isVisible());
  // The rulers lie along the left and bottom edges of the map area.
  QCOMPARE(w.BottomGrid->geometry().bottom(), w.Drawer->geometry().bottom());
  QCOMPARE(w.BottomGrid->width(), 512);
  QCOMPARE(w.LeftGrid->geometry().topLeft(), w.Drawer->geometry().topLeft());
  QCOMPARE(w.LeftGrid->height(), 512 - w.BottomGrid->height() - 4);
  // The grid line at x = 0 is silver all the way down the map (where nothing covers it).
  const QImage img = GrabMap(w);
  const QPoint origin = ViewPixelOf(w, 0, 0);
  QCOMPARE(At(img, origin.x(), 60), Rgb(ColorSilver));
  QCOMPARE(At(img, origin.x(), 400), Rgb(ColorSilver));
  // The labels: something black is drawn on the left ruler at the height of y = 0.
  const QImage box = w.Box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  bool black = false;
  for (int x = 0; x < w.LeftGrid->width(); ++x)
    for (int dy = -4; dy <= 4; ++dy) black |= At(box, x, origin.y() + dy) == 0;
  QVERIFY(black);
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
