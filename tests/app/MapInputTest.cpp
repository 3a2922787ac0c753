// The map's gestures on a bare canvas (no window around it), with synthesized events: what a
// press, a drag, the wheel, the keys and the menu do with each map tool, in world terms; how a
// line is measured (a Shift drag, the measure tool's clicks) and cleared; and that the view
// says once when it has rested.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "CanvasParts.h"
#include "TestMain.h"
#include "widgets/MapCanvas.h"
#include "widgets/MapInput.h"
#include "widgets/Measurement.h"
#include "widgets/PaintBox.h"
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
  void Move(QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), Box()->mapToGlobal(QPointF(at)), Qt::NoButton,
                  buttons, keys);
    QApplication::sendEvent(Box(), &e);
  }
  // A left drag from one view pixel to another in four moves.
  void DragLeft(QPoint from, QPoint to, Qt::KeyboardModifiers keys) {
    QTest::mousePress(Box(), Qt::LeftButton, keys, from);
    for (int i = 1; i <= 4; ++i) Move(from + (to - from) * i / 4, Qt::LeftButton, keys);
    QTest::mouseRelease(Box(), Qt::LeftButton, keys, to);
  }
  const Measurement& Line() const { return Canvas.Input->Measure(); }
  std::vector<QPoint> LinePoints() const { return Line().Line().Points(); }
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
  void shiftDragMeasures();
  void measureByClicks();
  void aDoubleClickEndsTheMeasure();
  void escapeIsTheLinesAlone();
  void aChangeOfToolEndsTheGesture();
};

void MapInputTest::pressAndDrag_data() {
  QTest::addColumn<bool>("editing");
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("distance");  // how far the pointer moves to the right, in pixels
  QTest::addColumn<bool>("clicked");  // a click selects (at the press's location)
  QTest::addColumn<bool>("panned");
  QTest::addColumn<int>("steps");  // edit steps of the drag
  QTest::addColumn<int>("keys");   // the keys held
  QTest::newRow("browsing: a left click")
      << false << int(Qt::LeftButton) << 0 << true << false << 0 << 0;
  QTest::newRow("browsing: a shaking left click")
      << false << int(Qt::LeftButton) << 2 << true << false << 0 << 0;
  QTest::newRow("browsing: a left drag pans")
      << false << int(Qt::LeftButton) << 40 << false << true << 0 << 0;
  QTest::newRow("browsing: a middle drag pans")
      << false << int(Qt::MiddleButton) << 40 << false << true << 0 << 0;
  QTest::newRow("browsing: a right press")
      << false << int(Qt::RightButton) << 40 << false << false << 0 << 0;
  QTest::newRow("editing: a left press selects, its drag edits")
      << true << int(Qt::LeftButton) << 40 << true << false << 4 << 0;
  QTest::newRow("editing: a middle drag pans")
      << true << int(Qt::MiddleButton) << 40 << false << true << 0 << 0;
  // Shift measures only while browsing, and only once the press is a drag.
  QTest::newRow("browsing: a Shift click selects")
      << false << int(Qt::LeftButton) << 2 << true << false << 0 << int(Qt::ShiftModifier);
  QTest::newRow("browsing: a Shift drag measures, neither panning nor selecting")
      << false << int(Qt::LeftButton) << 40 << false << false << 0 << int(Qt::ShiftModifier);
  QTest::newRow("editing: a Shift drag edits")
      << true << int(Qt::LeftButton) << 40 << true << false << 4 << int(Qt::ShiftModifier);
}

void MapInputTest::pressAndDrag() {
  QFETCH(bool, editing);
  QFETCH(int, button);
  QFETCH(int, distance);
  QFETCH(bool, clicked);
  QFETCH(bool, panned);
  QFETCH(int, steps);
  QFETCH(int, keys);
  BareCanvas c;
  c.Canvas.Input->SetTool(editing ? MapToolKind::EditShapes : MapToolKind::Browse);
  QSignalSpy presses(c.Canvas.Input, &MapInput::PressedAt);
  QSignalSpy clicks(c.Canvas.Input, &MapInput::ClickedAt);
  QSignalSpy dragSteps(c.Canvas.Input, &MapInput::DragStep);
  const QPoint from(200, 150);
  const QPoint world = c.WorldAt(from);
  const int hpos = c.Canvas.HScroll->value();
  const auto b = Qt::MouseButton(button);
  const auto held = Qt::KeyboardModifiers(keys);
  QTest::mousePress(c.Box(), b, held, from);
  QCOMPARE(presses.size(), 1);
  QCOMPARE(presses[0][0].toInt(), world.x());
  QCOMPARE(presses[0][2].value<Qt::MouseButton>(), b);
  for (int i = 1; i <= 4; ++i) c.Move(from + QPoint(distance * i / 4, 0), b, held);
  QTest::mouseRelease(c.Box(), b, held, from + QPoint(distance, 0));
  QVERIFY(!c.Canvas.Input->Pressed());
  QCOMPARE(clicks.size(), clicked ? 1 : 0);
  if (clicked) QCOMPARE(QPoint(clicks[0][0].toInt(), clicks[0][1].toInt()), world);
  QCOMPARE(c.Canvas.HScroll->value(), panned ? hpos - distance : hpos);
  QCOMPARE(dragSteps.size(), steps);
  if (steps > 0) QCOMPARE(dragSteps.back()[0].toInt(), c.WorldAt(from + QPoint(distance, 0)).x());
  // Only the Shift drag while browsing measured: from the press to the release.
  const bool measured = !editing && held && !clicked;
  const std::vector<QPoint> line =
      measured ? std::vector<QPoint>{world, c.WorldAt(from + QPoint(distance, 0))}
               : std::vector<QPoint>{};
  QCOMPARE(c.LinePoints(), line);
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
  c.Canvas.Input->SetTool(MapToolKind::EditShapes);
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

void MapInputTest::shiftDragMeasures() {
  BareCanvas c;
  QSignalSpy clicks(c.Canvas.Input, &MapInput::ClickedAt);
  const QPoint a(100, 100), b(200, 100), d(200, 220);
  c.DragLeft(a, b, Qt::ShiftModifier);
  // A drag pressed on the line's end goes on from it (a shaking hand a few pixels off).
  c.DragLeft(b + QPoint(2, 3), d, Qt::ShiftModifier);
  QCOMPARE(c.LinePoints(), (std::vector<QPoint>{c.WorldAt(a), c.WorldAt(b), c.WorldAt(d)}));
  // The sketch: two legs and the whole, nothing following the pointer.
  const MeasureSketch sketch = c.Line().Sketch();
  QCOMPARE(sketch.Legs.size(), size_t(2));
  QCOMPARE(sketch.Legs[0], MeasuredWay(c.WorldAt(a), c.WorldAt(b)));
  QCOMPARE(sketch.Total, MeasuredTotal(c.Line().Line().Length()));
  QVERIFY(!sketch.OpenEnd);
  // While a drag measures, its open leg follows the pointer.
  QTest::mousePress(c.Box(), Qt::LeftButton, Qt::ShiftModifier, d);
  c.Move(d + QPoint(30, 0), Qt::LeftButton, Qt::ShiftModifier);
  QVERIFY(c.Line().Sketch().OpenEnd);
  QCOMPARE(c.Line().Sketch().Points.back(), c.WorldAt(d + QPoint(30, 0)));
  QTest::mouseRelease(c.Box(), Qt::LeftButton, Qt::ShiftModifier, d + QPoint(30, 0));
  QCOMPARE(c.LinePoints().size(), size_t(4));
  // Pressed elsewhere, a new line begins.
  const QPoint e(50, 250), f(90, 280);
  c.DragLeft(e, f, Qt::ShiftModifier);
  QCOMPARE(c.LinePoints(), (std::vector<QPoint>{c.WorldAt(e), c.WorldAt(f)}));
  QCOMPARE(clicks.size(), 0);
  QCOMPARE(c.Canvas.Input->Tool(), MapToolKind::Browse);
}

void MapInputTest::measureByClicks() {
  BareCanvas c;
  QSignalSpy clicks(c.Canvas.Input, &MapInput::ClickedAt);
  const QPoint start = c.WorldAt(QPoint(20, 20));
  c.Canvas.Input->StartMeasure(start);
  QCOMPARE(c.Canvas.Input->Tool(), MapToolKind::Measure);
  QVERIFY(c.Box()->hasFocus());  // Escape and Enter reach the map
  // The open leg follows the pointer.
  c.Move(QPoint(90, 40), Qt::NoButton);
  QVERIFY(c.Line().Sketch().OpenEnd);
  QCOMPARE(c.Line().Sketch().Points.back(), c.WorldAt(QPoint(90, 40)));
  for (const QPoint& at : {QPoint(100, 50), QPoint(100, 200)}) {
    QTest::mouseClick(c.Box(), Qt::LeftButton, Qt::NoModifier, at);
  }
  QCOMPARE(c.LinePoints(),
           (std::vector<QPoint>{start, c.WorldAt(QPoint(100, 50)), c.WorldAt(QPoint(100, 200))}));
  QCOMPARE(clicks.size(), 0);  // measuring selects nothing
  // A drag still drags the map, and adds no point.
  const int hpos = c.Canvas.HScroll->value();
  c.DragLeft(QPoint(300, 150), QPoint(260, 150), Qt::NoModifier);
  QCOMPARE(c.Canvas.HScroll->value(), hpos + 40);
  QCOMPARE(c.LinePoints().size(), size_t(3));
  // Backspace takes the last point back; Enter ends the measure and the line stays.
  QTest::keyClick(c.Box(), Qt::Key_Backspace);
  QCOMPARE(c.LinePoints().size(), size_t(2));
  QTest::keyClick(c.Box(), Qt::Key_Return);
  QCOMPARE(c.Canvas.Input->Tool(), MapToolKind::Browse);
  QCOMPARE(c.LinePoints().size(), size_t(2));
  QVERIFY(!c.Line().Sketch().OpenEnd);
  // Browsing again: a click selects.
  QTest::mouseClick(c.Box(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
  QCOMPARE(clicks.size(), 1);
  QCOMPARE(c.LinePoints().size(), size_t(2));
}

void MapInputTest::aDoubleClickEndsTheMeasure() {
  BareCanvas c;
  c.Canvas.Input->SetTool(MapToolKind::EditShapes);
  c.Canvas.Input->StartMeasure(c.WorldAt(QPoint(20, 20)));
  QTest::mouseClick(c.Box(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
  QTest::mouseDClick(c.Box(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
  // Back to the window's tool, with the line as it was clicked.
  QCOMPARE(c.Canvas.Input->Tool(), MapToolKind::EditShapes);
  QCOMPARE(c.LinePoints(),
           (std::vector<QPoint>{c.WorldAt(QPoint(20, 20)), c.WorldAt(QPoint(120, 80))}));
}

void MapInputTest::escapeIsTheLinesAlone() {
  BareCanvas c;
  c.DragLeft(QPoint(100, 100), QPoint(200, 100), Qt::ShiftModifier);
  QVERIFY(c.Line().Shown());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(c.Box(), &escape);
  QVERIFY(escape.isAccepted());
  QVERIFY(!c.Line().Shown());
  // Without a line the map leaves Escape to the window.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(c.Box(), &again);
  QVERIFY(!again.isAccepted());
  // Measuring by clicks, Escape clears and ends it.
  c.Canvas.Input->StartMeasure(c.WorldAt(QPoint(20, 20)));
  QTest::keyClick(c.Box(), Qt::Key_Escape);
  QVERIFY(!c.Line().Shown());
  QCOMPARE(c.Canvas.Input->Tool(), MapToolKind::Browse);
}

void MapInputTest::aChangeOfToolEndsTheGesture() {
  BareCanvas c;
  c.Canvas.Input->SetTool(MapToolKind::EditShapes);
  QSignalSpy dragSteps(c.Canvas.Input, &MapInput::DragStep);
  QTest::mousePress(c.Box(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  c.Move(QPoint(110, 100), Qt::LeftButton);
  QCOMPARE(dragSteps.size(), 1);
  c.Canvas.Input->SetTool(MapToolKind::Browse);
  QVERIFY(!c.Canvas.Input->Pressed());
  const int hpos = c.Canvas.HScroll->value();
  c.Move(QPoint(160, 100), Qt::LeftButton);  // neither an edit step nor a drag of the map
  QCOMPARE(dragSteps.size(), 1);
  QCOMPARE(c.Canvas.HScroll->value(), hpos);
  // The window's tool again while measuring ends the measure.
  c.Canvas.Input->StartMeasure(c.WorldAt(QPoint(20, 20)));
  c.Canvas.Input->SetTool(MapToolKind::Browse);
  QCOMPARE(c.Canvas.Input->Tool(), MapToolKind::Browse);
  QVERIFY(c.Line().Shown());
}

REGISTER_TEST(MapInputTest);
#include "MapInputTest.moc"
