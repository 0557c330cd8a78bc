// The sweep, read top to bottom (why each step is exact: docs/sweep.md,
// which numbers the steps the same way):
//  1. one centre: when every circle has the same centre, the direction next
//     to the centre's where dist_sq is least holds the answer
//     (sweep/one_centre.h);
//  2. set-up: each circle's doubles and its window of directions (kernel);
//  3. coarse bound: by blocks of four directions, the diameters of the
//     windows that meet the block; the best exact cover of the widest block
//     is a first floor, and the blocks whose bound cannot reach it die
//     (sweep/blocks.h);
//  4. half-plane circles: those that hold the observer deep inside, bounded
//     tightly in O(1) per direction, apart from the others
//     (sweep/half_planes.h), and with them the coarse bound again, which
//     may raise the floor and kill more blocks (narrow_live; left out, with
//     the trimming, when every circle is a half-plane circle; and where,
//     besides, each is constant or steady, the first direction of each run
//     of directions that share a cover in place of their bound);
//  5. trimming: each other window cut to its first and last live block
//     (kernel, sweep/blocks.h);
//  6. fine bounds: each chord bounded without the division (kernel);
//  7. exact evaluation of the directions whose bound reaches the best exact
//     cover found (with many of them, the half-plane circles' bound bent by
//     their curvature tests each again, and where every circle is one, each
//     direction's upper fold: bounds on the terms folded in file order),
//     circle by circle in file order; when there would be too many, the
//     exact sweep of every window (kernel) instead (sweep/exact.h).
#include "sweep/sweep.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

#include "stages/directions.h"
#include "stages/stages.h"
#include "sweep/blocks.h"
#include "sweep/exact.h"
#include "sweep/half_planes.h"
#include "sweep/one_centre.h"

namespace kelvo {
namespace {

// The first direction of a live block where v is `largest` (0 where none
// is). Directions in dead blocks cannot hold the answer, so they are not
// looked at.
int first_of(const double* v, const LiveBlocks& live, double largest) noexcept {
  for (int r = 0; r < live.count; ++r) {
    for (int t = BLOCK * live.position[r]; t < BLOCK * live.position[r] + BLOCK; ++t) {
      if (v[t] == largest) return t;
    }
  }
  return 0;
}

// The first direction of a live block where v (never negative) is largest
// (0 when no block is live): the largest four lanes at once, so that no
// comparison waits on the one before, then the first direction that holds
// it.
int top_of(const double* v, const LiveBlocks& live) noexcept {
  double most[BLOCK] = {-1, -1, -1, -1};
  for_each_live(live, [&](int b) {
    for (int j = 0; j < BLOCK; ++j) most[j] = std::max(most[j], v[BLOCK * b + j]);
  });
  return first_of(v, live, std::max(std::max(most[0], most[1]), std::max(most[2], most[3])));
}

// The directions of live blocks other than block `skip` where root >=
// threshold, in order, into out (room for DIRECTIONS + 1); returns how many.
int directions_above(const double* root, const LiveBlocks& live, double threshold, int skip,
                     int* out) noexcept {
  int count = 0;
  for_each_live(live, [&](int b) {
    if (b == skip) return;
    for (int t = BLOCK * b; t < BLOCK * b + BLOCK; ++t) {
      out[count] = t;
      count += root[t] >= threshold ? 1 : 0;
    }
  });
  return count;
}

// Covers the left folds of at most MAX_N non-negative chords or float roots
// and each chord's own roundings, which need 1 + 2^-45.3 (docs/sweep.md, C3,
// F5).
constexpr double rounding_room = 1 + 0x1p-40;

// sqrt(max(v, 0)) <= float_root * root_room + 2^-75, with room for the
// roots' fold: needs 1 + 2^-23.4 (docs/sweep.md, F4, F5).
constexpr double root_room = 1 + 0x1p-20;

// With half-plane circles, the sums of terms are bounded tightly enough to
// set near-ties apart, so the rounding of the fold itself must be covered
// tightly too: at most MAX_N roundings move a sum of non-negative terms by
// less than 2^-45.3 of itself, twice over (the roots' sums and the fold), and
// the bound's own few roundings add less than 2^-50.
constexpr double fold_room = 1 + 0x1p-43;

// With half-plane circles, the coarse bound again, tighter: per block, the
// diameters of the other circles' windows that meet it, their slack and the
// largest of the half-plane circles' bound over its directions, with room
// for the fold (docs/sweep.md, P9). The largest exact cover of the block
// where that is largest raises the floor, and the blocks where the bound
// falls below the floor die. Returns the floor.
double narrow_live(const Directions& dir, const KernelTable& k, std::span<const Circle> circles,
                   const Setup& s, const HalfPlanes& h, double first_floor,
                   LiveBlocks& live) noexcept {
  std::int64_t others[BLOCKS];
  coarse_bounds(circles, s, others, h.member);
  alignas(64) double bound[BLOCKS];
  int widest = -1;
  for_each_live(live, [&](int b) {
    const double* at = h.bound + BLOCK * b;
    const double most = std::max(std::max(at[0], at[1]), std::max(at[2], at[3]));
    bound[b] = (static_cast<double>(others[b]) + h.slack_others + most) * fold_room;
    if (widest < 0 || bound[b] > bound[widest]) widest = b;
  });
  if (widest < 0) return first_floor;
  const int n = static_cast<int>(circles.size());
  const double floor = std::max(first_floor, exact_block_best(dir, k, s, n, widest));
  keep_live(live, [&](int b) { return !(bound[b] < floor); });
  return floor;
}

// Takes the spans of half-plane circles out: their part of the bound comes
// from HalfPlanes.
void drop_spans_of(const HalfPlanes& h, Spans& spans) noexcept {
  int kept = 0;
  for (int j = 0; j < spans.count; ++j) {
    spans.circle[kept] = spans.circle[j];
    spans.first[kept] = spans.first[j];
    spans.last[kept] = spans.last[j];
    kept += h.member[spans.circle[j]] == 0 ? 1 : 0;
  }
  spans.count = kept;
}

// The blocks, in order and each once, at whose directions with_half_planes
// asks whether a cover is known: `first` (where it is a block), `top`, and
// the live blocks with a direction whose bound passes the floor; into out
// (room for BLOCKS); returns how many.
int blocks_looked_at(const double* bound, const LiveBlocks& live, double floor, int first, int top,
                     std::int32_t* out) noexcept {
  constexpr int words = (BLOCKS + 63) / 64;
  std::uint64_t looked[words] = {};
  const auto look = [&](int b) { looked[b / 64] |= std::uint64_t{1} << (b % 64); };
  if (first >= 0) look(first);
  look(top);
  for_each_live(live, [&](int b) {
    const double* at = bound + BLOCK * b;
    if ((at[0] > floor) | (at[1] > floor) | (at[2] > floor) | (at[3] > floor)) look(b);
  });
  int count = 0;
  for (int w = 0; w < words; ++w) {
    for (std::uint64_t bits = looked[w]; bits != 0; bits &= bits - 1) {
      out[count++] = 64 * w + std::countr_zero(bits);
    }
  }
  return count;
}

// With at least this many candidates, the bent bound may pay for its pass
// over the members (cost only).
constexpr int bent_least = 32;

// With at least this many candidates, the upper folds may pay for their
// pass over the circles (cost only).
constexpr int upper_least = 64;
// ... and at least this share (1 / upper_share) of the circles with a chord
// that varies: with fewer, the additions of the constant ones, which both
// passes make, are most of the work (cost only).
constexpr int upper_share = 16;

// For a case whose every circle is a member: true when it is one for the
// upper folds (as in with_half_planes) and the members' bound would move
// less than its room over the directions, by member_ties, so that it would
// leave nearly all of them: then the upper folds over every direction take
// the bound's place, and its pass is left out (cost only). Where the case
// is balanced, the upper folds' terms are in terms, and *found is true.
bool upper_folds_first(const KernelTable& k, const Setup& s, int n, UpperTerms& terms,
                       bool* found) noexcept {
  MemberTies ties = member_ties(s, n);
  if (!ties.balanced || upper_share * ties.varying < n) return false;
  k.upper_terms(s, n, terms);
  *found = true;
  member_spread(s, n, terms, ties);
  return ties.bend_size <= 0x1p-47 * ties.cover && ties.spread <= 0x1p-43 * ties.cover;
}

// Steps 6 and 7 with half-plane circles: bound(t) = (2 * root[t] * root_room
// + the others' slack + h.bound[t]) * fold_room. Directions whose segment is
// already evaluated share its cover, and are not evaluated again.
double with_half_planes(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                        const LiveBlocks& live, const double* root, const HalfPlanes& h,
                        double first_floor, int first_block,
                        const UpperTerms* found_terms = nullptr) noexcept {
  // bound(t), with `members` for the members' part (h.bound[t], or bent):
  // the steps of the live_bounds kernel, which takes it over the live blocks.
  const auto bound_at = [&](int t, double members) {
    return ((2 * root_room) * root[t] + h.slack_others + members) * fold_room;
  };
  alignas(64) double bound[DIRECTIONS];
  const double largest = k.live_bounds(root, h.bound, 2 * root_room, h.slack_others, fold_room,
                                       live.position, live.count, bound);
  const int top_block = first_of(bound, live, largest) / BLOCK;
  const double floor = std::max(first_floor, exact_block_best(dir, k, s, n, top_block));

  // Per direction, the k of every class, each plus one in its six bits (k
  // is at most 32 for a steady member, P10), and the sign bit where some k
  // is not told, computed at the directions that `known` looks at (cost
  // only); per segment, a direction of it whose cover is known (-1: none
  // yet).
  static_assert(6 * STEADY_CLASSES < 63);
  std::int64_t state[DIRECTIONS];
  if (h.classes > 0) {
    std::int32_t looked[BLOCKS];
    const int looked_count = blocks_looked_at(bound, live, floor, first_block, top_block, looked);
    // Elsewhere the sign bit: keys not told, so that a direction whose keys
    // are not computed is never taken as known, whatever the blocks looked
    // at (exact by construction; the choice of blocks is cost only).
    std::fill(state, state + DIRECTIONS, std::int64_t{-1});
    for (int j = 0; j < looked_count; ++j) {
      std::fill_n(state + BLOCK * looked[j], BLOCK, std::int64_t{0});
    }
    for (int c = 0; c < h.classes; ++c) {
      k.steady_keys(dir, h.class_x[c], h.class_y[c], h.class_dist[c], h.class_base[c],
                    h.class_gap[c], h.class_sides[c], c, looked, looked_count, state);
    }
  }
  std::int16_t known_at[2 * MAX_N + 8];
  std::fill(known_at, known_at + h.segments, std::int16_t{-1});
  // True when t's cover is that of a direction evaluated before it (P6, P7);
  // otherwise t becomes its segment's known direction, where it has one.
  const auto known = [&](int t) {
    const int segment = h.segment[t];
    if (segment < 0 || (h.classes > 0 && state[t] < 0)) return false;
    const int at = known_at[segment];
    if (at >= 0 && (h.classes == 0 || state[at] == state[t])) return true;
    known_at[segment] = static_cast<std::int16_t>(t);
    return false;
  };
  const auto mark = [&](int b) {
    for (int t = BLOCK * b; t < BLOCK * b + BLOCK; ++t) known(t);
  };
  if (first_block >= 0) mark(first_block);
  mark(top_block);
  int candidates[DIRECTIONS];
  int count = 0;
  for_each_live(live, [&](int b) {
    if (b == top_block) return;
    for (int t = BLOCK * b; t < BLOCK * b + BLOCK; ++t) {
      if (bound[t] > floor && !known(t)) candidates[count++] = t;
    }
  });
  // Many, where the curvature of the members' chords may set them apart:
  // each tested again with the members' bent bound (P3a; cost only).
  if (count >= bent_least && h.bend_size > 0x1p-40 * floor) {
    double bent[DIRECTIONS];
    bent_bounds(dir, s, n, h, candidates, count, bent);
    int kept = 0;
    for (int j = 0; j < count; ++j) {
      const int t = candidates[j];
      candidates[kept] = t;
      kept += bound_at(t, bent[j]) > floor ? 1 : 0;
    }
    count = kept;
  }
  // Many, every circle a member, their chords' curvature far below the
  // fold's room (its tangents are then tight), and enough chords that vary
  // for the exact evaluation's divisions and square roots to weigh: each
  // tested again with its upper fold, which folds bounds on the terms in
  // the formula's own order (P11), and the floor raised to the exact cover
  // where that is largest (cost only).
  if (count >= upper_least && h.count == n && upper_share * h.varying >= n &&
      h.bend_size <= 0x1p-47 * floor) {
    UpperTerms terms;
    if (found_terms == nullptr) k.upper_terms(s, n, terms);
    return upper_pruned(dir, k, s, h, found_terms != nullptr ? *found_terms : terms, n, floor,
                        candidates, count);
  }
  return std::max(floor, exact_best_of(dir, k, s, n, candidates, count));
}

}  // namespace

Window circle_window(const Circle& c, int align, const KernelTable& kernels) noexcept {
  Setup s;
  kernels.set_up(&c, 1, align, s);
  return {s.first[0], s.last[0]};
}

double best_cover(std::span<const Circle> circles, SweepConfig config) noexcept {
  if (circles.empty()) return 0;
  const Directions& dir = directions();
  const KernelTable& k = *config.kernels;
  if (!config.bounds || circles.size() > MAX_N) return exact_sweep(dir, k, circles);

  // 1. One centre: the direction where dist_sq is least holds the answer,
  // whatever the ties, and lies next to the centre's direction.
  if (double answer = 0; one_centre(dir, circles, answer)) return answer;

  // 2. Set-up.
  const int n = static_cast<int>(circles.size());
  Setup s;
  k.set_up(circles.data(), n, BLOCK, s);

  // 4, found first. Half-plane circles: bounded tightly and in O(1) per
  // direction, apart from the others. When every circle is one, their
  // bound decides alone: with every block live and no first floor, the
  // candidates are the directions where it passes the floor of its own top
  // block (P7, P9; steps 3, 5 and 6 are left out, cost only); or, where an
  // estimate shows that bound cannot set the directions apart, every
  // direction goes to the upper folds, and the bound is left out (P11,
  // Claim 4; cost only).
  HalfPlanes h;
  find_members(dir, k, s, n, h);
  UpperTerms terms;
  bool found_terms = false;
  if (h.count == n && upper_folds_first(k, s, n, terms, &found_terms)) {
    // Every direction to the upper folds, from no floor (P11).
    int every[DIRECTIONS];
    for (int t = 0; t < DIRECTIONS; ++t) every[t] = t;
    return upper_pruned(dir, k, s, h, terms, n, 0, every, DIRECTIONS);
  }
  if (h.count > 0) {
    // Every circle a member, each constant or steady: the first direction
    // of each run of alike directions, which share a cover, is a
    // candidate, and the members' bound is left out; with many, their
    // upper folds first (P12; cost only: the keys of few classes change
    // seldom, and the bound seldom sets their near-ties apart).
    if (steady_members(s, n, h) && h.count == n) {
      int starts[DIRECTIONS];
      const int count = alike_starts(dir, k, s, h, n, starts);
      if (count < upper_least) return exact_best_of(dir, k, s, n, starts, count);
      if (!found_terms) k.upper_terms(s, n, terms);
      return upper_pruned(dir, k, s, h, terms, n, 0, starts, count);
    }
    bound_members(dir, k, s, n, h);
  }
  if (h.count == n) {
    LiveBlocks live;
    every_block_live(live);
    alignas(64) static constexpr double no_roots[DIRECTIONS] = {};
    return with_half_planes(dir, k, s, n, live, no_roots, h, 0, -1, found_terms ? &terms : nullptr);
  }

  // 3. Coarse bound: a chord is at most the diameter, so in block b,
  // cover[t] <= (diameters[b] + slack) * rounding_room. The largest exact
  // cover in the block where that is largest is a first floor; only the
  // blocks where the coarse bound reaches it stay live. With half-plane
  // circles, the coarse bound again with their bound (step 4, P9).
  std::int64_t diameters[BLOCKS];
  const int widest = coarse_bounds(circles, s, diameters);
  const double first_floor = exact_block_best(dir, k, s, n, widest);
  // Below this threshold a block's coarse bound falls below the first
  // floor: the spare 2^-38 covers rounding_room on the diameters and the
  // threshold's own roundings (docs/sweep.md, C5).
  LiveBlocks live;
  find_live(diameters, first_floor * (1 - 0x1p-38) - s.slack * rounding_room, live);
  const double floor_with_h =
      h.count > 0 ? narrow_live(dir, k, circles, s, h, first_floor, live) : first_floor;

  // 5. Trimming, of the other circles' windows. Dead blocks between live
  // ones are computed too and may hold part of a sum, and root stays 0 in
  // the others: none of those directions can hold the answer, and whatever
  // is evaluated there exactly is still a cover.
  Spans spans;
  trim(k, s, n, live, spans);
  if (h.count > 0) drop_spans_of(h, spans);

  // 6. Fine bounds: cover[t] <= bound(t). The largest exact cover in the
  // block where the bound is largest is a floor for the answer, and only
  // the directions whose bound passes that floor can hold it (that block's
  // are evaluated already).
  alignas(64) double root[DIRECTIONS] = {};
  k.bounds(dir, s, spans, root);
  if (h.count > 0) return with_half_planes(dir, k, s, n, live, root, h, floor_with_h, widest);

  // Without half-plane circles: bound(t) = (2 * root[t] * root_room + slack)
  // * rounding_room.
  const int top = top_of(root, live);
  const double floor = std::max(first_floor, exact_block_best(dir, k, s, n, top / BLOCK));
  // bound(t) < floor wherever root[t] < threshold: the spare 2^-38 covers
  // rounding_room on 2 * root * root_room and the threshold's roundings
  // (docs/sweep.md, F6). Directions of dead blocks hold partial sums and are
  // not looked at.
  const double threshold = (floor * (1 - 0x1p-38) - s.slack * rounding_room) / (2 * root_room);

  // 7. Exact evaluation.
  int candidates[DIRECTIONS + 1];
  const int count = directions_above(root, live, threshold, top / BLOCK, candidates);
  return std::max(floor, exact_best_of(dir, k, s, n, candidates, count));
}

double best_cover(std::span<const Circle> circles) noexcept {
  return best_cover(circles, SweepConfig{&kernels(), true});
}

}  // namespace kelvo
