#include "mapview/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Aqua(0, 255, 255);
const QColor Yellow(255, 255, 0);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);

void Disc(QPainter& p, const QColor& fill, const QRect& r) {
  p.setPen(QPen(Black, 1));
  p.setBrush(fill);
  p.drawEllipse(r);
}

void DrawFigure(QPainter& p, int kind) {
  p.setPen(QPen(Black, 1));
  p.setBrush(Qt::NoBrush);
  switch (kind) {
    case 0:  // Town: ring with a centre dot
      p.setPen(QPen(Black, 2));
      p.drawEllipse(QRect(3, 3, 10, 10));
      p.fillRect(QRect(7, 7, 2, 2), Black);
      break;
    case 1: {  // Portal: spiral
      QPolygon spiral;
      for (int i = 0; i <= 40; ++i) {
        const double a = i * 0.45;
        const double r = 0.5 + i * 0.14;
        spiral << QPoint(static_cast<int>(std::lround(8 + r * std::cos(a))),
                         static_cast<int>(std::lround(8 + r * std::sin(a))));
      }
      p.setPen(QPen(Blue, 1));
      p.drawPolyline(spiral);
      break;
    }
    case 2:  // Lifestone
      Disc(p, Aqua, QRect(3, 3, 10, 10));
      break;
    case 3: {  // Dungeon: arched doorway
      QPainterPath arch;
      arch.moveTo(3, 14);
      arch.lineTo(3, 8);
      arch.arcTo(QRectF(3, 2, 10, 12), 180, -180);
      arch.lineTo(13, 14);
      arch.closeSubpath();
      p.fillPath(arch, Black);
      p.fillRect(QRect(6, 8, 4, 6), Grey);
      break;
    }
    case 4:  // Other
      Disc(p, Yellow, QRect(3, 3, 10, 10));
      break;
    case 5: {  // Interest: star with an aqua centre
      QPolygon star;
      for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2 == 0) ? 6.5 : 2.8;
        star << QPoint(static_cast<int>(std::lround(8 + r * std::cos(a))),
                       static_cast<int>(std::lround(8.5 + r * std::sin(a))));
      }
      p.setBrush(Black);
      p.drawPolygon(star);
      p.fillRect(QRect(7, 8, 2, 2), Aqua);
      break;
    }
    case 6:  // Shop: grey square, black border
      p.setBrush(Grey);
      p.drawRect(QRect(3, 3, 9, 9));
      break;
    case 7:  // Festival: yellow column
      p.setBrush(Yellow);
      p.drawRect(QRect(6, 4, 4, 8));
      p.drawRect(QRect(4, 2, 8, 2));
      p.drawRect(QRect(4, 12, 8, 2));
      break;
    case 8: {  // Outpost: small house
      QPolygon roof;
      roof << QPoint(3, 8) << QPoint(8, 3) << QPoint(13, 8);
      p.setBrush(Black);
      p.drawPolygon(roof);
      p.fillRect(QRect(4, 8, 9, 6), Black);
      break;
    }
    case 9:  // Building: small square
      p.fillRect(QRect(5, 5, 6, 6), Black);
      break;
    case 10:  // Note: page with a blue border and a mark
      p.setPen(QPen(Blue, 1));
      p.setBrush(White);
      p.drawRect(QRect(3, 2, 9, 11));
      p.fillRect(QRect(5, 5, 5, 1), Black);
      p.fillRect(QRect(5, 7, 5, 1), Black);
      p.fillRect(QRect(5, 9, 3, 1), Black);
      break;
    case 11:  // Road in perspective: edges converging upwards, a dashed centre line
      p.drawLine(5, 1, 1, 14);
      p.drawLine(10, 1, 14, 14);
      p.fillRect(QRect(7, 2, 2, 2), Black);
      p.fillRect(QRect(7, 6, 2, 3), Black);
      p.fillRect(QRect(7, 11, 2, 4), Black);
      break;
    case 12: {  // Lines: outlined triangle
      QPolygon tri;
      tri << QPoint(8, 2) << QPoint(14, 13) << QPoint(2, 13);
      p.drawPolygon(tri);
      break;
    }
    case 13: {  // Label: letter A
      p.setPen(QPen(Black, 2));
      p.drawLine(4, 14, 8, 2);
      p.drawLine(8, 2, 12, 14);
      p.drawLine(6, 10, 10, 10);
      break;
    }
    case 14:                                 // Mob: running figure with a blue shirt
      p.fillRect(QRect(9, 1, 2, 3), Black);  // head
      p.fillRect(QRect(8, 2, 4, 1), Black);
      p.fillRect(QRect(6, 5, 4, 4), Blue);
      p.drawLine(6, 5, 3, 8);  // arms swinging
      p.drawLine(9, 5, 13, 4);
      p.drawLine(7, 9, 4, 12);  // legs striding
      p.drawLine(4, 12, 2, 12);
      p.drawLine(8, 9, 11, 11);
      p.drawLine(11, 11, 12, 14);
      break;
    case 15:  // Tower: with battlements
      p.fillRect(QRect(5, 5, 6, 9), Black);
      p.fillRect(QRect(4, 2, 2, 3), Black);
      p.fillRect(QRect(7, 2, 2, 3), Black);
      p.fillRect(QRect(10, 2, 2, 3), Black);
      p.fillRect(QRect(4, 4, 8, 2), Black);
      break;
    case 16:  // Windmill: body with crossed sails
      p.setBrush(Grey);
      p.drawRect(QRect(6, 8, 4, 6));
      p.drawLine(3, 3, 13, 13);
      p.drawLine(13, 3, 3, 13);
      break;
    case 17:  // Advocate: framed square, diagonal cross, blue centre
      p.drawRect(QRect(2, 2, 12, 12));
      p.drawLine(3, 3, 13, 13);
      p.drawLine(13, 3, 3, 13);
      p.fillRect(QRect(7, 7, 3, 3), Blue);
      break;
    case 18: {  // Fountain on a base: a jet falling to both sides into a basin
      p.setPen(QPen(Blue, 1));
      p.drawLine(8, 2, 8, 9);
      QPolygon left;
      left << QPoint(8, 3) << QPoint(6, 3) << QPoint(4, 5) << QPoint(4, 9);
      QPolygon right;
      right << QPoint(8, 3) << QPoint(10, 3) << QPoint(12, 5) << QPoint(12, 9);
      p.drawPolyline(left);
      p.drawPolyline(right);
      p.fillRect(QRect(3, 10, 11, 2), Blue);
      p.fillRect(QRect(5, 12, 7, 2), Black);
      break;
    }
    case 19:  // Person: small plus
      p.fillRect(QRect(7, 4, 2, 8), Black);
      p.fillRect(QRect(4, 7, 8, 2), Black);
      break;
    case 20: {  // Marker: red flag on a black pole
      p.fillRect(QRect(4, 2, 1, 12), Black);
      QPolygon flag;
      flag << QPoint(5, 2) << QPoint(13, 5) << QPoint(5, 8);
      p.setPen(QPen(Red, 1));
      p.setBrush(Red);
      p.drawPolygon(flag);
      break;
    }
    case 21:  // Done: small ring with a centre dot
      p.drawEllipse(QRect(5, 5, 6, 6));
      p.fillRect(QRect(7, 7, 2, 2), Black);
      break;
    default:
      break;
  }
}

// A white pixel on every transparent pixel within reach pixels of the figure (the
// 8-neighbourhood at reach 1): the outline is one icon pixel wide at every scale.
void AddOutline(QImage& img, int reach) {
  const QImage figure = img.copy();
  const int size = img.width();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (qAlpha(figure.pixel(x, y)) != 0) continue;
      bool touches = false;
      for (int dy = -reach; dy <= reach && !touches; ++dy)
        for (int dx = -reach; dx <= reach && !touches; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < size && ny < size && qAlpha(figure.pixel(nx, ny)) != 0)
            touches = true;
        }
      if (touches) img.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
}

// The icon of kind drawn with scale device pixels to each of its pixels: at scale 1 the
// 16 x 16 picture of the image list, larger for screens of a higher pixel density, where the
// figure is drawn at that density rather than enlarged.
QImage MakeIcon(int kind, int scale = 1) {
  const int size = IconSize * scale;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(scale, scale);
    DrawFigure(p, kind);
  }
  // Hard edges only: the mask is on or off, as an image list mask is.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const QRgb c = img.pixel(x, y);
      if (qAlpha(c) != 0 && qAlpha(c) != 255) img.setPixel(x, y, qRgba(0, 0, 0, 255));
    }
  AddOutline(img, scale);
  img.setDevicePixelRatio(scale);
  return img;
}

std::vector<IconRun> OpaqueRuns(const QImage& img) {
  std::vector<IconRun> runs;
  for (int y = 0; y < IconSize; ++y) {
    int x = 0;
    while (x < IconSize) {
      while (x < IconSize && qAlpha(img.pixel(x, y)) == 0) ++x;
      const int start = x;
      while (x < IconSize && qAlpha(img.pixel(x, y)) != 0) ++x;
      if (x > start)
        runs.push_back(
            {static_cast<uint8_t>(y), static_cast<uint8_t>(start), static_cast<uint8_t>(x)});
    }
  }
  return runs;
}

}  // namespace

IconSet::IconSet() {
  for (int k = 0; k < IconCount; ++k) {
    Images[static_cast<size_t>(k)] = MakeIcon(k);
    RunLists[static_cast<size_t>(k)] = OpaqueRuns(Images[static_cast<size_t>(k)]);
  }
}

const std::vector<IconRun>& IconSet::Runs(int index) const {
  if (index < 0 || index >= IconCount) index = 4;
  return RunLists[static_cast<size_t>(index)];
}

const QImage& IconSet::Image(int index) const {
  if (index < 0 || index >= IconCount) index = 4;
  return Images[static_cast<size_t>(index)];
}

const QImage& IconSet::Image(int index, int scale) const {
  scale = std::clamp(scale, 1, MaxIconScale);
  if (scale == 1) return Image(index);
  if (index < 0 || index >= IconCount) index = 4;
  std::array<QImage, IconCount>& images = Scaled[static_cast<size_t>(scale - 2)];
  QImage& img = images[static_cast<size_t>(index)];
  if (img.isNull()) img = MakeIcon(index, scale);
  return img;
}

QPixmap IconSet::Pixmap(int index) const { return QPixmap::fromImage(Image(index)); }

QIcon IconSet::Icon(int index) const { return QIcon(Pixmap(index)); }
