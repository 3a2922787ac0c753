#pragma once
// What the tests of the travel options, the followed route and sharing have in common: a few
// places for routes on the sample world, and what a player does with the window: a right click
// on the map or on a list row, a click on a menu entry (also one in a submenu, or in a menu of
// the menu bar), a notebook page chosen, a route found, and the game's location code of a
// place, as the player copies it.

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <memory>

#include "AppFixture.h"

class ItemListView;
class QCheckBox;
class QAction;
class QMenu;
class QWidget;

// Around 60S 60E, far from the sample's items: a town A, a portal P ten units east of it that
// leads to 65S 95E, the town B five units beyond that, and a lifestone L 14.14 units from B.
// From A to B: walking 40 units, through P 17.07, with a recall to L 14.14.
extern const QByteArray TravelPlaces;
void AddTravelPlaces(const SampleFolder& folder);
// The window on folder, with every kind shown (chosen in the Show menu).
OpenedMain OpenShowingAll(const SampleFolder& folder);
// The sample world with the travel places, in the window, every kind shown.
struct TravelWindow {
  SampleFolder Folder;
  OpenedMain M;
  TMain& W() { return *M.Main; }
};
std::unique_ptr<TravelWindow> OpenOnTravelPlaces();

// On the Route page: start and end picked in their drop-downs by name, then Find, and the wait
// for the plan shown.
bool FindRoute(TMain& w, const QString& start, const QString& end);

// A right click at view pixel at of the map area: the map menu opens there.
void RightClickMap(TMain& w, QPoint at);
// A right click at a point of a list's viewport (on a row or below them).
void RightClickList(ItemListView* list, QPoint at);
// Opens the list menu on the row of ref in list and clicks its entry (as ClickMenuEntry).
bool ListMenuChoice(TMain& w, ItemListView* list, int ref, const QString& entry);
// A click on a check box, where its box is.
void ClickCheckBox(QCheckBox* box);
// Clicks the entry captioned caption of menu, which must be open; "Sub>Entry" clicks Sub,
// which opens its submenu, and then Entry in it. false when there is no such entry or a
// submenu did not open.
bool ClickMenuEntry(QMenu* menu, const QString& path);
// Opens menu from the window's menu bar with a click and clicks entry in it.
bool ClickMainMenuEntry(TMain& w, QMenu* menu, QAction* entry);
// The entry captioned caption of menu, or nullptr ("Sub>Entry" as above).
QAction* MenuEntry(QMenu* menu, const QString& path);
// The bare 8-character location code the game prints for world location x, y (multiples of
// 10 hundredths, as the code holds them).
QString LocationCodeFor(int x, int y);
