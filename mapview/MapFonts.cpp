#include "mapview/MapFonts.h"

#include <QStringList>

QFont FallbackFont(const QString& family) {
  QFont f;
  f.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
  f.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
  return f;
}

namespace {
// 8 points at 96 dots per inch, as the map was laid out for.
constexpr int FontPixels = 11;

QFont SansFont(const QString& family) {
  QFont f = FallbackFont(family);
  f.setPixelSize(FontPixels);
  // Crisp text, as on the screens the map was made for (and exact pixels in tests).
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}
}  // namespace

QFont MapFont() { return SansFont(QStringLiteral("Comic Sans MS")); }

QFont RulerFont() { return SansFont(QStringLiteral("MS Sans Serif")); }
