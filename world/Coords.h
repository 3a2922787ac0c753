// Coordinates in hundredths and their text forms: the compass writers, the number
// readers, the game's location code and the coordinate pair scanner for free text.
// All functions are pure: no state, no files, no errors; bad text gives 0 or a partial value.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A location as the pair (X east-west, Y north-south), east and south positive.
struct CoordPair {
  int X = 0;
  int Y = 0;
  friend bool operator==(const CoordPair&, const CoordPair&) = default;
};

// Result of ScanCoordPair: the pair found (0 on an axis not found) and the text after it.
struct ScanResult {
  int X = 0;
  int Y = 0;
  QString Rest;
};

// s without the blanks and control characters at both ends (how the text readers trim).
QString TrimBlanks(const QString& s);

// Plain number form: at most two decimals, one trailing zero of the fraction dropped.
QString FormatCoord(int v);
// Magnitude followed by "N" (negative) or "S".
QString FormatLat(int y);
// Magnitude followed by "W" (negative) or "E".
QString FormatLong(int x);
// The same texts appended to out, without temporaries (for list and hint texts).
void AppendLat(QString& out, int y);
void AppendLong(QString& out, int x);
void AppendLat(QByteArray& out, int y);  // the same as Latin-1 bytes (for the record writer)
void AppendLong(QByteArray& out, int x);

// Decimal integer, blanks and control characters around it ignored. Anything that is not a
// plain (signed) digit string gives 0. A digit string outside the 32-bit range also gives 0;
// *ok (when given) tells such a failure apart from a real 0.
int ParseInt(const QString& s, bool* ok = nullptr);
// Hexadecimal reader of the location code (letters G-Z and a leading "-" count as -1).
int ParseHex(const QString& s);
// Plain number with an optional leading "-", two decimals kept (cut, not rounded), magnitudes
// above 9999 divided by 10 until they are at most 9999. Whole parts of any length are read
// exactly (no 32-bit overflow).
int ParseCoordNumber(const QString& s);
// Number followed by one compass letter; "N" and "W" negate.
int ParseCoord(const QString& s);
// As ParseCoord, but magnitudes up to 99999 (999.99 units) are kept as written instead of being
// divided by 10. Used by the record file reader so that everything our writer puts out, edge
// locations beyond 99.99 included, reads back unchanged.
int ParseCoordExact(const QString& s);
// The game's location code, bare (8 hex digits) or as the readout "(xxxxxxxx, x: .., y: ..)".
// (0, 0) for an empty text. An offset that is not a decimal number (e.g. "1.2.3") makes the
// whole reading fail: the result is (0, 0) and *ok is set to false.
CoordPair ParseLocation(const QString& text, bool* ok = nullptr);
// One coordinate pair in free text (state machine: see Coords.cpp). A number text is kept to its
// first 64 characters, which no written coordinate reaches.
ScanResult ScanCoordPair(const QString& text);
// The last pair in the text that is not (0, 0); (0, 0) when there is none.
CoordPair FindDestination(const QString& text);

// Readers of what a player types or pastes into a location box. Unlike the readers above they
// fail (nothing) on a text that is not what they read, so that a typing slip is told, not read
// as 0. Magnitudes up to 999.99 are kept as written (a location beyond 99.99 at the world's
// edge reads back as the program writes it); two decimals are kept.
// One coordinate of an axis (northSouth: N and S, else E and W): a number followed, after
// optional blanks, by one of the axis' letters in either case ("12.3N", "45.6 e"), or a plain
// number with an optional sign (north and west negative, as FormatCoord writes them). Blanks
// around are ignored.
std::optional<int> ReadCompass(const QString& text, bool northSouth);
// The first location written as a pair of compass coordinates in text, north-south first or
// last, with a comma, blanks or both between: "12.3N, 45.6W" (as Copy Location writes it),
// "12.3N,45.6W" (as the lists and a copied route write it, also inside "Alpha (12.3N,45.6W)").
std::optional<CoordPair> FindCompassPair(const QString& text);
