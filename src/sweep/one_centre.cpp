#include "sweep/one_centre.h"

#include <cmath>
#include <cstdint>

#include "stages/windows.h"

namespace kelvo {
namespace {

// v*v exactly in 64 bits, unsigned: x*x + y*y reaches 2^63.
std::uint64_t square(std::int32_t v) noexcept {
  const auto m = static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
  return m * m;
}

// Invariant: every direction whose proj is at least the proj of the
// direction nearest the centre's lies within 0.5 + 3.3e-9 samples of the
// estimated centre's direction (docs/sweep.md, O2); this is 0.51.
constexpr double NEAR_CENTRE_SAMPLES = 0.51;

}  // namespace

bool one_centre(const Directions& dir, std::span<const Circle> circles, double& answer) noexcept {
  const Circle& first = circles[0];
  for (const Circle& c : circles) {
    if (c.x != first.x || c.y != first.y) return false;
  }
  const double x = first.x;
  const double y = first.y;
  // The direction of largest proj, among those next to the centre's (its
  // angle measured like the sun's, from +y toward +x). The cover is largest
  // there: dist_sq is least among the directions in front (O1, O2).
  const double centre = std::atan2(x, y) * SAMPLES_PER_RADIAN;
  const auto low = static_cast<int>(std::ceil(centre - NEAR_CENTRE_SAMPLES));
  const auto high = static_cast<int>(std::floor(centre + NEAR_CENTRE_SAMPLES));
  int best = -1;
  double best_proj = 0;
  for (int k = low; k <= high; ++k) {
    const int t = (k + DIRECTIONS) % DIRECTIONS;
    const double proj = (x * dir.sun_x[t] + y * dir.sun_y[t]) / dir.length[t];
    if (best < 0 || proj > best_proj) {
      best = t;
      best_proj = proj;
    }
  }
  answer = 0;
  if (best_proj < 0) return true;  // no direction in front: no circle counts
  // The formula's doubles (the set-up's too): x*x + y*y and r*r exact in 64
  // bits, each rounded once.
  const double dist_sq =
      static_cast<double>(square(first.x) + square(first.y)) - best_proj * best_proj;
  double cover = 0;
  for (const Circle& c : circles) {
    const auto r_sq = static_cast<double>(static_cast<std::int64_t>(c.r) * c.r);
    if (dist_sq > r_sq) continue;
    cover = 2 * std::sqrt(r_sq - dist_sq) + cover;
  }
  answer = cover;
  return true;
}

}  // namespace kelvo
