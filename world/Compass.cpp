#include "world/Compass.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "world/Coords.h"

QString CompassBearing(int fromX, int fromY, int toX, int toY, CompassPoints points) {
  // The differences in 64 bits and as doubles: locations of the record files reach 999.99
  // units either way, and every difference of two ints is exact in a double.
  const double east = static_cast<double>(static_cast<int64_t>(toX) - fromX);
  const double north = static_cast<double>(static_cast<int64_t>(fromY) - toY);
  if (east == 0 && north == 0) return {};
  static const char* const names[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  const int count = static_cast<int>(points);
  // Clockwise from north, in points. No way between integer locations lies exactly on the
  // border of two points (the tangents of those angles are irrational), nor so near one that
  // a double's rounding could put it on the other side, so rounding never meets a tie.
  double bearing = std::atan2(east, north) * count / (2 * std::numbers::pi);
  if (bearing < 0) bearing += count;
  const int point = static_cast<int>(std::lround(bearing)) % count;
  return QString::fromLatin1(names[point * (16 / count)]);
}

QString DistanceText(int length) { return FormatCoord(length) + QStringLiteral("km"); }

QString DistanceAndBearing(int length, int fromX, int fromY, int toX, int toY,
                           CompassPoints points) {
  const QString bearing = CompassBearing(fromX, fromY, toX, toY, points);
  return bearing.isEmpty() ? DistanceText(length) : DistanceText(length) + u' ' + bearing;
}
