// The expected answer of a case: the direction sweep.
#pragma once

#include <span>

#include "case_check.h"
#include "directions.h"
#include "kernel.h"

namespace kelvo {

// The largest total chord over the 1440 sampled sun directions, bit for bit
// the double that the direction-by-direction formula gives: for each t,
// cover = 2 * sqrt(r*r - dist_sq) + cover over the counting circles in file
// order, with proj = (x*sun_x + y*sun_y) / length[t]. Each circle is only
// evaluated in a window of directions around its centre's direction that
// holds every direction it can count in; inside the window the exact tests
// still decide, and directions that cannot hold the largest cover are
// skipped (see SweepConfig). Returns 0 for no circles. Does not allocate or
// throw.
double best_cover(std::span<const Circle> circles) noexcept;

struct SweepConfig {
  // The kernels take two directions at a time under SSE2, four under AVX2.
  Kernel kernel;
  // True: bound every direction's cover from above, coarsely by the
  // diameters and then finely without division, and evaluate exactly only
  // the directions whose bound reaches the best exact cover found (falling
  // back to the exact sweep of every window when those are too many).
  // False: the exact sweep of every window.
  bool bounds;
};

// best_cover computed one given way, whose kernel must be available. Every
// way gives the same bits. Beyond MAX_N circles, only the exact sweep runs.
double best_cover(std::span<const Circle> circles, SweepConfig config) noexcept;

// The directions whose index t lies in [first, last) with t counted modulo
// 1440, where a circle can count: first <= last, last - first <= 1440.
struct Window {
  int first;
  int last;
};

// The window of circle c: the whole samples within a little more than a
// quarter sample of where its chord can exist, rounded out to multiples of
// `align` (1, 2 or 4), as kernel k's set-up computes it. Its angles are
// estimated (within 1.2e-5 radians), not taken from libm.
Window circle_window(const Circle& c, int align, Kernel k = Kernel::sse2) noexcept;

}  // namespace kelvo
