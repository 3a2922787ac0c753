#include "navigation/LocationCode.h"

#include <QRegularExpression>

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
  static const QRegularExpression code(QStringLiteral("^[0-9A-Fa-f]{8}$"));
  // The code right after the opening parenthesis, up to the first comma or the closing one,
  // as the Lat box reads a readout; the offsets follow up to the closing parenthesis.
  static const QRegularExpression readout(QStringLiteral("\\([0-9A-Fa-f]{8}(,[^()\\r\\n]*)?\\)"));
  const QString trimmed = text.trimmed();
  QString found;
  if (code.match(trimmed).hasMatch()) {
    found = trimmed;
  } else {
    const QRegularExpressionMatch m = readout.match(text);
    if (!m.hasMatch()) return std::nullopt;
    found = m.captured(0);
  }
  if (!ReadLocationCode(found)) return std::nullopt;
  return found;
}
