#include "sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvo {
namespace {

// Samples per radian.
constexpr double samples_per_radian = DIRECTIONS / (2 * PI);

// Extra samples on each side of a window. The exact tests only flip near a
// window's true edge, and the rounding of every quantity involved moves that
// edge by far less than one sample (about 0.0044 radians), so two samples
// keep every direction in which a circle can count.
constexpr double margin_samples = 2;

// Half-widths within this many samples of a half-turn are taken as a full
// half-plane: near there the proj >= 0 test, not the chord test, decides.
constexpr double half_plane_samples = DIRECTIONS / 4.0 - 2 * margin_samples;

std::uint64_t square(std::int32_t v) noexcept {
  const auto m = static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
  return m * m;
}

// Adds circle c's chord into cover[t] for t in [first, last), 0 <= first <=
// last <= 1440, with the exact arithmetic of the formula.
void add_circle(const Directions& dir, const Circle& c, int first, int last,
                double* cover) noexcept {
  const double x = c.x;
  const double y = c.y;
  const double dist = static_cast<double>(square(c.x) + square(c.y));
  const double r_sq = static_cast<double>(square(c.r));
  for (int t = first; t < last; ++t) {
    const double proj = (x * dir.sun_x[t] + y * dir.sun_y[t]) / dir.length[t];
    if (proj < 0) continue;
    const double dist_sq = dist - proj * proj;
    if (dist_sq > r_sq) continue;
    cover[t] = 2 * std::sqrt(r_sq - dist_sq) + cover[t];
  }
}

}  // namespace

Window circle_window(const Circle& c, int align) noexcept {
  if (c.x == 0 && c.y == 0) return {0, DIRECTIONS};
  const double d = std::sqrt(static_cast<double>(square(c.x) + square(c.y)));
  const double r = std::fabs(static_cast<double>(c.r));
  double half = DIRECTIONS / 4.0;  // the observer is on or inside the circle
  if (r < d) half = std::min(half, std::asin(r / d) * samples_per_radian);
  if (half > half_plane_samples) half = DIRECTIONS / 4.0;
  half += margin_samples;

  // The centre's direction, measured like the sun's: from +y toward +x.
  const double centre =
      std::atan2(static_cast<double>(c.x), static_cast<double>(c.y)) * samples_per_radian;
  auto first = static_cast<int>(std::floor(centre - half));
  auto last = static_cast<int>(std::ceil(centre + half)) + 1;
  first -= ((first % align) + align) % align;
  last += (align - ((last % align) + align) % align) % align;
  if (last - first >= DIRECTIONS) return {0, DIRECTIONS};
  if (first < 0) {
    first += DIRECTIONS;
    last += DIRECTIONS;
  }
  return {first, last};
}

double best_cover(std::span<const Circle> circles) noexcept {
  const Directions& dir = directions();
  alignas(64) double cover[DIRECTIONS] = {};
  for (const Circle& c : circles) {
    const Window w = circle_window(c, 1);
    if (w.last <= DIRECTIONS) {
      add_circle(dir, c, w.first, w.last, cover);
    } else {
      add_circle(dir, c, w.first, DIRECTIONS, cover);
      add_circle(dir, c, 0, w.last - DIRECTIONS, cover);
    }
  }
  double best = 0;
  for (double v : cover) {
    if (v > best) best = v;
  }
  return best;
}

}  // namespace kelvo
