// Circles around one centre: they share proj, dist_sq and the front test at
// every direction, so the direction in front where dist_sq is least holds
// the answer. Why: docs/sweep.md, "One centre".
#pragma once

#include "stages/directions.h"
#include "stages/stages.h"

namespace kelvo {

// The direction in front where dist_sq is least, or -1 when the circles of s
// (circles [0, n)) have more than one centre or none is in front anywhere.
int least_dist_sq(const Directions& dir, const Setup& s, int n) noexcept;

}  // namespace kelvo
