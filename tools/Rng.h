// Small deterministic random source for the sample-world generator. The standard
// distributions differ between library versions, so every draw is computed here to keep
// the generated files byte-identical on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sampleworld {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A value from lo to hi, both included.
  int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % span);
  }

  // A value in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

  bool Chance(double p) { return Unit() < p; }

  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Range(0, static_cast<int>(N) - 1)];
  }

 private:
  std::uint64_t state_;
};

}  // namespace sampleworld
