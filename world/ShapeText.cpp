#include "world/ShapeText.h"

#include "world/Coords.h"

namespace {

// Blanks and control characters count as white space at the ends of a token.
QStringView TrimBlanks(QStringView s) {
  while (!s.isEmpty() && s.front().unicode() <= 0x20) s = s.mid(1);
  while (!s.isEmpty() && s.back().unicode() <= 0x20) s.chop(1);
  return s;
}

// 1-based position of the first c in s, or length + 1 when there is none.
qsizetype FindOrEnd(QStringView s, QChar c) {
  const qsizetype i = s.indexOf(c);
  return i < 0 ? s.size() + 1 : i + 1;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void ParseShape(const QString& notes, ShapePoints& points, int& count) {
  if (count < 0 || count >= MaxShapePoints) return;
  QStringView t(notes);
  const qsizetype eq = t.indexOf(u'=');
  if (eq >= 0) t = t.mid(eq + 1);
  if (t.isEmpty() || !IsDigit(t.front())) return;

  while (!t.isEmpty() && count < MaxShapePoints) {
    const qsizetype l = t.front() == u'(' ? FindOrEnd(t, u')') : FindOrEnd(t, u' ');
    const QStringView token = TrimBlanks(t.left(l));
    int x = 0;
    int y = 0;
    if ((token.size() == 8 && !token.contains(u',')) || token.startsWith(u'(')) {
      const CoordPair pair = ParseLocation(token.toString());
      x = pair.X;
      y = pair.Y;
      t = t.mid(qMin(l, t.size()));
    } else {
      const qsizetype c = FindOrEnd(t, u',');
      y = ParseCoord(t.left(c - 1).toString());
      t = t.mid(qMin(c, t.size()));
      const qsizetype s = FindOrEnd(t, u' ');
      x = ParseCoord(t.left(s - 1).toString());
      t = t.mid(qMin(s, t.size()));
    }
    points[static_cast<size_t>(count)] = QPoint(x, y);
    ++count;
  }
}

void FormatShape(QString& notes, const QPoint* points, int n) {
  if (n < 1 || !points) return;
  const qsizetype eq = notes.indexOf(u'=');
  if (eq >= 0) {
    notes.truncate(eq + 1);
  } else if (!notes.isEmpty() && IsDigit(notes.front())) {
    notes = QStringLiteral("=");
  } else if (!notes.isEmpty()) {
    // A plain description: points appended straight after it would not read back as a
    // shape, so they go on a line of their own behind "=", as adding a point does.
    notes += QStringLiteral("\r\n=");
  }
  for (int i = 0; i < n; ++i) {
    notes += FormatLat(points[i].y());
    notes += u',';
    notes += FormatLong(points[i].x());
    notes += u' ';
  }
  if (notes.endsWith(u' ')) notes.chop(1);
}

void FormatShape(ItemText& notes, const QPoint* points, int n) {
  if (n < 1 || !points) return;
  QString text = notes;
  FormatShape(text, points, n);
  notes = text;
}
