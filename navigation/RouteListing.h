#pragma once
// What the Route page shows of a plan: one row per leg, from the first to the last, with the
// text of the item reached and the leg's length, and the text of Total, which also says
// plainly why there is no route when there is none.

#include <QString>

#include "navigation/ItemRow.h"
#include "navigation/RoutePlanner.h"

// "Name (12.3N,45.6E) 12.34km": the item's LabelText, one blank, the length in the plain
// number form and "km".
QString LegText(const Node& item, int length);
// The rows of the legs, each with the ref of the item it reaches (none for a plan without legs).
ItemRows RouteRows(const RoutePlan& plan, const pList<Node>& items);
// The first row of a route from a location: it names no item (ref -1) and says where the
// route starts.
ItemRow CursorStartRow(CoordPair at);

struct RouteTotal {
  QString Text;    // for Total: the length and "km", or what is missing or wrong, in a few words
  QString Detail;  // a sentence about what to do, for the tool tip; empty for a route
};
RouteTotal RouteTotalText(const RoutePlan& plan);
