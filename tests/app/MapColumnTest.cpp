// The map column uses the window: it grows and shrinks with the window while the lists keep
// the width the player dragged them to (kept across a restart), and the Full tab shows all of
// the world in any size, with scroll bars where the whole picture does not fit. The geometry
// of that tab (FitLevelView) is tested on its own first.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "MainMap/FitLevelView.h"
#include "MainMap/PaintBox.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "mapview/Colors.h"
#include "platform/SettingsKeys.h"
#include "world/Coords.h"

namespace {

ViewState FitView() {
  ViewState v;
  v.FitLevel = 2;
  SetZoomLevel(v, 2);  // the 2048-pixel picture is 512 map pixels there
  return v;
}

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

bool BarsShown(TMain& w) {
  return w.Canvas->VScroll->isVisibleTo(&w) && w.Canvas->HScrollPanel->isVisibleTo(&w);
}

// The picture pixel that view pixel (vx, vy) shows at FitLevel (4 picture pixels a map pixel).
QRgb FullPixel(TMain& w, int vx, int vy) {
  return PicturePixel((w.View.HPos + vx) * 4, (w.View.VPos + vy) * 4) & 0xFFFFFF;
}

}  // namespace

class MapColumnTest : public QObject {
  Q_OBJECT

 private slots:
  void fitLevelScrollSetup_data();
  void fitLevelScrollSetup();
  void fitLevelCentresTheLocation();
  void mapColumnAtTwoWindowSizes_data();
  void mapColumnAtTwoWindowSizes();
  void fullTabScrollsWhereItDoesNotFit();
  void listWidthKeptAcrossARestart();
};

void MapColumnTest::fitLevelScrollSetup_data() {
  QTest::addColumn<QSize>("area");
  QTest::addColumn<QPoint>("positions");  // asked for
  QTest::addColumn<bool>("visible");
  QTest::addColumn<QPoint>("maxima");
  QTest::addColumn<QPoint>("kept");  // the positions set
  QTest::newRow("exactly the picture")
      << QSize(512, 512) << QPoint(0, 1) << false << QPoint(512, 512) << QPoint(0, 0);
  QTest::newRow("larger") << QSize(1400, 900) << QPoint(5, 5) << false << QPoint(1400, 900)
                          << QPoint(0, 0);
  // The bars take 16 pixels on each axis: the maxima bring the last row and column in.
  QTest::newRow("lower") << QSize(700, 400) << QPoint(0, 500) << true << QPoint(0, 128)
                         << QPoint(0, 128);
  QTest::newRow("narrower") << QSize(300, 600) << QPoint(50, 0) << true << QPoint(228, 0)
                            << QPoint(50, 0);
  QTest::newRow("a pixel short") << QSize(512, 511) << QPoint(0, 0) << true << QPoint(16, 17)
                                 << QPoint(0, 0);
}

void MapColumnTest::fitLevelScrollSetup() {
  QFETCH(QSize, area);
  QFETCH(QPoint, positions);
  QFETCH(bool, visible);
  QFETCH(QPoint, maxima);
  QFETCH(QPoint, kept);
  const ViewState v = FitView();
  QCOMPARE(FitPictureFits(v, area), !visible);
  const ScrollSetup s = FitLevelScrollSetup(v, area, 16, positions.x(), positions.y());
  QCOMPARE(s.Visible, visible);
  QCOMPARE(QPoint(s.HMax, s.VMax), maxima);
  QCOMPARE(QPoint(s.HPos, s.VPos), kept);
  if (visible) QCOMPARE(s.VLargeStep, (area.height() - 16) / 2);
}

void MapColumnTest::fitLevelCentresTheLocation() {
  ViewState v = FitView();
  v.BoxWidth = 300 - 16;
  v.BoxHeight = 300 - 16;
  // The location in the middle of the room the bars leave, not the world origin.
  const QPoint t = FitLevelCenterTarget(v, 4000, 6000, 1000, 1000);
  v.HPos = t.x();
  v.VPos = t.y();
  const QPoint at = WorldToScreen(v, 4000, 6000);
  QVERIFY(qAbs(at.x() - v.BoxWidth / 2) <= 1 && qAbs(at.y() - v.BoxHeight / 2) <= 1);
  QCOMPARE(FitLevelCenterTarget(v, 4000, 6000, 10, 20), QPoint(10, 20));  // within the bars
}

void MapColumnTest::mapColumnAtTwoWindowSizes_data() {
  QTest::addColumn<QSize>("window");
  QTest::newRow("larger (a maximised window)") << QSize(1500, 950);
  QTest::newRow("smaller") << QSize(720, 430);
}

void MapColumnTest::mapColumnAtTwoWindowSizes() {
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
  const QSize area = w.Canvas->Box->contentsRect().size();
  const bool larger = window.width() > 1000;
  QCOMPARE(area.width() > 512, larger);
  QCOMPARE(BarsShown(w), !larger);
  const QImage full = GrabMap(w);
  QCOMPARE(full.size(), area);
  QCOMPARE(At(full, 100, 100), FullPixel(w, 100, 100));
  if (larger) {
    // The whole picture in the top-left corner, the background beyond it.
    QCOMPARE(At(full, 511, 511), FullPixel(w, 511, 511));
    QCOMPARE(At(full, 600, 100), Rgb(w.Options.TownColor));
    QCOMPARE(At(full, 100, 600), Rgb(w.Options.TownColor));
  }
  // The other tabs show more of the world in a larger column.
  QTest::mouseClick(w.MapPage, Qt::LeftButton, Qt::NoModifier, w.MapPage->tabRect(1).center());
  QCOMPARE(w.View.BufWidth, w.Canvas->Box->contentsRect().width());
  QCOMPARE(w.View.BufHeight, w.Canvas->Box->contentsRect().height());
  // Back to the default size: the whole picture fits again, without bars.
  QTest::mouseClick(w.MapPage, Qt::LeftButton, Qt::NoModifier, w.MapPage->tabRect(0).center());
  w.resize(900, 700);
  QCoreApplication::processEvents();
  QVERIFY(!BarsShown(w));
  QCOMPARE(QPoint(w.Canvas->HScroll->value(), w.Canvas->VScroll->value()), QPoint(0, 0));
}

// In a window too low for the whole picture the south of the world is scrolled into view, as
// at any other level: the bars, the arrow keys, a location typed in.
void MapColumnTest::fullTabScrollsWhereItDoesNotFit() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.resize(700, 380);  // as low as the window goes
  QCoreApplication::processEvents();
  QVERIFY(BarsShown(w));
  const QSize area = w.Canvas->Box->contentsRect().size();
  QVERIFY(area.height() < 512 && area.width() < 512);
  QCOMPARE(w.Canvas->VScroll->maximum(), 512 - area.height());
  // The bar to its end: the picture's last row is the area's last row.
  QScrollBar* bar = w.Canvas->VScroll;
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(8, bar->height() - 24));
  QTest::keyClick(bar, Qt::Key_End);
  QCOMPARE(bar->value(), bar->maximum());
  QCOMPARE(At(GrabMap(w), 50, area.height() - 1), FullPixel(w, 50, area.height() - 1));
  QCOMPARE(w.View.VPos + area.height() - 1, 511);
  // The arrow keys on the map scroll it.
  QTest::mouseClick(w.Canvas->MouseBox, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  const int before = bar->value();
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Up);
  QCOMPARE(bar->value(), before - bar->singleStep());
  // A location typed in the north, out of view, is scrolled to (as near the middle as the
  // picture's edge allows), not the world origin.
  w.Lat->setText("80N");
  w.Long->setText("0E");
  QTest::keyClick(w.Long, Qt::Key_Return);
  QCOMPARE(w.View.ZoomLevel, w.View.FitLevel);
  QCOMPARE(bar->value(), 0);
  const QPoint north = ViewPixelOf(w, 0, -8000);
  QVERIFY2(north.y() >= 0 && north.y() < area.height() / 2, qPrintable(QString::number(north.y())));
  QCOMPARE(w.Selection.CursorY, -8000);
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
    // The map column is narrower than the whole picture now: Full scrolls.
    QVERIFY(BarsShown(w));
    QVERIFY(ClickMainMenuEntry(w, w.File1, w.Exit1));
  }
  QVERIFY(ReadInFolder(folder, "vorlith.ini").contains("ListWidth=" + QByteArray::number(list)));
  OpenedMain again = OpenMain(folder);
  TMain& w = *again.Main;
  QCOMPARE(w.BoxSplit->sizes()[0], list);
  QVERIFY(BarsShown(w));
  const int hmax = 512 - w.Canvas->Box->contentsRect().width();
  QCOMPARE(w.Canvas->HScroll->maximum(), hmax);
}

REGISTER_TEST(MapColumnTest);
#include "MapColumnTest.moc"
