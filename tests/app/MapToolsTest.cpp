// The map's tools on the real window: measuring (a Shift drag, the map menu's Measure and its
// clicks) draws its line over the map, never moves the cursor and never writes a file, and
// Escape takes it away without a trace; the status bar reads out the way from the cursor to the
// pointer; the overview inset stands on the zoomed tabs, moves the view with a click or a drag,
// scales the picture once, and its Options entry is kept in the settings file.
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "mapview/MeasureDrawing.h"
#include "mapview/Overview.h"
#include "widgets/Measurement.h"
#include "widgets/OverviewInset.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

namespace {

// Every file of the folder with its bytes and its time of change.
QStringList FolderState(const SampleFolder& folder) {
  QStringList state;
  QDirIterator it(folder.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo f(it.next());
    QFile file(f.filePath());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    state << f.filePath() + u' ' + QString::number(f.lastModified().toMSecsSinceEpoch()) + u' ' +
                 QString::fromLatin1(bytes.toBase64());
  }
  state.sort();
  return state;
}

void MoveOver(TMain& w, QPoint at, Qt::MouseButtons buttons = Qt::NoButton,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
  PointAtView(w, at.x(), at.y());
  PaintBox* box = w.Canvas->MouseBox;
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(box->mapToGlobal(at)), Qt::NoButton,
                   buttons, keys);
  QApplication::sendEvent(box, &move);
}

void ShiftDrag(TMain& w, QPoint from, QPoint to) {
  PointAtView(w, from.x(), from.y());
  QTest::mousePress(w.Canvas->MouseBox, Qt::LeftButton, Qt::ShiftModifier, from);
  for (int i = 1; i <= 4; ++i)
    MoveOver(w, from + (to - from) * i / 4, Qt::LeftButton, Qt::ShiftModifier);
  QTest::mouseRelease(w.Canvas->MouseBox, Qt::LeftButton, Qt::ShiftModifier, to);
}

void ShowTab(TMain& w, int tab) {
  QTest::mouseClick(w.MapPage, Qt::LeftButton, Qt::NoModifier, w.MapPage->tabRect(tab).center());
}

QPoint WorldAt(const TMain& w, QPoint at) { return w.Canvas->WorldAt(at); }

}  // namespace

class MapToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void measuringLeavesCursorAndFiles_data();
  void measuringLeavesCursorAndFiles();
  void theStatusBarReadsTheWayFromTheCursor();
  void overviewOnTheZoomedTabs_data();
  void overviewOnTheZoomedTabs();
  void overviewMovesTheView();
  void overviewScalesThePictureOnce();
  void overviewOptionIsKept();
};

void MapToolsTest::measuringLeavesCursorAndFiles_data() {
  QTest::addColumn<bool>("byMenu");  // the map menu's Measure and clicks; else Shift drags
  QTest::newRow("Shift drags") << false;
  QTest::newRow("the map menu and clicks") << true;
}

void MapToolsTest::measuringLeavesCursorAndFiles() {
  QFETCH(bool, byMenu);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ShowTab(w, 1);
  // The cursor and the selection where a click put them: on Alpha.
  const QPoint alpha = ViewPixelOf(w, 0, 0);
  Press(w, alpha.x(), alpha.y());
  QCOMPARE(w.Refs.SelItem, int(RefAlpha));
  const QPoint cursor(w.Selection.CursorX, w.Selection.CursorY);
  const QString lat = w.SourceTab->LatText();
  const QImage before = GrabMap(w);
  const QStringList files = FolderState(folder);

  // Two legs: a to b to c, in empty parts of the map.
  const QPoint a = alpha + QPoint(-150, 60), b = a + QPoint(120, 0), c = b + QPoint(0, 90);
  if (byMenu) {
    RightClickMap(w, a);
    QVERIFY(ClickMenuEntry(w.MapMenu, "Measure"));
    QCOMPARE(w.Canvas->Input->Tool(), MapToolKind::Measure);
    Press(w, b.x(), b.y());
    Press(w, c.x(), c.y());
    QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Return);
  } else {
    ShiftDrag(w, a, b);
    ShiftDrag(w, b, c);
  }
  const Measurement& line = w.Canvas->Input->Measure();
  QCOMPARE(line.Line().Points(),
           (std::vector<QPoint>{WorldAt(w, a), WorldAt(w, b), WorldAt(w, c)}));
  QCOMPARE(w.Canvas->Input->Tool(), MapToolKind::Browse);
  // Drawn over the map: the legs orange, the whole's label beside the last point.
  const QImage measured = GrabMap(w);
  const QRgb orange = ColorFromInt(MeasureLineColor).rgb() & 0xFFFFFF;
  QCOMPARE(At(measured, (a.x() + b.x()) / 2 - 10, a.y()), orange);
  QCOMPARE(At(measured, c.x(), (b.y() + c.y()) / 2 + 10), orange);
  QVERIFY(line.Sketch().Total.startsWith("Total "));
  // Nothing moved the cursor, changed the selection or reached a file.
  QCOMPARE(QPoint(w.Selection.CursorX, w.Selection.CursorY), cursor);
  QCOMPARE(w.Refs.SelItem, int(RefAlpha));
  QCOMPARE(w.SourceTab->LatText(), lat);
  QVERIFY(!w.Session->Modified());
  // The map menu offers to clear it; Escape does.
  RightClickMap(w, a + QPoint(0, 100));
  QVERIFY(MenuEntry(w.MapMenu, "Clear Measure"));
  w.MapMenu->hide();
  w.Canvas->MouseBox->setFocus();
  QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Escape);
  QVERIFY(!line.Shown());
  // Gone without a trace: the line was never part of the map's kept pixels.
  QCOMPARE(GrabMap(w), before);
  QCOMPARE(FolderState(folder), files);
}

void MapToolsTest::theStatusBarReadsTheWayFromTheCursor() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ShowTab(w, 1);  // five hundredths a pixel
  QCOMPARE(w.View.Scale, 500);
  const QPoint spot = ViewPixelOf(w, -2000, 1500);
  Press(w, spot.x(), spot.y());  // an empty spot: the cursor goes there
  QCOMPARE(QPoint(w.Selection.CursorX, w.Selection.CursorY), WorldAt(w, spot));
  MoveOver(w, spot + QPoint(240, 0));
  QCOMPARE(w.MeasurePanel->text(), QString("12 km E of the cursor"));
  MoveOver(w, spot + QPoint(-90, -120));
  QCOMPARE(w.MeasurePanel->text(), QString("7.5 km NW of the cursor"));
  MoveOver(w, spot);
  QCOMPARE(w.MeasurePanel->text(), QString("At the cursor"));
  QCOMPARE(w.PointerPanel->text(), PointerText(WorldAt(w, spot).x(), WorldAt(w, spot).y()));
  // The cursor moved from the location box while the pointer rests on the map: read out anew.
  LatOf(w)->setText(FormatLat(w.Selection.CursorY - 600));
  LongOf(w)->setText(FormatLong(w.Selection.CursorX));
  LatOf(w)->setFocus();
  QTest::keyClick(LatOf(w), Qt::Key_Return);
  QCOMPARE(w.MeasurePanel->text(), QString("6 km S of the cursor"));
  // Off the map, nothing is read out.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w.Canvas->MouseBox, &leave);
  QCOMPARE(w.MeasurePanel->text(), QString());
}

void MapToolsTest::overviewOnTheZoomedTabs_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<bool>("shown");
  QTest::newRow("Full") << 0 << false;
  QTest::newRow("Nearby") << 1 << true;
  QTest::newRow("Detailed") << 2 << true;
  QTest::newRow("Town") << 3 << true;
}

void MapToolsTest::overviewOnTheZoomedTabs() {
  QFETCH(int, tab);
  QFETCH(bool, shown);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.resize(1000, 760);
  QCoreApplication::processEvents();
  ShowTab(w, tab);
  QCoreApplication::processEvents();
  OverviewInset* inset = w.Canvas->Overview;
  QCOMPARE(inset->isVisible(), shown);
  if (!shown) return;
  const QRect area = w.Canvas->Box->contentsRect();
  QCOMPARE(inset->geometry(),
           OverviewPlace(area.size(), QSize(128, 128)).translated(area.topLeft()));
  QCOMPARE(inset->geometry().topRight(), area.topRight() + QPoint(-OverviewMargin, OverviewMargin));
  // The view's box, in red, where the view is: its middle on the view's centre.
  const QImage shot = inset->grab().toImage();
  const QRect box = OverviewViewBox(w.View, QSize(128, 128)).translated(1, 1);
  QCOMPARE(shot.pixel(box.topLeft()) & 0xFFFFFF, ColorFromInt(OverviewBoxColor).rgb() & 0xFFFFFF);
  const QPoint middle = OverviewWorldAt(w.View, QSize(128, 128), box.center() - QPoint(1, 1));
  const QPoint centre = ViewCentre(w.View);
  QVERIFY2(
      std::abs(middle.x() - centre.x()) <= 2 * 160 && std::abs(middle.y() - centre.y()) <= 2 * 160,
      qPrintable(QStringLiteral("%1,%2 / %3,%4")
                     .arg(middle.x())
                     .arg(middle.y())
                     .arg(centre.x())
                     .arg(centre.y())));
  // Switched off in the Options menu, it goes; on again, it is back.
  QVERIFY(ClickMainMenuEntry(w, w.Options1, w.Overview1));
  QVERIFY(!inset->isVisible());
  QVERIFY(ClickMainMenuEntry(w, w.Options1, w.Overview1));
  QVERIFY(inset->isVisible());
}

void MapToolsTest::overviewMovesTheView() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.resize(1000, 760);
  QCoreApplication::processEvents();
  ShowTab(w, 1);
  w.Canvas->SetSettleDelay(0);
  OverviewInset* inset = w.Canvas->Overview;
  QVERIFY(inset->isVisible());
  QSignalSpy settled(w.Canvas, &MapCanvas::ViewSettled);
  // A click: the view's centre goes to the world under the clicked pixel (to a map pixel).
  const QPoint target = OverviewWorldAt(w.View, QSize(128, 128), QPoint(30, 90));
  QTest::mouseClick(inset, Qt::LeftButton, Qt::NoModifier, QPoint(31, 91));
  auto near = [&w](QPoint world) {
    const QPoint c = ViewCentre(w.View);
    return std::abs(c.x() - world.x()) <= w.View.Scale / 100 &&
           std::abs(c.y() - world.y()) <= w.View.Scale / 100;
  };
  QVERIFY(near(target));
  QCOMPARE(QPoint(w.View.CenterX, w.View.CenterY), ViewCentre(w.View));  // zooms keep it there
  QVERIFY(settled.wait(2000));
  const int settles = settled.size();
  // A drag: the view follows the pointer, and rests once it is let go.
  QTest::mousePress(inset, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  for (const QPoint& p : {QPoint(70, 62), QPoint(80, 64), QPoint(90, 66)}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(inset->mapToGlobal(p)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(inset, &move);
  }
  QTest::mouseRelease(inset, Qt::LeftButton, Qt::NoModifier, QPoint(90, 66));
  QVERIFY(near(OverviewWorldAt(w.View, QSize(128, 128), QPoint(89, 65))));
  QCOMPARE(settled.size(), settles);  // not while moving
  QVERIFY(settled.wait(2000));
  QCOMPARE(settled.size(), settles + 1);
  // The Nearby list follows the view that rested.
  QCOMPARE(w.SourceTab->NearbyTexts(), NearbyTextsOfTheView(w));
  // The cursor stays where it was.
  QCOMPARE(QPoint(w.Selection.CursorX, w.Selection.CursorY), QPoint(0, 0));
}

void MapToolsTest::overviewScalesThePictureOnce() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ShowTab(w, 1);
  OverviewInset* inset = w.Canvas->Overview;
  inset->repaint();
  QCOMPARE(inset->Scalings, 1);
  QCOMPARE(inset->Scaled().size(), QSize(128, 128));
  // Moves, zooms and tabs repaint it from the one scaled copy.
  for (int tab : {2, 3, 1}) {
    ShowTab(w, tab);
    QTest::keyClick(w.Canvas->MouseBox, Qt::Key_Right);
    inset->repaint();
  }
  QCOMPARE(inset->Scalings, 1);
  // A new world picture is scaled anew, once.
  QImage other(2048, 2048, QImage::Format_RGB32);
  other.fill(Qt::yellow);
  w.Canvas->SetPicture(other);
  inset->repaint();
  inset->repaint();
  QCOMPARE(inset->Scalings, 2);
  QCOMPARE(inset->Scaled().pixel(64, 64) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFF);
}

void MapToolsTest::overviewOptionIsKept() {
  SampleFolder folder;
  {
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    w.Options1Click();
    QVERIFY(w.Overview1->isChecked());  // on at the first start
    QVERIFY(ClickMainMenuEntry(w, w.Options1, w.Overview1));
    QVERIFY(!w.Options.ShowOverview);
    // Written at once, not only at the close.
    QCOMPARE(
        QSettings(folder.IniPath(), QSettings::IniFormat).value("Settings/Overview").toString(),
        QString("0"));
  }
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QVERIFY(!w.Options.ShowOverview);
  w.Options1Click();
  QVERIFY(!w.Overview1->isChecked());
  ShowTab(w, 1);
  QVERIFY(!w.Canvas->Overview->isVisible());
}

REGISTER_TEST(MapToolsTest);
#include "MapToolsTest.moc"
