/*
 * Picks the reader by the form of latText; a location code leaves longText unread.
 */
#include "navigation/CursorInput.h"

#include "navigation/LocationCode.h"

std::optional<CoordPair> ReadCursorText(const QString& latText, const QString& longText) {
  if (IsLocationCodeForm(latText)) return ReadLocationCode(latText);
  return CoordPair{ParseCoord(longText), ParseCoord(latText)};
}
