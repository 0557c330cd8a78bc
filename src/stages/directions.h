// The sampled sun directions, shared by every case of a run.
#pragma once

#include "base/problem.h"

namespace kelvo {

// For each direction t: sun_x = sin(angle) * 500, sun_y = cos(angle) * 500 and
// the computed length sqrt(sun_x * sun_x + sun_y * sun_y), where angle is
// (t * 6.283185307179586) / 1440. The arrays are aligned for whole-vector
// loads.
struct Directions {
  alignas(64) double sun_x[DIRECTIONS];
  alignas(64) double sun_y[DIRECTIONS];
  alignas(64) double length[DIRECTIONS];
  // For estimates with a known error only, never in place of the division
  // by length[t]: 1 / length[t] and the unit vector sun / length[t], each
  // rounded.
  alignas(64) double inv_length[DIRECTIONS];
  alignas(64) double unit_x[DIRECTIONS];
  alignas(64) double unit_y[DIRECTIONS];
};

// The formula's doubles of some directions, as exact evaluation reads them:
// sun_x[j], sun_y[j] and length[j] for the j-th of them (the whole table's,
// or directions gathered from it in any order).
struct Suns {
  const double* sun_x;
  const double* sun_y;
  const double* length;
};

// The whole table's, index t for direction t.
inline Suns suns_of(const Directions& dir) noexcept {
  return {dir.sun_x, dir.sun_y, dir.length};
}

// The table, computed on first use with the platform's sin, cos and sqrt at
// run time (their last bits depend on the platform, so they are never
// written into the source). Does not throw.
const Directions& directions() noexcept;

}  // namespace kelvo
