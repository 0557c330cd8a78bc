// What the stages of the sweep hand each other: the circles set up as
// arrays, the live blocks of directions, and the spans of windows left to
// bound. The algorithm (sweep/) and the kernels (kernels/) both work on
// these, and sit above this folder.
#pragma once

#include <cstdint>

#include "base/problem.h"

namespace kelvo {

// Directions are bounded, trimmed and evaluated in blocks of four: every
// kernel works on four directions at a time, and windows start and end on
// block boundaries.
inline constexpr int BLOCK = 4;
inline constexpr int BLOCKS = DIRECTIONS / BLOCK;

// A circle holds the observer deep inside when x*x + y*y <= r*r * this (as
// the formula's doubles): then its chord test passes at every direction and
// its chord barely changes (docs/sweep.md, P1, P3). The set-up marks such
// circles (Setup::deep) and the half-plane step (sweep/half_planes.h) takes
// them apart. Exact for any value below 1/2 (cost only): at 2^-3 the
// tangent bound of a chord is within r / 800 of it, looser than its fine
// bound (r * 2^-19) but O(1) per direction where the fine bound costs a
// sample per direction of the window; measured, 2^-3 is as fast as 2^-2
// or 2^-1 on every shape of bench/ and faster than 2^-8 or less.
inline constexpr double HALF_PLANE_DEPTH = 0x1p-3;

// Circles are set up four at a time.
inline constexpr int GROUP = 4;
static_assert(MAX_N % GROUP == 0);

// A case's circles as arrays: circle i's doubles of the formula, its window
// of directions and whether the window is narrow. The set-up fills whole
// groups: past n, to the group's end, x, y, dist and r_sq hold the last
// circle again.
//
// Window: the directions t in [first, last), counted modulo 1440 (last may
// pass 1440 by up to one turn), that hold every direction where the circle
// can count. Narrow: the window stays far from the quarter turns on either
// side of the centre's direction, so that the centre is in front of the
// observer at every direction of it.
struct Setup {
  alignas(32) double x[MAX_N];
  alignas(32) double y[MAX_N];
  alignas(32) double dist[MAX_N];   // x*x + y*y, exact in 64 bits, then rounded once
  alignas(32) double r_sq[MAX_N];   // r*r, exact in 64 bits, then rounded once
  alignas(32) double reach[MAX_N];  // r_sq - dist, rounded: for the bounds only
  alignas(16) std::int32_t first[MAX_N];
  alignas(16) std::int32_t last[MAX_N];
  alignas(16) std::int32_t narrow[MAX_N];  // 1 or 0
  // 1 where x*x + y*y <= r*r * HALF_PLANE_DEPTH on the rounded squares:
  // the observer deep inside (sweep/half_planes.h); 0 elsewhere.
  alignas(16) std::int32_t deep[MAX_N];
  // For the bounds, per circle and summed: at least 2 sqrt(eta), where eta
  // bounds how far the bound kernels' estimate of r_sq - dist_sq is from the
  // value the formula's subtraction rounds, and at least a chord's excess
  // over 2|r| (docs/sweep.md, C1, F3-F5).
  alignas(32) double slack_of[MAX_N];
  double slack;
  int samples;       // the windows' lengths, summed
  int deep_samples;  // the same over the deep circles
};

// Circle i's centre up to sign: of a centre and its mirror image through the
// observer, the one (x, y) with x > 0, or x == 0 and y >= 0, and whether
// circle i's centre is the image (-x, -y) (docs/sweep.md, X5). Exact: the
// coordinates are integers below 2^31 in magnitude.
struct CentreUpToSign {
  double x;
  double y;
  bool mirrored;
};
inline CentreUpToSign centre_up_to_sign(const Setup& s, int i) noexcept {
  const double x = s.x[i];
  const double y = s.y[i];
  // With no branch (centres of both kinds often alternate): multiplying by
  // -1 negates exactly.
  const bool mirrored = (x < 0) | ((x == 0) & (y < 0));
  const double sign = mirrored ? -1.0 : 1.0;
  return {sign * x, sign * y, mirrored};
}

// What the exact and bound kernels need of one circle.
struct CircleTerms {
  double x;
  double y;
  double dist;
  double r_sq;
  double reach;
};

inline CircleTerms terms_at(const Setup& s, int i) noexcept {
  return {s.x[i], s.y[i], s.dist[i], s.r_sq[i], s.reach[i]};
}

// The blocks whose coarse bound reaches the first floor.
struct LiveBlocks {
  int count;  // how many blocks are live
  // rank[b]: the live blocks before block b; position[k]: the k-th live
  // block (position[count] is written too, and means nothing). A window's
  // blocks [from, to) then hold the live blocks position[rank[from]] to
  // position[rank[to] - 1], with no search.
  std::int32_t rank[BLOCKS + 1];
  std::int32_t position[BLOCKS + 1];
};

// Parts of the circles' windows, as arrays: directions [first[j], last[j])
// of circle circle[j], within 0..1440, on block boundaries. Eight spare
// entries take whole-vector stores past count.
struct Spans {
  int count;
  alignas(32) std::int32_t circle[2 * MAX_N + 8];
  alignas(32) std::int32_t first[2 * MAX_N + 8];
  alignas(32) std::int32_t last[2 * MAX_N + 8];
};

// The circles grouped by centre, for exact evaluation direction by
// direction. A centre and its mirror image through the observer share one
// entry: proj, dist_sq and the front test are computed once per entry, and
// the mirror image's proj is -proj (docs/sweep.md, X5). Circles of one entry
// and one r_sq whose chord varies share one chord: a square root per chord,
// not per circle.
struct SharedCentres {
  int centres;  // at most MAX_N; (x, y) has x > 0, or x == 0 and y >= 0, where grouped
  double x[MAX_N];
  double y[MAX_N];
  double dist[MAX_N];
  int n;  // the circles, in file order
  // 2 * its centre's entry, plus 1 where the circle's centre is the mirror
  // image (-x, -y): it counts where proj <= 0 rather than 0 <= proj.
  std::int32_t side_of[MAX_N];
  // Invariant: chord[i] >= 0 only for a circle that counts exactly where its
  // centre is in front and adds 2 * sqrt(r_sq) = chord[i] wherever it
  // counts (docs/sweep.md, X4); -1 for the others.
  double chord[MAX_N];
  // The others: r_sq[i], and for the chords that two or more circles share
  // (one entry, one r_sq) a place, shared_at[i] (-1 for a chord of its own),
  // filled by the first of them in file order (lead[i] = 1) and read by the
  // rest; sides[i]: the sides of all the circles of circle i's chord (bit
  // 0: the entry's centre, bit 1: its mirror image).
  double r_sq[MAX_N];
  std::int32_t shared_at[MAX_N];
  std::uint8_t lead[MAX_N];
  std::uint8_t sides[MAX_N];
  int shared_chords;
  int chords;  // the distinct chords that vary, shared or not
  // How many circles from i on, in file order, sit on the observer: they
  // count at every direction, each with its chord (X4).
  std::int32_t on_observer[MAX_N];
};

// What the upper folds need of each circle that varies, by its index in file
// order, for a case whose every circle passes the formula's chord test at
// every direction (the half-plane circles): at any direction where its
// front test holds, the term the formula adds is at most top - fl(c * c) *
// inverse, with c = x * unit_y - y * unit_x by the rounded unit vector,
// and at most top - fl(c' * c') with c' = scaled_x * unit_y - scaled_y *
// unit_x, the centre scaled by fl(sqrt(inverse)) (docs/sweep.md, P11).
struct UpperTerms {
  double top[MAX_N];
  double inverse[MAX_N];
  double scaled_x[MAX_N];
  double scaled_y[MAX_N];
};

// The upper folds over tiles of UPPER_TILE directions (UPPER_TILES of them,
// tile k holding [k * UPPER_TILE, (k + 1) * UPPER_TILE)): bit i % 64 of
// meets[k][i / 64] set where circle i's arc meets tile k, and of edge[k][i /
// 64] where besides the tile is not wholly on the arc (there the front test
// decides, lane by lane).
inline constexpr int UPPER_TILE = 32;
inline constexpr int UPPER_TILES = 1440 / UPPER_TILE;
inline constexpr int TILE_WORDS = (MAX_N + 63) / 64;
struct UpperTiles {
  std::uint64_t meets[UPPER_TILES][TILE_WORDS];
  std::uint64_t edge[UPPER_TILES][TILE_WORDS];
};

}  // namespace kelvo
