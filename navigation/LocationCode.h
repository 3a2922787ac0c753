#pragma once
// The game's location code as the program meets it: typed into a location box (the Map page's
// Lat, the Edit page's location and destination boxes), copied from the game, or given on the
// command line. One reader for all of them. Also the program's own link to a location
// ("vorlith:12.3N,45.6W"), which a browser or a chat hands to the program, and the one reader
// of whatever a start is given to go to.

#include <QString>
#include <optional>

#include "navigation/CursorInput.h"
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

// A text that is one location and nothing else (blanks around allowed): a pair of compass
// coordinates with both letters, north-south first or last, a comma, blanks or both between
// ("12.3N, 45.6W", "45.6w 12.3n"); the bare 8-digit code; or the whole "/loc" readout
// "(xxxxxxxx, x: .., y: ..)". Each part is read as the location boxes read it. Nothing for any
// other text (a word after the pair, a lone coordinate, plain numbers without letters).
std::optional<CoordPair> ReadLocationText(const QString& text);

// ---- Links ---------------------------------------------------------------------------------
// A link is "vorlith:" (the scheme in any letter case) and a location text as above:
//   vorlith:12.3N,45.6W                      vorlith:a0a00024
//   vorlith:(a0a00024,%20x:%20130.0,%20y:%2010.0)
// "%" and two hexadecimal digits stand for a byte of the text's UTF-8 (a link keeps no blanks);
// "//" after the scheme (for programs that only take "scheme://" for a link) and one "/" at the
// end are allowed and mean nothing. A link is at most LinkLengthLimit characters. Nothing else
// belongs to one: a query, a fragment, a second location or any word makes it unreadable.
constexpr qsizetype LinkLengthLimit = 256;
// The link to location x, y, as Copy Link writes it: "vorlith:12.3N,45.6W".
QString LocationLink(int x, int y);
// Whether text is meant as a link: it begins with the scheme "vorlith:".
bool IsLocationLink(const QString& text);
// The location of a link, or the sentence for the player on why it has none.
LocationReading ReadLocationLink(const QString& link);

// What a start was given to go to (the command line's location, a second start's): a link, the
// game's readout or code (also inside a copied line, as FindLocationCode finds it), or a pair
// of compass coordinates. BoxText is what goes into the Map page's Lat box (whose reader then
// takes the whole location); nothing, and Problem says why, when the text holds none.
struct HandedLocation {
  std::optional<QString> BoxText;
  QString Problem;
  bool Link = false;  // the text was meant as a link (readable or not)
};
HandedLocation ReadHandedLocation(const QString& text);
