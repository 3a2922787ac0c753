// The terrain of the sample world: one elevation in metres per picture pixel, sea level
// at 0, built from value-noise octaves over a continent-shaped bias so that the land
// fills most of the picture and thins out into islands towards its edges.
#pragma once

#include <cstdint>
#include <vector>

namespace sampleworld {

class HeightField {
 public:
  // Builds the field for a picture of size by size pixels.
  HeightField(int size, std::uint64_t seed);

  int Size() const { return size_; }
  float At(int px, int py) const;
  // Elevation at a world location in hundredths (the picture's geometry: one pixel is 10
  // hundredths, pixel (0,0) is world (-10200,-10290)); outside the picture it is sea.
  float AtWorld(int x, int y) const;
  bool IsLand(int x, int y) const { return AtWorld(x, y) > 0.0f; }
  const std::vector<float>& Data() const { return data_; }

 private:
  int size_;
  std::vector<float> data_;
};

// The picture geometry shared by the terrain, the painter and the place generator.
constexpr int kPictureSize = 2048;
constexpr int kWorldLeft = -10200;
constexpr int kWorldTop = -10290;
constexpr int kHundredthsPerPixel = 10;

}  // namespace sampleworld
