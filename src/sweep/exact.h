// Exact evaluation: covers computed exactly as the formula computes them,
// at one direction, at the four of a block, over the candidates of a case,
// or at every direction of every window. Why each is exact: docs/sweep.md,
// "Exactness of the kernels" and "Exact evaluation and the fallback".
#pragma once

#include <span>

#include "base/problem.h"
#include "kernels/kernels.h"
#include "stages/directions.h"
#include "stages/stages.h"
#include "sweep/half_planes.h"

namespace kelvo {

// The cover of direction t, exactly as the formula computes it: the circles
// of s (circles [0, n)) in file order, skipping those whose window does not
// hold t (they add nothing there).
double exact_cover_at(const Directions& dir, const Setup& s, int n, int t) noexcept;

// The largest cover among the four directions of block b, each exactly as
// the formula computes it.
double exact_block_best(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                        int b) noexcept;

// Groups circles [0, n) of s for the kernel's exact_shared: by centre, a
// centre and its mirror image in one entry, and the chords that vary shared
// among the circles of one entry and one r_sq (docs/sweep.md, X4, X5).
void group_by_centre(const Setup& s, int n, SharedCentres& c) noexcept;
// The same, but false, with c unfinished, as soon as the circles whose chord
// varies have more than `limit` centres up to sign: where the grouping
// could not pay for itself (cost only).
bool group_by_centre_within(const Setup& s, int n, long limit, SharedCentres& c) noexcept;

// Each circle of s (circles [0, n)) an entry of its own, its centre as it
// is, its chord its own and computed at each direction: for exact_shared
// where grouping by centre would cost more than it saves.
void each_circle_alone(const Setup& s, int n, SharedCentres& c) noexcept;

// The largest exact cover among directions[0, count), which are in
// increasing order, or the answer itself (at least as large) when the exact
// sweep of every window is cheaper than evaluating them.
double exact_best_of(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                     const int* directions, int count) noexcept;

// For circles [0, n) of s that are all members of h (half-plane circles,
// which meet every sun line), with terms their bounds' terms (upper_terms):
// the largest exact cover among directions[0, count) (increasing; the array
// is reordered), or at most floor. Each direction's upper fold
// (docs/sweep.md, P11) bounds its cover; the floor is raised to the exact
// covers where the folds lead (Claim 3), and only the directions whose fold
// passes it are evaluated exactly.
double upper_pruned(const Directions& dir, const KernelTable& k, const Setup& s,
                    const HalfPlanes& h, const UpperTerms& terms, int n, double floor,
                    int* directions, int count) noexcept;

// The answer by the exact sweep of every window: of circles [0, n) of s, or
// of any number of circles, MAX_N at a time.
double exact_sweep(const Directions& dir, const KernelTable& k, const Setup& s, int n) noexcept;
double exact_sweep(const Directions& dir, const KernelTable& k,
                   std::span<const Circle> circles) noexcept;

}  // namespace kelvo
