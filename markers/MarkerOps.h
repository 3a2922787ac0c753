// The marker operations on the world: adding one, removing all, and the entries of the Go to
// Marker submenu.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "markers/MarkerList.h"
#include "world/World.h"

// The name a marker gets for what the player typed: the text, or "Marker" for an empty one (a
// marker without a name would be a blank entry under Go to Marker).
QString MarkerNameOrDefault(const QString& typed);

// Appends a marker (kind Marker, not the user's item, no copy in Changes) named name at
// (x, y), fitted to the record format, and returns its ref. The caller writes Markers.dat.
ItemRef AddMarker(World& w, int id, const QString& name, int x, int y);
// Takes every item of kind Marker out of Items, whichever file holds it, so that none is left
// on the map or under Go to Marker, now or at a later start: the markers of Markers.dat; the
// user's own items of kind Marker with their copies in Changes; database items of kind Marker
// (of Places.dat or Updates.dat, or made markers by a change record) become delete records in
// Changes, as the Delete button makes them. What leaves the lists is handed over (the undo
// record keeps it). When User.dat lost or gained a record it is written, and *userSaved (when
// given) says how that went; otherwise it is not touched. The caller writes Markers.dat.
// Positions change: run it inside the window's ChangeItems, recorded with ScopeOfMarkers.
std::vector<std::unique_ptr<Node>> RemoveAllMarkers(World& w, FileResult* userSaved = nullptr);

struct MarkerEntry {
  QString Name;
  ItemRef Ref = -1;
};
// Every world item of kind Marker, in the order of Items.
std::vector<MarkerEntry> MarkerEntries(const World& w);
// The same markers with their places, as a list of markers holds them.
std::vector<MarkerSpot> MarkerSpots(const World& w);

// Going to a marker: above zoom level 2 the map is only centred on it; at the whole-map
// levels 1 and 2 the cursor moves there and selects what lies there.
inline bool GotoCentresOnly(int zoomLevel) { return zoomLevel > 2; }
