/*
 * Paints one 16 by 16 icon per call, with no cache or state kept between calls. EditIcon clears a
 * pixmap, picks the drawing by the enum value and wraps the result in a QIcon. The helpers share
 * its painter and set the pens they need themselves, so they can be combined: a sheet is laid down
 * first and a star or cross goes over it.
 */
#include "editing/EditPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A sheet of paper with a folded corner, the common ground of the file pictures.
void Sheet(QPainter& p) {
  // Coordinates end in .5 so that a pen 1 wide fills one row or column of pixels instead of
  // blurring over two.
  QPainterPath sheet;
  sheet.moveTo(3.5, 1.5);
  sheet.lineTo(10.5, 1.5);
  sheet.lineTo(13.5, 4.5);
  sheet.lineTo(13.5, 14.5);
  sheet.lineTo(3.5, 14.5);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
  p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

void Cross(QPainter& p, QRectF r, QColor colour) {
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

void Tick(QPainter& p) {
  p.setPen(QPen(QColor(20, 140, 30), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6, 12), QPointF(13.5, 3.5)}));
}

void Star(QPainter& p, QPointF c) {
  p.setPen(QPen(QColor(230, 170, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
  // Each d gives one line through the centre, reaching equally far both ways. The diagonals use
  // 2.1 because 2.1 times the root of 2 is about 3, the length of the straight arms.
  for (const QPointF d : {QPointF(3, 0), QPointF(0, 3), QPointF(2.1, 2.1), QPointF(2.1, -2.1)})
    p.drawLine(c - d, c + d);
}

// A curved arrow, turning left (undo) or right (redo).
void Turn(QPainter& p, bool left) {
  if (!left) {
    // Mirrors the picture about its middle: x becomes 16 - x, so the arrow's left corner at 1.5
    // lands at 14.5. The painter stays mirrored, so anything drawn after this would be flipped
    // too.
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(QColor(30, 70, 160), 2, Qt::SolidLine, Qt::RoundCap));
  // A brush would fill the open curve as if its ends were joined.
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  arc.moveTo(4, 7);
  arc.cubicTo(6, 2, 14, 3, 13, 9);
  arc.cubicTo(12.5, 12, 10, 13, 8, 13);
  p.drawPath(arc);
  p.setBrush(QColor(30, 70, 160));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(1.5, 4), QPointF(7.5, 5.5), QPointF(3, 10)}));
}

}  // namespace

QIcon EditIcon(EditPicture picture) {
  QPixmap pm(16, 16);
  // A new pixmap's contents are undefined, so the background must be cleared before painting.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
    case EditPicture::Save:  // a floppy disk
      p.setPen(QPen(QColor(20, 40, 90), 1));
      p.setBrush(QColor(60, 100, 190));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      // Later shapes cover earlier ones, so the body has to come before the two plates.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(190, 190, 190));
      p.drawRect(QRectF(3.5, 9.5, 9, 5));
      break;
    case EditPicture::Cancel:
      Cross(p, QRectF(3.5, 3.5, 9, 9), QColor(200, 30, 30));
      break;
    case EditPicture::New:
      Sheet(p);
      Star(p, QPointF(4.5, 4.5));
      break;
    case EditPicture::Delete:  // a waste bin
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(170, 170, 175));
      p.drawRect(QRectF(4.5, 4.5, 7, 10));
      p.drawRect(QRectF(2.5, 2.5, 11, 2));
      p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 12.5));
      p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
      break;
    case EditPicture::NewFile:
      Sheet(p);
      // Only the star's place tells this from New. Its arms end at 15 and the round cap adds 0.8,
      // which just stays inside the 16 pixels.
      Star(p, QPointF(12, 12));
      break;
    case EditPicture::OpenFile:  // an open folder
      p.setPen(QPen(QColor(120, 80, 10), 1));
      p.setBrush(QColor(235, 190, 80));
      p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5.5),
                               QPointF(13.5, 5.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
      // The lighter front flap is drawn last, over the back of the folder.
      p.setBrush(QColor(250, 215, 120));
      p.drawPolygon(QPolygonF(
          {QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
      break;
    case EditPicture::CloseFile:
      Sheet(p);
      Cross(p, QRectF(8.5, 8.5, 6, 6), QColor(200, 30, 30));
      break;
    case EditPicture::Ok:
      Tick(p);
      break;
    case EditPicture::Undo:
      Turn(p, true);
      break;
    case EditPicture::Redo:
      Turn(p, false);
      break;
  }
  // Painting ends before the icon takes its copy of the pixmap.
  p.end();
  return QIcon(pm);
}
