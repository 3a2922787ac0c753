#pragma once
// Whether a received body can be taken as the places database: servers answer a moved or
// broken address with an HTML page and status 200, and such a page must never replace the
// database the user has.

#include <QByteArray>

// True when body holds no NUL byte, has a first line (the header) and after it at least one
// record line that the places reader takes as an item of a named kind at a location other than
// 0,0.
bool IsPlacesDatabase(const QByteArray& body);
