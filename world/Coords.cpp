#include "world/Coords.h"

#include <cstdint>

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

// The digit string of a ParseInt text: false when the text is not a plain signed digit string.
// digits comes back without leading zeros (empty for zero).
bool SplitSignedDigits(const QString& s, QString& digits, bool& negative) {
  QString t = TrimBlanks(s);
  negative = false;
  if (t.startsWith(u'+')) t.remove(0, 1);
  if (t.startsWith(u'-')) {
    t.remove(0, 1);
    negative = true;
  }
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (!IsAsciiDigit(c)) return false;
  qsizetype z = 0;
  while (z < t.size() && t[z] == u'0') ++z;
  digits = t.mid(z);
  return true;
}

// Value of a digit string of at most 18 digits.
int64_t DigitsValue(const QString& digits) {
  int64_t v = 0;
  for (QChar c : digits) v = v * 10 + (c.unicode() - u'0');
  return v;
}

// Subtracts 1 from a positive digit string without leading zeros.
QString DecrementDigits(QString digits) {
  qsizetype i = digits.size() - 1;
  while (i >= 0 && digits[i] == u'0') digits[i--] = u'9';
  if (i >= 0) digits[i] = QChar(digits[i].unicode() - 1);
  qsizetype z = 0;
  while (z < digits.size() && digits[z] == u'0') ++z;
  return digits.mid(z);
}

// The whole-and-fraction reading of a coordinate number; magnitudes above limit are divided by
// 10 until they are at most limit. Long whole parts are handled as digit strings, so the result
// is what unbounded arithmetic would give.
int ParseCoordNumberLimited(const QString& text, int64_t limit) {
  if (text.isEmpty()) return 0;
  QString s = text;
  bool negate = false;
  if (s.startsWith(u'-')) {
    s.remove(0, 1);
    negate = true;
  }
  qsizetype p = s.indexOf(u'.');
  if (p < 0) p = s.size();
  QString wholeDigits;
  bool wholeNegative = false;
  if (!SplitSignedDigits(s.left(p), wholeDigits, wholeNegative)) wholeDigits.clear();
  QString frac = s.mid(p + 1).left(2);
  while (frac.size() < 2) frac += u'0';
  int fraction = ParseInt(frac);  // -9 .. 99

  int64_t value = 0;
  if (wholeDigits.size() <= 16) {
    int64_t whole = DigitsValue(wholeDigits);
    value = (wholeNegative ? -whole : whole) * 100 + fraction;
    while (value > limit) value /= 10;
    if (value < INT32_MIN) value = 0;  // a huge negative whole part is not a coordinate
  } else if (wholeNegative) {
    value = 0;
  } else {
    // whole * 100 + fraction, reduced: only its leading digits survive.
    QString digits = wholeDigits;
    if (fraction < 0) {
      digits = DecrementDigits(digits);
      fraction += 100;
    }
    digits += QString::number(fraction).rightJustified(2, u'0');
    int64_t v = DigitsValue(digits.left(17));
    while (v > limit) v /= 10;
    value = v;
  }
  int result = static_cast<int>(value);
  return negate ? -result : result;
}

int ParseCoordLimited(const QString& s, int64_t limit) {
  if (s.isEmpty()) return 0;
  QChar letter = s.back().toUpper();
  QString rest = s.left(s.size() - 1);
  int value = 0;
  if (!rest.isEmpty()) {
    QChar c = rest.front();
    if (c == u'+' || c == u'-' || c == u'.' || IsAsciiDigit(c))
      value = ParseCoordNumberLimited(rest, limit);
  }
  if (letter == u'N' || letter == u'W') return -value;
  return value;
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

QString TrimBlanks(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a].unicode() <= 0x20) ++a;
  while (b > a && s[b - 1].unicode() <= 0x20) --b;
  return s.mid(a, b - a);
}

namespace {

// Appends the coordinate text of v straight into out: the Nearby list and the map hint
// format thousands of these per rebuild, and temporary strings dominated that cost.
void AppendCoordText(QString& out, int64_t v) {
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
  out.append(QLatin1StringView(buf, n));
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

int ParseInt(const QString& s, bool* ok) {
  if (ok) *ok = true;
  QString digits;
  bool negative = false;
  if (!SplitSignedDigits(s, digits, negative)) return 0;
  int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  if (digits.size() > 10 || DigitsValue(digits) > limit) {
    if (ok) *ok = false;
    return 0;
  }
  int64_t v = DigitsValue(digits);
  return static_cast<int>(negative ? -v : v);
}

int ParseHex(const QString& s) {
  QString t = AsciiCase(s, true);
  qsizetype i = 0;
  while (i < t.size()) {
    QChar c = t[i];
    bool keep = IsAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c == u'-' && i == 0);
    if (keep)
      ++i;
    else
      t.remove(i, 1);
  }
  static const QString kDigits = QStringLiteral("0123456789ABCDEF");
  uint32_t result = 0;  // wraps like the 32-bit original on absurdly long input
  for (QChar c : t) result = result * 16 + static_cast<uint32_t>(kDigits.indexOf(c) + 1) - 1;
  return static_cast<int>(result);
}

int ParseCoordNumber(const QString& s) { return ParseCoordNumberLimited(s, 9999); }

int ParseCoord(const QString& s) { return ParseCoordLimited(s, 9999); }

int ParseCoordExact(const QString& s) { return ParseCoordLimited(s, 99999); }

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
