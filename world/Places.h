// Text helpers of the places database reader: field splitting, HTML stripping of notes and the
// month/day/year date reader. The reader itself is World::LoadPlaces / World::ParsePlace.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <utility>

#include "world/Node.h"
#include "world/TextView.h"

// Returns the text up to the first comma (all of it when there is none) and removes that text
// and the comma from line.
QString SplitField(QString& line);
// "<br>" (any case) to CR LF, tags removed (an unclosed "<" cuts the rest), "&gt;" to ">".
void StripHtml(QString& text);
// month/day/year; a two-digit year lies in the window from 50 years before to 49 years after
// the current year; month/day alone takes the current year. Text that does not convert gives
// the current date and time. The overload with now makes the window testable.
QDateTime ParseDate(const QString& text);
QDateTime ParseDate(const QString& text, const QDateTime& now);
// ParseDate as an item keeps it: a date read is its midnight, as the day and the time of day.
ItemDate ParseItemDate(const QString& text, const QDateTime& now);

// The dates of one places file: ParseDate against one clock, read at the first date, each
// distinct text converted once, to an ItemDate without a QDateTime (every local date-time
// costs a time zone lookup). Without Start, every text is read against the current time.
class PlaceDates {
 public:
  void Start() { Reading = true; }
  void Stop() {
    Reading = false;
    Now = QDateTime();
    Seen.clear();
  }
  template <class Ch>
  ItemDate Read(TextView<Ch> text);
  // A text for the reader of the file to reuse, so that reading a line allocates nothing.
  QString& Scratch() { return Buffer; }

 private:
  QString Buffer;
  ItemDate Convert(const QString& text);
  using Key = std::pair<quint64, quint64>;  // up to 15 characters and the length
  bool Reading = false;
  QDateTime Now;
  QHash<Key, ItemDate> Seen;
};

// The fields of one record line of Places.dat into node: everything ParsePlace does except
// filing the item. Reads the line's characters in place; only the texts kept are copied.
template <class Ch>
void ReadPlaceLine(TextView<Ch> line, Node& node, PlaceDates& dates);
// The same with the texts put into texts, where the notes are left open (Open): the lines
// that continue them are appended there, and Close gives node its Desc.
template <class Ch>
void ReadPlaceLine(TextView<Ch> line, Node& node, PlaceDates& dates, TextArena& texts);

// Appends StripHtml of text to out (a QString or the open text of a TextArena); text without
// markup is appended without a copy.
template <class Out, class Ch>
void AppendStripped(Out& out, TextView<Ch> text);
