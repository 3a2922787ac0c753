// The item record format: one record ("!Id,Name,Kind,lat,long,destlat,destlong,notes" plus
// continuation lines) to and from a Node, and the line reader shared by the file loaders.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "world/Node.h"

// Reads the fields of one record text. nullptr when the record is to be ignored (empty first
// field or nothing after the first comma). Id is ParseInt of the first field ("!" removed).
// *ownItem (when given) is set when the identifier carries the "+" mark of a user's own item
// (see FormatRecord).
std::unique_ptr<Node> ReadRecordFields(const QString& text, bool* ownItem = nullptr);

// The record text of item, notes lines joined by CR LF, without a final line break.
// What the format cannot carry is fitted and described in *warnings (when given):
// a comma in the name becomes ";", a notes line beginning with "!" gets a leading blank,
// a coordinate beyond +-999.99 is written as is (it reads back reduced), characters outside
// Latin-1 become "?". ownItem writes the identifier as "!+Id": older readers take it as Id,
// ours keeps such a record from merging into another item.
QString FormatRecord(const Node& item, bool ownItem = false, QStringList* warnings = nullptr);
// The problems FormatRecord would fit, one text per problem (empty when the item fits).
QStringList RecordProblems(const Node& item);
// Changes item so that it fits the format (as FormatRecord would write it).
void FitToRecord(Node& item);

// Splits file bytes into Latin-1 lines at LF, dropping one CR before each LF. A final line
// without a line break is kept; a final line break does not make an empty line.
// ends[i] is the byte offset just after line i (for progress).
void SplitLines(const QByteArray& bytes, QStringList& lines, std::vector<qint64>* ends = nullptr);
