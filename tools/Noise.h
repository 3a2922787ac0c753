// Lattice value noise with smooth interpolation, and the octave sums built on it.
#pragma once

#include <cstdint>

namespace sampleworld {

class ValueNoise {
 public:
  explicit ValueNoise(std::uint64_t seed) : seed_(seed) {}

  // Noise in [-1, 1] at a point measured in lattice cells.
  double At(double x, double y) const;
  // Sum of octaves, each twice the frequency and gain times the amplitude of the one before;
  // scaled so that the result stays in about [-1, 1].
  double Fractal(double x, double y, int octaves, double gain = 0.5) const;
  // Ridged octaves: sharp crests where the noise crosses zero, in about [0, 1].
  double Ridged(double x, double y, int octaves) const;

 private:
  double Lattice(std::int64_t ix, std::int64_t iy, int octave) const;
  std::uint64_t seed_;
};

}  // namespace sampleworld
