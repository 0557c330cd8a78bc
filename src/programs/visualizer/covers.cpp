#include "programs/visualizer/covers.h"

#include <cmath>
#include <cstdint>

#include "stages/directions.h"

namespace kelvo::visualizer {
namespace {

// proj and dist_sq of c in direction t, exactly as the formula orders them;
// nothing when c does not count there.
struct Along {
  double proj;
  double r_sq;
  double dist_sq;
};

std::optional<Along> along(const Circle& c, int t) noexcept {
  const Directions& d = directions();
  const auto i = static_cast<std::size_t>(t);
  const double proj =
      (static_cast<double>(c.x) * d.sun_x[i] + static_cast<double>(c.y) * d.sun_y[i]) / d.length[i];
  if (proj < 0) return std::nullopt;
  const std::int64_t x = c.x;
  const std::int64_t y = c.y;
  const std::int64_t r = c.r;
  // x*x + y*y reaches 2^63 for -2^31 on both axes: unsigned holds it.
  const std::uint64_t centre_sq =
      static_cast<std::uint64_t>(x * x) + static_cast<std::uint64_t>(y * y);
  const double dist_sq = static_cast<double>(centre_sq) - proj * proj;
  const double r_sq = static_cast<double>(r * r);
  if (dist_sq > r_sq) return std::nullopt;
  return Along{proj, r_sq, dist_sq};
}

}  // namespace

Covers direction_covers(std::span<const Circle> circles) noexcept {
  Covers covers{};
  for (int t = 0; t < DIRECTIONS; ++t) {
    double cover = 0;
    for (const Circle& c : circles) {
      if (const std::optional<Along> a = along(c, t)) {
        cover = 2 * std::sqrt(a->r_sq - a->dist_sq) + cover;
      }
    }
    covers[static_cast<std::size_t>(t)] = cover;
  }
  return covers;
}

std::optional<Chord> chord_at(const Circle& c, int t) noexcept {
  const std::optional<Along> a = along(c, t);
  if (!a) return std::nullopt;
  const double half = std::sqrt(a->r_sq - a->dist_sq);
  return Chord{a->proj - half, a->proj + half};
}

int best_direction(const Covers& covers, double best) noexcept {
  int largest = 0;
  for (int t = 0; t < DIRECTIONS; ++t) {
    const double cover = covers[static_cast<std::size_t>(t)];
    if (cover == best) return t;
    if (cover > covers[static_cast<std::size_t>(largest)]) largest = t;
  }
  return largest;
}

}  // namespace kelvo::visualizer
