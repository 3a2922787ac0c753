// The image list of the program: 22 icons of 16x16 pixels, one per kind (icon index =
// kind number; 21 "Done" is the small town drawn while detail files are shown). Drawn in
// code, each figure with a one-pixel white outline on a transparent background.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <array>
#include <vector>

#include "mapview/PixelCanvas.h"

constexpr int IconSize = 16;
constexpr int IconCount = 22;
constexpr int MaxIconScale = 4;

class IconSet {
 public:
  IconSet();  // draws all icons (needs a QGuiApplication only for Pixmap/Icon)

  // Icon of kind index (Format_ARGB32_Premultiplied); an index outside 0..21 gives icon 4
  // ("Other").
  const QImage& Image(int index) const;
  // The same at scale device pixels an icon pixel (1 .. MaxIconScale), its device pixel ratio
  // set: for screens of a higher pixel density. Made when first asked for.
  const QImage& Image(int index, int scale) const;
  QPixmap Pixmap(int index) const;
  QIcon Icon(int index) const;
  // The opaque runs of Image(index), for PixelCanvas::Blit.
  const std::vector<IconRun>& Runs(int index) const;

 private:
  std::array<QImage, IconCount> Images;
  std::array<std::vector<IconRun>, IconCount> RunLists;
  mutable std::array<std::array<QImage, IconCount>, MaxIconScale - 1> Scaled;
};
