#pragma once
// The view at FitLevel (the Full tab) in a map area smaller than the whole picture at that
// level. Where the picture fits, nothing changes: the bars are hidden, the positions are 0 and
// the whole picture shows in the area's top-left corner. Where it does not, the bars appear
// and the view scrolls and centres as at any other level, so that all of the world can be
// seen in any window. Pure arithmetic over the view state.

#include <QPoint>
#include <QSize>

#include "mapview/ViewGeometry.h"

// area: the map area's client size while no scroll bar is shown.
bool FitPictureFits(const ViewState& v, QSize area);
// The scroll bar set-up at FitLevel for that area: ZoomScrollSetup's while the picture fits;
// otherwise the bars (bar pixels thick) show, and their maxima let every part of the picture
// be scrolled into the room they leave.
ScrollSetup FitLevelScrollSetup(const ViewState& v, QSize area, int bar, int hpos, int vpos);
// The scroll positions that centre x, y at FitLevel while the picture does not fit: those of
// the location itself, as at any other level (the world origin is centred only while the whole
// picture shows). v.BoxWidth and v.BoxHeight are the room the bars leave.
QPoint FitLevelCenterTarget(const ViewState& v, int x, int y, int hmax, int vmax);
