/*
 * Colours each pixel on its own from its height, its direct neighbours and the water network, so
 * no pixel depends on one painted earlier. Base colour comes first, then on land the hill shade,
 * contour darkening, river colour and shore line, in that order. The shade and contours multiply
 * the colour while rivers and shores replace it, so a later step wins where they meet. Channels
 * stay floats from 0 to 255 until they are rounded into the row-by-row buffer.
 */
#include "tools/TerrainPainter.h"

#include <algorithm>
#include <cmath>

namespace sampleworld {

namespace {

struct Stop {
  float level;
  float r, g, b;
};

// Hypsometric tints, deep sea to snow.
constexpr Stop kTints[] = {
    {-5000, 18, 42, 96},  {-2500, 30, 70, 135},  {-900, 52, 108, 170},  {-250, 88, 150, 205},
    {-40, 128, 186, 225}, {0, 150, 200, 232},    {1, 104, 148, 84},     {150, 128, 168, 94},
    {450, 170, 188, 112}, {800, 208, 198, 132},  {1200, 196, 168, 110}, {1700, 168, 132, 92},
    {2300, 140, 116, 96}, {2800, 160, 152, 148}, {3250, 236, 236, 240}, {6000, 252, 252, 255}};

// Blends linearly between the two stops around e; heights beyond either end take the end colour.
// Levels in the table must rise strictly, because the search takes the first stop not below e and
// divides by the gap. For e = 625, between 450 and 800, t is 0.5 and the result is (189, 193,
// 122).
void Tint(float e, float& r, float& g, float& b) {
  constexpr int n = sizeof(kTints) / sizeof(kTints[0]);
  if (e <= kTints[0].level) {
    r = kTints[0].r, g = kTints[0].g, b = kTints[0].b;
    return;
  }
  for (int i = 1; i < n; ++i) {
    if (e <= kTints[i].level) {
      const Stop& a = kTints[i - 1];
      const Stop& c = kTints[i];
      const float t = (e - a.level) / (c.level - a.level);
      r = a.r + (c.r - a.r) * t;
      g = a.g + (c.g - a.g) * t;
      b = a.b + (c.b - a.b) * t;
      return;
    }
  }
  r = kTints[n - 1].r, g = kTints[n - 1].g, b = kTints[n - 1].b;
}

// Clamping before adding 0.5 keeps the largest value at 255.5, which truncates to 255 instead of
// overflowing the byte.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

std::vector<std::uint8_t> PaintTerrain(const HeightField& field, const Hydrology& water) {
  const int size = field.Size();
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size) * size * 3);
  // Light from the north-west, 45 degrees high; one pixel is treated as 40 m across so
  // that hills read at the picture's scale.
  const float lx = -0.5f, ly = -0.5f, lz = 0.7071f;
  const float pixelMetres = 40.0f;
  const float contour = 200.0f;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float e = field.At(px, py);
      const bool lake = water.IsLake(px, py);
      float r, g, b;
      if (lake) {
        r = 96, g = 160, b = 214;
      } else {
        Tint(e, r, g, b);
      }
      const bool land = e > 0.0f && !lake;
      if (land) {
        const float ex =
            (field.At(std::min(px + 1, size - 1), py) - field.At(std::max(px - 1, 0), py)) /
            (2 * pixelMetres);
        const float ey =
            (field.At(px, std::min(py + 1, size - 1)) - field.At(px, std::max(py - 1, 0))) /
            (2 * pixelMetres);
        // Normal (-ex, -ey, 1), normalised; the flat ground keeps its tint.
        const float len = std::sqrt(ex * ex + ey * ey + 1.0f);
        // Level ground gives lit = lz and so a shade of exactly 1. A slope rising eastward with ex
        // = 0.2 faces the light: lit is about 0.791 and shade about 1.11.
        const float lit = (-ex * lx - ey * ly + lz) / len;
        float shade = 1.0f + (lit - lz) * 1.25f;
        shade = std::clamp(shade, 0.45f, 1.3f);
        r *= shade, g *= shade, b *= shade;

        // Contour lines where the contour band changes towards the right or downward
        // neighbour; every fifth one is an index contour.
        const float er = field.At(std::min(px + 1, size - 1), py);
        const float ed = field.At(px, std::min(py + 1, size - 1));
        const int band = static_cast<int>(std::floor(e / contour));
        const int bandR = static_cast<int>(std::floor(er / contour));
        const int bandD = static_cast<int>(std::floor(ed / contour));
        if ((band != bandR && er > 0) || (band != bandD && ed > 0)) {
          // The highest band names the line crossed: from 990 to 1010 the bands are 4 and 5, so
          // this is the 1000 line, an index contour.
          const int line = std::max({band, bandR, bandD});
          const float k = (line % 5 == 0) ? 0.62f : 0.8f;
          r *= k, g *= k, b *= k;
        }
        if (water.IsRiver(px, py)) r = 70, g = 124, b = 196;
      } else {
        // Depth lines in the sea, faint.
        const float er = field.At(std::min(px + 1, size - 1), py);
        const float ed = field.At(px, std::min(py + 1, size - 1));
        const int band = static_cast<int>(std::floor(e / 1000.0f));
        // The -50 limit keeps the band change at sea level from drawing a depth line along the
        // coast.
        if (!lake && e < -50 &&
            (band != static_cast<int>(std::floor(er / 1000.0f)) ||
             band != static_cast<int>(std::floor(ed / 1000.0f)))) {
          r *= 0.9f, g *= 0.92f, b *= 0.95f;
        }
      }
      // Coastline and lake shores: a dark line on the land side.
      if (land) {
        bool shore = false;
        for (int k = 0; k < 4 && !shore; ++k) {
          const int nx = px + (k == 0) - (k == 1), ny = py + (k == 2) - (k == 3);
          // Neighbours outside the picture are skipped, so its border is not drawn as a shore.
          if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
          shore = field.At(nx, ny) <= 0.0f || water.IsLake(nx, ny);
        }
        if (shore) r = 46, g = 72, b = 96;
      }
      std::uint8_t* out = rgb.data() + (static_cast<std::size_t>(py) * size + px) * 3;
      out[0] = Byte(r), out[1] = Byte(g), out[2] = Byte(b);
    }
  }
  return rgb;
}

}  // namespace sampleworld
