/*
 * Computes the splash pictures from fixed formulas and coordinates, so no image file is needed.
 * Each call builds a new image; the tile is set pixel by pixel, the emblem painted in layers from
 * the shield up to the centre disc.
 */
#include "shell/SplashPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

QImage SplashTile() {
  // A 32x32 parchment tile: a warm base with a fixed, seamless speckle so that the tiled
  // background shows no seams and looks the same on every run.
  constexpr int kSize = 32;
  QImage tile(kSize, kSize, QImage::Format_RGB32);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const unsigned h =
          (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
      // The remainder is 0 to 16, so the grain runs from -8 to 8.
      const int grain = static_cast<int>((h >> 7) % 17) - 8;
      // One full period spans the 32 pixels in both directions, so opposite edges meet smoothly.
      // With the grain, shade stays within -14 to 14, for example red 212 to 240.
      const double wave = 6.0 * qSin(2 * M_PI * x / kSize) * qCos(2 * M_PI * y / kSize);
      const int shade = grain + static_cast<int>(wave);
      tile.setPixel(x, y,
                    qRgb(qBound(0, 226 + shade, 255), qBound(0, 208 + shade, 255),
                         qBound(0, 160 + shade, 255)));
    }
  }
  return tile;
}

QImage SplashEmblem() {
  QImage emblem(99, 100, QImage::Format_ARGB32_Premultiplied);
  emblem.fill(Qt::transparent);
  QPainter p(&emblem);
  p.setRenderHint(QPainter::Antialiasing);

  // Shield outline.
  QPainterPath shield;
  shield.moveTo(6, 6);
  shield.lineTo(93, 6);
  shield.lineTo(93, 52);
  shield.cubicTo(93, 76, 70, 90, 49.5, 97);
  shield.cubicTo(29, 90, 6, 76, 6, 52);
  shield.closeSubpath();
  p.setPen(QPen(QColor(113, 91, 26), 3));
  p.setBrush(QColor(24, 126, 24));
  p.drawPath(shield);

  // Compass rose: four long and four short points around the centre.
  const QPointF c(49.5, 46);
  // Angles run clockwise from straight up, as y grows downwards: 0 with length 36 puts the tip at
  // (49.5, 10).
  auto point = [&](double angleDeg, double length, double width, const QColor& fill) {
    const double a = qDegreesToRadians(angleDeg);
    const QPointF tip = c + QPointF(qSin(a), -qCos(a)) * length;
    const QPointF left = c + QPointF(qSin(a - M_PI / 2), -qCos(a - M_PI / 2)) * width;
    const QPointF right = c + QPointF(qSin(a + M_PI / 2), -qCos(a + M_PI / 2)) * width;
    p.setPen(QPen(QColor(80, 60, 10), 1));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({tip, left, c, right}));
  };
  // The short diagonal points come first so that the long ones cover their inner ends.
  for (int i = 0; i < 4; ++i) point(45 + 90 * i, 22, 5, QColor(214, 165, 82));
  for (int i = 0; i < 4; ++i)
    point(90 * i, 36, 7, i == 0 ? QColor(232, 60, 40) : QColor(232, 213, 153));
  p.setPen(QPen(QColor(80, 60, 10), 1));
  p.setBrush(QColor(232, 213, 153));
  p.drawEllipse(c, 4, 4);
  return emblem;
}
