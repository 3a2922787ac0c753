/*
 * Paints small icons with QPainter at run time. Each picture function hands a painting lambda to
 * Draw, which supplies a painter on a clear 16 by 16 pixmap and turns the result into a QIcon; the
 * update and download pictures share DownArrow. QPixmap needs a QGuiApplication, so the functions
 * can be called only once that exists.
 */
#include "update/HelpPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "update/Emblem.h"

namespace {

QIcon Draw(const std::function<void(QPainter&)>& paint) {
  QPixmap pm(16, 16);
  // A new pixmap holds undefined pixels; unfilled, they would show around the drawing.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  p.end();
  return QIcon(pm);
}

// x is the centre line and bottom the tip. The head takes the last 4 pixels, so bottom - top must
// exceed 4: with 5 and 15.5 the shaft runs from 5 to 11.5.
void DownArrow(QPainter& p, const QColor& fill, double x, double top, double bottom) {
  QPainterPath arrow;
  arrow.moveTo(x - 2, top);
  arrow.lineTo(x + 2, top);
  arrow.lineTo(x + 2, bottom - 4);
  arrow.lineTo(x + 5, bottom - 4);
  arrow.lineTo(x, bottom);
  arrow.lineTo(x - 5, bottom - 4);
  arrow.lineTo(x - 2, bottom - 4);
  arrow.closeSubpath();
  p.setPen(QPen(QColor(0, 70, 0), 1));
  p.setBrush(fill);
  p.drawPath(arrow);
}

}  // namespace

QIcon ContentsPicture() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(20, 40, 110), 1));
    p.setBrush(QColor(60, 100, 200));
    // With a pen 1 wide, an edge at 1.5 covers pixel column 1 exactly and stays sharp.
    p.drawRect(QRectF(1.5, 2.5, 6, 11));
    p.drawRect(QRectF(8.5, 2.5, 6, 11));
    p.setPen(QPen(Qt::white, 1));
    for (int y = 5; y <= 11; y += 2) {
      p.drawLine(QPointF(3, y + 0.5), QPointF(6.5, y + 0.5));
      p.drawLine(QPointF(10, y + 0.5), QPointF(13.5, y + 0.5));
    }
  });
}

QIcon UpdatePicture() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(20, 60, 120), 1));
    p.setBrush(QColor(90, 150, 220));
    p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3.5, 0.5, 4, 10));
    p.drawLine(QPointF(0.5, 5.5), QPointF(10.5, 5.5));
    DownArrow(p, QColor(40, 180, 40), 11.5, 5, 15.5);
  });
}

QIcon AboutPicture() {
  return Draw([](QPainter& p) { PaintEmblem(p, 16); });
}

QIcon DownloadPicture() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(1.5, 11.5, 13, 3));
    DownArrow(p, QColor(40, 180, 40), 8, 0.5, 12);
  });
}

QIcon CancelPicture() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  });
}
