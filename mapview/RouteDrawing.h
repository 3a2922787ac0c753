#pragma once
// The route on the map, from its steps (world/RouteStep.h) as the Route list shows them: walks
// as solid aqua lines, jumps through portals as dashed white arcs, recalls as dotted blue arcs;
// the steps of the selected row over a yellow band; the items reached with their icons; and at
// the end of each numbered step its row's number, white on a navy box. Drawn over the items,
// so that the numbers stay readable wherever the route goes.

#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <span>
#include <vector>

#include "mapview/Icons.h"
#include "mapview/ViewGeometry.h"
#include "world/RouteStep.h"

// Colours of the route (blue·65536 + green·256 + red).
constexpr int RouteWalkColor = 16776960;    // aqua
constexpr int RouteJumpColor = 16777215;    // white
constexpr int RouteRecallColor = 14441000;  // a recall's blue (40,90,220)
constexpr int RouteBandColor = 65535;       // yellow: the selected row's steps
constexpr int RouteNumberColor = 8388608;   // navy: the boxes of the numbers

// The step's line in view pixels: two points for a walk, an arc for a jump or a recall (bowed
// to the left of its way, so that a jump there and one back are told apart); a start is one
// point.
QPolygon RouteStepPath(const ViewState& v, const RouteStep& step);
// The box of a step's number: beside its end, up and to the right of the icon there.
QRect RouteNumberBox(const QFontMetrics& fm, QPoint end, int number);
// The boxes of all numbered steps in their order (an empty box for a step without a number):
// each at its RouteNumberBox, moved right past the boxes before it that it would cover, so
// that numbers of steps ending close together ("11", "12") stay apart.
std::vector<QRect> RouteNumberBoxes(const QFontMetrics& fm, const ViewState& v,
                                    std::span<const RouteStep> steps);

void DrawRouteSteps(QPainter& p, const ViewState& v, std::span<const RouteStep> steps,
                    int selectedRow, const IconSet& icons, const QFont& font);

// The row of the step under view pixel at: on its number's box, or within tolerance pixels of
// its line; of several, the one drawn last (on top). -1 for none.
int RouteRowAt(const ViewState& v, std::span<const RouteStep> steps, const QFont& font, QPoint at,
               int tolerance = 3);
