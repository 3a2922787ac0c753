// Turns the height field into the topographic picture: hypsometric tints from deep water
// to snow, hill shading lit from the north-west, contour lines, the coastline, and the
// rivers and lakes of the water network.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/HeightField.h"
#include "tools/Hydrology.h"

namespace sampleworld {

// Rows top to bottom, three bytes per pixel in the order red, green, blue.
std::vector<std::uint8_t> PaintTerrain(const HeightField& field, const Hydrology& water);

}  // namespace sampleworld
