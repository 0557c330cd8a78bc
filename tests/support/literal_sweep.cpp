#include "literal_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvo::testing {

LiteralSun literal_sun(int t) noexcept {
  const double angle = (static_cast<double>(t) * (2 * PI)) / 1440;
  return {std::sin(angle) * 500, std::cos(angle) * 500};
}

std::optional<double> literal_chord(const Circle& c, const LiteralSun& sun) noexcept {
  const double proj =
      (static_cast<double>(c.x) * sun.sun_x + static_cast<double>(c.y) * sun.sun_y) /
      std::sqrt(sun.sun_x * sun.sun_x + sun.sun_y * sun.sun_y);
  if (proj < 0) return std::nullopt;
  const std::int64_t x = c.x;
  const std::int64_t y = c.y;
  const std::int64_t r = c.r;
  // x*x + y*y reaches 2^63 for -2^31 on both axes: unsigned holds it.
  const std::uint64_t centre_sq =
      static_cast<std::uint64_t>(x * x) + static_cast<std::uint64_t>(y * y);
  const double dist_sq = static_cast<double>(centre_sq) - proj * proj;
  if (dist_sq > static_cast<double>(r * r)) return std::nullopt;
  return 2 * std::sqrt(static_cast<double>(r * r) - dist_sq);
}

double literal_best_cover(std::span<const Circle> circles) noexcept {
  double best_cover = 0;
  for (int t = 0; t < 1440; ++t) {
    const LiteralSun sun = literal_sun(t);
    double cover = 0;
    for (const Circle& c : circles) {
      if (const std::optional<double> chord = literal_chord(c, sun)) cover = *chord + cover;
    }
    if (cover > best_cover) best_cover = cover;
  }
  return best_cover;
}

std::array<double, 1440> literal_covers(std::span<const Circle> circles) noexcept {
  std::array<double, 1440> cover{};
  for (std::size_t t = 0; t < cover.size(); ++t) {
    const LiteralSun sun = literal_sun(static_cast<int>(t));
    for (const Circle& c : circles) {
      if (const std::optional<double> chord = literal_chord(c, sun)) cover[t] = *chord + cover[t];
    }
  }
  return cover;
}

CandidateCovers candidate_covers(const std::array<double, 1440>& cover,
                                 const std::vector<int>& candidates) noexcept {
  CandidateCovers out;
  for (const int t : candidates) {
    const auto at = static_cast<std::size_t>(t);
    out.most = std::max(out.most, cover[at]);
    for (std::size_t u = at / 4 * 4; u < at / 4 * 4 + 4; ++u) {
      out.most_of_blocks = std::max(out.most_of_blocks, cover[u]);
    }
  }
  return out;
}

}  // namespace kelvo::testing
