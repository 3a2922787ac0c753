#include "world/Records.h"

#include "world/Coords.h"
#include "world/Places.h"

namespace {

constexpr int kExactLimit = 99999;  // what ParseCoordExact keeps as written

bool FitsLatin1(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// Desc split into its lines; a bare LF counts as a line break too (an editor may hand one in).
QStringList NotesLines(const QString& desc) {
  QString d = desc;
  d.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return d.split(u'\n');
}

bool NameFits(const QString& name) {
  return !name.contains(u',') && !name.contains(u'\n') && !name.contains(u'\r');
}

bool CoordFits(int v) { return v >= -kExactLimit && v <= kExactLimit; }

}  // namespace

std::unique_ptr<Node> ReadRecordFields(const QString& input, bool* ownItem) {
  if (ownItem) *ownItem = false;
  QString text = input;
  QString first = SplitField(text);
  if (first.startsWith(u'!')) first.remove(0, 1);
  if (first.isEmpty() || text.isEmpty()) return nullptr;
  auto node = std::make_unique<Node>();
  if (ownItem) *ownItem = first.startsWith(u'+');
  node->Id = ParseInt(first);
  node->Name = SplitField(text);
  node->Kind = MatchKind(SplitField(text));
  node->SrcY = ParseCoordExact(SplitField(text));
  node->SrcX = ParseCoordExact(SplitField(text));
  node->DestY = ParseCoordExact(SplitField(text));
  node->DestX = ParseCoordExact(SplitField(text));
  node->Desc = text;
  return node;
}

QStringList RecordProblems(const Node& item) {
  QStringList problems;
  if (!NameFits(item.Name))
    problems << QStringLiteral("comma or line break in the name written as \";\"");
  const QStringList lines = NotesLines(item.Desc);
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines[i].startsWith(u'!')) {
      problems << QStringLiteral(
          "a notes line beginning with \"!\" written with a blank before it");
      break;
    }
  if (!CoordFits(item.SrcX) || !CoordFits(item.SrcY) || !CoordFits(item.DestX) ||
      !CoordFits(item.DestY))
    problems << QStringLiteral("a coordinate beyond 999.99 cannot be read back unchanged");
  if (!FitsLatin1(item.Name) || !FitsLatin1(item.Desc))
    problems << QStringLiteral("characters outside the 8-bit character set written as \"?\"");
  return problems;
}

void FitToRecord(Node& item) {
  QString name = item.Name;
  name.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
  name.replace(u',', u';').replace(u'\n', u';').replace(u'\r', u';');
  item.Name = QString::fromLatin1(name.toLatin1());
  QStringList lines = NotesLines(item.Desc);
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines[i].startsWith(u'!')) lines[i].prepend(u' ');
  item.Desc = QString::fromLatin1(lines.join(QStringLiteral("\r\n")).toLatin1());
}

QString FormatRecord(const Node& item, bool ownItem, QStringList* warnings) {
  Node fitted;
  fitted.Assign(item);
  if (warnings) {
    const QStringList problems = RecordProblems(item);
    for (const QString& p : problems) *warnings << item.LabelText() + QStringLiteral(": ") + p;
  }
  FitToRecord(fitted);
  QString text = QStringLiteral("!");
  if (ownItem) text += u'+';
  text += QString::number(fitted.Id) + u',' + fitted.Name + u',' + KindName(fitted.Kind) + u',' +
          FormatLat(fitted.SrcY) + u',' + FormatLong(fitted.SrcX) + u',' + FormatLat(fitted.DestY) +
          u',' + FormatLong(fitted.DestX) + u',' + fitted.Desc;
  return text;
}

void SplitLines(const QByteArray& bytes, QStringList& lines, std::vector<qint64>* ends) {
  lines.clear();
  if (ends) ends->clear();
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  while (start < n) {
    qsizetype lf = bytes.indexOf('\n', start);
    qsizetype stop = lf < 0 ? n : lf;
    qsizetype next = lf < 0 ? n : lf + 1;
    qsizetype len = stop - start;
    if (lf >= 0 && len > 0 && bytes[stop - 1] == '\r') --len;
    lines << QString::fromLatin1(bytes.constData() + start, len);
    if (ends) ends->push_back(next);
    start = next;
  }
}
