#include "world/Places.h"

#include <QDate>
#include <string>

#include "world/CoordReaders.h"
#include "world/Coords.h"

QString SplitField(QString& line) {
  qsizetype p = line.indexOf(u',');
  QString field;
  if (p < 0) {
    field = line;
    line.clear();
  } else {
    field = line.left(p);
    line.remove(0, p + 1);
  }
  return field;
}

void StripHtml(QString& text) {
  // Each pass can only shrink or keep its pattern count, so one sweep per pass does what
  // repeating it until nothing is found would do.
  text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
  if (text.contains(u'<')) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
      if (text[i] == u'<') {
        qsizetype close = text.indexOf(u'>', i + 1);
        if (close < 0) break;
        i = close + 1;
      } else {
        out += text[i++];
      }
    }
    text = out;
  }
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
}

namespace {

bool ReadDatePart(const QString& part, int& value) {
  QString t = part.trimmed();
  if (t.isEmpty() || t.size() > 4) return false;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  value = t.toInt();
  return true;
}

}  // namespace

QDateTime ParseDate(const QString& text) { return ParseDate(text, QDateTime::currentDateTime()); }

QDateTime ParseDate(const QString& text, const QDateTime& now) {
  // A four-digit year is taken as written: cutting it to two digits and windowing it
  // again would turn 1/1/1975 into 2075.
  const QStringList parts = text.split(u'/');
  if (parts.size() < 2 || parts.size() > 3) return now;
  int month = 0, day = 0, year = now.date().year();
  if (!ReadDatePart(parts[0], month) || !ReadDatePart(parts[1], day)) return now;
  if (parts.size() == 3) {
    const QString y = parts[2].trimmed();
    int value = 0;
    if (!ReadDatePart(y, value)) return now;
    if (y.size() <= 2) {
      const int low = now.date().year() - 50;
      year = low + (((value - low) % 100) + 100) % 100;
    } else {
      year = value;
    }
  }
  QDate date(year, month, day);
  if (!date.isValid() || year < 1) return now;
  return QDateTime(date, QTime(0, 0));
}

QDateTime PlaceDates::Read(const QString& text) {
  if (!Reading) return ParseDate(text);
  if (!Now.isValid()) Now = QDateTime::currentDateTime();
  auto it = Seen.constFind(text);
  if (it == Seen.constEnd()) it = Seen.insert(text, ParseDate(text, Now));
  return *it;
}

template <class Ch>
void AppendStripped(QString& out, TextView<Ch> text) {
  if (text.find(Ch('<')) == TextView<Ch>::npos && text.find(Ch('&')) == TextView<Ch>::npos) {
    AppendTo(out, text);
    return;
  }
  QString t = ToQString(text);
  StripHtml(t);
  out += t;
}

namespace {

// text without its blanks; a text without blanks is returned as it is.
template <class Ch>
TextView<Ch> WithoutBlanks(TextView<Ch> text, std::basic_string<Ch>& buffer) {
  if (text.find(Ch(' ')) == TextView<Ch>::npos) return text;
  buffer.clear();
  for (Ch c : text)
    if (c != Ch(' ')) buffer.push_back(c);
  return buffer;
}

// Whether name, in lower case, contains word (ASCII, lower case).
bool NameHas(const QString& name, std::string_view word) {
  const Utf16View v = ViewOf(name);
  // Latin-1 letters never lower-case to ASCII; beyond it a few do (the Kelvin sign to "k").
  if (!AllBelow(v, 0x100))
    return name.toLower().contains(
        QLatin1StringView(word.data(), static_cast<qsizetype>(word.size())));
  return ContainsAscii(v, word);
}

}  // namespace

template <class Ch>
void ReadPlaceLine(TextView<Ch> line, Node& node, PlaceDates& dates) {
  TextView<Ch> field = TakeField(line);
  if (!field.empty() && field.front() == Ch('!')) field.remove_prefix(1);
  node.Id = ReadInt(field);
  node.Name = ToQString(TakeField(line));
  TextView<Ch> kind;
  while (!line.empty()) {
    field = TakeField(line);
    if (field.empty()) continue;
    if (field.front() == Ch(' ')) {
      AppendTo(node.Name, field);
      continue;
    }
    kind = field;
    break;
  }
  node.Kind = MatchKindText(kind);
  const TextView<Ch> location = TrimView(TakeField(line));
  TextView<Ch> lat = location, lon;
  const size_t p = location.find(Ch(' '));
  if (p != TextView<Ch>::npos && p + 1 < location.size() && IsDigitChar(location[p + 1])) {
    lat = location.substr(0, p);
    lon = location.substr(p + 1);
  } else {
    lon = TrimView(TakeField(line));
  }
  std::basic_string<Ch> buffer;
  node.SrcY = ReadCoord(WithoutBlanks(lat, buffer), CoordLimit);
  node.SrcX = ReadCoord(WithoutBlanks(lon, buffer), CoordLimit);
  field = TakeField(line);
  if (!field.empty() && field.find(Ch('/')) != TextView<Ch>::npos)
    node.Updated = dates.Read(ToQString(field));
  for (int i = 0; i < 3; ++i) TakeField(line);
  node.Desc.clear();
  AppendStripped(node.Desc, line);
  if (NameHas(node.Name, "festival stone")) node.Kind = KindFestival;
  if (NameHas(node.Name, "outpost") && node.Kind == KindTown) node.Kind = KindOutpost;
  if (node.Kind == KindPortal) {
    const CoordPair d = FindDestination(node.Desc);
    node.DestX = d.X;
    node.DestY = d.Y;
  }
}

template void ReadPlaceLine<char>(ByteView, Node&, PlaceDates&);
template void ReadPlaceLine<char16_t>(Utf16View, Node&, PlaceDates&);
template void AppendStripped<char>(QString&, ByteView);
template void AppendStripped<char16_t>(QString&, Utf16View);
