#pragma once
// The Route page of the window, and its controls by their names, for the tests that drive them
// as a player does; what the page shows is read through the page itself.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QtGlobal>

#include "MainMap/ItemListView.h"
#include "MainMap/RoutePage.h"
#include "MainMap/TMain.h"

// The control of the window named name; a test without it cannot run, and stops.
template <class T>
T* RouteControl(const QWidget& w, const char* name) {
  T* found = w.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("the window has no control %s", name);
  return found;
}

inline RoutePage& RouteOf(const TMain& w) { return *RouteControl<RoutePage>(w, "RouteSheet"); }

inline QComboBox* StartPOf(const TMain& w) { return RouteControl<QComboBox>(w, "StartP"); }
inline QComboBox* EndPOf(const TMain& w) { return RouteControl<QComboBox>(w, "EndP"); }
inline QPushButton* FindBtnOf(const TMain& w) { return RouteControl<QPushButton>(w, "FindBtn"); }
inline QPushButton* FromCursorBtnOf(const TMain& w) {
  return RouteControl<QPushButton>(w, "FromCursorBtn");
}
inline QLabel* TotalOf(const TMain& w) { return RouteControl<QLabel>(w, "Total"); }
inline ItemListView* RouteListOf(const TMain& w) {
  return RouteControl<ItemListView>(w, "RouteList");
}
inline QCheckBox* UseRecallsOf(const TMain& w) { return RouteControl<QCheckBox>(w, "UseRecalls"); }
inline ItemListView* RecallListOf(const TMain& w) {
  return RouteControl<ItemListView>(w, "RecallList");
}
inline QPushButton* ClearAvoidedBtnOf(const TMain& w) {
  return RouteControl<QPushButton>(w, "ClearAvoidedBtn");
}
inline QCheckBox* DirectionsOf(const TMain& w) { return RouteControl<QCheckBox>(w, "Directions"); }
inline QWidget* StopsPanelOf(const TMain& w) { return RouteControl<QWidget>(w, "StopsPanel"); }
inline ItemListView* StopListOf(const TMain& w) {
  return RouteControl<ItemListView>(w, "StopList");
}
inline QPushButton* StopUpBtnOf(const TMain& w) {
  return RouteControl<QPushButton>(w, "StopUpBtn");
}
inline QPushButton* StopDownBtnOf(const TMain& w) {
  return RouteControl<QPushButton>(w, "StopDownBtn");
}
inline QPushButton* RemoveStopBtnOf(const TMain& w) {
  return RouteControl<QPushButton>(w, "RemoveStopBtn");
}
inline QCheckBox* BestOrderOf(const TMain& w) { return RouteControl<QCheckBox>(w, "BestOrder"); }
