#pragma once
// The two places databases of the download tests and file helpers.

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>

#include "update/FetchEnd.h"

Q_DECLARE_METATYPE(FetchFacts)

// What the program folder holds before a download.
inline QByteArray OldPlaces() {
  return "Id,Name,Type,Location,Updated,a,b,c,Notes\r\n"
         "!7001,Old Mill,Town,12.3N 45.6E,3/14/2000,a,b,c,Beside the river.\r\n";
}

// What the server sends: two new places where the map shows them.
inline QByteArray NewPlaces() {
  return "Id,Name,Type,Location,Updated,a,b,c,Notes\r\n"
         "!7101,Zephyr Hold,Town,20.0N 30.0E,5/1/2003,a,b,c,A new town.<br>On the hill.\r\n"
         "!7102,Quillgate,Portal,10.0S 20.0W,5/1/2003,a,b,c,Leads to 20.0N 30.0E\r\n";
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}
