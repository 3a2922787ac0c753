// The hit test of the map (FindItemAt), the text of the map hint, and the pointer's
// location text for the status bar.
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "mapview/DisplayOptions.h"
#include "mapview/ShapeCache.h"
#include "mapview/ViewGeometry.h"

class Node;
class World;
class SpatialIndex;

// ItemRef of the item with a point nearest to x,y strictly within radius hundredths, among
// the items the map shows (kinds of ShowKinds unless Zoomed; detail items only with
// ShowDetails; location or destination in the view rectangle except for roads and lines),
// or -1. Candidate points: location (-1), destination (-2) when not (0,0), shape point k
// (k + 2) for buildings, roads and lines. editPoint is set to the number of the point found
// and left unchanged when nothing is found. shapes (optional, e.g. MapPainter::Shapes()) saves
// reading the notes of every plan item again at each call. index (optional, kept in step with
// w) gives the few items near x,y instead of visiting every item; the result is the same.
int FindItemAt(const World& w, const ViewState& v, const DisplayOptions& o, int x, int y,
               int radius, int& editPoint, ShapeCache* shapes = nullptr,
               const SpatialIndex* index = nullptr);

// The point of item nearest to x,y strictly within radius hundredths, numbered as FindItemAt
// numbers them (editPoint, left unchanged when there is none): false when none is that near.
// A press on the Edit page that reaches the item being edited keeps that item, whatever else
// shares its spot.
bool FindPointOf(const Node& item, int x, int y, int radius, int& editPoint,
                 ShapeCache* shapes = nullptr);

// The world items the map menu offers as route ends at x,y (the pointer): refs in list order
// of the items of a kind the map shows (every kind when Zoomed) whose location lies in the
// view rectangle and at most radius hundredths from x,y. index as for FindItemAt.
std::vector<int> ItemsNearPointer(const World& w, const ViewState& v, const DisplayOptions& o,
                                  int x, int y, int radius, const SpatialIndex* index = nullptr);

// The map hint at world location x,y (the pointer): the found item's notes for a Note with
// notes, otherwise its name; empty when no item is found (then no hint is shown). Runs the
// same search as a click with PickRadiusAt(v), but never changes EditPoint: that stays
// the point of the selected item which the shape painter and the map edits rely on.
// itemRef (when given) receives the ref found or -1.
QString MapHintText(const World& w, const ViewState& v, const DisplayOptions& o, int x, int y,
                    int* itemRef = nullptr, ShapeCache* shapes = nullptr,
                    const SpatialIndex* index = nullptr);

// Validity rectangle of the hint in client pixels of MouseBox, from (vx-4,vy-4) to
// (vx+4,vy+4) where (vx,vy) = WorldToScreen(x,y); also returns (vx,vy) in *viewPixel.
struct HintPlace {
  QPoint ViewPixel;  // where the hint is anchored (the window moves it 20 pixels down)
  QPoint RectTopLeft;
  QPoint RectBottomRight;  // exclusive corner
};
HintPlace MapHintPlace(const ViewState& v, int x, int y);

// PointerPos: the map pixel under a point given in Drawer's client coordinates.
QPoint PointerPos(const ViewState& v, QPoint drawerPos);
// Text of the third status panel: FormatLat(y) + ", " + FormatLong(x).
QString PointerText(int x, int y);
