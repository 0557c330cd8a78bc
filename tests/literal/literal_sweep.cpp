#include "literal_sweep.h"

#include <cmath>
#include <cstdint>

namespace kelvo::testing {

double literal_best_cover(std::span<const Circle> circles) noexcept {
  double best_cover = 0;
  for (int t = 0; t < 1440; ++t) {
    const double angle = (static_cast<double>(t) * (2 * PI)) / 1440;
    const double sun_x = std::sin(angle) * 500;
    const double sun_y = std::cos(angle) * 500;
    double cover = 0;
    for (const Circle& c : circles) {
      const double proj = (static_cast<double>(c.x) * sun_x + static_cast<double>(c.y) * sun_y) /
                          std::sqrt(sun_x * sun_x + sun_y * sun_y);
      if (proj < 0) continue;
      const std::int64_t x = c.x;
      const std::int64_t y = c.y;
      const std::int64_t r = c.r;
      // x*x + y*y reaches 2^63 for -2^31 on both axes: unsigned holds it.
      const std::uint64_t centre_sq =
          static_cast<std::uint64_t>(x * x) + static_cast<std::uint64_t>(y * y);
      const double dist_sq = static_cast<double>(centre_sq) - proj * proj;
      if (dist_sq > static_cast<double>(r * r)) continue;
      cover = 2 * std::sqrt(static_cast<double>(r * r) - dist_sq) + cover;
    }
    if (cover > best_cover) best_cover = cover;
  }
  return best_cover;
}

}  // namespace kelvo::testing
