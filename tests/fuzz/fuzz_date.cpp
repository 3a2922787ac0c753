// Fuzz target: the month/day/year reader on the input as Latin-1 text. A text that converts
// gives midnight of a valid day; one that does not gives "now" exactly; a two-digit year lies
// in the window around "now".
#include "FuzzCheck.h"
#include "world/Places.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QDateTime now(QDate(2026, 6, 15), QTime(8, 40));
  const QString text =
      QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QDateTime date = ParseDate(text, now);
  FUZZ_CHECK(date.isValid());
  if (date == now) return 0;
  FUZZ_CHECK(date.time() == QTime(0, 0));
  const QStringList parts = text.split(u'/');
  FUZZ_CHECK(parts.size() == 2 || parts.size() == 3);
  if (parts.size() == 2) FUZZ_CHECK(date.date().year() == 2026);
  if (parts.size() == 3 && parts[2].trimmed().size() <= 2)
    FUZZ_CHECK(date.date().year() >= 1976 && date.date().year() <= 2075);
  return 0;
}
