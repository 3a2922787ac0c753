/*
 * Writes markers as lines of text and reads such a list back for import. Reading goes from bytes
 * to text (ListText), is refused if Binary finds control characters, and then goes line by line
 * through ReadMarkerLine into markers and bad lines. PlanMarkerImport sorts the markers read into
 * new ones and duplicates without adding anything itself; ImportQuestion and ImportOutcome word
 * the result for the player.
 */
#include "markers/MarkerList.h"

#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

#include "markers/MarkerOps.h"
#include "navigation/LocationCode.h"
#include "world/Node.h"
#include "world/Records.h"

QString MarkerLine(const MarkerSpot& marker) {
  // ReadMarkerLine ends the name at the first comma, so a line reads back as the same marker only
  // if the name holds none.
  return marker.Name + QStringLiteral(", ") + FormatLat(marker.Y) + QStringLiteral(", ") +
         FormatLong(marker.X);
}

QByteArray MarkerListBytes(const std::vector<MarkerSpot>& markers) {
  QByteArray bytes;
  for (const MarkerSpot& m : markers) bytes += MarkerLine(m).toUtf8() + "\r\n";
  return bytes;
}

QString KeptMarkerName(const QString& text) {
  // A scratch record takes the name through FitToRecord, so that an imported name has its kept
  // form before Key compares it with the names present.
  Node record;
  record.Name = MarkerNameOrDefault(TrimBlanks(text));
  FitToRecord(record);
  return record.Name;
}

MarkerLineReading ReadMarkerLine(const QString& line) {
  const qsizetype comma = line.indexOf(u',');
  if (comma < 0)
    return {false, {}, QStringLiteral("no comma between the name and the location")};
  // Only the first comma splits: "Camp, 12.3N, 45.6W" leaves "12.3N, 45.6W" whole as the place.
  const QString place = TrimBlanks(line.mid(comma + 1));
  const std::optional<CoordPair> at = ReadLocationText(place);
  if (!at) {
    if (place.isEmpty()) return {false, {}, QStringLiteral("no location after the name")};
    return {false, {},
            QStringLiteral("\"%1\" is no location (such as 12.3N, 45.6W)").arg(place.left(60))};
  }
  return {true, {KeptMarkerName(line.left(comma)), at->X, at->Y}, {}};
}

namespace {

// The file's text, or nothing when its bytes are no text in any form a list may have.
std::optional<QString> ListText(const QByteArray& bytes) {
  // A byte order mark names the encoding; without one the list is UTF-8, or else Latin-1.
  if (const std::optional<QStringConverter::Encoding> marked =
          QStringConverter::encodingForData(bytes)) {
    // Stateless makes a character cut off at the end of the bytes an error instead of state held
    // for a next call. A marked file that fails is refused, with no second try as Latin-1.
    QStringDecoder decoder(*marked, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    // A mark left in place would become part of the first marker's name.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(bytes);
  // Latin-1 has a character for every byte, so this reading cannot fail; Binary has to turn away
  // what is not text. A lone byte E9 is no UTF-8 and comes out as "é".
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// A character that no line of text holds: a control character other than the tab and the
// line ends (the NUL bytes of UTF-16 without its mark, of a picture, of a program).
bool Binary(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F) return true;
  }
  return false;
}

QString Key(const MarkerSpot& m) {
  // The NUL keeps name and number apart: without it "Camp1" at X 2 and "Camp" at X 12 would share
  // a key.
  return m.Name + QChar(0) + QString::number(m.X) + u',' + QString::number(m.Y);
}

QString Plural(qsizetype n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

}  // namespace

MarkerListReading ReadMarkerList(const QByteArray& bytes) {
  MarkerListReading list;
  const std::optional<QString> text = ListText(bytes);
  if (!text || Binary(*text)) {
    list.Refused = QStringLiteral("holds no text: a list of markers is a text file, one marker a "
                                  "line, such as \"Camp, 12.3N, 45.6W\".");
    return list;
  }
  const QStringList lines = text->split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    if (TrimBlanks(line).isEmpty()) continue;
    // Blank lines are counted too, so the number matches the one a text editor shows.
    const int number = static_cast<int>(i + 1);
    // Checked after the CR is dropped, so a line of exactly 500 characters is still read.
    if (line.size() > MarkerLineLimit) {
      list.BadLines.push_back(
          {number, QStringLiteral("longer than %1 characters").arg(MarkerLineLimit)});
      continue;
    }
    const MarkerLineReading read = ReadMarkerLine(line);
    if (read.Read)
      list.Markers.push_back({number, read.Marker});
    else
      list.BadLines.push_back({number, read.Problem});
  }
  // Refused is also set when lines were found but none could be read; BadLines then stays filled
  // beside it.
  if (list.Markers.empty() && list.BadLines.empty())
    list.Refused = QStringLiteral("holds no markers: it is empty.");
  else if (list.Markers.empty())
    list.Refused = QStringLiteral("holds no line that names a marker (line %1: %2).")
                       .arg(list.BadLines.front().Number)
                       .arg(list.BadLines.front().Problem);
  return list;
}

MarkerImport PlanMarkerImport(const std::vector<MarkerSpot>& present,
                              const MarkerListReading& list) {
  MarkerImport import;
  QSet<QString> there;
  there.reserve(static_cast<qsizetype>(present.size() + list.Markers.size()));
  for (const MarkerSpot& m : present) there.insert(Key(m));
  for (const MarkerListReading::Line& line : list.Markers) {
    const QString key = Key(line.Marker);
    if (there.contains(key)) {
      import.Duplicates.push_back(line.Number);
      continue;
    }
    there.insert(key);
    import.Added.push_back(line.Marker);
  }
  return import;
}

QString ImportQuestion(const QString& file, const MarkerListReading& list,
                       const MarkerImport& import) {
  constexpr size_t shown = 5;
  QStringList bad;
  for (size_t i = 0; i < list.BadLines.size() && i < shown; ++i)
    bad << QStringLiteral("line %1: %2").arg(list.BadLines[i].Number).arg(list.BadLines[i].Problem);
  // Seven bad lines show five and then "and 2 more".
  if (list.BadLines.size() > shown)
    bad << QStringLiteral("and %1 more").arg(list.BadLines.size() - shown);
  // All three texts go in with one arg call, so a "%2" inside the file name or a quoted line is
  // not taken for a place to fill.
  QString text = QStringLiteral("\"%1\" holds %2 that cannot be read:\n%3\n\n")
                     .arg(file, Plural(qsizetype(list.BadLines.size()), "line", "lines"),
                          bad.join(u'\n'));
  if (!import.Duplicates.empty())
    text += QStringLiteral("%1 already there.\n")
                .arg(Plural(qsizetype(import.Duplicates.size()), "marker is", "markers are"));
  return text + QStringLiteral("Add the other %1 ?")
                    .arg(Plural(qsizetype(import.Added.size()), "marker", "markers"));
}

QString ImportOutcome(const QString& file, const MarkerListReading& list,
                      const MarkerImport& import, int added) {
  // The count is the one the caller passes, not the size of import.Added; at 0 the note says that
  // no marker was added.
  QString text = added == 0 ? QStringLiteral("No marker added from \"%1\".").arg(file)
                            : QStringLiteral("%1 added from \"%2\".")
                                  .arg(Plural(added, "marker", "markers"), file);
  if (!import.Duplicates.empty())
    text += QStringLiteral(" %1 already there.")
                .arg(Plural(qsizetype(import.Duplicates.size()), "marker was", "markers were"));
  // The test also guards front(), which needs a line to be there. The problem text goes in last,
  // so no later arg can fill a "%" sequence it quotes.
  if (!list.BadLines.empty())
    text += QStringLiteral(" %1 not read (the first: line %2, %3).")
                .arg(Plural(qsizetype(list.BadLines.size()), "line was", "lines were"))
                .arg(list.BadLines.front().Number)
                .arg(list.BadLines.front().Problem);
  return text;
}
