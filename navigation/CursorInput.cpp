/*
 * Turns the texts of two location boxes into one location or one sentence about what is wrong. The
 * forms that hold a whole location in the north-south box are tried before one value per box, and
 * the first that reads wins. A result carries either Location or Problem, not both.
 */
#include "navigation/CursorInput.h"

#include <QRegularExpression>

#include "navigation/LocationCode.h"

namespace {

bool BareCode(const QString& text) {
  static const QRegularExpression code(QStringLiteral("^[0-9A-Fa-f]{8}$"));
  return code.match(text).hasMatch();
}

LocationReading Refused(const QString& problem) { return {std::nullopt, problem}; }

}  // namespace

LocationReading ReadLocationBoxes(const QString& latText, const QString& longText) {
  const QString lat = TrimBlanks(latText);
  const QString lng = TrimBlanks(longText);
  if (lat.isEmpty() && lng.isEmpty())
    return Refused(QStringLiteral(
        "Type a location: a /loc readout, its code, or the north-south and east-west values "
        "(12.3N and 45.6W)."));
  if (const std::optional<CoordPair> pair = FindCompassPair(lat)) return {pair, {}};
  // A text that looks like a code or readout is settled here: when it does not read, it gets the
  // message about readouts instead of falling through to the one about north-south values.
  if (BareCode(lat) || lat.startsWith(u'(')) {
    if (const std::optional<CoordPair> code = ReadLocationCode(lat)) return {code, {}};
    return Refused(QStringLiteral("The location \"%1\" cannot be read: a /loc readout looks like "
                                  "(a0a00024, x: 130.0, y: 10.0).")
                       .arg(lat));
  }
  const std::optional<int> y = ReadCompass(lat, true);
  if (!y)
    return Refused(
        lat.isEmpty() ? QStringLiteral("The north-south value is missing (such as 12.3N).")
                      : QStringLiteral("\"%1\" is no north-south value (such as 12.3N).").arg(lat));
  // Reached only with a good north-south value, so when both boxes are wrong the player hears of
  // that one first.
  const std::optional<int> x = ReadCompass(lng, false);
  if (!x)
    return Refused(lng.isEmpty()
                       ? QStringLiteral("The east-west value is missing (such as 45.6W).")
                       : QStringLiteral("\"%1\" is no east-west value (such as 45.6W).").arg(lng));
  return {CoordPair{*x, *y}, {}};
}
