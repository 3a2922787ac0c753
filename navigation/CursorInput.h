#pragma once
// Reading the location typed or pasted into a pair of location boxes (the Map page's, the Add
// Marker dialog's): one reader for both, so that what one takes the other takes too.

#include <QString>
#include <optional>

#include "world/Coords.h"

// What the boxes say: a location, or why there is none (a sentence for the player).
struct LocationReading {
  std::optional<CoordPair> Location;
  QString Problem;
};
// The north-south box (lat) holds, in this order of trial: a pair of compass coordinates
// ("12.3N, 45.6W", as the program copies a location; the other box is then not read); the
// game's location code, bare (8 hexadecimal digits) or as the "/loc" readout in parentheses;
// or the north-south coordinate, with the east-west one in the other box (ReadCompass). A text
// that is none of these, an empty box, or a code that cannot be read gives a problem.
LocationReading ReadLocationBoxes(const QString& latText, const QString& longText);
