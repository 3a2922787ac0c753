/*
 * Runs the part of a map gesture that the tools share. Button remembers which button began it, and
 * by it the moves and the release go to the derived tool's left-button hooks or to the
 * middle-button pan. Release and End both finish a gesture but call different hooks. Wheel turns
 * and keys go to the port whether or not a button is down.
 */
#include "widgets/MapTool.h"

#include <QApplication>
#include <QKeyEvent>

#include "widgets/MapViewport.h"

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int WheelStep = 120;

}  // namespace

bool BeyondClick(QPoint press, QPoint at) {
  // The distance is across plus down: with a drag distance of 10, a move of 6 and 4 is already a
  // drag.
  return (at - press).manhattanLength() >= QApplication::startDragDistance();
}

void PanGesture::Begin(QPoint view, QPoint scroll) {
  From = view;
  Scroll = scroll;
  Panning = false;
}

bool PanGesture::Follow(MapViewport& port, QPoint at) {
  if (!Panning && !BeyondClick(From, at)) return false;
  Panning = true;
  const QPoint moved = at - From;
  // Reckoned from the press, not from the last move, so stopping at the bars adds no drift:
  // pressed at scroll position 300 and moved 40 right gives 260.
  port.PanTo(Scroll.x() - moved.x(), Scroll.y() - moved.y());
  return true;
}

MapTool::MapTool(MapViewport& port, QObject* parent) : QObject(parent), Port(port) {}

void MapTool::Press(Qt::MouseButton button, const MapPointer& e) {
  End();
  Button = button;
  if (button == Qt::LeftButton) LeftPress(e);
  if (button == Qt::MiddleButton) MiddlePan.Begin(e.View, Port.ScrollPos());
}

void MapTool::Move(const MapPointer& e) {
  if (Button == Qt::LeftButton)
    LeftMove(e);
  else if (Button == Qt::MiddleButton)
    MiddlePan.Follow(Port, e.View);
  else if (Button == Qt::NoButton)
    Hover(e);
}

void MapTool::Release() {
  const Qt::MouseButton button = Button;
  // Cleared before the hook, so a listener that changes the tool during the click does not set off
  // LeftEnd as well.
  Button = Qt::NoButton;
  if (button == Qt::LeftButton) LeftRelease();
}

void MapTool::End() {
  const Qt::MouseButton button = Button;
  Button = Qt::NoButton;
  if (button == Qt::LeftButton) LeftEnd();
}

void MapTool::Wheel(int delta, QPoint at) {
  WheelRest += delta;
  // The division rounds toward zero, so both directions act alike: turns of 50, 50 and 50 give one
  // step and leave 30.
  const int steps = WheelRest / WheelStep;
  if (steps == 0) return;
  WheelRest -= steps * WheelStep;
  Port.ZoomAt(steps, at);
}

bool MapTool::Key(QKeyEvent* event) {
  const bool page = event->modifiers().testFlag(Qt::ShiftModifier);
  const QSize step = Port.ScrollStep(page);
  const QPoint at = Port.ScrollPos();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the plus key without Shift
      Port.ZoomIn();
      return true;
    case Qt::Key_Minus:
      Port.ZoomOut();
      return true;
    case Qt::Key_Left:
      Port.PanTo(at.x() - step.width(), at.y());
      return true;
    case Qt::Key_Right:
      Port.PanTo(at.x() + step.width(), at.y());
      return true;
    case Qt::Key_Up:
      Port.PanTo(at.x(), at.y() - step.height());
      return true;
    case Qt::Key_Down:
      Port.PanTo(at.x(), at.y() + step.height());
      return true;
    default:
      return false;
  }
}
