#include "world/FlagText.h"

#include <QString>

std::optional<bool> FlagOfText(QStringView text) {
  text = text.trimmed();
  bool ok = false;
  const int value = text.toInt(&ok);
  if (ok) return value != 0;
  // An integer too long for an int is still an integer, and none of its digits but 0s makes it
  // zero: "99999999999999999999" is on, as any non-zero integer is.
  const QStringView digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
  if (digits.isEmpty()) return std::nullopt;
  bool nonZero = false;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    nonZero = nonZero || c != u'0';
  }
  return nonZero;
}
