#pragma once
// Hints of the form "short|long": the short part is the tool tip, the long part goes to the
// status bar while the pointer is over the control. A hint without "|" is short and long.

#include <QString>

class QAction;
class QWidget;

void SetHint(QWidget* control, const QString& hint);
void SetHint(QAction* entry, const QString& hint);
