#pragma once
// Whether a received body can be taken as the places database: servers answer a moved or
// broken address with an HTML page and status 200, a connection cut without an announced
// length looks like a shorter answer, and neither must ever replace the database the user has.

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
  CutShort,      // its last line does not end: the transfer stopped within it
  NotADatabase,  // IsPlacesDatabase would say no
};
struct BodyCheck {
  BodyVerdict Verdict = BodyVerdict::Missing;
  QString Why;  // for every verdict but Database and Missing: the message's first line
};
// The received file at path, read in slices of a megabyte (a body of any size takes no more
// memory than that): at most maxBytes long, ending with a line break, and a places database by
// IsPlacesDatabase.
BodyCheck CheckPlacesFile(const QString& path, qint64 maxBytes = World::MaxDataFileBytes);
