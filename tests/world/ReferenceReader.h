// The readers of Places.dat and of the record files written the plain way: line by line,
// field by field, each a QString of its own. The world's readers work on the file's bytes in
// place; the comparison tests hold them to what this one makes of the same bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "world/Coords.h"
#include "world/Places.h"
#include "world/Records.h"

namespace reference {

struct Item {
  int Id = 0;
  QString Name;
  int Kind = 0;
  int SrcX = 0, SrcY = 0, DestX = 0, DestY = 0;
  QString Desc;
  QDateTime Updated;
  bool Own = false;  // the record's "+" mark
};

// StripHtml as its rule reads: three passes over the whole text, each repeated until it finds
// nothing more.
inline void StripHtmlPlain(QString& text) {
  const QString br = QStringLiteral("<br>"), gt = QStringLiteral("&gt;");
  while (text.contains(br, Qt::CaseInsensitive))
    text.replace(br, QStringLiteral("\r\n"), Qt::CaseInsensitive);
  for (qsizetype open; (open = text.indexOf(u'<')) >= 0;) {
    const qsizetype close = text.indexOf(u'>', open);
    text.remove(open, close < 0 ? text.size() - open : close - open + 1);
  }
  while (text.contains(gt)) text.replace(gt, QStringLiteral(">"));
}

inline int KindOf(const QString& field) {
  const QString f = field.toLower();
  for (int k = 0; k <= KindMarker; ++k)
    if (f.startsWith(KindName(k).toLower().left(4))) return k;
  return KindOther;
}

// Lines as the file layer cuts them: at LF, one CR before it dropped.
inline QStringList Lines(const QByteArray& bytes) {
  QStringList lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype lf = bytes.indexOf('\n', start);
    qsizetype stop = lf < 0 ? bytes.size() : lf;
    qsizetype len = stop - start;
    if (lf >= 0 && len > 0 && bytes[stop - 1] == '\r') --len;
    lines << QString::fromLatin1(bytes.constData() + start, len);
    start = lf < 0 ? bytes.size() : lf + 1;
  }
  return lines;
}

inline Item Place(QString line, const QDateTime& now) {
  Item n;
  QString field = SplitField(line);
  if (field.startsWith(u'!')) field.remove(0, 1);
  n.Id = ParseInt(field);
  n.Name = SplitField(line);
  QString kind;
  while (!line.isEmpty()) {
    field = SplitField(line);
    if (field.isEmpty()) continue;
    if (field.startsWith(u' ')) {
      n.Name += field;
      continue;
    }
    kind = field;
    break;
  }
  n.Kind = KindOf(kind);
  QString location = TrimBlanks(SplitField(line));
  QString lat, lon;
  qsizetype p = location.indexOf(u' ');
  if (p >= 0 && p + 1 < location.size() && location[p + 1] >= u'0' && location[p + 1] <= u'9') {
    lat = location.left(p);
    lon = location.mid(p + 1);
  } else {
    lat = location;
    lon = TrimBlanks(SplitField(line));
  }
  lat.remove(u' ');
  lon.remove(u' ');
  n.SrcY = ParseCoord(lat);
  n.SrcX = ParseCoord(lon);
  field = SplitField(line);
  if (!field.isEmpty() && field.contains(u'/')) n.Updated = ParseDate(field, now);
  for (int i = 0; i < 3; ++i) SplitField(line);
  StripHtmlPlain(line);
  n.Desc = line;
  const QString lower = n.Name.toLower();
  if (lower.contains(QStringLiteral("festival stone"))) n.Kind = KindFestival;
  if (lower.contains(QStringLiteral("outpost")) && n.Kind == KindTown) n.Kind = KindOutpost;
  if (n.Kind == KindPortal) {
    const CoordPair d = FindDestination(n.Desc);
    n.DestX = d.X;
    n.DestY = d.Y;
  }
  return n;
}

inline std::vector<Item> Places(const QByteArray& bytes, const QDateTime& now) {
  std::vector<Item> items;
  const QStringList lines = Lines(bytes);
  bool current = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QString line = lines[i];
    if ((line.isEmpty() || !line.startsWith(u'!')) && current) {
      StripHtmlPlain(line);
      items.back().Desc += QStringLiteral("\r\n") + line;
    } else if (!line.isEmpty()) {
      items.push_back(Place(line, now));
      current = true;
    }
  }
  return items;
}

// Every record of a record file with its fields, before any filing.
inline std::vector<Item> Records(const QByteArray& bytes) {
  std::vector<Item> items;
  auto read = [&](QString text) {
    QString first = SplitField(text);
    if (first.startsWith(u'!')) first.remove(0, 1);
    if (first.isEmpty() || text.isEmpty()) return;
    Item n;
    n.Own = first.startsWith(u'+');
    n.Id = ParseInt(first);
    n.Name = SplitField(text);
    n.Kind = KindOf(SplitField(text));
    n.SrcY = ParseCoordExact(SplitField(text));
    n.SrcX = ParseCoordExact(SplitField(text));
    n.DestY = ParseCoordExact(SplitField(text));
    n.DestX = ParseCoordExact(SplitField(text));
    n.Desc = text;
    items.push_back(n);
  };
  QString pending;
  for (const QString& line : Lines(bytes)) {
    if (line.startsWith(u'!')) {
      if (!pending.isEmpty()) read(pending);
      pending = line;
    } else {
      pending += QStringLiteral("\r\n") + line;
    }
  }
  if (!pending.isEmpty()) read(pending);
  return items;
}

}  // namespace reference
