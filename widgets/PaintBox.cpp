#include "widgets/PaintBox.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

PaintBox::PaintBox(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  // Boxes are stacked over each other; the ones above must let the lower ones show.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
}

void PaintBox::paintEvent(QPaintEvent*) {
  ++Paints;
  if (!OnPaint) return;
  QPainter painter(this);
  OnPaint(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}

void PaintBox::wheelEvent(QWheelEvent* event) {
  if (OnWheel)
    OnWheel(event);
  else
    QWidget::wheelEvent(event);
}

void PaintBox::keyPressEvent(QKeyEvent* event) {
  if (!OnKey || !OnKey(event)) QWidget::keyPressEvent(event);
}

bool PaintBox::event(QEvent* event) {
  // The map answers tool-tip requests itself, also by showing none.
  if (event->type() == QEvent::ToolTip && OnHint) {
    OnHint(static_cast<QHelpEvent*>(event));
    return true;
  }
  return QWidget::event(event);
}
