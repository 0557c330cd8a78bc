// Circles that hold the observer deep inside: each counts on exactly one arc
// of directions, found with a few exact front tests, and its chord barely
// changes along it. Their part of every cover is bounded tightly in doubles
// in O(1) per direction, and directions where only constant ones count share
// one exact cover. Why: docs/sweep.md, "Half-plane circles".
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/problem.h"
#include "kernels/kernels.h"
#include "stages/directions.h"
#include "stages/stages.h"

namespace kelvo {

// A circle is a half-plane circle when it holds the observer deep inside
// (HALF_PLANE_DEPTH): then dist_sq <= r*r at every direction, and the circle
// counts exactly where the front test holds. It is constant when, besides,
// 4 (x*x + y*y) is below the gap from r*r to the double below it: then
// r*r - dist_sq rounds to r*r, and its term is 2 sqrt(r*r), at every
// direction where it counts.
// Half-plane circles are set apart only when their windows hold at least
// this share (1 / HALF_PLANE_SHARE) of all window samples and at least
// HALF_PLANE_LEAST_SAMPLES of them: below that the other circles' bounds
// decide, and the cost, and even the exact sweep of every window is cheap.
// Either way gives the same bits.
inline constexpr int HALF_PLANE_SHARE = 8;
inline constexpr int HALF_PLANE_LEAST_SAMPLES = 4 * DIRECTIONS;

// The gap from v > 0 to the double below it (NaN for v = 0).
inline double gap_below(double v) noexcept {
  return v - std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) - 1);
}

// True when a circle with the formula's doubles dist = x*x + y*y and r_sq =
// r*r has a constant chord: at every direction, r_sq - dist_sq rounds to
// r_sq, so that the circle counts exactly where its centre is in front and
// adds 2 * sqrt(r_sq) there (docs/sweep.md, P2, X4). Inline: the passes over
// the circles ask it of each.
inline bool constant_chord(double dist, double r_sq) noexcept {
  return dist == 0 || 4 * dist < gap_below(r_sq);
}

// At most this many steady classes (cost only).
inline constexpr int STEADY_CLASSES = 8;

struct HalfPlanes {
  int count = 0;               // the half-plane circles
  int varying = 0;             // of them, those that are not constant
  std::uint8_t member[MAX_N];  // 1 for a half-plane circle
  // A member counts exactly at the directions [arc_start, arc_start +
  // arc_length), counted modulo 1440 (docs/sweep.md, P1).
  std::int32_t arc_start[MAX_N];
  std::int32_t arc_length[MAX_N];
  // Mirror pairs of members, a member and its image through the observer
  // with the same r*r, whose arcs split the turn: at each direction exactly
  // one of the two counts, with the same term bound (docs/sweep.md, P4a).
  // For the members' bounds, the first of a pair (1) counts at every
  // direction for both, and the second (2) nowhere; 0 for the others.
  std::uint8_t paired[MAX_N];
  // For a member that is not constant: 0.5 / sqrt(v1), and v1 - (r_sq -
  // dist) for its tangent point v1 = r_sq - dist / 2, each rounded (P3,
  // P3a).
  double slope[MAX_N];
  double mid[MAX_N];
  // About the most that bent_bounds can take off a direction's bound.
  double bend_size = 0;
  // Sum of slack_of over the other circles, for their fine bounds.
  double slack_others = 0;
  // For each direction t, an upper bound of the sum of the terms that the
  // half-plane circles add to cover(t) (each as the formula computes it),
  // before the rounding of the sum itself.
  alignas(64) double bound[DIRECTIONS];
  // Steady members: not constant, but at every direction their r*r -
  // dist_sq is r*r less k times a power of two, the gap, where k depends
  // only on the direction and their class, not on r*r (docs/sweep.md, P10;
  // the kernels' steady_keys gives k). A class is a centre up to sign (x,
  // y, with dist = x*x + y*y), the gap, and a base for finding k.
  int classes = 0;
  std::int8_t class_of[MAX_N];  // a member's class, or -1: not steady
  double class_x[STEADY_CLASSES];
  double class_y[STEADY_CLASSES];
  double class_dist[STEADY_CLASSES];
  double class_base[STEADY_CLASSES];
  double class_gap[STEADY_CLASSES];
  // Bit 0 where a class has members at (class_x, class_y), bit 1 where it
  // has members at (-class_x, -class_y).
  std::uint8_t class_sides[STEADY_CLASSES];
  // For each direction t where no other circle's window reaches and every
  // member that counts is constant or steady: a segment number, the same
  // for two such directions only where the same members count, so that
  // they have the same cover when, besides, every class has the same k at
  // both. -1 elsewhere.
  std::int32_t segment[DIRECTIONS];
  std::int32_t segments = 0;  // the segment numbers are 0 .. segments - 1
};

// Finds the half-plane circles of s (circles [0, n), 0 < n <= MAX_N) and
// fills h; none when they hold too small a share of the window samples. Needs the windows of the
// set-up: a half-plane circle's arc lies within its window, its ends within the window's first and
// last eight directions. Does not allocate or throw.
void find_half_planes(const Directions& dir, const KernelTable& kernels, const Setup& s, int n,
                      HalfPlanes& h) noexcept;
// Its three parts: the half-plane circles and their arcs (h.count, member,
// arc_start and arc_length, and none of the rest); then, where h.count > 0,
// the steady classes (classes, class_of and the class tables; true when
// every member is constant or steady, otherwise none), and the rest of h.
void find_members(const Directions& dir, const KernelTable& kernels, const Setup& s, int n,
                  HalfPlanes& h) noexcept;
bool steady_members(const Setup& s, int n, HalfPlanes& h) noexcept;
void bound_members(const Directions& dir, const KernelTable& kernels, const Setup& s, int n,
                   HalfPlanes& h) noexcept;

// For a case whose every circle is a member, each constant or steady
// (steady_members true): the directions where a run of alike directions
// starts, in order, into starts (room for DIRECTIONS); returns how many.
// Two directions are alike when the same members count at both and every
// class's key is the same and told (docs/sweep.md, P12): each direction's
// cover is then that of the last start at or before it. Does not allocate
// or throw.
int alike_starts(const Directions& dir, const KernelTable& kernels, const Setup& s,
                 const HalfPlanes& h, int n, int* starts) noexcept;

// For a case whose every circle is a member, in O(n), what its members'
// bound would leave. member_ties: balanced where the circles ahead of the
// observer at direction 0 have the same r*r as those behind it, and the
// members can bend little and their quadratic forms may cancel, by a first
// look with one k for all, so that every direction counts about half of
// each balanced set (without, some directions lack whole chords that
// others have, and the bound sets them apart), and the members that vary.
// member_spread, for a balanced case, with u its upper terms: about the
// largest cover, h.bend_size as bound_members finds it, and how far the
// bound moves over the directions. Cost only: nothing exact depends on
// either.
struct MemberTies {
  bool balanced = false;
  int varying = 0;
  double cover = 0;
  double bend_size = 0;
  double spread = 0;
};
MemberTies member_ties(const Setup& s, int n) noexcept;
void member_spread(const Setup& s, int n, const UpperTerms& u, MemberTies& ties) noexcept;

// For the directions directions[0, count), in increasing order: into
// bent[j] a bound at most h.bound[t] (t = directions[j]) and, like it, at
// least the sum of the terms that h's members add to cover(t), before the
// rounding of the sum itself: the tangents bent down by the curvature of
// sqrt (docs/sweep.md, P3a). A pass over the members and a few more
// operations per direction, for when h.bound leaves many candidates. Does
// not allocate or throw.
void bent_bounds(const Directions& dir, const Setup& s, int n, const HalfPlanes& h,
                 const int* directions, int count, double* bent) noexcept;

// For a case whose every circle is a half-plane circle (h.count == n): the
// circles whose arc meets each tile, by their bits in tiles.meets, and
// in tiles.edge those of a tile not wholly on the arc. Does not allocate or
// throw.
void upper_tiles(const HalfPlanes& h, int n, UpperTiles& tiles) noexcept;

}  // namespace kelvo
