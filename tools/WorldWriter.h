// Writes the generated world into a folder: the places database export, the updates file
// and the town plans, with the world model's coordinate texts and record formatter.
#pragma once

#include <QString>

#include "tools/SampleWorld.h"

namespace sampleworld {

// The text of Places.dat: a header line, then one record line (and its continuation
// lines) per place; CR LF line ends, Latin-1.
QByteArray PlacesText(const std::vector<Place>& places);
// Its parts: the header line of a file of count records, and the records appended to out.
QByteArray PlacesHeader(size_t count);
void AppendPlaces(QByteArray& out, const std::vector<Place>& places);
// One record line of Places.dat, without its line end.
QString PlaceLine(const Place& place);
// Record file text of the items, each record followed by CR LF.
QByteArray RecordText(const std::vector<Node>& items);

// Writes Places.dat, Updates.dat and the plans into folder. False with *error on failure.
bool WriteWorldFiles(const QString& folder, const GeneratedWorld& world, QString* error);
// The list of the files the world ships with, beside them as "sample-world.sha256": each file's
// SHA-256 and name, as sha256sum writes them, so that the program can tell them from files a
// player made or changed in the same folder.
bool WriteShippedList(const QString& folder, const GeneratedWorld& world, QString* error);
// The same without Places.dat.
bool WriteUpdatesAndPlans(const QString& folder, const GeneratedWorld& world, QString* error);
// Writes data as the file name in folder, all or nothing.
bool WriteFileAtomically(const QString& folder, const QString& name, const QByteArray& data,
                         QString* error);

}  // namespace sampleworld
