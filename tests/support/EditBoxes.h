// Leaving an edit box as the user does: the focus goes from box to another control of the
// window (the box's exit handler runs).
#pragma once

#include <QCoreApplication>
#include <QWidget>

inline void LeaveBox(QWidget* box, QWidget* to) {
  box->window()->activateWindow();
  box->setFocus();
  QCoreApplication::processEvents();
  to->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
}
