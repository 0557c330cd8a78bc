// The expected answer computed exactly as the formula reads, direction by
// direction and circle by circle: the oracle that the program's sweep must
// match bit for bit.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/problem.h"

namespace kelvo::testing {

// The sun vector of direction t: sin(angle) * 500 and cos(angle) * 500 with
// angle = (t * 6.283185307179586) / 1440.
struct LiteralSun {
  double sun_x;
  double sun_y;
};
LiteralSun literal_sun(int t) noexcept;

// The chord 2 * sqrt(r*r - dist_sq) that circle c adds on the sun line of
// `sun`, or nothing where c does not count (centre behind the observer, or
// the line missing it).
std::optional<double> literal_chord(const Circle& c, const LiteralSun& sun) noexcept;

double literal_best_cover(std::span<const Circle> circles) noexcept;

// The cover at every direction t, each circle's chord folded in file order
// as literal_best_cover folds it.
std::array<double, 1440> literal_covers(std::span<const Circle> circles) noexcept;

// Of the covers at the directions of candidates: the largest, and the
// largest at any direction of their blocks of four.
struct CandidateCovers {
  double most = 0;
  double most_of_blocks = 0;
};
CandidateCovers candidate_covers(const std::array<double, 1440>& cover,
                                 const std::vector<int>& candidates) noexcept;

}  // namespace kelvo::testing
