#pragma once
// Reading the location typed into the two location boxes of the Map page.

#include <QString>
#include <optional>

#include "world/Coords.h"

// The Lat box alone holds a location code when its text has exactly 8 characters or begins
// with "(" (the game's readout); otherwise Lat and Long are read as compass coordinates.
// Empty when a location code cannot be read at all (then nothing should move).
std::optional<CoordPair> ReadCursorText(const QString& latText, const QString& longText);
