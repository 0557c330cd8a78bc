// The margins of the circles' windows of directions. Why each suffices is
// in docs/sweep.md ("Windows").
#pragma once

#include "base/problem.h"

namespace kelvo {

// Samples per radian.
inline constexpr double SAMPLES_PER_RADIAN = DIRECTIONS / (2 * PI);

// Invariant: a window holds every direction where its circle counts.
//
// Extra samples on each side of a window, for the rounding of the exact
// tests, which moves a window's true edge by at most 9.1e-6 samples: 27,000
// times over, kept small because every sample in a window costs bound and
// exact work (docs/sweep.md, W7).
inline constexpr double MARGIN_SAMPLES = 0.25;

// The window's angles are estimated within 1.2e-5 radians (0.00275
// samples) each; this much more margin covers both, 9.4 times over (W5).
//
// The tests pin the sum of the two margins down (at 0, CircleWindow and the
// differential tests find directions outside windows), not each: either
// alone covers both errors, so these are safety factors beyond the proof.
inline constexpr double ESTIMATE_SAMPLES = 0.05;

// Half-widths above this many samples, within two margins of a quarter
// turn, are taken as the full half-plane: near there the front test, not
// the chord test, decides. Any value would keep the invariant, since a
// half-plane never narrows a window (W5.4).
inline constexpr double HALF_PLANE_SAMPLES = DIRECTIONS / 4.0 - 2 * MARGIN_SAMPLES;

// A window whose half-width (margins included) is at most this many samples
// stays, even rounded out to whole blocks, 16.99 samples (0.074 radians)
// inside the quarter turns on either side of the centre's direction: there
// the centre is in front of the observer at every direction, so the bound
// kernels skip the front test, for speed only (docs/sweep.md, F2).
inline constexpr double NARROW_SAMPLES = DIRECTIONS / 4.0 - 20;

}  // namespace kelvo
