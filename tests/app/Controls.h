#pragma once
// The window's controls by their names, for the tests that drive them as a player does; the
// pages' state is read through the pages themselves.

#include <QLineEdit>
#include <QWidget>
#include <QtGlobal>

#include "MainMap/ItemListView.h"

// The control of window named name; a test without it cannot run, and stops.
template <class T = QWidget>
T* Control(const QWidget& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("the window has no control %s", name);
  return found;
}

inline QLineEdit* KeywordsBox(const QWidget& w) { return Control<QLineEdit>(w, "SearchStr"); }
inline ItemListView* ResultList(const QWidget& w) { return Control<ItemListView>(w, "Results"); }
