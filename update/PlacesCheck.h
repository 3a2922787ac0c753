#pragma once
// Whether a received body can be taken as the places database: servers answer a moved or
// broken address with an HTML page and status 200, a connection cut without an announced
// length looks like a shorter answer (cut at a line end, it even looks whole), and neither must
// ever replace the database the user has.

#include <QByteArray>
#include <QString>

#include "world/World.h"

// True when body holds no NUL byte, has a first line (the header) and after it at least one
// record line that the places reader takes as an item of a named kind at a location other than
// 0,0.
bool IsPlacesDatabase(const QByteArray& body);

enum class BodyVerdict {
  Database,      // to be installed
  Missing,       // no file there
  Unreadable,    // it cannot be read
  TooLarge,      // more than the loader reads: it would refuse the file
  CutShort,      // its last line does not end, or it holds fewer records than its header
                 // announces: the transfer stopped early
  WebPage,       // an HTML page: its first line is a tag (or, sent as HTML, a tag comes
                 // before the first record line)
  NotADatabase,  // IsPlacesDatabase would say no
};

// What the answer said of itself besides its body.
struct BodyFacts {
  // It announced its length ("Content-Length") and every byte of it came: a body whose end was
  // the connection's end tells its wholeness only by its header's count of records.
  bool LengthAnnounced = true;
  bool SentAsHtml = false;  // its type is text/html
};

struct BodyCheck {
  BodyVerdict Verdict = BodyVerdict::Missing;
  QString Why;            // for every verdict but Database and Missing: the message's first line
  qint64 Records = 0;     // the records the places reader makes of it
  qint64 Announced = -1;  // the records its header line announces ("2465 records"); -1: none
};
// The received file at path, read in slices of a megabyte (a body of any size takes no more
// memory than that): at most maxBytes long, ending with a line break, no web page, as many
// records as its header announces when its length was not announced, and a places database by
// IsPlacesDatabase.
BodyCheck CheckPlacesFile(const QString& path, qint64 maxBytes = World::MaxDataFileBytes,
                          const BodyFacts& facts = {});

// The records of the places database at path as the reader makes them (0 when there is none):
// what a new database is held against before it replaces this one.
qint64 CountPlaces(const QString& path);

// Whether a new database of fresh records is to be installed only on the player's word: it
// holds fewer than half the records of the one it replaces (old), which looks more like a
// broken export than like a world that lost half its places.
bool FarFewerPlaces(qint64 fresh, qint64 old);
// The question then asked, with both numbers.
QString FarFewerPlacesQuestion(qint64 fresh, qint64 old);
