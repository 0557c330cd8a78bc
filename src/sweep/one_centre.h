// Circles around one centre: they share proj, dist_sq and the front test at
// every direction, so the direction in front where dist_sq is least holds
// the answer, and that is a direction next to the centre's own. Why:
// docs/sweep.md, "One centre".
#pragma once

#include <span>

#include "base/problem.h"
#include "stages/directions.h"

namespace kelvo {

// When every circle has the same centre: true, with the answer, bit for bit
// the formula's, in `answer`. False otherwise. Needs no set-up: a few
// directions next to the centre's are evaluated, with the formula's own
// expressions. circles is not empty.
bool one_centre(const Directions& dir, std::span<const Circle> circles, double& answer) noexcept;

}  // namespace kelvo
