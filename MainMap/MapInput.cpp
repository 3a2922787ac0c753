#include "MainMap/MapInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "MainMap/MapCanvas.h"
#include "MainMap/PaintBox.h"

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int WheelStep = 120;

}  // namespace

MapInput::MapInput(MapCanvas& canvas) : QObject(&canvas), Canvas(canvas) {
  // A click gives the map the keyboard, for its zoom and scroll keys.
  Canvas.MouseBox->setFocusPolicy(Qt::ClickFocus);
  // A pointer event over a ruler acts exactly like one over the map.
  for (PaintBox* b : {Canvas.MouseBox, Canvas.LeftGrid, Canvas.BottomGrid}) {
    b->OnMouseDown = [this](QMouseEvent* e) { Press(e); };
    b->OnMouseMove = [this](QMouseEvent* e) { Move(e); };
    b->OnMouseUp = [this](QMouseEvent* e) { Release(e); };
    b->OnWheel = [this](QWheelEvent* e) { Wheel(e); };
  }
  Canvas.MouseBox->OnKey = [this](QKeyEvent* e) { return Key(e); };
  for (PaintBox* b : {Canvas.Drawer, Canvas.MouseBox, Canvas.LeftGrid, Canvas.BottomGrid}) {
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QWidget::customContextMenuRequested, this, [this, b](QPoint at) { Menu(b, at); });
  }
}

void MapInput::EndGesture() { Gesture = State{}; }

void MapInput::Press(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  const QPoint at = Canvas.WorldAt(global);
  Gesture = State{};
  Gesture.Button = event->button();
  Gesture.From = Canvas.Drawer->mapFromGlobal(global);
  Gesture.HPos = Canvas.HScroll->value();
  Gesture.VPos = Canvas.VScroll->value();
  Gesture.ClickPending = event->button() == Qt::LeftButton && !Canvas.EditingShapes();
  Gesture.Last = at;
  emit PressedAt(at.x(), at.y(), event->button());
  // Editing shapes, the left press selects at once (its drag then edits what it found).
  if (event->button() == Qt::LeftButton && Canvas.EditingShapes() && Pressed())
    emit ClickedAt(at.x(), at.y());
}

void MapInput::Move(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  const QPoint at = Canvas.WorldAt(global);
  emit PointerAt(at.x(), at.y());
  if (!Pressed() || DragMap(global)) return;
  if (Gesture.Button == Qt::LeftButton && Canvas.EditingShapes() && at != Gesture.Last) {
    Gesture.Last = at;
    emit DragStep(at.x(), at.y());
  }
}

void MapInput::Release(QMouseEvent*) {
  const bool click = Gesture.ClickPending;
  const QPoint at = Gesture.Last;
  Gesture = State{};
  if (click) emit ClickedAt(at.x(), at.y());
}

bool MapInput::DragMap(QPoint global) {
  // The middle button always drags the map; the left one too while browsing (editing shapes,
  // it drags the selected item's points).
  const bool drags = Gesture.Button == Qt::MiddleButton ||
                     (Gesture.Button == Qt::LeftButton && !Canvas.EditingShapes());
  if (!drags) return false;
  const QPoint moved = Canvas.Drawer->mapFromGlobal(global) - Gesture.From;
  if (!Gesture.Panning) {
    // A hand that shakes a little while clicking still clicks.
    if (moved.manhattanLength() < QApplication::startDragDistance()) return true;
    Gesture.Panning = true;
    Gesture.ClickPending = false;
  }
  Canvas.PanTo(Gesture.HPos - moved.x(), Gesture.VPos - moved.y());
  return true;
}

void MapInput::Wheel(QWheelEvent* event) {
  event->accept();
  WheelRest += event->angleDelta().y();
  const int steps = WheelRest / WheelStep;
  if (steps == 0) return;
  WheelRest -= steps * WheelStep;
  Canvas.WheelZoom(steps, Canvas.Drawer->mapFromGlobal(event->globalPosition().toPoint()));
}

bool MapInput::Key(QKeyEvent* event) {
  const bool page = event->modifiers().testFlag(Qt::ShiftModifier);
  const QScrollBar* h = Canvas.HScroll;
  const QScrollBar* v = Canvas.VScroll;
  const int dx = page ? h->pageStep() : h->singleStep();
  const int dy = page ? v->pageStep() : v->singleStep();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the plus key without Shift
      Canvas.ZoomIn();
      return true;
    case Qt::Key_Minus:
      Canvas.ZoomOut();
      return true;
    case Qt::Key_Left:
      Canvas.PanTo(h->value() - dx, v->value());
      return true;
    case Qt::Key_Right:
      Canvas.PanTo(h->value() + dx, v->value());
      return true;
    case Qt::Key_Up:
      Canvas.PanTo(h->value(), v->value() - dy);
      return true;
    case Qt::Key_Down:
      Canvas.PanTo(h->value(), v->value() + dy);
      return true;
    default:
      return false;
  }
}

void MapInput::Menu(PaintBox* box, QPoint at) {
  // The menu takes the button's release: no drag may go on after it.
  EndGesture();
  const QPoint global = box->mapToGlobal(at);
  const QPoint w = Canvas.WorldAt(global);
  emit MenuAt(w.x(), w.y(), global);
}
