#pragma once
// The game's location code as the program meets it: typed into a location box (the Map page's
// Lat, the Edit page's location and destination boxes), copied from the game, or given on the
// command line. One reader for all of them.

#include <QString>
#include <optional>

#include "world/Coords.h"

// Whether a location box reads its text as a location code: exactly 8 characters, or a text
// beginning with "(" (the "/loc" readout). Any other text is compass coordinates.
bool IsLocationCodeForm(const QString& boxText);
// The location of a box text in code form; nothing for another text, or for a code that cannot
// be read at all (then nothing should move).
std::optional<CoordPair> ReadLocationCode(const QString& boxText);
// The location code in a text from outside the program (what the player copied in the game,
// the command line): the bare 8 hexadecimal digits (blanks around allowed), or a readout
// "(xxxxxxxx, ...)" anywhere in it. The text to put into the Lat box; nothing when text holds
// neither, or holds one that cannot be read.
std::optional<QString> FindLocationCode(const QString& text);
