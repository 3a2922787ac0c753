#include "navigation/CursorInput.h"

std::optional<CoordPair> ReadCursorText(const QString& latText, const QString& longText) {
  if (latText.size() == 8 || latText.startsWith(QLatin1Char('('))) {
    bool ok = true;
    const CoordPair p = ParseLocation(latText, &ok);
    if (!ok) return std::nullopt;
    return p;
  }
  return CoordPair{ParseCoord(longText), ParseCoord(latText)};
}
