/*
 * Turns the settings text into entries and back. ParseSettingsText goes through the bytes line by
 * line, counts what writing back would lose, and holds each value twice: decoded in Value and raw
 * in Text. RenderSettingsText writes Text alone, so code that changes a Value must also set Text
 * through EncodeSettingsValue. The functions share no state; the schema decides which sections are
 * read and which keys start out as own.
 */
#include "platform/SettingsText.h"

namespace {

// The line feed cannot occur in a parsed section or key, so "a" with "bc" and "ab" with "c" get
// different ids. "Settings" and "Grid" give "settings", a line feed and "grid".
QString KeyId(QStringView section, QStringView key) {
  return section.toString().toLower() + QLatin1Char('\n') + key.toString().toLower();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView TrimBlanks(QByteArrayView s) {
  qsizetype begin = 0;
  qsizetype end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.sliced(begin, end - begin);
}

// Control characters other than the tab mark a line as binary garbage: no setting holds them
// unescaped.
bool HasControl(QByteArrayView line) {
  for (char c : line) {
    // Where char is signed, the bytes of UTF-8 characters beyond ASCII are negative and would pass
    // for control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) return true;
  }
  return false;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Without a decoder
// object or a string, as it runs for every line of the file.
bool ValidUtf8(QByteArrayView line) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = p + line.size();
  while (p < end) {
    const unsigned char c = *p++;
    if (c < 0x80) continue;
    int more = 0;
    // These bounds hold for the first byte after the lead only; later ones may be anything from
    // 0x80 to 0xbf. So e0 80 80 fails, as 0x80 is below 0xa0.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
      more = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      more = 2;
      if (c == 0xe0) low = 0xa0;   // overlong
      if (c == 0xed) high = 0x9f;  // surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
      more = 3;
      if (c == 0xf0) low = 0x90;   // overlong
      if (c == 0xf4) high = 0x8f;  // above U+10FFFF
    } else {
      return false;
    }
    // Must come before *p is read: a sequence may be cut off by the end of the line.
    if (end - p < more) return false;
    if (*p < low || *p > high) return false;
    ++p;
    for (int i = 1; i < more; ++i, ++p)
      if (*p < 0x80 || *p > 0xbf) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The inside of a quoted value, or false when it holds a bare quote or an escape that the
// writer never makes (the text is then taken as it stands).
bool Unquote(QByteArrayView inside, QByteArray& out) {
  out.reserve(inside.size());
  for (qsizetype i = 0; i < inside.size(); ++i) {
    const char c = inside[i];
    // A text such as "a" or "b", quotes included, begins and ends with a quote but is not one
    // quoted value.
    if (c == '"') return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= inside.size()) return false;
    switch (inside[i]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x': {
        if (i + 2 >= inside.size()) return false;
        const int hi = HexDigit(inside[i + 1]);
        const int lo = HexDigit(inside[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        // The loop's own step then passes the last digit. For \x1f the byte is 1 * 16 + 15 = 31.
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

SettingsSchema& SettingsSchema::Add(QLatin1String section,
                                    std::initializer_list<QLatin1String> keys) {
  // The explicit vector selects the other overload; passing keys on as it is would call this one
  // again.
  return Add(section, std::vector<QLatin1String>(keys));
}

SettingsSchema& SettingsSchema::Add(QLatin1String section, const std::vector<QLatin1String>& keys) {
  sections_.push_back(Section{section, keys});
  return *this;
}

bool SettingsSchema::HasSection(QStringView section) const {
  for (const Section& s : sections_)
    if (section.compare(s.Name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool SettingsSchema::Has(QStringView section, QStringView key) const {
  for (const Section& s : sections_) {
    // Goes on after a section without the key, because a section may be added more than once, as
    // OwnSettings does with Main.
    if (section.compare(s.Name, Qt::CaseInsensitive) != 0) continue;
    for (QLatin1String k : s.Keys)
      if (key.compare(k, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QByteArray EncodeSettingsValue(const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // Blanks at the ends would be trimmed on reading, a leading quote could be taken for quoting,
  // and a control character would cost the whole line. A backslash or an inner tab needs no
  // quotes, since escapes count only inside them: C:\maps is written as it stands.
  bool plain = utf8.isEmpty() || (!IsBlank(utf8.front()) && !IsBlank(utf8.back()));
  if (plain && utf8.startsWith('"')) plain = false;
  if (plain && HasControl(utf8)) plain = false;
  if (plain) return utf8;
  QByteArray out;
  out.reserve(utf8.size() + 8);
  out += '"';
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (u < 0x20 || u == 0x7f) {
          static const char hex[] = "0123456789abcdef";
          out += "\\x";
          out += hex[u >> 4];
          out += hex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

QString DecodeSettingsValue(QByteArrayView text) {
  // A lone quote is both front and back, so without the size test the slice would get a length of
  // -1.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    QByteArray inside;
    if (Unquote(text.sliced(1, text.size() - 2), inside)) return QString::fromUtf8(inside);
  }
  return QString::fromUtf8(text);
}

int FindSettingsEntry(const std::vector<SettingsEntry>& entries, QStringView section,
                      QStringView key) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const SettingsEntry& e = entries[i];
    if (e.Key.compare(key, Qt::CaseInsensitive) == 0 &&
        e.Section.compare(section, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

ParsedSettings ParseSettingsText(QByteArrayView text, const SettingsSchema& own) {
  ParsedSettings parsed;
  if (text.size() > MaxSettingsBytes) {
    parsed.Truncated = true;
    text = text.first(MaxSettingsBytes);
  }
  QHash<QString, int> index;  // KeyId -> position in Entries
  QString section;            // the current section, empty before the first header
  bool ownSection = false;
  qsizetype pos = 0;
  while (pos < text.size()) {
    qsizetype end = text.indexOf('\n', pos);
    // Such a line is dropped even if it looks whole: "Width=1024" cut after "Width=10" would read
    // as a different number.
    const bool cut = end < 0 && parsed.Truncated;  // the last line did not fit the bound
    if (end < 0) end = text.size();
    QByteArrayView line = text.sliced(pos, end - pos);
    pos = end + 1;
    // Lets files with CRLF line ends be read; HasControl would otherwise reject each of their
    // lines. A CR elsewhere in the line still does.
    if (line.endsWith('\r')) line.chop(1);
    const QByteArrayView trimmed = TrimBlanks(line);
    if (trimmed.isEmpty()) continue;
    if (cut || line.size() > MaxSettingsLine || HasControl(line) || !ValidUtf8(trimmed) ||
        trimmed.front() == ';' || trimmed.front() == '#') {
      ++parsed.LostLines;
      continue;
    }
    // A lone "[" fails the second test, so the slice below has at least length 0.
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      const QByteArrayView name = TrimBlanks(trimmed.sliced(1, trimmed.size() - 2));
      section = QString::fromUtf8(name);
      ownSection = !name.isEmpty() && own.HasSection(section);
      // A header carries nothing of its own; the keys under a foreign one are counted below.
      continue;
    }
    // Only the first "=" splits, so "DBURL=a?b=c" gives the value "a?b=c".
    const qsizetype eq = trimmed.indexOf('=');
    const QByteArrayView key = eq < 0 ? QByteArrayView() : TrimBlanks(trimmed.first(eq));
    // ownSection is false until the first header, so keys above it are lost as well.
    if (key.isEmpty() || !ownSection) {
      ++parsed.LostLines;
      continue;
    }
    SettingsEntry entry;
    entry.Section = section;
    entry.Key = QString::fromUtf8(key);
    entry.Text = TrimBlanks(trimmed.sliced(eq + 1)).toByteArray();
    entry.Value = DecodeSettingsValue(entry.Text);
    entry.Own = own.Has(entry.Section, entry.Key);
    const QString id = KeyId(entry.Section, entry.Key);
    const auto found = index.constFind(id);
    if (found != index.constEnd()) {
      // The last value counts, as it always has; the earlier one is not written back.
      SettingsEntry& kept = parsed.Entries[static_cast<size_t>(*found)];
      // The entry keeps its place and the first spelling of its key. Grid=1 followed by grid=0
      // leaves one entry, Grid with 0, and one lost line.
      kept.Value = entry.Value;
      kept.Text = entry.Text;
      ++parsed.LostLines;
      continue;
    }
    if (!entry.Own) ++parsed.LostLines;  // kept for a reader that asks, but not written back
    // Tested after the search for duplicates, so a repeated key still updates its entry when the
    // list is full.
    if (static_cast<int>(parsed.Entries.size()) >= MaxSettingsEntries) {
      // A key that is not own was counted just above; this keeps it at one count a line.
      if (entry.Own) ++parsed.LostLines;
      continue;
    }
    // The size before push_back is the position the entry is about to get.
    index.insert(id, static_cast<int>(parsed.Entries.size()));
    parsed.Entries.push_back(std::move(entry));
  }
  return parsed;
}

QByteArray RenderSettingsText(const std::vector<SettingsEntry>& entries) {
  // Sections in the order of their first own entry; few of them, so a list does.
  QStringList sections;
  for (const SettingsEntry& e : entries) {
    if (!e.Own) continue;
    if (!sections.contains(e.Section, Qt::CaseInsensitive)) sections << e.Section;
  }
  QByteArray out;
  for (const QString& section : sections) {
    if (!out.isEmpty()) out += '\n';
    out += '[' + section.toUtf8() + "]\n";
    // A full pass for each section gathers keys that are apart in entries: SetValue appends new
    // ones at the end, whatever their section.
    for (const SettingsEntry& e : entries) {
      if (!e.Own || e.Section.compare(section, Qt::CaseInsensitive) != 0) continue;
      out += e.Key.toUtf8() + '=' + e.Text + '\n';
    }
  }
  return out;
}
