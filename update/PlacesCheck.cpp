#include "update/PlacesCheck.h"

#include <QStringList>

#include "world/Node.h"
#include "world/Places.h"
#include "world/Records.h"
#include "world/World.h"

namespace {

// The kind field of a record line as the reader finds it: the first non-empty field after the
// name that does not begin with a blank (those continue the name).
QString KindField(QString line) {
  SplitField(line);  // identifier
  SplitField(line);  // name
  while (!line.isEmpty()) {
    const QString field = SplitField(line);
    if (!field.isEmpty() && !field.startsWith(u' ')) return field;
  }
  return {};
}

// Kind matching falls back to "Other" for any text; a field that really names a kind begins
// with the first four letters of one (all of "Mob").
bool NamesAKind(const QString& field) {
  for (int k = 0; k <= KindMarker; ++k) {
    const QString name = QString::fromLatin1(KindNames[static_cast<size_t>(k)]).left(4);
    if (field.startsWith(name, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

bool IsPlacesDatabase(const QByteArray& body) {
  if (body.contains('\0')) return false;
  QStringList lines;
  SplitLines(body, lines);
  World scratch{QString()};  // the reader files what it reads; nothing else is touched
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (!line.startsWith(u'!') || !NamesAKind(KindField(line))) continue;
    const Node* item = scratch.ParsePlace(line);
    if (item->SrcX != 0 || item->SrcY != 0) return true;
  }
  return false;
}
