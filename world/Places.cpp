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
  if (!text.contains(u'<') && !text.contains(u'&')) return;
  QString out;
  AppendStripped(out, ViewOf(text));
  text = out;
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

namespace {

// The date of a month/day/year text, given the current year; an invalid date when the text
// does not convert.
QDate ReadDate(const QString& text, int thisYear) {
  // A four-digit year is taken as written: cutting it to two digits and windowing it
  // again would turn 1/1/1975 into 2075.
  const QStringList parts = text.split(u'/');
  if (parts.size() < 2 || parts.size() > 3) return {};
  int month = 0, day = 0, year = thisYear;
  if (!ReadDatePart(parts[0], month) || !ReadDatePart(parts[1], day)) return {};
  if (parts.size() == 3) {
    const QString y = parts[2].trimmed();
    int value = 0;
    if (!ReadDatePart(y, value)) return {};
    if (y.size() <= 2) {
      const int low = thisYear - 50;
      year = low + (((value - low) % 100) + 100) % 100;
    } else {
      year = value;
    }
  }
  QDate date(year, month, day);
  if (!date.isValid() || year < 1) return {};
  return date;
}

}  // namespace

QDateTime ParseDate(const QString& text, const QDateTime& now) {
  const QDate date = ReadDate(text, now.date().year());
  return date.isValid() ? QDateTime(date, QTime(0, 0)) : now;
}

ItemDate ParseItemDate(const QString& text, const QDateTime& now) {
  const QDate date = ReadDate(text, now.date().year());
  return date.isValid() ? ItemDate(date) : ItemDate(now);
}

ItemDate PlaceDates::Convert(const QString& text) { return ParseItemDate(text, Now); }

template <class Ch>
ItemDate PlaceDates::Read(TextView<Ch> text) {
  if (!Reading) return ParseItemDate(ToQString(text), QDateTime::currentDateTime());
  if (!Now.isValid()) Now = QDateTime::currentDateTime();
  if (text.size() > 15 || !AllBelow(text, 0x100)) return Convert(ToQString(text));
  // The text itself is the key: its bytes and its length in 128 bits, no string made.
  Key key{static_cast<quint64>(text.size()) << 56, 0};
  for (size_t i = 0; i < text.size(); ++i) {
    quint64& half = i < 7 ? key.first : key.second;
    half |= static_cast<quint64>(Code(text[i])) << (8 * (i < 7 ? i : i - 7));
  }
  auto it = Seen.constFind(key);
  if (it == Seen.constEnd()) it = Seen.insert(key, Convert(ToQString(text)));
  return *it;
}

template ItemDate PlaceDates::Read<char>(ByteView);
template ItemDate PlaceDates::Read<char16_t>(Utf16View);

namespace {

// Whether the ">" at pos of text closes a "<br>" (any case): the line-break pass has made a
// line break of it, so the tag pass never sees it.
template <class Ch>
bool ClosesBreak(TextView<Ch> text, size_t pos) {
  return pos >= 3 && HasAsciiAt(text, pos - 3, "<br>");
}

// Appends text with every "&gt;" turned into ">".
template <class Out, class Ch>
void AppendWithEntities(Out& out, TextView<Ch> text) {
  size_t at = 0;
  for (size_t amp = text.find(Ch('&')); amp != TextView<Ch>::npos;
       amp = text.find(Ch('&'), amp + 1)) {
    if (text.size() - amp >= 4 && text[amp + 1] == Ch('g') && text[amp + 2] == Ch('t') &&
        text[amp + 3] == Ch(';')) {
      AppendTo(out, text.substr(at, amp - at));
      AppendTo(out, ByteView(">"));
      at = amp + 4;
      amp += 3;
    }
  }
  AppendTo(out, text.substr(at));
}

}  // namespace

template <class Out, class Ch>
void AppendStripped(Out& out, TextView<Ch> text) {
  const bool tags = text.find(Ch('<')) != TextView<Ch>::npos;
  if (!tags) {
    AppendWithEntities(out, text);
    return;
  }
  // The three passes in one sweep: a "<br>" becomes CR LF; any other "<" starts a tag that
  // runs to the next ">" that does not close a "<br>" (those are line breaks by then, and a
  // tag swallows them), or to the end. The entity pass runs on what is left, where a tag taken
  // out may have joined "&g" and "t;".
  // What is kept, in a buffer of the thread's own, reused line after line.
  thread_local std::basic_string<Ch> kept;
  kept.clear();
  auto keep = [](TextView<Ch> piece) { kept.append(piece.data(), piece.size()); };
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find(Ch('<'), at);
    if (open == TextView<Ch>::npos) {
      keep(text.substr(at));
      break;
    }
    keep(text.substr(at, open - at));
    if (HasAsciiAt(text, open, "<br>")) {
      kept.push_back(Ch('\r'));
      kept.push_back(Ch('\n'));
      at = open + 4;
      continue;
    }
    size_t close = text.find(Ch('>'), open + 1);
    while (close != TextView<Ch>::npos && ClosesBreak(text, close))
      close = text.find(Ch('>'), close + 1);
    if (close == TextView<Ch>::npos) break;  // an unclosed tag takes the rest with it
    at = close + 1;
  }
  AppendWithEntities(out, TextView<Ch>(kept));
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
bool NameHas(const ItemText& name, std::string_view word) {
  return name.Visit([&](auto v) {
    // Latin-1 letters never lower-case to ASCII; beyond it a few do (the Kelvin sign to "k").
    if (!AllBelow(v, 0x100))
      return name.toLower().contains(
          QLatin1StringView(word.data(), static_cast<qsizetype>(word.size())));
    return ContainsAscii(v, word);
  });
}

}  // namespace

template <class Ch>
void ReadPlaceLine(TextView<Ch> line, Node& node, PlaceDates& dates, TextArena& texts) {
  TextView<Ch> field = TakeField(line);
  if (!field.empty() && field.front() == Ch('!')) field.remove_prefix(1);
  node.Id = ReadInt(field);
  texts.Open();
  texts.Append(TakeField(line));
  TextView<Ch> kind;
  while (!line.empty()) {
    field = TakeField(line);
    if (field.empty()) continue;
    if (field.front() == Ch(' ')) {
      texts.Append(field);
      continue;
    }
    kind = field;
    break;
  }
  node.Name = texts.Close();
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
  node.SrcY = ReadCoordQuick(WithoutBlanks(lat, buffer), CoordLimit);
  node.SrcX = ReadCoordQuick(WithoutBlanks(lon, buffer), CoordLimit);
  field = TakeField(line);
  if (!field.empty() && field.find(Ch('/')) != TextView<Ch>::npos) node.Updated = dates.Read(field);
  for (int i = 0; i < 3; ++i) TakeField(line);
  node.Desc.clear();
  texts.Open();
  AppendStripped(texts, line);
  if (NameHas(node.Name, "festival stone")) node.Kind = KindFestival;
  if (NameHas(node.Name, "outpost") && node.Kind == KindTown) node.Kind = KindOutpost;
  if (node.Kind == KindPortal) {
    // The destination is read from the first line of the notes, as it stands so far.
    QString& notes = dates.Scratch();
    notes.resize(0);
    texts.AppendOpenTo(notes);
    const CoordPair d = FindDestination(notes);
    node.DestX = d.X;
    node.DestY = d.Y;
  }
}

template <class Ch>
void ReadPlaceLine(TextView<Ch> line, Node& node, PlaceDates& dates) {
  TextArena texts;
  ReadPlaceLine(line, node, dates, texts);
  node.Desc = texts.Close();
}

template void ReadPlaceLine<char>(ByteView, Node&, PlaceDates&, TextArena&);
template void ReadPlaceLine<char16_t>(Utf16View, Node&, PlaceDates&, TextArena&);
template void ReadPlaceLine<char>(ByteView, Node&, PlaceDates&);
template void ReadPlaceLine<char16_t>(Utf16View, Node&, PlaceDates&);
template void AppendStripped<QString, char>(QString&, ByteView);
template void AppendStripped<QString, char16_t>(QString&, Utf16View);
template void AppendStripped<TextArena, char>(TextArena&, ByteView);
template void AppendStripped<TextArena, char16_t>(TextArena&, Utf16View);
