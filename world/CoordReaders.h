// The number and coordinate readers on text views, shared by the QString functions of
// Coords.h and the file readers (which read fields straight from the file's bytes).
#pragma once

#include "world/TextView.h"

// What ParseCoord keeps (99.99 units) and what the record files keep (999.99 units).
constexpr int CoordLimit = 9999;
constexpr int CoordLimitExact = 99999;

// ParseInt on a view.
template <class Ch>
int ReadInt(TextView<Ch> s, bool* ok = nullptr);
// ParseCoordNumber with the given limit (CoordLimit or CoordLimitExact).
template <class Ch>
int ReadCoordNumber(TextView<Ch> s, int limit);
// ParseCoord with the given limit.
template <class Ch>
int ReadCoord(TextView<Ch> s, int limit);
