// The total chord of every sun direction, for drawing: the formula
// evaluated direction by direction and circle by circle, over the sweep's
// table of directions.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "base/problem.h"

namespace kelvo::visualizer {

using Covers = std::array<double, DIRECTIONS>;

// The cover of each direction t: the chords of the counting circles summed
// in file order, cover = chord + cover. Its largest element is best_cover's
// result, bit for bit (a test holds the two together). Does not throw.
Covers direction_covers(std::span<const Circle> circles) noexcept;

// A chord of circle c on the sun line of direction t: the signed distances
// along the sun direction of its two ends from the observer.
struct Chord {
  double from;
  double to;
};

// The chord that c adds in direction t, or nothing where it adds none.
std::optional<Chord> chord_at(const Circle& c, int t) noexcept;

// The first direction whose cover is `best` (bitwise), or else the first
// largest cover: the direction of the expected answer.
int best_direction(const Covers& covers, double best) noexcept;

}  // namespace kelvo::visualizer
