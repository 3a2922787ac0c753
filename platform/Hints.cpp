#include "platform/Hints.h"

#include <QAction>
#include <QWidget>

namespace {
void Split(const QString& hint, QString& shortPart, QString& longPart) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  if (bar < 0) {
    shortPart = longPart = hint;
  } else {
    shortPart = hint.left(bar);
    longPart = hint.mid(bar + 1);
  }
}
}  // namespace

void SetHint(QWidget* control, const QString& hint) {
  QString s, l;
  Split(hint, s, l);
  control->setToolTip(s);
  control->setStatusTip(l);
}

void SetHint(QAction* entry, const QString& hint) {
  QString s, l;
  Split(hint, s, l);
  // An empty tool tip would make Qt fall back to the caption; menus show no tool tips anyway.
  if (!s.isEmpty()) entry->setToolTip(s);
  entry->setStatusTip(l);
}
