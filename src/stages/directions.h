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

// The table, computed on first use with the platform's sin, cos and sqrt at
// run time (their last bits depend on the platform, so they are never
// written into the source). Does not throw.
const Directions& directions() noexcept;

}  // namespace kelvo
