// The expected answer computed exactly as the formula reads, direction by
// direction and circle by circle: the oracle that the program's sweep must
// match bit for bit.
#pragma once

#include <span>

#include "case_check.h"

namespace kelvo::testing {

double literal_best_cover(std::span<const Circle> circles) noexcept;

}  // namespace kelvo::testing
