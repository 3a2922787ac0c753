/*
 * Builds one list of shapes and renders it in two ways, with QPainter and as SVG text. BuildShapes
 * fills the list from back to front, and EmblemShapes keeps it for both renderers, so a change to
 * a shape reaches the pictures and the SVG alike. All measures are in the 256-unit square with y
 * growing downward; PaintEmblem scales them to the wanted size, while EmblemSvg leaves that to the
 * view box.
 */
#include "update/Emblem.h"

#include <QPainter>
#include <QPolygonF>
#include <QtMath>

namespace {

const QColor Parchment(232, 213, 153);
const QColor Fold(207, 184, 122);
const QColor Ink(113, 91, 26);
const QColor Land(24, 126, 24);
const QColor Water(70, 130, 200);
const QColor RoseLine(80, 60, 10);
const QColor RoseLight(250, 240, 210);
const QColor RoseGold(214, 165, 82);
const QColor North(222, 52, 36);

// Without a stroke and width the shape gets no outline, as for the land and the lake. Kind stays
// at its default, Polygon.
EmblemShape Poly(QList<QPointF> points, QColor fill, QColor stroke = {}, double width = 0) {
  EmblemShape s;
  s.Points = std::move(points);
  s.Fill = fill;
  s.Stroke = stroke;
  s.StrokeWidth = width;
  return s;
}

// One point of the rose: a kite from the centre out to its tip.
EmblemShape RosePoint(QPointF c, double angleDeg, double length, double width, QColor fill) {
  const double a = qDegreesToRadians(angleDeg);
  // Angles run clockwise from the top, as on a compass: 0 gives (0, -1), which is up since y grows
  // downward, and 90 gives (1, 0), to the right.
  const QPointF dir(qSin(a), -qCos(a));
  // At a right angle to dir, so width is measured to each side of the centre.
  const QPointF side(qCos(a), qSin(a));
  return Poly({c + dir * length, c + side * width, c, c - side * width}, fill, RoseLine, 3);
}

QList<EmblemShape> BuildShapes() {
  QList<EmblemShape> s;
  // The folded map: three panels, the middle one in the shadow of the folds.
  s << Poly({{20, 58}, {92, 40}, {92, 218}, {20, 236}}, Parchment, Ink, 6);
  s << Poly({{92, 40}, {164, 58}, {164, 236}, {92, 218}}, Fold, Ink, 6);
  s << Poly({{164, 58}, {236, 40}, {236, 218}, {164, 236}}, Parchment, Ink, 6);
  // Land and a lake on it.
  s << Poly({{30, 150}, {52, 128}, {80, 140}, {92, 120}, {92, 206}, {30, 222}}, Land);
  s << Poly({{164, 70}, {190, 66}, {226, 52}, {226, 104}, {196, 112}, {164, 98}}, Land);
  s << Poly({{176, 168}, {200, 150}, {224, 160}, {226, 196}, {198, 208}, {178, 194}}, Water);
  // The compass rose over it.
  const QPointF c(128, 136);
  // The short diagonal points come first, so that the long ones lie over them, and the hub drawn
  // last hides where all eight meet. Only i = 0, the point at the top, gets the colour North.
  for (int i = 0; i < 4; ++i) s << RosePoint(c, 45 + 90 * i, 56, 13, RoseGold);
  for (int i = 0; i < 4; ++i) s << RosePoint(c, 90 * i, 104, 20, i == 0 ? North : RoseLight);
  EmblemShape hub;
  hub.Kind = EmblemShape::Circle;
  hub.Points = {c};
  hub.Radius = 11;
  hub.Fill = RoseGold;
  hub.Stroke = RoseLine;
  hub.StrokeWidth = 3;
  s << hub;
  return s;
}

// HexRgb leaves out the alpha, which loses nothing with these opaque colours: Parchment becomes
// #e8d599.
QString SvgColor(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

const QList<EmblemShape>& EmblemShapes() {
  // Built on the first call and kept until the program ends, so the reference stays valid for
  // callers.
  static const QList<EmblemShape> shapes = BuildShapes();
  return shapes;
}

void PaintEmblem(QPainter& p, double size) {
  // Paired with restore at the end, so the caller's pen, brush, hints and scale come back
  // unchanged.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Outlines scale too: at size 64 the factor is 0.25, and the 6-unit border of the map becomes
  // 1.5 pixels wide.
  p.scale(size / 256.0, size / 256.0);
  for (const EmblemShape& s : EmblemShapes()) {
    p.setBrush(s.Fill);
    if (s.StrokeWidth > 0)
      p.setPen(QPen(s.Stroke, s.StrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
      p.setPen(Qt::NoPen);
    if (s.Kind == EmblemShape::Circle)
      p.drawEllipse(s.Points.front(), s.Radius, s.Radius);
    else
      p.drawPolygon(QPolygonF(s.Points));
  }
  p.restore();
}

QImage EmblemImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, which would show wherever no shape is drawn.
  image.fill(Qt::transparent);
  QPainter p(&image);
  PaintEmblem(p, size);
  // Painting has to end before the image is handed out, as the painter still refers to it.
  p.end();
  return image;
}

QString EmblemSvg() {
  QString svg = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n"
      "  <title>Vorlith</title>\n");
  for (const EmblemShape& s : EmblemShapes()) {
    QString outline = QStringLiteral(" stroke=\"none\"");
    if (s.StrokeWidth > 0)
      outline = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"round\"")
                    .arg(SvgColor(s.Stroke))
                    .arg(s.StrokeWidth);
    if (s.Kind == EmblemShape::Circle) {
      svg += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"%5/>\n")
                 .arg(s.Points.front().x())
                 .arg(s.Points.front().y())
                 .arg(s.Radius)
                 .arg(SvgColor(s.Fill), outline);
      continue;
    }
    QStringList corners;
    // Fixed notation with two decimals: sine and cosine leave tiny remainders in the rose's
    // corners, which would otherwise bring long or exponent forms into the text.
    for (const QPointF& pt : s.Points)
      corners << QStringLiteral("%1,%2").arg(pt.x(), 0, 'f', 2).arg(pt.y(), 0, 'f', 2);
    svg += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"%3/>\n")
               .arg(corners.join(u' '), SvgColor(s.Fill), outline);
  }
  svg += QStringLiteral("</svg>\n");
  return svg;
}
