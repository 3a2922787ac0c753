#pragma once
// Finding the game's location in a text the player copied: the "/loc" readout in parentheses,
// also inside a longer line, or a bare 8-character location code.

#include <QString>
#include <optional>

// The text to put into the Lat box for the location in text: the readout "(xxxxxxxx, ...)"
// or the code alone. Empty when text holds neither, or holds one that cannot be read (then
// nothing should move).
std::optional<QString> LocationTextIn(const QString& text);
