// Display options and the selection state that painting and the hit test read. Owned by
// the window; the defaults are those of a fresh start.
#pragma once

#include <cstdint>

#include "mapview/Colors.h"
#include "world/Node.h"

struct DisplayOptions {
  uint32_t ShowKinds = 1048577;  // bit k = kind k shown on "Full": {Town, Marker}
  bool ShowGrid = false;
  bool ShowPortalLines = true;
  bool ShowCaptions = false;
  bool ShowOverview = true;  // the overview inset on the zoomed tabs
  int TownColor = DefaultTownColor;
  int BuildingColor = DefaultBuildingColor;
};

// The cursor and the point of the item last hit. (The selected item is one of the window's
// item references, handed to the painter in MapScene.)
struct SelectionState {
  int CursorX = 0;
  int CursorY = 0;
  // Point of the item FindItemAt last found: -1 location, -2 destination, k+2 shape point k.
  int EditPoint = -1;
};
