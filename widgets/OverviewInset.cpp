/*
 * Paints a small copy of the world picture with the view's rectangle, and turns left clicks and
 * drags on it into moves of the viewport. SetPicture only discards the scaled copy, which the next
 * paint makes again. Showing and hiding is left to Place, so it must run after a first picture
 * arrives.
 */
#include "widgets/OverviewInset.h"

#include <QMouseEvent>
#include <QPainter>

#include "mapview/Overview.h"
#include "platform/Hints.h"
#include "widgets/MapViewport.h"

OverviewInset::OverviewInset(MapViewport& port, QWidget* parent) : QWidget(parent), Port(port) {
  setObjectName(QStringLiteral("Overview"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  SetHint(this, QStringLiteral("Overview|The whole world: click or drag to move the view"));
  setAccessibleName(QStringLiteral("Overview of the world"));
  hide();
}

void OverviewInset::SetPicture(const QImage& picture) {
  // An equal cache key means the same image contents, so the scaled copy stays good.
  if (picture.cacheKey() == World.cacheKey()) return;
  World = picture;
  Small = QImage();
  update();
}

QSize OverviewInset::PictureSize() const {
  const ViewState& v = Port.View();
  return OverviewSize(v.MapWidth, v.MapHeight);
}

void OverviewInset::Place(QSize area, bool shown) {
  const QRect place = shown && !World.isNull() ? OverviewPlace(area, PictureSize()) : QRect();
  if (place.isEmpty()) {
    hide();
    // A flag left set would let a later drag with another button move the view.
    Dragging = false;
    return;
  }
  if (geometry() != place) setGeometry(place);
  if (isHidden()) show();
  update();
}

void OverviewInset::paintEvent(QPaintEvent*) {
  const QSize picture = PictureSize();
  const qreal ratio = devicePixelRatioF();
  // Sizes are compared in device pixels: a 150 by 100 picture at ratio 2 needs a copy of 300 by
  // 200.
  if (Small.isNull() || Small.devicePixelRatio() != ratio ||
      Small.size() != (QSizeF(picture) * ratio).toSize()) {
    Small = ScaleOverview(World, picture, ratio);
    ++Scalings;
  }
  QPainter p(this);
  PaintOverview(p, Small, picture, OverviewViewBox(Port.View(), picture));
}

void OverviewInset::MoveViewTo(QPoint at) {
  // Inside the frame, the picture's pixels.
  const QPoint w = OverviewWorldAt(Port.View(), PictureSize(), at - QPoint(1, 1));
  Port.PanToCentre(w.x(), w.y());
  update();
}

void OverviewInset::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Dragging = true;
  MoveViewTo(event->position().toPoint());
}

void OverviewInset::mouseMoveEvent(QMouseEvent* event) {
  if (Dragging) MoveViewTo(event->position().toPoint());
}

void OverviewInset::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Dragging = false;
}
