/*
 * Turns text from a location box, a copied line, the command line or a link into a world location,
 * and writes a location back as text. For text from outside, patterns settle the form first, and
 * ParseLocation or ReadCompass then reads the value, which can still fail. ReadHandedLocation
 * stands on top: it tries a link, then a code anywhere in the text, then a compass pair, and gives
 * back box text or a sentence on the failure. A link loses its scheme, is decoded by LinkText and
 * goes through ReadLocationText.
 */
#include "navigation/LocationCode.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QRegularExpression& BareCodePattern() {
  static const QRegularExpression code(QStringLiteral("^[0-9A-Fa-f]{8}$"));
  return code;
}

// The code right after the opening parenthesis, up to the first comma or the closing one, as
// the Lat box reads a readout; the offsets follow up to the closing parenthesis.
QString ReadoutPattern() { return QStringLiteral("\\([0-9A-Fa-f]{8}(,[^()\\r\\n]*)?\\)"); }

// One coordinate with its axis' letter, as the location boxes read it (ReadCompass).
QString CompassPart(QLatin1StringView letters) {
  // Takes "12", "12.", "12.3" and ".5" before the letter, but no sign: the letter alone gives the
  // direction.
  return QStringLiteral("((?:\\d+(?:\\.\\d*)?|\\.\\d+)\\s*[%1])").arg(letters);
}

std::optional<CoordPair> ReadWholeCompassPair(const QString& text) {
  static const QString between = QStringLiteral("\\s*,?\\s*");
  static const QRegularExpression latFirst(
      QStringLiteral("^") + CompassPart(QLatin1StringView("NS")) + between +
          CompassPart(QLatin1StringView("EW")) + QStringLiteral("$"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression longFirst(
      QStringLiteral("^") + CompassPart(QLatin1StringView("EW")) + between +
          CompassPart(QLatin1StringView("NS")) + QStringLiteral("$"),
      QRegularExpression::CaseInsensitiveOption);
  // The letters decide which pattern can match, and the capture groups swap with it: in "45.6W
  // 12.3N" group 1 is the longitude, so y comes from group 2.
  for (const bool northFirst : {true, false}) {
    const QRegularExpressionMatch m = (northFirst ? latFirst : longFirst).match(text);
    if (!m.hasMatch()) continue;
    const std::optional<int> y = ReadCompass(m.captured(northFirst ? 1 : 2), true);
    const std::optional<int> x = ReadCompass(m.captured(northFirst ? 2 : 1), false);
    if (x && y) return CoordPair{*x, *y};
  }
  return std::nullopt;
}

// The text of a link after its scheme, its "%XX" bytes read as UTF-8; nothing for a "%" without
// two hexadecimal digits, bytes that are no UTF-8, or a control character.
std::optional<QString> LinkText(QStringView rest) {
  const auto hex = [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  };
  QByteArray bytes;
  qsizetype plain = 0;  // where the text since the last escape begins
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i] != u'%') continue;
    // An escape needs two characters after the "%", so "%4" at the very end is refused before rest
    // would be read out of range.
    if (i + 2 >= rest.size() || !hex(rest[i + 1]) || !hex(rest[i + 2])) return std::nullopt;
    bytes += rest.mid(plain, i - plain).toUtf8();
    bytes += char(rest.mid(i + 1, 2).toInt(nullptr, 16));
    // For "%20x" i goes to 2 and plain to 3, and the loop's own step then lands on the "x".
    i += 2;
    plain = i + 1;
  }
  bytes += rest.mid(plain).toUtf8();
  // Stateless makes a sequence cut off at the end an error, instead of bytes held back for a next
  // call.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return std::nullopt;
  // Checked after decoding, so that an escaped line break such as "%0A" is caught too.
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
  return text;
}

// A text from outside as a message shows it: cut short when long.
QString Shown(const QString& text) {
  constexpr qsizetype most = 60;
  return text.size() <= most ? text : text.left(most) + QChar(0x2026);
}

QString CompassText(const CoordPair& p) {
  return FormatLat(p.Y) + QStringLiteral(", ") + FormatLong(p.X);
}

}  // namespace

bool IsLocationCodeForm(const QString& boxText) {
  return boxText.size() == 8 || boxText.startsWith(QLatin1Char('('));
}

std::optional<CoordPair> ReadLocationCode(const QString& boxText) {
  if (!IsLocationCodeForm(boxText)) return std::nullopt;
  bool ok = true;
  const CoordPair p = ParseLocation(boxText, &ok);
  if (!ok) return std::nullopt;
  return p;
}

std::optional<QString> FindLocationCode(const QString& text) {
  static const QRegularExpression readout(ReadoutPattern());
  const QString trimmed = text.trimmed();
  QString found;
  if (BareCodePattern().match(trimmed).hasMatch()) {
    found = trimmed;
  } else {
    // Only the first readout in the text is tried: when its code cannot be read the result is
    // nothing, even if another readout follows.
    const QRegularExpressionMatch m = readout.match(text);
    if (!m.hasMatch()) return std::nullopt;
    found = m.captured(0);
  }
  if (!ReadLocationCode(found)) return std::nullopt;
  return found;
}

std::optional<CoordPair> ReadLocationText(const QString& text) {
  static const QRegularExpression wholeReadout(QStringLiteral("^") + ReadoutPattern() +
                                               QStringLiteral("$"));
  const QString t = TrimBlanks(text);
  // A text in one of the code forms is settled here: if its code cannot be read, it is not tried
  // as a compass pair.
  if (BareCodePattern().match(t).hasMatch() || wholeReadout.match(t).hasMatch())
    return ReadLocationCode(t);
  return ReadWholeCompassPair(t);
}

// ---- Links ---------------------------------------------------------------------------------

namespace {
constexpr QLatin1StringView Scheme("vorlith:");
}

QString LocationLink(int x, int y) { return Scheme + FormatLat(y) + u',' + FormatLong(x); }

bool IsLocationLink(const QString& text) {
  return TrimBlanks(text).startsWith(Scheme, Qt::CaseInsensitive);
}

LocationReading ReadLocationLink(const QString& link) {
  const QString t = TrimBlanks(link);
  const QString unreadable = QStringLiteral(
                                 "The link \"%1\" holds no location that Vorlith can go to: a "
                                 "link looks like vorlith:12.3N,45.6W or vorlith:a0a00024.")
                                 .arg(Shown(t));
  if (!IsLocationLink(t)) return {std::nullopt, unreadable};
  if (t.size() > LinkLengthLimit)
    return {std::nullopt, QStringLiteral("The link \"%1\" is longer than a link to a location "
                                         "can be (%2 characters).")
                              .arg(Shown(t))
                              .arg(LinkLengthLimit)};
  QStringView rest = QStringView(t).mid(Scheme.size());
  // The slashes go before the escapes are decoded, so a "%2F" at the end stays in the text and
  // makes the link unreadable.
  if (rest.startsWith(u"//")) rest = rest.mid(2);
  if (rest.endsWith(u'/')) rest.chop(1);
  const std::optional<QString> text = LinkText(rest);
  if (!text) return {std::nullopt, unreadable};
  if (const std::optional<CoordPair> at = ReadLocationText(*text)) return {at, {}};
  return {std::nullopt, unreadable};
}

HandedLocation ReadHandedLocation(const QString& text) {
  // Links come first, because a link may hold a readout that FindLocationCode would pick out of
  // it. A link that fails ends here with its own sentence.
  if (IsLocationLink(text)) {
    const LocationReading read = ReadLocationLink(text);
    if (!read.Location) return {std::nullopt, read.Problem, true};
    return {CompassText(*read.Location), {}, true};
  }
  if (const std::optional<QString> code = FindLocationCode(text)) return {code, {}, false};
  if (const std::optional<CoordPair> pair = ReadWholeCompassPair(TrimBlanks(text)))
    return {CompassText(*pair), {}, false};
  return {std::nullopt,
          QStringLiteral("cannot read the location \"%1\": give a \"/loc\" readout such as "
                         "\"(a0a00024, x: 130.0, y: 10.0)\", an 8-character location code such "
                         "as a0a00024, a pair such as \"12.3N, 45.6W\" or a link such as "
                         "vorlith:12.3N,45.6W.")
              .arg(Shown(TrimBlanks(text))),
          false};
}
