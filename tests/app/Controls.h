#pragma once
// The window's controls by their names, for the tests that drive them as a player does; the
// pages' state is read through the pages themselves.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <QtGlobal>

#include "navigation/ItemListModel.h"
#include "widgets/ItemListView.h"

// The control of window named name; a test without it cannot run, and stops.
template <class T = QWidget>
T* Control(const QWidget& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("the window has no control %s", name);
  return found;
}

inline QLineEdit* KeywordsBox(const QWidget& w) { return Control<QLineEdit>(w, "SearchStr"); }
inline ItemListView* ResultList(const QWidget& w) { return Control<ItemListView>(w, "Results"); }

// The Edit page's controls.
inline QWidget* Panel9Of(const QWidget& w) { return Control<QWidget>(w, "Panel9"); }
inline QToolButton* SaveBtnOf(const QWidget& w) { return Control<QToolButton>(w, "SaveBtn"); }
inline QToolButton* CancelBtnOf(const QWidget& w) { return Control<QToolButton>(w, "CancelBtn"); }
inline QToolButton* NewBtnOf(const QWidget& w) { return Control<QToolButton>(w, "NewBtn"); }
inline QToolButton* ExplorerButton1Of(const QWidget& w) {
  return Control<QToolButton>(w, "ExplorerButton1");
}
inline QLabel* DetailLblOf(const QWidget& w) { return Control<QLabel>(w, "DetailLbl"); }
inline QLabel* DetailFileOf(const QWidget& w) { return Control<QLabel>(w, "DetailFile"); }
inline QLineEdit* NodeNameOf(const QWidget& w) { return Control<QLineEdit>(w, "NodeName"); }
inline QLineEdit* NodeSrcYOf(const QWidget& w) { return Control<QLineEdit>(w, "NodeSrcY"); }
inline QLineEdit* NodeSrcXOf(const QWidget& w) { return Control<QLineEdit>(w, "NodeSrcX"); }
inline QLabel* NodeImageOf(const QWidget& w) { return Control<QLabel>(w, "NodeImage"); }
inline QLineEdit* NodeDestYOf(const QWidget& w) { return Control<QLineEdit>(w, "NodeDestY"); }
inline QLineEdit* NodeDestXOf(const QWidget& w) { return Control<QLineEdit>(w, "NodeDestX"); }
inline QComboBox* NodeKindListOf(const QWidget& w) { return Control<QComboBox>(w, "NodeKindList"); }
inline QPlainTextEdit* NodeDescOf(const QWidget& w) {
  return Control<QPlainTextEdit>(w, "NodeDesc");
}

// The Map page's controls.
inline ItemListView* NearbyOf(const QWidget& w) { return Control<ItemListView>(w, "Nearby"); }
inline QLineEdit* LatOf(const QWidget& w) { return Control<QLineEdit>(w, "Lat"); }
inline QLineEdit* LongOf(const QWidget& w) { return Control<QLineEdit>(w, "Long"); }
inline QLabel* LocOf(const QWidget& w) { return Control<QLabel>(w, "Loc"); }
inline QLabel* CurImageOf(const QWidget& w) { return Control<QLabel>(w, "CurImage"); }
// The model behind Nearby, for the tests that put rows of their own into it.
inline ItemListModel* NearbyModelOf(const QWidget& w) {
  return dynamic_cast<ItemListModel*>(NearbyOf(w)->model());
}
