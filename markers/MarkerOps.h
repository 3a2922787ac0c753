// The marker operations on the world: adding one, removing all, and the entries of the Go to
// Marker submenu.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "world/World.h"

// Appends a marker (kind Marker, not the user's item, no copy in Changes) named name at
// (x, y), fitted to the record format, and returns its ref. The caller writes Markers.dat.
ItemRef AddMarker(World& w, int id, const QString& name, int x, int y);
// Takes the markers of Markers.dat out of Items and hands them over (the undo record keeps
// them). Items of kind Marker that another file carries stay: taken out here they would come
// back from that file at the next start. Positions change: run it inside the window's
// ChangeItems.
std::vector<std::unique_ptr<Node>> RemoveAllMarkers(World& w);

struct MarkerEntry {
  QString Name;
  ItemRef Ref = -1;
};
// Every world item of kind Marker, in the order of Items.
std::vector<MarkerEntry> MarkerEntries(const World& w);

// Going to a marker: above zoom level 2 the map is only centred on it; at the whole-map
// levels 1 and 2 the cursor moves there and selects what lies there.
inline bool GotoCentresOnly(int zoomLevel) { return zoomLevel > 2; }
