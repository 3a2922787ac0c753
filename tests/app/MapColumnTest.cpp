// The map column uses the window: it grows and shrinks with the window while the lists keep
// the width the player dragged them to (kept across a restart). The Full tab shows the whole
// world in any size, centred at the largest scale that fits, in the surround's colour where the
// picture does not reach; the other tabs scroll wherever their picture does not fit, after any
// resize, maximise, restore or drag of the splitter.
#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "mapview/Colors.h"
#include "platform/SettingsKeys.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

namespace {

// Drags the splitter's bar by dx pixels, as the player does with the mouse.
void DragSplitter(TMain& w, int dx) {
  QSplitterHandle* handle = w.BoxSplit->handle(1);
  const QPoint from = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 3; ++step) {
    const QPoint at = from + QPoint(dx * step / 3, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), handle->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
  }
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
  QCoreApplication::processEvents();
}

// The picture pixel that view pixel (vx, vy) shows: the one its map pixel holds.
QRgb PictureAt(const TMain& w, int vx, int vy) {
  const ViewState& v = w.View;
  return PicturePixel((v.HPos + vx) * v.Scale / 1000, (v.VPos + vy) * v.Scale / 1000) & 0xFFFFFF;
}

// The whole world in view: no bars, the picture centred and as large as the area allows, its
// corners where the geometry puts them, the surround grey, and a click on a place selects it.
void CheckWholeWorld(TMain& w) {
  QVERIFY(!w.Canvas->HScrollPanel->isVisibleTo(&w) && !w.Canvas->VScroll->isVisibleTo(&w));
  const QSize area = w.Canvas->Box->contentsRect().size();
  const QRect pic = PictureRect(w.View);
  QVERIFY2(QRect(QPoint(0, 0), area).contains(pic), qPrintable(QString("%1 x %2 at %3,%4")
                                                                   .arg(pic.width())
                                                                   .arg(pic.height())
                                                                   .arg(pic.x())
                                                                   .arg(pic.y())));
  QVERIFY(pic.width() == area.width() || pic.height() == area.height());
  QVERIFY(qAbs(pic.left() - (area.width() - 1 - pic.right())) <= 1);
  QVERIFY(qAbs(pic.top() - (area.height() - 1 - pic.bottom())) <= 1);
  QCOMPARE(w.View.Scale, FitScaleFor(w.View.MapWidth, w.View.MapHeight, area));
  const QImage full = GrabMap(w);
  QCOMPARE(full.size(), area);
  // The corners, and a point between the places of the sample world.
  const QPoint between = ViewPixelOf(w, -2500, 2500);
  for (const QPoint at : {pic.topLeft(), pic.bottomRight(), between})
    QCOMPARE(At(full, at.x(), at.y()), PictureAt(w, at.x(), at.y()));
  if (pic.left() > 0) {
    QCOMPARE(At(full, pic.left() - 1, pic.center().y()), Rgb(SurroundColor));
    QCOMPARE(At(full, pic.right() + 1, pic.center().y()), Rgb(SurroundColor));
  }
  if (pic.top() > 0) {
    QCOMPARE(At(full, pic.center().x(), pic.top() - 1), Rgb(SurroundColor));
    QCOMPARE(At(full, pic.center().x(), pic.bottom() + 1), Rgb(SurroundColor));
  }
  // The hit test at that scale: a click a few pixels off Alpha (0,0) selects it.
  const QPoint alpha = ViewPixelOf(w, 0, 0);
  QVERIFY(pic.contains(alpha));
  Press(w, alpha.x() + 4, alpha.y() + 3);
  QCOMPARE(w.Refs.SelItem, int(RefAlpha));
}

// The other tabs: the bars where the picture does not fit, their ranges from the room they
// leave, so that the bar's end shows the picture's last column and row.
void CheckScrollsToTheEdges(TMain& w) {
  QVERIFY(w.Canvas->HScrollPanel->isVisibleTo(&w) && w.Canvas->VScroll->isVisibleTo(&w));
  const QSize area = w.Canvas->Box->contentsRect().size();
  const QPoint zoomed = ZoomedMapSize(w.View);
  QCOMPARE(w.Canvas->HScroll->maximum(), zoomed.x() - area.width());
  QCOMPARE(w.Canvas->VScroll->maximum(), zoomed.y() - area.height());
  QTest::keyClick(w.Canvas->HScroll, Qt::Key_End);
  QTest::keyClick(w.Canvas->VScroll, Qt::Key_End);
  QCOMPARE(w.View.HPos + area.width(), zoomed.x());
  QCOMPARE(w.View.VPos + area.height(), zoomed.y());
  const QImage map = GrabMap(w);
  QCOMPARE(At(map, area.width() - 1, area.height() - 1),
           PicturePixel(w.View.MapWidth - 1, w.View.MapHeight - 1) & 0xFFFFFF);
}

QSize AreaWithoutBars(TMain& w) {
  return w.Canvas->Box->contentsRect().size() +
         QSize(w.Canvas->VScroll->isVisibleTo(&w) ? 16 : 0,
               w.Canvas->HScrollPanel->isVisibleTo(&w) ? 16 : 0);
}

void ClickTab(TMain& w, int tab) {
  QTest::mouseClick(w.MapPage, Qt::LeftButton, Qt::NoModifier, w.MapPage->tabRect(tab).center());
  QCoreApplication::processEvents();
}

}  // namespace

class MapColumnTest : public QObject {
  Q_OBJECT

 private slots:
  void mapColumnAtWindowSizes_data();
  void mapColumnAtWindowSizes();
  void barsFollowMaximiseRestoreAndTheSplitter_data();
  void barsFollowMaximiseRestoreAndTheSplitter();
  void listWidthKeptAcrossARestart();
  void startFitsThePictureOrTheScreen_data();
  void startFitsThePictureOrTheScreen();
};

void MapColumnTest::mapColumnAtWindowSizes_data() {
  QTest::addColumn<QSize>("window");
  QTest::newRow("larger (a maximised window's size)") << QSize(1500, 950);
  QTest::newRow("smaller") << QSize(720, 430);
  QTest::newRow("800 x 600") << QSize(800, 600);
  QTest::newRow("narrow and tall") << QSize(620, 1000);
}

void MapColumnTest::mapColumnAtWindowSizes() {
  QFETCH(QSize, window);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const int list = w.BoxSplit->sizes()[0];
  QCOMPARE(w.Canvas->Box->contentsRect().size(), QSize(512, 512));
  w.resize(window);
  QCoreApplication::processEvents();
  // The lists keep their width; the map column has the rest.
  QCOMPARE(w.BoxSplit->sizes()[0], list);
  QCOMPARE(w.BoxSplit->sizes()[1], w.BoxSplit->width() - w.BoxSplit->handleWidth() - list);
  CheckWholeWorld(w);
  // The rulers stand at the picture's edges, not in the surround.
  QVERIFY(ClickMainMenuEntry(w, w.Options1, w.Gridlines1));
  QVERIFY(w.Options.ShowGrid);
  QCoreApplication::processEvents();
  const QRect pic = PictureRect(w.View).translated(w.Canvas->Box->contentsRect().topLeft());
  QCOMPARE(w.Canvas->BottomGrid->geometry().bottom(), pic.bottom());
  QCOMPARE(w.Canvas->BottomGrid->geometry().left(), pic.left());
  QCOMPARE(w.Canvas->LeftGrid->geometry().topLeft(), pic.topLeft());
  // The other tabs keep their levels, and scroll to the world's edges.
  ClickTab(w, 1);
  QCOMPARE(w.View.ZoomLevel, w.View.FitLevel + 3);
  QCOMPARE(w.View.Scale, LevelScale[w.View.FitLevel + 3]);
  CheckScrollsToTheEdges(w);
  ClickTab(w, 0);
  CheckWholeWorld(w);
}

void MapColumnTest::barsFollowMaximiseRestoreAndTheSplitter_data() {
  QTest::addColumn<int>("tab");
  QTest::newRow("on Full") << 0;
  QTest::newRow("on Nearby") << 1;
}

// Maximised, restored, the lists widened with the splitter: the Full tab shows the whole world
// at each step, and Nearby its bars with the east and south edges in reach.
void MapColumnTest::barsFollowMaximiseRestoreAndTheSplitter() {
  QFETCH(int, tab);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ClickTab(w, tab);
  auto check = [&w, tab] {
    QCoreApplication::processEvents();
    if (tab == 0) {
      CheckWholeWorld(w);
      ClickTab(w, 1);
      CheckScrollsToTheEdges(w);
      ClickTab(w, 0);
      CheckWholeWorld(w);
    } else {
      CheckScrollsToTheEdges(w);
      ClickTab(w, 0);
      CheckWholeWorld(w);
      ClickTab(w, 1);
      CheckScrollsToTheEdges(w);
    }
  };
  const QSize normal = AreaWithoutBars(w);
  w.showMaximized();
  QTRY_VERIFY(w.isMaximized() && AreaWithoutBars(w).width() > normal.width() + 300);
  check();
  if (QTest::currentTestFailed()) return;
  w.showNormal();
  QTRY_VERIFY(!w.isMaximized() && AreaWithoutBars(w) == normal);
  check();
  if (QTest::currentTestFailed()) return;
  DragSplitter(w, 150);
  QVERIFY(w.Canvas->Box->contentsRect().width() < normal.width() - 100);
  check();
}
void MapColumnTest::listWidthKeptAcrossARestart() {
  SampleFolder folder;
  int list = 0;
  {
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    const int before = w.BoxSplit->sizes()[0];
    DragSplitter(w, 90);
    list = w.BoxSplit->sizes()[0];
    QVERIFY2(list >= before + 80, qPrintable(QString("%1 -> %2").arg(before).arg(list)));
    // The map column is narrower than it was: Full shows the whole world smaller.
    CheckWholeWorld(w);
    QVERIFY(w.View.Scale > LevelScale[w.View.FitLevel]);
    QVERIFY(ClickMainMenuEntry(w, w.File1, w.Exit1));
  }
  QVERIFY(ReadInFolder(folder, "vorlith.ini").contains("ListWidth=" + QByteArray::number(list)));
  OpenedMain again = OpenMain(folder);
  TMain& w = *again.Main;
  QCOMPARE(w.BoxSplit->sizes()[0], list);
  CheckWholeWorld(w);
}

void MapColumnTest::startFitsThePictureOrTheScreen_data() {
  QTest::addColumn<QSize>("picture");
  // -1: the screen is too small for the picture at the fitting level; 0: the map area is the
  // picture's size; 1: the window's least size (the pages') leaves more room around it.
  QTest::addColumn<int>("room");
  QTest::newRow("square") << QSize(2048, 2048) << 0;
  QTest::newRow("wide") << QSize(3200, 1200) << 1;
  QTest::newRow("small") << QSize(800, 600) << 1;
  QTest::newRow("taller than the screen") << QSize(1600, 6000) << -1;
  QTest::newRow("wider than the screen") << QSize(6400, 800) << -1;
}

// At the start the map area shows the whole picture at the fitting level, pixel for pixel, when
// the screen holds it; otherwise the window takes the screen and the map the whole world. The
// window lies within the screen, the lists keep room, and a maximise and restore come back to
// the same map area.
void MapColumnTest::startFitsThePictureOrTheScreen() {
  QFETCH(QSize, picture);
  QFETCH(int, room);
  SampleFolder folder(Picture::None);
  {
    QImage img(picture, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, PicturePixel(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && img.save(&buffer, "BMP"));
    WriteInFolder(folder, "velmarch.bmp", bytes);
  }
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QVERIFY(m.Dialogs->Messages.isEmpty());
  const QRect screen = w.screen()->availableGeometry();
  QVERIFY2(screen.contains(w.frameGeometry()),
           qPrintable(
               QString("%1 x %2").arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
  const int scale = LevelScale[w.View.FitLevel];
  const QSize atFit(picture.width() * 1000 / scale, picture.height() * 1000 / scale);
  const QSize area = w.Canvas->Box->contentsRect().size();
  QVERIFY(!w.Canvas->HScrollPanel->isVisibleTo(&w) && !w.Canvas->VScroll->isVisibleTo(&w));
  if (room == 0) {
    QCOMPARE(area, atFit);
    QCOMPARE(w.View.Scale, scale);
  } else if (room > 0) {
    // As wide as the picture, the pages' height: the picture at its level in the middle.
    QCOMPARE(area.width(), atFit.width());
    QVERIFY(area.height() > atFit.height());
    QCOMPARE(w.View.Scale, scale);
  } else {
    QVERIFY(area.width() < atFit.width() || area.height() < atFit.height());
    QVERIFY(w.BoxSplit->sizes()[0] >= w.Panel1->minimumSizeHint().width());
  }
  // What the map shows: the whole picture, its corners where the geometry puts them.
  const QRect pic = PictureRect(w.View);
  QVERIFY(QRect(QPoint(0, 0), area).contains(pic));
  const QImage shown = GrabMap(w);
  for (const QPoint at : {pic.topLeft(), pic.bottomRight()})
    QCOMPARE(At(shown, at.x(), at.y()), PictureAt(w, at.x(), at.y()));
  w.showMaximized();
  QTRY_VERIFY(w.isMaximized());
  QTRY_VERIFY(screen.contains(w.frameGeometry()));
  w.showNormal();
  QTRY_VERIFY(!w.isMaximized() && w.Canvas->Box->contentsRect().size() == area);
  QCOMPARE(PictureRect(w.View), pic);
}

REGISTER_TEST(MapColumnTest);
#include "MapColumnTest.moc"
