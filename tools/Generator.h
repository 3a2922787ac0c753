// The whole sample-world generator: terrain, picture, places, updates and town plans,
// written into one folder. The same mode always writes the same bytes.
#pragma once

#include <QString>

#include "tools/HeightField.h"
#include "tools/Hydrology.h"
#include "tools/SampleWorld.h"

namespace sampleworld {

enum class WorldMode { Default, Large };

// The places, updates and plans for a terrain (no files written).
GeneratedWorld BuildWorld(const HeightField& field, const Hydrology& water, WorldMode mode);

// Generates everything and writes "velmarch.bmp", "Places.dat", "Updates.dat" and the
// "*.map" plans into folder (which must exist). world, when given, receives what was
// generated. False with *error when a file cannot be written.
bool GenerateSampleWorld(const QString& folder, WorldMode mode, QString* error,
                         GeneratedWorld* world = nullptr);

// The benchmark world (WorldMode::Large) with copies times its places (see WorldScale.h),
// written into folder; world, when given, receives the benchmark world that was copied
// (ScaleWorld of it is what the files hold; at a hundred copies it takes a gigabyte).
bool GenerateScaledWorld(const QString& folder, int copies, QString* error,
                         GeneratedWorld* world = nullptr);

// The terrain seed: the default and the large world share one map.
constexpr std::uint64_t kTerrainSeed = 1;

}  // namespace sampleworld
