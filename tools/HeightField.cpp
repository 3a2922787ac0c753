#include "tools/HeightField.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "tools/Noise.h"

namespace sampleworld {

namespace {

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Runs body(row) for rows 0..rows-1 on a few threads. Every row is computed from its own
// coordinates only, so the result does not depend on how the rows are shared out.
template <typename Body>
void ForRows(int rows, Body body) {
  const unsigned hw = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < hw; ++t) {
    workers.emplace_back([=] {
      for (int row = static_cast<int>(t); row < rows; row += static_cast<int>(hw)) body(row);
    });
  }
  for (auto& w : workers) w.join();
}

}  // namespace

HeightField::HeightField(int size, std::uint64_t seed) : size_(size), data_(size * size) {
  const ValueNoise warpA(seed * 7 + 1), warpB(seed * 7 + 2), continent(seed * 7 + 3),
      ridges(seed * 7 + 4), ranges(seed * 7 + 5), detail(seed * 7 + 6);

  // The large forms are computed on a grid of half the resolution and upsampled: the
  // picture then costs a quarter of the noise evaluations.
  const int coarse = size / 2 + 1;
  std::vector<float> grid(coarse * coarse);
  const double centreX = -kWorldLeft / double(kHundredthsPerPixel);
  const double centreY = -kWorldTop / double(kHundredthsPerPixel);
  const double scale = 2048.0 / size;
  ForRows(coarse, [&](int cy) {
    for (int cx = 0; cx < coarse; ++cx) {
      const double px = cx * 2.0 * scale;
      const double py = cy * 2.0 * scale;
      const double u = px / 2048.0;
      const double v = py / 2048.0;
      const double wu = u + 0.07 * warpA.Fractal(u * 3.0, v * 3.0, 4);
      const double wv = v + 0.07 * warpB.Fractal(u * 3.0 + 5.2, v * 3.0 + 1.3, 4);
      // The distance from the centre is bent by slow noise: bays and peninsulas.
      const double r = std::hypot(px - centreX, py - centreY) / 1000.0 *
                       (1.0 + 0.16 * warpB.Fractal(u * 2.2 + 11.0, v * 2.2 - 4.0, 3));
      const double bias = 0.34 - 1.2 * SmoothStep(0.56, 1.08, r);
      // Island chains off the coast: peaks of a middle octave poke above the sea.
      const double islands = std::max(0.0, ridges.At(wu * 14.0 + 40.0, wv * 14.0) - 0.3) * 1.2 *
                             SmoothStep(0.7, 0.92, r) * (1.0 - SmoothStep(1.1, 1.3, r));
      const double h = 0.62 * continent.Fractal(wu * 4.0, wv * 4.0, 8, 0.5) + bias + islands;
      double e;
      if (h > 0.0) {
        const double mask = SmoothStep(-0.05, 0.45, ranges.Fractal(u * 2.6 + 3.1, v * 2.6, 3));
        const double ridge = ridges.Ridged(wu * 6.0, wv * 6.0, 6);
        e = std::pow(h, 1.6) * 2600.0 + mask * ridge * 3000.0 * SmoothStep(0.02, 0.22, h);
      } else {
        e = h * 5200.0;
      }
      grid[cy * coarse + cx] = static_cast<float>(e);
    }
  });

  ForRows(size, [&](int py) {
    const int gy = py / 2;
    const float ty = (py & 1) ? 0.5f : 0.0f;
    for (int px = 0; px < size; ++px) {
      const int gx = px / 2;
      const float tx = (px & 1) ? 0.5f : 0.0f;
      const float a = grid[gy * coarse + gx];
      const float b = grid[gy * coarse + gx + 1];
      const float c = grid[(gy + 1) * coarse + gx];
      const float d = grid[(gy + 1) * coarse + gx + 1];
      const float top = a + (b - a) * tx;
      const float bottom = c + (d - c) * tx;
      float e = top + (bottom - top) * ty;
      e += static_cast<float>(detail.Fractal(px / 5.0, py / 5.0, 2) * 14.0);
      data_[py * size + px] = e;
    }
  });
}

float HeightField::At(int px, int py) const {
  if (px < 0 || py < 0 || px >= size_ || py >= size_) return -1000.0f;
  return data_[py * size_ + px];
}

float HeightField::AtWorld(int x, int y) const {
  const int px = (x - kWorldLeft) / kHundredthsPerPixel;
  const int py = (y - kWorldTop) / kHundredthsPerPixel;
  if (x < kWorldLeft || y < kWorldTop) return -1000.0f;
  return At(px, py);
}

}  // namespace sampleworld
