// The two rulers of the map area: their geometry (set by ComputeView) and their painting
// (latitude labels on the left, longitude labels at the bottom), both on any QPainter in the
// ruler's own client coordinates, which share the map area's origin except for BottomGrid's
// top offset.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>

#include "mapview/DisplayOptions.h"
#include "mapview/ViewGeometry.h"

// Each ruler is as large as its labels with their two-pixel halo need, along the map area's
// edge: h = the text height + 2.
struct RulerGeometry {
  QRect BottomGrid;  // in Box's client coordinates: (0, H - h, W, h)
  QRect LeftGrid;    // (0, 0, width of "99.99N" + 2, H - h - 4)
};
// Ruler rectangles for the view's BoxWidth/BoxHeight and the rulers' font.
RulerGeometry ComputeRulers(const ViewState& v, const QFont& font);

// Latitude labels, only when ShowGrid: black with a white halo, vertically centred on
// each grid line, from x 0. p paints in LeftGrid's coordinates (origin of the map area).
// Both rulers draw only the labels that fit whole on them, halo included.
void LeftGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font);
// Longitude labels, only when ShowGrid: centred on each grid line at the top of the ruler.
// p paints in BottomGrid's own coordinates (x as the map area, y 0 at the ruler's top).
void BottomGridPaint(QPainter& p, const ViewState& v, const DisplayOptions& o, const QFont& font);
