// The map's gestures on a bare canvas (no window around it), with synthesized events: what a
// press, a drag, the wheel, the keys and the menu do in each input mode, in world terms; and
// that the view says once when it has rested.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "CanvasParts.h"
#include "MainMap/MapCanvas.h"
#include "MainMap/MapInput.h"
#include "MainMap/PaintBox.h"
#include "TestMain.h"
#include "world/World.h"

namespace {

// A canvas of 400 x 300 over an empty world with a plain picture, at level 5.
struct BareCanvas : CanvasParts {
  BareCanvas() {
    QImage picture(2048, 2048, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    Canvas.SetPicture(picture);
    Canvas.resize(400, 300);
    Canvas.show();
    QApplication::processEvents();
    Canvas.SetReady(true);
    Canvas.SetZoom(5);
    Canvas.CenterOn(0, 0);
  }
  PaintBox* Box() const { return Canvas.MouseBox; }
  QPoint WorldAt(QPoint at) const {
    return {ScreenToX(View, View.HPos + at.x()), ScreenToY(View, View.VPos + at.y())};
  }
  void Move(QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), Box()->mapToGlobal(QPointF(at)), Qt::NoButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(Box(), &e);
  }
};

}  // namespace

class MapInputTest : public QObject {
  Q_OBJECT
 private slots:
  void pressAndDrag_data();
  void pressAndDrag();
  void wheelZoomsAtThePointer();
  void keysZoomAndScroll();
  void theMenuEndsTheGesture();
  void theViewSaysOnceThatItRested();
};

void MapInputTest::pressAndDrag_data() {
  QTest::addColumn<bool>("editing");
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("distance");  // how far the pointer moves to the right, in pixels
  QTest::addColumn<bool>("clicked");  // a click selects (at the press's location)
  QTest::addColumn<bool>("panned");
  QTest::addColumn<int>("steps");  // edit steps of the drag
  QTest::newRow("browsing: a left click")
      << false << int(Qt::LeftButton) << 0 << true << false << 0;
  QTest::newRow("browsing: a shaking left click")
      << false << int(Qt::LeftButton) << 2 << true << false << 0;
  QTest::newRow("browsing: a left drag pans")
      << false << int(Qt::LeftButton) << 40 << false << true << 0;
  QTest::newRow("browsing: a middle drag pans")
      << false << int(Qt::MiddleButton) << 40 << false << true << 0;
  QTest::newRow("browsing: a right press")
      << false << int(Qt::RightButton) << 40 << false << false << 0;
  QTest::newRow("editing: a left press selects, its drag edits")
      << true << int(Qt::LeftButton) << 40 << true << false << 4;
  QTest::newRow("editing: a middle drag pans")
      << true << int(Qt::MiddleButton) << 40 << false << true << 0;
}

void MapInputTest::pressAndDrag() {
  QFETCH(bool, editing);
  QFETCH(int, button);
  QFETCH(int, distance);
  QFETCH(bool, clicked);
  QFETCH(bool, panned);
  QFETCH(int, steps);
  BareCanvas c;
  c.Canvas.SetEditingShapes(editing);
  QSignalSpy presses(c.Canvas.Input, &MapInput::PressedAt);
  QSignalSpy clicks(c.Canvas.Input, &MapInput::ClickedAt);
  QSignalSpy dragSteps(c.Canvas.Input, &MapInput::DragStep);
  const QPoint from(200, 150);
  const QPoint world = c.WorldAt(from);
  const int hpos = c.Canvas.HScroll->value();
  const auto b = Qt::MouseButton(button);
  QTest::mousePress(c.Box(), b, Qt::NoModifier, from);
  QCOMPARE(presses.size(), 1);
  QCOMPARE(presses[0][0].toInt(), world.x());
  QCOMPARE(presses[0][2].value<Qt::MouseButton>(), b);
  for (int i = 1; i <= 4; ++i) c.Move(from + QPoint(distance * i / 4, 0), b);
  QTest::mouseRelease(c.Box(), b, Qt::NoModifier, from + QPoint(distance, 0));
  QVERIFY(!c.Canvas.Input->Pressed());
  QCOMPARE(clicks.size(), clicked ? 1 : 0);
  if (clicked) QCOMPARE(QPoint(clicks[0][0].toInt(), clicks[0][1].toInt()), world);
  QCOMPARE(c.Canvas.HScroll->value(), panned ? hpos - distance : hpos);
  QCOMPARE(dragSteps.size(), steps);
  if (steps > 0) QCOMPARE(dragSteps.back()[0].toInt(), c.WorldAt(from + QPoint(distance, 0)).x());
}

void MapInputTest::wheelZoomsAtThePointer() {
  BareCanvas c;
  const QPoint at(120, 80);
  const QPoint world = c.WorldAt(at);
  QWheelEvent e(QPointF(at), c.Box()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(c.Box(), &e);
  QCOMPARE(c.View.ZoomLevel, 6);
  // The place under the pointer stays there (to a pixel of the old level).
  QVERIFY(std::abs(c.WorldAt(at).x() - world.x()) <= LevelScale[5] / 100);
  QVERIFY(std::abs(c.WorldAt(at).y() - world.y()) <= LevelScale[5] / 100);
  // What the view is centred on follows it, for the zoom buttons and tabs.
  QCOMPARE(QPoint(c.View.CenterX, c.View.CenterY), ViewCentre(c.View));
}

void MapInputTest::keysZoomAndScroll() {
  BareCanvas c;
  const int h = c.Canvas.HScroll->value();
  const int v = c.Canvas.VScroll->value();
  QTest::keyClick(c.Box(), Qt::Key_Right);
  QCOMPARE(c.Canvas.HScroll->value(), h + c.Canvas.HScroll->singleStep());
  QTest::keyClick(c.Box(), Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(c.Canvas.VScroll->value(), v + c.Canvas.VScroll->pageStep());
  QTest::keyClick(c.Box(), Qt::Key_Plus);
  QCOMPARE(c.View.ZoomLevel, 6);
  QTest::keyClick(c.Box(), Qt::Key_Minus);
  QCOMPARE(c.View.ZoomLevel, 5);
}

void MapInputTest::theMenuEndsTheGesture() {
  BareCanvas c;
  c.Canvas.SetEditingShapes(true);
  QSignalSpy menus(c.Canvas.Input, &MapInput::MenuAt);
  QSignalSpy dragSteps(c.Canvas.Input, &MapInput::DragStep);
  const QPoint at(60, 70);
  QTest::mousePress(c.Box(), Qt::LeftButton, Qt::NoModifier, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, c.Box()->mapToGlobal(at));
  QApplication::sendEvent(c.Box(), &menu);
  QCOMPARE(menus.size(), 1);
  QCOMPARE(QPoint(menus[0][0].toInt(), menus[0][1].toInt()), c.WorldAt(at));
  QCOMPARE(menus[0][2].toPoint(), c.Box()->mapToGlobal(at));
  QVERIFY(!c.Canvas.Input->Pressed());
  c.Move(at + QPoint(30, 30), Qt::LeftButton);  // the release went to the menu
  QCOMPARE(dragSteps.size(), 0);
}

void MapInputTest::theViewSaysOnceThatItRested() {
  BareCanvas c;
  // The rest that counts as settling comes as soon as the event loop runs: the moves below
  // come one after the other without it, as a player's quick key presses do within the delay.
  c.Canvas.SetSettleDelay(0);
  QSignalSpy settled(&c.Canvas, &MapCanvas::ViewSettled);
  // Moves by hand: one settle once they rest, none in between.
  for (int i = 0; i < 5; ++i) QTest::keyClick(c.Box(), Qt::Key_Right);
  QCOMPARE(settled.size(), 0);
  QVERIFY(c.Canvas.SettlePending());
  QVERIFY(settled.wait(2000));
  QCOMPARE(settled.size(), 1);
  QVERIFY(!c.Canvas.SettlePending());  // and no second one to come
  // A command settles at once; one that leaves the view as it is says nothing.
  c.Canvas.ZoomIn();
  QCOMPARE(settled.size(), 2);
  c.Canvas.CenterOn(c.View.CenterX, c.View.CenterY);
  QCOMPARE(settled.size(), 2);
}

REGISTER_TEST(MapInputTest);
#include "MapInputTest.moc"
