#include "world/Coords.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "world/CoordReaders.h"

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Case mapping of the letters A-Z only. Full Unicode mapping may change the length of a text
// ("\u00df" becomes "SS"), which would shift the fixed character positions of a location code.
QString AsciiCase(const QString& s, bool upper) {
  QString t = s;
  const char16_t from = upper ? u'a' : u'A';
  for (QChar& c : t)
    if (c.unicode() >= from && c.unicode() <= from + 25) c = QChar(c.unicode() ^ 0x20);
  return t;
}

// Reads the offset after key ("x:" or "y:") in rest: the readout's offset inside the block,
// 0..9. n = trunc(number * 10) is taken exactly from the decimal digits (no floating point),
// and only n rem 240 is needed, so any length of digits is fine. false when the number text
// has more than one decimal point (the run always starts with a digit). When the key is found, rest
// loses everything up to and including it: the next key is looked for after this one.
bool ReadOffset(QString& rest, const char* key, int& offset) {
  offset = 0;
  qsizetype k = rest.indexOf(QLatin1String(key));
  if (k < 0) return true;
  rest.remove(0, k + 2);
  qsizetype i = 0;
  while (i < rest.size() && !IsAsciiDigit(rest[i])) ++i;
  qsizetype start = i;
  while (i < rest.size() && (IsAsciiDigit(rest[i]) || rest[i] == u'.')) ++i;
  QString run = rest.mid(start, i - start);
  if (run.isEmpty()) return true;
  if (run.count(u'.') > 1) return false;
  qsizetype dot = run.indexOf(u'.');
  QString whole = dot < 0 ? run : run.left(dot);
  int firstDecimal = (dot >= 0 && dot + 1 < run.size()) ? run[dot + 1].unicode() - u'0' : 0;
  int r = 0;
  for (QChar c : whole) r = (r * 10 + (c.unicode() - u'0')) % 240;
  r = (r * 10 + firstDecimal) % 240;
  offset = r / 24;
  return true;
}

}  // namespace

// A ParseInt text: blanks around, one "+" and then one "-" in front, digits. Any other text
// reads as 0; so does a digit string outside the 32-bit range, with *ok false.
template <class Ch>
int ReadInt(TextView<Ch> s, bool* ok) {
  if (ok) *ok = true;
  s = TrimView(s);
  if (!s.empty() && s.front() == Ch('+')) s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && s.front() == Ch('-')) {
    s.remove_prefix(1);
    negative = true;
  }
  if (s.empty()) return 0;
  for (Ch c : s)
    if (!IsDigitChar(c)) return 0;
  while (!s.empty() && s.front() == Ch('0')) s.remove_prefix(1);
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t v = 0;
  if (s.size() <= 10)
    for (Ch c : s) v = v * 10 + (Code(c) - '0');
  if (s.size() > 10 || v > limit) {
    if (ok) *ok = false;
    return 0;
  }
  return static_cast<int>(negative ? -v : v);
}

// A number reads at most one sign: a "-" in front, or a "+" or "-" in front of the digits of
// the whole part (blanks around the whole part are allowed, as ParseInt allows them). The sign
// applies to the whole number, fraction included. A whole part that is not a digit string (a
// second sign in it included) counts as 0, as does a fraction that is not two digits (blanks
// trimmed). The magnitude is reduced (divided by 10 until it is at most limit) before the sign
// is applied, so the result always lies within -limit..limit.
template <class Ch>
int ReadCoordNumber(TextView<Ch> s, int limit) {
  if (s.empty()) return 0;
  bool negative = false;
  bool signRead = false;
  if (s.front() == Ch('-')) {
    negative = true;
    signRead = true;
    s.remove_prefix(1);
  }
  const size_t point = s.find(Ch('.'));
  TextView<Ch> whole = TrimView(point == TextView<Ch>::npos ? s : s.substr(0, point));
  const TextView<Ch> after = point == TextView<Ch>::npos ? TextView<Ch>() : s.substr(point + 1);

  bool wholeOk = true;
  if (!whole.empty() && (whole.front() == Ch('+') || whole.front() == Ch('-'))) {
    if (signRead) {
      wholeOk = false;  // a second sign
    } else {
      negative = whole.front() == Ch('-');
      whole.remove_prefix(1);
    }
  }
  wholeOk = wholeOk && !whole.empty();
  for (size_t i = 0; wholeOk && i < whole.size(); ++i) wholeOk = IsDigitChar(whole[i]);
  if (!wholeOk) {
    whole = {};
    if (!signRead) negative = false;  // the sign of a whole part that does not read is no sign
  }

  // The fraction: its first two characters, "0" appended while there are fewer.
  const Ch pair[2] = {after.size() > 0 ? after[0] : Ch('0'), after.size() > 1 ? after[1] : Ch('0')};
  const TextView<Ch> frac = TrimView(TextView<Ch>(pair, 2));
  int fraction = 0;
  bool fracOk = !frac.empty();
  for (Ch c : frac) fracOk = fracOk && IsDigitChar(c);
  if (fracOk) {
    for (Ch c : frac) fraction = fraction * 10 + static_cast<int>(Code(c) - '0');
  }

  // whole * 100 + fraction; beyond 18 digits only the leading ones survive the reduction.
  uint64_t magnitude = 0;
  int digits = 0;
  auto take = [&](unsigned d) {
    if (digits == 0 && d == 0) return;
    if (digits < 18) magnitude = magnitude * 10 + d;
    ++digits;
  };
  for (Ch c : whole) take(Code(c) - '0');
  take(static_cast<unsigned>(fraction / 10));
  take(static_cast<unsigned>(fraction % 10));
  while (magnitude > static_cast<uint64_t>(limit)) magnitude /= 10;
  const int value = static_cast<int>(magnitude);
  return negative ? -value : value;
}

template <class Ch>
int ReadCoord(TextView<Ch> s, int limit) {
  if (s.empty()) return 0;
  const unsigned letter = Code(s.back());
  const TextView<Ch> rest = s.substr(0, s.size() - 1);
  int value = 0;
  if (!rest.empty()) {
    const Ch c = rest.front();
    if (c == Ch('+') || c == Ch('-') || c == Ch('.') || IsDigitChar(c))
      value = ReadCoordNumber(rest, limit);
  }
  if (letter == 'N' || letter == 'n' || letter == 'W' || letter == 'w') return -value;
  return value;
}

template int ReadInt<char>(ByteView, bool*);
template int ReadInt<char16_t>(Utf16View, bool*);
template int ReadCoordNumber<char>(ByteView, int);
template int ReadCoordNumber<char16_t>(Utf16View, int);
template int ReadCoord<char>(ByteView, int);
template int ReadCoord<char16_t>(Utf16View, int);

QString TrimBlanks(const QString& s) { return ToQString(TrimView(ViewOf(s))); }

namespace {

// Appends the coordinate text of v straight into out: the Nearby list and the map hint
// format thousands of these per rebuild, and temporary strings dominated that cost.
template <class Out>
void AppendCoordText(Out& out, int64_t v) {
  char buf[32];
  int n = 0;
  if (v < 0) {
    buf[n++] = '-';
    v = -v;
  }
  int64_t whole = v / 100;
  const int64_t fraction = v % 100;
  char digits[24];
  int d = 0;
  do {
    digits[d++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (d > 0) buf[n++] = digits[--d];
  if (fraction != 0) {
    buf[n++] = '.';
    buf[n++] = static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) buf[n++] = static_cast<char>('0' + fraction % 10);
  }
  if constexpr (std::is_same_v<Out, QString>)
    out.append(QLatin1StringView(buf, n));
  else
    out.append(buf, n);
}

// Magnitude of a negative coordinate; the most negative value is shown as the largest.
int64_t Magnitude(int v) {
  return -static_cast<int64_t>(v) > INT32_MAX ? INT32_MAX : -static_cast<int64_t>(v);
}

}  // namespace

QString FormatCoord(int v) {
  QString text;
  AppendCoordText(text, v);
  return text;
}

void AppendLat(QString& out, int y) {
  AppendCoordText(out, y < 0 ? Magnitude(y) : y);
  out.append(y < 0 ? u'N' : u'S');
}

void AppendLong(QString& out, int x) {
  AppendCoordText(out, x < 0 ? Magnitude(x) : x);
  out.append(x < 0 ? u'W' : u'E');
}

void AppendLat(QByteArray& out, int y) {
  AppendCoordText(out, y < 0 ? Magnitude(y) : y);
  out.append(y < 0 ? 'N' : 'S');
}

void AppendLong(QByteArray& out, int x) {
  AppendCoordText(out, x < 0 ? Magnitude(x) : x);
  out.append(x < 0 ? 'W' : 'E');
}

QString FormatLat(int y) {
  QString text;
  AppendLat(text, y);
  return text;
}

QString FormatLong(int x) {
  QString text;
  AppendLong(text, x);
  return text;
}

int ParseInt(const QString& s, bool* ok) { return ReadInt(ViewOf(s), ok); }

int ParseHex(const QString& s) {
  // One pass: the text of the location code is short, but a reader must stay linear on any
  // text. A "-" counts only before every kept character, as if the others were deleted first.
  static const char kDigits[] = "0123456789ABCDEF";
  uint32_t result = 0;  // wraps like the 32-bit original on absurdly long input
  bool kept = false;
  for (QChar qc : s) {
    unsigned c = qc.unicode();
    if (c >= 'a' && c <= 'z') c -= 32;
    int value;
    if (c >= '0' && c <= '9')
      value = static_cast<int>(c - '0');
    else if (c >= 'A' && c <= 'Z')
      value = c <= 'F' ? static_cast<int>(std::strchr(kDigits, static_cast<int>(c)) - kDigits) : -1;
    else if (c == '-' && !kept)
      value = -1;
    else
      continue;
    kept = true;
    result = result * 16 + static_cast<uint32_t>(value);
  }
  return static_cast<int>(result);
}

int ParseCoordNumber(const QString& s) { return ReadCoordNumber(ViewOf(s), CoordLimit); }

int ParseCoord(const QString& s) { return ReadCoord(ViewOf(s), CoordLimit); }

int ParseCoordExact(const QString& s) { return ReadCoord(ViewOf(s), CoordLimitExact); }

CoordPair ParseLocation(const QString& input, bool* ok) {
  if (ok) *ok = true;
  QString text = AsciiCase(input, false);
  if (text.isEmpty()) return {};
  int a = 0, b = 0;
  QString code;
  if (text.front() == u'(') {
    text.remove(0, 1);
    qsizetype p = text.indexOf(u',') + 1;  // 1-based, 0 when absent
    if (p == 0) p = text.indexOf(u')') + 1;
    qsizetype start = p - 8;
    if (start < 1) start = 1;
    code = text.mid(start - 1, 8);
    QString rest = text.mid(p);
    if (!ReadOffset(rest, "x:", a) || !ReadOffset(rest, "y:", b)) {
      if (ok) *ok = false;
      return {};
    }
  } else {
    code = text;
  }
  int col = ParseHex(code.mid(0, 2));
  int row = ParseHex(code.mid(2, 2));
  int cell = ParseHex(code.mid(6, 2));
  CoordPair r;
  r.Y = (1027 - ((row + 1) * 8 + ((cell - 1) % 8))) * 10 + b;
  r.X = ((col + 1) * 8 + ((cell - 1) / 8) - 1027) * 10 + a;
  return r;
}

namespace {

// No coordinate is written with this many characters; a longer number text is cut here, so that
// notes of any length are scanned in linear time (every compass letter reads the number text).
constexpr qsizetype kMaxNumberText = 64;

// ScanCoordPair from position from of text, without copying: returns where the rest begins
// (text.size() when there is no rest).
qsizetype ScanPairFrom(const QString& text, qsizetype from, int& x, int& y) {
  x = 0;
  y = 0;
  int state = 0;
  QString number;
  auto grow = [&](QChar c, bool front) {
    if (number.size() < kMaxNumberText) front ? number.prepend(c) : number.append(c);
  };
  for (qsizetype i = from; i < text.size(); ++i) {
    QChar c = text[i];
    switch (state) {
      case 0:
        if (c == u' ' || c == u'(') state = 1;
        break;
      case 1:
        if (IsAsciiDigit(c)) {
          number = c;
          state = 2;
        } else if (c != u' ' && c != u'(') {
          state = 0;
        }
        break;
      case 2:
        if (IsAsciiDigit(c) || c == u'.') {
          grow(c, false);
        } else if (c == u' ') {
        } else if (c == u'N' || c == u'n') {
          grow(u'-', true);
          y = ParseCoordNumber(number);
        } else if (c == u'S' || c == u's') {
          y = ParseCoordNumber(number);
        } else if (c == u'W' || c == u'w') {
          grow(u'-', true);
          x = ParseCoordNumber(number);
          state = 4;
        } else if (c == u'E' || c == u'e') {
          x = ParseCoordNumber(number);
          state = 4;
        } else if (c == u',') {
          number.clear();
        } else {
          number.clear();
          state = 1;
        }
        break;
      case 4:  // after the east-west letter: the rest starts after the next blank or ")"
        if (c == u' ' || c == u')') return i + 1;
        break;
    }
  }
  return text.size();
}

}  // namespace

ScanResult ScanCoordPair(const QString& text) {
  ScanResult r;
  r.Rest = text.mid(ScanPairFrom(text, 0, r.X, r.Y));
  return r;
}

CoordPair FindDestination(const QString& text) {
  CoordPair found;
  qsizetype pos = 0;
  while (pos < text.size()) {
    int x = 0, y = 0;
    const qsizetype rest = ScanPairFrom(text, pos, x, y);
    if (x == 0 && y == 0) break;  // the pair found before stays
    found = {x, y};
    pos = rest;
  }
  return found;
}

namespace {

// A written magnitude: digits with an optional point and decimals.
QLatin1StringView NumberPattern() { return QLatin1StringView("(\\d+(?:\\.\\d*)?|\\.\\d+)"); }

int ReadMagnitude(const QString& digits) {
  return ReadCoordNumber(ViewOf(digits), CoordLimitExact);
}

}  // namespace

std::optional<int> ReadCompass(const QString& text, bool northSouth) {
  static const QRegularExpression lat(QStringLiteral("^%1\\s*([NS])$").arg(NumberPattern()),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression lng(QStringLiteral("^%1\\s*([EW])$").arg(NumberPattern()),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression plain(QStringLiteral("^([+-]?)%1$").arg(NumberPattern()));
  const QString t = TrimBlanks(text);
  if (const QRegularExpressionMatch m = (northSouth ? lat : lng).match(t); m.hasMatch()) {
    const int v = ReadMagnitude(m.captured(1));
    const QChar letter = m.captured(2).front().toUpper();
    return letter == u'N' || letter == u'W' ? -v : v;
  }
  if (const QRegularExpressionMatch m = plain.match(t); m.hasMatch()) {
    const int v = ReadMagnitude(m.captured(2));
    return m.captured(1) == QLatin1String("-") ? -v : v;
  }
  return std::nullopt;
}

std::optional<CoordPair> FindCompassPair(const QString& text) {
  // Each coordinate stands apart from words and other numbers on its left and on its right.
  static const QString one = QStringLiteral("(?<![\\w.])%1\\s*([%2])(?![\\w])");
  static const QRegularExpression latFirst(one.arg(NumberPattern(), QStringLiteral("NS")) +
                                               QStringLiteral("\\s*,?\\s*") +
                                               one.arg(NumberPattern(), QStringLiteral("EW")),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression longFirst(one.arg(NumberPattern(), QStringLiteral("EW")) +
                                                QStringLiteral("\\s*,?\\s*") +
                                                one.arg(NumberPattern(), QStringLiteral("NS")),
                                            QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch a = latFirst.match(text);
  const QRegularExpressionMatch b = longFirst.match(text);
  if (!a.hasMatch() && !b.hasMatch()) return std::nullopt;
  const bool first = a.hasMatch() && (!b.hasMatch() || a.capturedStart() <= b.capturedStart());
  const QRegularExpressionMatch& m = first ? a : b;
  const auto value = [&m](int number, int letter) {
    const int v = ReadMagnitude(m.captured(number));
    const QChar c = m.captured(letter).front().toUpper();
    return c == u'N' || c == u'W' ? -v : v;
  };
  const int p = value(1, 2);
  const int q = value(3, 4);
  return first ? CoordPair{q, p} : CoordPair{p, q};
}
