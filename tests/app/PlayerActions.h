#pragma once
// What a player does with the window's menus and lists, for the tests of the travel options,
// the followed route and sharing: a right click on the map or on a list row, a click on a menu
// entry (also one in a submenu, or in a menu of the menu bar), and the game's location code of
// a place, as the player copies it.

#include <QPoint>
#include <QString>

class ItemListView;
class QAction;
class QMenu;
class TMain;

// A right click at view pixel at of the map area: the map menu opens there.
void RightClickMap(TMain& w, QPoint at);
// A right click at a point of a list's viewport (on a row or below them).
void RightClickList(ItemListView* list, QPoint at);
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
