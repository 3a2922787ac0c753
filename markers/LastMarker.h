// The last-marker location's "none": a value no coordinate takes. -1 would be the location
// 0.01W, where a marker may well lie; with it, Goto last marker would be lost for that marker.
#pragma once

#include <limits>

constexpr int NoLastMarker = std::numeric_limits<int>::min();
inline bool HasLastMarker(int lastMarkerX) { return lastMarkerX != NoLastMarker; }
