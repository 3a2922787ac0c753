#include "shell/SplashPictures.h"

#include <QPainter>
#include <QtMath>

#include "update/Emblem.h"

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
  // The program's one picture, in the splash's place for it: 99 pixels square, a row of
  // transparency below.
  QImage emblem(99, 100, QImage::Format_ARGB32_Premultiplied);
  emblem.fill(Qt::transparent);
  QPainter p(&emblem);
  p.drawImage(0, 0, EmblemImage(99));
  return emblem;
}
