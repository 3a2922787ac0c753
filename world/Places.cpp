#include "world/Places.h"

#include <QDate>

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
