#include "shell/Fonts.h"

namespace {
QFont WithSansFallback(const QString& family) {
  QFont font(family);
  // The hint steers the font matcher to a sans face when the family itself is missing.
  font.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
  return font;
}
}  // namespace

QFont NamedFont(const QString& family, int pointSize) {
  QFont font = WithSansFallback(family);
  font.setPointSize(pointSize);
  return font;
}

QFont NamedFontPixels(const QString& family, int pixelSize) {
  QFont font = WithSansFallback(family);
  font.setPixelSize(pixelSize);
  return font;
}
