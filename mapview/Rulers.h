// The two rulers of the map area: their geometry (set by ComputeView) and their painting
// (latitude labels on the left, longitude labels at the bottom), both on any QPainter in the
// ruler's own client coordinates. The rulers run along the left and bottom edges of the
// picture where it shows in the area: where the picture does not fill the area (the whole
// world in a wide or tall window), they stand at its edges, not in the surround.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>

#include "mapview/DisplayOptions.h"
#include "mapview/ViewGeometry.h"

// Each ruler is as large as its labels with their two-pixel halo need, along the edge of the
// shown picture R (RulerArea): h = the text height + 2.
struct RulerGeometry {
  QRect BottomGrid;  // in Box's client coordinates: (R.left, R.bottom + 1 - h, R.width, h)
  QRect LeftGrid;    // (R.left, R.top, width of "99.99N" + 2, R.height - h - 4)
};
// The part of the map area the picture covers (the whole area before the first ComputeView,
// or where the picture covers none of it).
QRect RulerArea(const ViewState& v);
// Ruler rectangles for the view and the rulers' font.
RulerGeometry ComputeRulers(const ViewState& v, const QFont& font);

// Latitude labels, only when ShowGrid: black with a white halo, vertically centred on
// each grid line, from x 0. p paints in LeftGrid's own coordinates.
// Both rulers draw only the labels that fit whole on them, halo included.
void LeftGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font);
// Longitude labels, only when ShowGrid: centred on each grid line at the top of the ruler.
// p paints in BottomGrid's own coordinates.
void BottomGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font);
