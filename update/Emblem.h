#pragma once
// The program's emblem, a compass rose over a folded map, kept as one table of shapes so that
// the window icon, the About box, the desktop icons (PNG) and the scalable icon (SVG) are the
// same picture.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

class QPainter;

struct EmblemShape {
  enum Type { Polygon, Circle };
  Type Kind = Polygon;
  QList<QPointF> Points;  // Polygon: corners; Circle: the centre
  double Radius = 0;
  QColor Fill;
  QColor Stroke;
  double StrokeWidth = 0;  // 0: no outline
};

// In units of a 256 by 256 square, drawn in order.
const QList<EmblemShape>& EmblemShapes();
// The emblem filling the square of side size at (0, 0), antialiased, transparent around it.
QImage EmblemImage(int size);
void PaintEmblem(QPainter& p, double size);
// The same shapes as an SVG document with a 256 by 256 view box.
QString EmblemSvg();
