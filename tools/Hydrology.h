// Rivers and lakes of the sample world, found on a coarse grid of the height field:
// depressions are filled to their spill level (those that fill deep become lakes), water
// runs downhill from cell to cell to the sea, and cells that gather enough of it carry a
// river.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/HeightField.h"

namespace sampleworld {

class Hydrology {
 public:
  explicit Hydrology(const HeightField& field);

  // Picture pixels covered by a lake.
  bool IsLake(int px, int py) const;
  // River segments in picture pixels: from (x1, y1) to (x2, y2) with a width of 1 to 3.
  struct Segment {
    float x1, y1, x2, y2;
    int width;
  };
  const std::vector<Segment>& Rivers() const { return rivers_; }
  // Pixels covered by a river (the painter draws them; places keep off them).
  bool IsRiver(int px, int py) const;

 private:
  int size_;
  int cell_;  // picture pixels per grid cell
  int cells_;
  std::vector<float> lakeLevel_;  // per cell: the water level of its lake, or -inf
  const HeightField& field_;
  std::vector<Segment> rivers_;
  std::vector<std::uint8_t> riverMask_;  // per picture pixel
};

}  // namespace sampleworld
