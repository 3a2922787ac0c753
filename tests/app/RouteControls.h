/*
 * Gives tests typed access to the Route page and its widgets by passing fixed object names to
 * Control, with nothing cached here, so a name changed in the window must be changed here too, and
 * the compiler won't notice a mismatch.
 */
#pragma once
// The Route page of the window, and its controls by their names, for the tests that drive them
// as a player does; what the page shows is read through the page itself.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QtGlobal>

#include "Controls.h"
#include "MainMap/RoutePage.h"
#include "MainMap/TMain.h"
#include "widgets/ItemListView.h"

// Dereferences the result unchecked, so the page must exist under this name, which differs from
// its class name.
inline RoutePage& RouteOf(const TMain& w) { return *Control<RoutePage>(w, "RouteSheet"); }

// Both boxes are editable and carry item refs as data: tests pick an entry with findData(ref) or
// type into lineEdit().
inline QComboBox* StartPOf(const TMain& w) { return Control<QComboBox>(w, "StartP"); }
inline QComboBox* EndPOf(const TMain& w) { return Control<QComboBox>(w, "EndP"); }
// A click only starts the plan on a worker; wait for RouteShown before reading rows, as the total
// reads "Planning..." until then.
inline QPushButton* FindBtnOf(const TMain& w) { return Control<QPushButton>(w, "FindBtn"); }
// Needs only an end: with RouteEnd at -1 the total becomes "End missing".
inline QPushButton* FromCursorBtnOf(const TMain& w) {
  return Control<QPushButton>(w, "FromCursorBtn");
}
inline QLabel* TotalOf(const TMain& w) { return Control<QLabel>(w, "Total"); }
inline ItemListView* RouteListOf(const TMain& w) { return Control<ItemListView>(w, "RouteList"); }
inline QCheckBox* UseRecallsOf(const TMain& w) { return Control<QCheckBox>(w, "UseRecalls"); }
inline ItemListView* RecallListOf(const TMain& w) { return Control<ItemListView>(w, "RecallList"); }
inline QPushButton* ClearAvoidedBtnOf(const TMain& w) {
  return Control<QPushButton>(w, "ClearAvoidedBtn");
}
inline QCheckBox* DirectionsOf(const TMain& w) { return Control<QCheckBox>(w, "Directions"); }
// Typed as plain QWidget, so callers get just the general widget interface.
inline QWidget* StopsPanelOf(const TMain& w) { return Control<QWidget>(w, "StopsPanel"); }
inline ItemListView* StopListOf(const TMain& w) { return Control<ItemListView>(w, "StopList"); }
inline QPushButton* StopUpBtnOf(const TMain& w) { return Control<QPushButton>(w, "StopUpBtn"); }
inline QPushButton* StopDownBtnOf(const TMain& w) { return Control<QPushButton>(w, "StopDownBtn"); }
inline QPushButton* RemoveStopBtnOf(const TMain& w) {
  return Control<QPushButton>(w, "RemoveStopBtn");
}
inline QCheckBox* BestOrderOf(const TMain& w) { return Control<QCheckBox>(w, "BestOrder"); }
