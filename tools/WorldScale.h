// The benchmark world made N times larger: its places copied N - 1 times, each copy with Ids of
// its own and its locations, portal destinations included, shifted by one offset per copy, so
// that every portal of a copy leads to where it led in the original, moved alike. The updates
// and the town plans stay as they are.
#pragma once

#include <QString>
#include <vector>

#include "tools/SampleWorld.h"
#include "world/Coords.h"

namespace sampleworld {

// The largest number of copies: a hundred of them make a places file of about 130 MB, and the
// loader reads no data file beyond 1 GiB.
constexpr int kMaxCopies = 500;

// A copy's Id: copy * stride + the original's Id (copy 0 is the original). The stride is the
// first power of ten above every Id the base world uses, so that no copy takes the Id of a
// record or of an addition of the updates file (which must match nothing).
int CopyIdStride(const GeneratedWorld& base);

// How far each copy lies from the original: copy 0 at (0, 0), the others spread over a disc that
// keeps every location and destination within the 99.99 units the files hold, on the 0.1-unit
// grid of the places, all different, and none that would turn a location pair of a portal's
// notes into (0, 0), which the destination reader takes for "no pair". Fewer than copies
// offsets only when the disc has no room for more (never up to kMaxCopies).
std::vector<CoordPair> CopyOffsets(const GeneratedWorld& base, int copies);

// Copy number copy of base's places, moved by offset, with Ids copy * stride + the original's
// (copy 0: the places as they are).
std::vector<Place> CopyPlaces(const GeneratedWorld& base, int copy, CoordPair offset, int stride);

// base with copies times its places: copy k of every place follows the copies before it (so the
// file stays in the order of its Ids). Corrections, additions and plans are those of base.
GeneratedWorld ScaleWorld(const GeneratedWorld& base, int copies);

// Writes base with copies times its places into folder (Places.dat one copy at a time, then the
// updates and the plans of base). False with *error when a file cannot be written or the
// copies find no room.
bool WriteScaledWorldFiles(const QString& folder, const GeneratedWorld& base, int copies,
                           QString* error);

// The text with every "lat, long" pair (as portal notes write them) moved by offset.
QString ShiftPairs(const QString& text, CoordPair offset);

}  // namespace sampleworld
