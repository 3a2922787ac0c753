#pragma once
// What the Route page shows of a plan: one row per leg, from the first to the last, with the
// text of the item reached and the leg's length, and the text of Total, which also says
// plainly why there is no route when there is none; and the route as plain text to copy.

#include <QString>

#include "navigation/ItemListModel.h"
#include "navigation/ItemRow.h"
#include "navigation/RoutePlanner.h"

// The rows of a route that name no item, by their refs. Neither is a stop the route walks to,
// so a click selects nothing, the map draws neither and a renewal of references keeps them as
// they are; the window gives each its own icon.
constexpr int CursorRowRef = -1;  // "Start at cursor (...)": the route starts at a location
constexpr int RecallRowRef = -2;  // "Recall to ...": the route begins with a recall

// "Name (12.3N,45.6E) 12.34km": the item's LabelText, one blank, the length in the plain
// number form and "km".
QString LegText(const Node& item, int length);
// "Recall to Name (12.3N,45.6E) 0km": the jump to a recall point costs nothing.
QString RecallText(const Node& item);
// The rows of the legs: a recall leg as a RecallRowRef row, every other leg with the ref of
// the item it reaches (none for a plan without legs).
ItemRows RouteRows(const RoutePlan& plan, const pList<Node>& items);
// The first row of a route from a location: it names no item and says where the route starts.
ItemRow CursorStartRow(CoordPair at);
// The same rows for the route list, which makes their texts when it shows them (RouteRowText):
// each names the item it reaches by its number.
ListRows RouteListRows(const RoutePlan& plan, const pList<Node>& items);
ListRow CursorStartListRow(CoordPair at);
QString RouteRowText(const WorldDocument& doc, const ListRow& row);

struct RouteTotal {
  QString Text;    // for Total: the length and "km", or what is missing or wrong, in a few words
  QString Detail;  // a sentence about what to do, for the tool tip; empty for a route
};
RouteTotal RouteTotalText(const RoutePlan& plan);

// The route as plain text, to paste where others read it: a line with the start and the end,
// one numbered line per leg as its row reads (the place, its location and the leg's length),
// and the total; every line ends with a line feed. Empty when the plan found no route.
QString RouteText(const RoutePlan& plan, const pList<Node>& items, const Node* start);
// The same for a route from a location.
QString RouteText(const RoutePlan& plan, const pList<Node>& items, CoordPair from);
