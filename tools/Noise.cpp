/*
 * Turns a seed and a point into repeatable noise without storing a grid. Lattice hashes
 * whole-number coordinates to a value, At blends the four values around a point, and Fractal and
 * Ridged add up At at doubling frequencies.
 */
#include "tools/Noise.h"

#include <cmath>

namespace sampleworld {

namespace {

// The slope is 0 at t = 0 and t = 1, so neighbouring cells join without a crease.
double Smooth(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

}  // namespace

double ValueNoise::Lattice(std::int64_t ix, std::int64_t iy, int octave) const {
  std::uint64_t h = seed_ ^ (static_cast<std::uint64_t>(octave) * 0xD6E8FEB86659FD93ull);
  h ^= static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  h ^= static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 32)) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  // The top 53 bits fill a double exactly; scaled by 2 / 2^53 and shifted, they land in [-1, 1).
  return static_cast<double>(h >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double ValueNoise::At(double x, double y) const {
  // Floor, unlike a cast, also works below zero: -0.25 gives cell -1 and offset 0.75.
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx);
  const auto iy = static_cast<std::int64_t>(fy);
  const double tx = Smooth(x - fx);
  const double ty = Smooth(y - fy);
  const double a = Lattice(ix, iy, 0);
  const double b = Lattice(ix + 1, iy, 0);
  const double c = Lattice(ix, iy + 1, 0);
  const double d = Lattice(ix + 1, iy + 1, 0);
  const double top = a + (b - a) * tx;
  const double bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

double ValueNoise::Fractal(double x, double y, int octaves, double gain) const {
  double sum = 0.0;
  double amplitude = 1.0;
  double total = 0.0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave is shifted so that lattice points of different octaves never line up.
    sum += amplitude * At(x + o * 17.31, y - o * 9.77);
    total += amplitude;
    amplitude *= gain;
    x *= 2.0;
    y *= 2.0;
  }
  // Needs at least one octave, or total is 0.
  return sum / total * 1.6;
}

double ValueNoise::Ridged(double x, double y, int octaves) const {
  double sum = 0.0;
  double amplitude = 1.0;
  double total = 0.0;
  double weight = 1.0;
  for (int o = 0; o < octaves; ++o) {
    double n = 1.0 - std::fabs(At(x + o * 31.7, y + o * 5.3));
    n *= n;
    n *= weight;
    // Finer octaves fade away from the crests: n = 0.4 leaves the next one a weight of 0.6.
    weight = std::fmin(1.0, n * 1.5);
    sum += amplitude * n;
    total += amplitude;
    amplitude *= 0.5;
    x *= 2.0;
    y *= 2.0;
  }
  return sum / total;
}

}  // namespace sampleworld
