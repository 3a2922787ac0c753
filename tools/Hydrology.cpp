#include "tools/Hydrology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "tools/Rng.h"

namespace sampleworld {

namespace {

constexpr float kNoLake = -std::numeric_limits<float>::infinity();
constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDy[8] = {0, 0, 1, -1, 1, -1, 1, -1};

}  // namespace

Hydrology::Hydrology(const HeightField& field)
    : size_(field.Size()), cell_(4), cells_(field.Size() / 4), field_(field) {
  const int n = cells_;
  std::vector<float> ground(n * n);
  for (int cy = 0; cy < n; ++cy) {
    for (int cx = 0; cx < n; ++cx) {
      float sum = 0.0f;
      for (int dy = 0; dy < cell_; ++dy)
        for (int dx = 0; dx < cell_; ++dx) sum += field.At(cx * cell_ + dx, cy * cell_ + dy);
      ground[cy * n + cx] = sum / float(cell_ * cell_);
    }
  }

  // Priority flood from the sea and the picture's edge: every land cell gets the lowest
  // level at which water can leave it, a hair above the cell that drains it.
  std::vector<float> filled(n * n, 0.0f);
  std::vector<std::uint8_t> done(n * n, 0);
  std::vector<int> order;  // cells in the order they were settled, lowest first
  order.reserve(n * n);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  for (int i = 0; i < n * n; ++i) {
    const int cx = i % n, cy = i / n;
    if (ground[i] <= 0.0f || cx == 0 || cy == 0 || cx == n - 1 || cy == n - 1) {
      filled[i] = ground[i];
      done[i] = 1;
      queue.push({ground[i], i});
    }
  }
  while (!queue.empty()) {
    const auto [level, i] = queue.top();
    queue.pop();
    order.push_back(i);
    const int cx = i % n, cy = i / n;
    for (int k = 0; k < 8; ++k) {
      const int x = cx + kDx[k], y = cy + kDy[k];
      if (x < 0 || y < 0 || x >= n || y >= n) continue;
      const int j = y * n + x;
      if (done[j]) continue;
      done[j] = 1;
      filled[j] = std::max(ground[j], level + 0.01f);
      queue.push({filled[j], j});
    }
  }

  // Lakes: the filled depressions of modest size. A wide basin stays land (its rivers
  // cross it) so that the map does not turn into one inland sea.
  lakeLevel_.assign(n * n, kNoLake);
  std::vector<int> component(n * n, -1);
  std::vector<int> stack, members;
  for (int start = 0; start < n * n; ++start) {
    if (component[start] >= 0 || ground[start] <= 0.0f || filled[start] - ground[start] <= 6.0f)
      continue;
    members.clear();
    stack.assign(1, start);
    component[start] = start;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      members.push_back(i);
      const int cx = i % n, cy = i / n;
      for (int k = 0; k < 4; ++k) {
        const int x = cx + kDx[k], y = cy + kDy[k];
        if (x < 0 || y < 0 || x >= n || y >= n) continue;
        const int j = y * n + x;
        if (component[j] >= 0 || ground[j] <= 0.0f || filled[j] - ground[j] <= 6.0f) continue;
        component[j] = start;
        stack.push_back(j);
      }
    }
    if (members.size() >= 6 && members.size() <= 900)
      for (int i : members) lakeLevel_[i] = filled[i];
  }

  // Each land cell drains to its lowest neighbour on the filled surface; the flow gathers
  // from the highest cells down.
  std::vector<int> down(n * n, -1);
  for (int i = 0; i < n * n; ++i) {
    if (ground[i] <= 0.0f) continue;
    const int cx = i % n, cy = i / n;
    float best = filled[i];
    for (int k = 0; k < 8; ++k) {
      const int x = cx + kDx[k], y = cy + kDy[k];
      if (x < 0 || y < 0 || x >= n || y >= n) continue;
      const int j = y * n + x;
      if (filled[j] < best) {
        best = filled[j];
        down[i] = j;
      }
    }
  }
  std::vector<float> flow(n * n, 1.0f);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (down[*it] >= 0) flow[down[*it]] += flow[*it];

  // Cell centres are jittered a little so that the rivers do not follow the grid.
  Rng jitterSource(0x5eed);
  std::vector<float> jx(n * n), jy(n * n);
  for (int i = 0; i < n * n; ++i) {
    jx[i] = static_cast<float>((jitterSource.Unit() - 0.5) * 3.0);
    jy[i] = static_cast<float>((jitterSource.Unit() - 0.5) * 3.0);
  }
  const float threshold = 380.0f;
  riverMask_.assign(static_cast<std::size_t>(size_) * size_, 0);
  for (int i = 0; i < n * n; ++i) {
    if (flow[i] < threshold || down[i] < 0 || lakeLevel_[i] != kNoLake) continue;
    // Across a filled basin the drainage is an artefact of the filling (straight runs over
    // the flat); no river is drawn there.
    if (filled[i] - ground[i] > 2.0f) continue;
    const int j = down[i];
    const float half = cell_ / 2.0f;
    Segment s;
    s.x1 = (i % n) * cell_ + half + jx[i];
    s.y1 = (i / n) * cell_ + half + jy[i];
    s.x2 = (j % n) * cell_ + half + (ground[j] > 0.0f ? jx[j] : 0.0f);
    s.y2 = (j / n) * cell_ + half + (ground[j] > 0.0f ? jy[j] : 0.0f);
    s.width = flow[i] > threshold * 12 ? 3 : (flow[i] > threshold * 3 ? 2 : 1);
    rivers_.push_back(s);
    // Rasterise into the mask with a round brush.
    const float len = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const int steps = std::max(1, static_cast<int>(len * 2));
    const float radius = s.width / 2.0f;
    for (int t = 0; t <= steps; ++t) {
      const float fx = s.x1 + (s.x2 - s.x1) * t / steps;
      const float fy = s.y1 + (s.y2 - s.y1) * t / steps;
      const int r = static_cast<int>(std::ceil(radius));
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          const int px = static_cast<int>(std::floor(fx)) + dx;
          const int py = static_cast<int>(std::floor(fy)) + dy;
          if (px < 0 || py < 0 || px >= size_ || py >= size_) continue;
          const float ddx = px + 0.5f - fx, ddy = py + 0.5f - fy;
          if (ddx * ddx + ddy * ddy <= radius * radius + 0.25f)
            riverMask_[static_cast<std::size_t>(py) * size_ + px] = 1;
        }
      }
    }
  }
}

bool Hydrology::IsLake(int px, int py) const {
  if (px < 0 || py < 0 || px >= size_ || py >= size_) return false;
  const int cx = std::min(px / cell_, cells_ - 1), cy = std::min(py / cell_, cells_ - 1);
  const float level = lakeLevel_[cy * cells_ + cx];
  return level != kNoLake && field_.At(px, py) < level;
}

bool Hydrology::IsRiver(int px, int py) const {
  if (px < 0 || py < 0 || px >= size_ || py >= size_) return false;
  return riverMask_[static_cast<std::size_t>(py) * size_ + px] != 0;
}

}  // namespace sampleworld
