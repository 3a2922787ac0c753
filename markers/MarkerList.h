// The markers as text to keep and to pass on: one marker a line, "Name, 12.3N, 45.6W", the
// name as Go to Marker shows it and the location as Copy Location writes it, so that the
// location box reads it back. Export writes the lines; import reads them back, tells every line
// it cannot read by its number, and leaves out the markers that are already there.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "world/Coords.h"

// A marker as the list holds it: its name as the record file keeps it, and its location.
struct MarkerSpot {
  QString Name;
  int X = 0;
  int Y = 0;
  friend bool operator==(const MarkerSpot&, const MarkerSpot&) = default;
};

// The line of one marker: "Name, 12.3N, 45.6W".
QString MarkerLine(const MarkerSpot& marker);
// The file of markers: their lines in UTF-8, each ended by CR LF.
QByteArray MarkerListBytes(const std::vector<MarkerSpot>& markers);

// The name a marker gets for a text: as the record file keeps it (a comma or a line break is
// ";", a character beyond Latin-1 "?"), or "Marker" for an empty one.
QString KeptMarkerName(const QString& text);

// One line of a list: the marker it names, or why it names none.
struct MarkerLineReading {
  bool Read = false;
  MarkerSpot Marker;
  QString Problem;
};
// The name is the text before the first comma (blanks around dropped; an empty name is
// "Marker"); the rest is the location, as a location box reads a whole location: a compass pair
// ("12.3N, 45.6W", either order), the game's 8-character code or its "/loc" readout.
MarkerLineReading ReadMarkerLine(const QString& line);

// A list read from a file.
struct MarkerListReading {
  // Why the file as a whole is no list of markers (empty, binary, UTF-16 without its mark);
  // empty when it is one.
  QString Refused;
  struct Line {
    int Number = 0;  // 1-based
    MarkerSpot Marker;
  };
  std::vector<Line> Markers;  // the lines read, in order
  struct Bad {
    int Number = 0;
    QString Problem;
  };
  std::vector<Bad> BadLines;
};
// The longest line a list may hold, in characters; a longer one is a bad line.
constexpr int MarkerLineLimit = 500;
// The bytes of a file: UTF-8 (with or without its byte order mark; what is no UTF-8 is read
// as Latin-1, as the program's own data files are), or UTF-16 and UTF-32 with their mark.
// Blank lines are passed over; lines end in LF or CR LF.
MarkerListReading ReadMarkerList(const QByteArray& bytes);

// What an import adds: the markers read that are not there yet. A marker is there when one of
// the same name (letter case counts) lies at the same place, among those present or on an
// earlier line of the list.
struct MarkerImport {
  std::vector<MarkerSpot> Added;
  std::vector<int> Duplicates;  // the line numbers left out
};
MarkerImport PlanMarkerImport(const std::vector<MarkerSpot>& present,
                              const MarkerListReading& list);
// The player's question before markers of a list with bad lines are added (file: its name),
// naming the first of them by line number; and what an import did, for the dialog's note.
QString ImportQuestion(const QString& file, const MarkerListReading& list,
                       const MarkerImport& import);
QString ImportOutcome(const QString& file, const MarkerListReading& list,
                      const MarkerImport& import, int added);
