// Read-only views of text for the readers: the same reader code runs on the bytes of a data
// file (Latin-1, one byte per character) and on a QString (UTF-16), without copying fields.
#pragma once

#include <QString>
#include <string_view>

template <class Ch>
using TextView = std::basic_string_view<Ch>;
using ByteView = TextView<char>;
using Utf16View = TextView<char16_t>;

// The character code (bytes are Latin-1: 0..255, never negative).
inline unsigned Code(char c) { return static_cast<unsigned char>(c); }
inline unsigned Code(char16_t c) { return c; }

template <class Ch>
bool IsDigitChar(Ch c) {
  return Code(c) >= '0' && Code(c) <= '9';
}

// A-Z to a-z; every other character unchanged.
inline unsigned AsciiLower(unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

inline Utf16View ViewOf(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())};
}

inline QString ToQString(ByteView v) {
  return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}
inline QString ToQString(Utf16View v) {
  return QString(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size()));
}
inline void AppendTo(QString& out, ByteView v) {
  out.append(QLatin1StringView(v.data(), static_cast<qsizetype>(v.size())));
}
inline void AppendTo(QString& out, Utf16View v) {
  out.append(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Without the blanks and control characters (codes up to 0x20) at both ends.
template <class Ch>
TextView<Ch> TrimView(TextView<Ch> s) {
  size_t a = 0, b = s.size();
  while (a < b && Code(s[a]) <= 0x20) ++a;
  while (b > a && Code(s[b - 1]) <= 0x20) --b;
  return s.substr(a, b - a);
}

// The text up to the first comma (all of it when there is none); line loses that text and
// the comma.
// The readers take some ten fields of every record: inlined, that costs a third less.
template <class Ch>
[[gnu::always_inline]] inline TextView<Ch> TakeField(TextView<Ch>& line) {
  // Fields are short: a plain loop finds their comma sooner than a call to a library search.
  size_t p = 0;
  while (p < line.size() && line[p] != Ch(',')) ++p;
  if (p == line.size()) {
    TextView<Ch> field = line;
    line = {};
    return field;
  }
  TextView<Ch> field = line.substr(0, p);
  line.remove_prefix(p + 1);
  return field;
}

// Whether s holds the ASCII text lower (lower case) at pos, without regard to A-Z case.
template <class Ch>
bool HasAsciiAt(TextView<Ch> s, size_t pos, std::string_view lower) {
  if (pos > s.size() || s.size() - pos < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (AsciiLower(Code(s[pos + i])) != static_cast<unsigned char>(lower[i])) return false;
  return true;
}

// Whether s contains the ASCII text lower without regard to A-Z case.
template <class Ch>
bool ContainsAscii(TextView<Ch> s, std::string_view lower) {
  if (lower.empty()) return true;
  const unsigned first = static_cast<unsigned char>(lower.front());
  for (size_t i = 0; i + lower.size() <= s.size(); ++i)
    if (AsciiLower(Code(s[i])) == first && HasAsciiAt(s, i, lower)) return true;
  return false;
}

// Whether every character of s is below limit.
template <class Ch>
bool AllBelow(TextView<Ch> s, unsigned limit) {
  for (Ch c : s)
    if (Code(c) >= limit) return false;
  return true;
}
