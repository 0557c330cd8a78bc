#include "sweep/exact.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "sweep/first_seen.h"
#include "sweep/half_planes.h"

namespace kelvo {
namespace {

// The circles [g, g + 4) whose windows, [first, last) modulo 1440, meet the
// directions [from, to), within 0..1440, as bits (bit k for circle g + k),
// circles past n left out.
unsigned windows_meeting(const Setup& s, int n, int g, int from, int to) noexcept {
  unsigned bits = 0;
  for (int k = 0; k < GROUP; ++k) {
    const int first = s.first[g + k];
    const int last = s.last[g + k];
    const bool meets = ((first < to) & (last > from)) | (last > from + DIRECTIONS);
    bits |= static_cast<unsigned>(meets) << k;
  }
  if (n - g < GROUP) bits &= (1U << (n - g)) - 1;
  return bits;
}

// Runs run(first, last) over a window, split where it wraps past 1440.
template <typename Run>
void over_window(int first, int last, Run run) noexcept {
  if (last <= DIRECTIONS) {
    run(first, last);
  } else {
    run(first, DIRECTIONS);
    run(0, last - DIRECTIONS);
  }
}

// Runs of consecutive blocks: directions [first[r], last[r]).
struct Runs {
  int count = 0;
  int first[BLOCKS];
  int last[BLOCKS];
};

// The runs of the blocks of directions[0, count), which are in increasing
// order.
void runs_of(const int* directions, int count, Runs& runs) noexcept {
  // The last run's end in a register: no step waits on the one before
  // through memory.
  int runs_found = 0;
  int last = -1;
  for (int j = 0; j < count; ++j) {
    const int from = directions[j] & -BLOCK;  // directions are not negative
    if (last < from) {
      if (runs_found > 0) runs.last[runs_found - 1] = last;
      runs.first[runs_found++] = from;
    }
    last = from + BLOCK;
  }
  if (runs_found > 0) runs.last[runs_found - 1] = last;
  runs.count = runs_found;
}

// The lanes that `count` directions fill, four to a vector.
int lanes_for(int count) noexcept {
  return (count + BLOCK - 1) / BLOCK * BLOCK;
}

// The directions that the runs hold.
int directions_in(const Runs& runs) noexcept {
  int directions = 0;
  for (int r = 0; r < runs.count; ++r) directions += runs.last[r] - runs.first[r];
  return directions;
}

// Gathering directions into lanes of their own pays only where their runs
// hold more than 5/4 as many directions as they fill lanes; otherwise they
// are evaluated over the runs themselves (cost only).
bool gathering_pays(int run_directions, int lanes) noexcept {
  return 4 * run_directions > 5 * lanes;
}

// The most centres up to sign of the chords that vary (X5) with which
// grouping circles [0, n) by centre may still pay for itself: a way that
// costs at least `lanes` times (per_centre for each such centre, which has
// a chord of its own, + n) cannot undercut `cost` with more; -1 where it
// cannot with none (cost only).
long centres_that_may_pay(int n, long lanes, long per_centre, long cost) noexcept {
  const long spare = cost / lanes - n;  // per lane, for the centres
  return spare < 0 ? -1 : spare / per_centre;
}

// The work of the two ways of evaluating many directions exactly, in rough
// units of one vector operation: direction by direction over the circles
// grouped by centre costs, per direction, a division per entry, a square
// root per chord (shared or not) and an addition per circle; over the
// windows, a division and a square root per (circle, direction) of a
// window. Cost only: both are exact.
constexpr int shared_cost_per_centre = 5;
constexpr int shared_cost_per_chord = 6;
constexpr int shared_cost_per_circle = 1;
constexpr int window_cost_per_sample = 9;

// The directions of the runs that each window holds, summed.
int window_samples_in(const Setup& s, int n, const Runs& runs) noexcept {
  std::int32_t before[DIRECTIONS + 1];  // directions of the runs below t
  int count = 0;
  int t = 0;
  for (int r = 0; r < runs.count; ++r) {
    for (; t < runs.first[r]; ++t) before[t] = count;
    for (; t < runs.last[r]; ++t) before[t] = count++;
  }
  for (; t <= DIRECTIONS; ++t) before[t] = count;
  // A window that wraps past 1440 has its part [0, last - 1440) as well;
  // one that does not adds before[0], 0: no branch on which.
  int samples = 0;
  for (int i = 0; i < n; ++i) {
    const int last = s.last[i];
    samples += before[std::min(last, DIRECTIONS)] - before[s.first[i]] +
               before[std::max(last - DIRECTIONS, 0)];
  }
  return samples;
}

// Zeroes fold[t] over the runs, then calls add(i, from, to) for each part
// [from, to) of circle i's window within a run, circle by circle in file
// order: a fold over the windows, as the formula folds each direction's
// terms.
template <typename Add>
void fold_over_windows(const Setup& s, int n, const Runs& runs, double* fold, Add add) noexcept {
  for (int r = 0; r < runs.count; ++r) {
    for (int t = runs.first[r]; t < runs.last[r]; ++t) fold[t] = 0;
  }
  for (int i = 0; i < n; ++i) {
    over_window(s.first[i], s.last[i], [&](int first, int last) {
      for (int r = 0; r < runs.count; ++r) {
        const int from = std::max(first, runs.first[r]);
        const int to = std::min(last, runs.last[r]);
        if (from < to) add(i, from, to);
      }
    });
  }
}

// The largest exact cover over the runs: each circle's window swept exactly
// over them, in file order.
double exact_over_windows(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                          const Runs& runs) noexcept {
  alignas(64) double cover[DIRECTIONS];
  fold_over_windows(s, n, runs, cover, [&](int i, int from, int to) {
    k.exact(dir, terms_at(s, i), from, to, cover);
  });
  double best = 0;
  for (int r = 0; r < runs.count; ++r) {
    for (int t = runs.first[r]; t < runs.last[r]; ++t) best = std::max(best, cover[t]);
  }
  return best;
}

// The largest exact cover over the runs, with the circles grouped by
// centre.
double exact_shared_over(const Directions& dir, const KernelTable& k, const SharedCentres& shared,
                         const Runs& runs) noexcept {
  alignas(64) double cover[DIRECTIONS];
  double best = 0;
  for (int r = 0; r < runs.count; ++r) {
    k.exact_shared(suns_of(dir), shared, runs.first[r], runs.last[r], cover);
    for (int t = runs.first[r]; t < runs.last[r]; ++t) best = std::max(best, cover[t]);
  }
  return best;
}

// table[directions[j]] into out[j] for 0 <= j < count (0 < count <= 1440),
// and the last of them again into the spare lanes up to a multiple of four,
// so that every lane holds a real direction's value (X6). Returns the lanes.
int gather(const double* table, const int* directions, int count, double* out) noexcept {
  const int lanes = lanes_for(count);
  for (int j = 0; j < lanes; ++j) out[j] = table[directions[std::min(j, count - 1)]];
  return lanes;
}

// The largest exact cover among directions[0, count), 0 < count <= 1440:
// their suns gathered four to a vector, whatever their blocks, and every
// circle evaluated at each of them with the circles grouped by centre. The
// last vector's spare lanes repeat the last direction, so every lane holds
// a cover that the formula computes (X6).
double exact_gathered(const Directions& dir, const KernelTable& k, const SharedCentres& shared,
                      const int* directions, int count) noexcept {
  alignas(64) double sun_x[DIRECTIONS];
  alignas(64) double sun_y[DIRECTIONS];
  alignas(64) double length[DIRECTIONS];
  alignas(64) double cover[DIRECTIONS];
  const int lanes = gather(dir.sun_x, directions, count, sun_x);
  gather(dir.sun_y, directions, count, sun_y);
  gather(dir.length, directions, count, length);
  k.exact_shared(Suns{sun_x, sun_y, length}, shared, 0, lanes, cover);
  double best = 0;
  for (int j = 0; j < lanes; ++j) best = std::max(best, cover[j]);
  return best;
}

// The plain sweep: every circle of s exactly over its whole window, in file
// order, into cover.
void add_exact(const Directions& dir, const KernelTable& k, const Setup& s, int n,
               double* cover) noexcept {
  for (int i = 0; i < n; ++i) {
    const CircleTerms c = terms_at(s, i);
    over_window(s.first[i], s.last[i],
                [&](int first, int last) { k.exact(dir, c, first, last, cover); });
  }
}

double largest(const double* cover) noexcept {
  double best = 0;
  for (int t = 0; t < DIRECTIONS; ++t) {
    if (cover[t] > best) best = cover[t];
  }
  return best;
}

// With bounds, the candidates are evaluated exactly; when they would need
// more than this many window tests (count * n) per window sample, the exact
// sweep of every window is cheaper. Cost only: both are exact (X3).
constexpr int exact_per_sample_limit = 2;

// Candidates at least this many are evaluated gathered or over the runs of
// their blocks, by the work of each. Fewer, but at least gathered_least:
// over the windows where they nearly fill their blocks (runs of fewer than
// twice as many directions as they fill lanes), else one block or
// direction at a time unless gathering them is less than half the work of
// the windows over those blocks; fewer still, one at a time (cost only).
constexpr int candidates_for_runs = 64;
constexpr int gathered_least = 8;
// A lone direction's circles, one at a time, cost about this many times a
// circle of a gathered lane (cost only).
constexpr int alone_per_sample = 3;

}  // namespace

// In file order; of a centre and its mirror image (-x, -y), the one with
// x > 0 (or x == 0, y >= 0) is kept (X5).
bool group_by_centre_within(const Setup& s, int n, long limit, SharedCentres& c) noexcept {
  FirstSeen centres;
  FirstSeen chords;
  std::int32_t chord_of[MAX_N];
  std::int32_t circles_of_chord[MAX_N];
  std::uint8_t sides_of_chord[MAX_N];
  std::uint8_t varies_at[MAX_N];  // per centre, 1 once a chord that varies is seen there
  int distinct = 0;
  long varying_centres = 0;
  c.centres = 0;
  c.n = n;
  for (int i = 0; i < n; ++i) {
    const auto [x, y, mirrored] = centre_up_to_sign(s, i);
    const int before = c.centres;
    const int j =
        centres.find(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), c.centres);
    if (j == before) {
      c.x[j] = x;
      c.y[j] = y;
      c.dist[j] = s.dist[i];
      varies_at[j] = 0;
    }
    c.side_of[i] = 2 * j + (mirrored ? 1 : 0);
    const double r_sq = s.r_sq[i];
    c.r_sq[i] = r_sq;
    const bool constant = constant_chord(s.dist[i], r_sq);
    c.chord[i] = constant ? 2 * std::sqrt(r_sq) : -1;
    chord_of[i] = -1;
    if (constant) continue;
    if (varies_at[j] == 0) {
      varies_at[j] = 1;
      if (++varying_centres > limit) return false;
    }
    const int first_seen = distinct;
    const int g = chords.find(j, std::bit_cast<std::int64_t>(r_sq), distinct);
    if (g == first_seen) {
      circles_of_chord[g] = 0;
      sides_of_chord[g] = 0;
    }
    chord_of[i] = g;
    ++circles_of_chord[g];
    sides_of_chord[g] = static_cast<std::uint8_t>(sides_of_chord[g] | (mirrored ? 2 : 1));
  }
  // A place for each chord of two or more circles, in order of first use.
  std::int32_t place[MAX_N];
  std::uint8_t used[MAX_N] = {};
  c.shared_chords = 0;
  c.chords = distinct;
  for (int i = 0; i < n; ++i) {
    const int g = chord_of[i];
    c.shared_at[i] = -1;
    c.lead[i] = 0;
    c.sides[i] = 0;
    if (g < 0) continue;
    c.sides[i] = sides_of_chord[g];
    if (circles_of_chord[g] < 2) continue;
    if (used[g] == 0) {
      used[g] = 1;
      place[g] = c.shared_chords++;
      c.lead[i] = 1;
    }
    c.shared_at[i] = place[g];
  }
  for (int i = n - 1, run = 0; i >= 0; --i) {
    run = s.dist[i] == 0 ? run + 1 : 0;
    c.on_observer[i] = run;
  }
  return true;
}

void group_by_centre(const Setup& s, int n, SharedCentres& c) noexcept {
  group_by_centre_within(s, n, n, c);
}

void each_circle_alone(const Setup& s, int n, SharedCentres& c) noexcept {
  c.centres = n;
  c.n = n;
  c.shared_chords = 0;
  c.chords = n;
  for (int i = 0; i < n; ++i) {
    c.x[i] = s.x[i];
    c.y[i] = s.y[i];
    c.dist[i] = s.dist[i];
    c.side_of[i] = 2 * i;
    c.chord[i] = -1;
    c.r_sq[i] = s.r_sq[i];
    c.shared_at[i] = -1;
    c.lead[i] = 0;
    c.sides[i] = 1;
    c.on_observer[i] = 0;
  }
}

namespace {

// True when `count` directions over the windows of s are evaluated sooner
// gathered with each circle alone than one at a time (cost only).
bool alone_pays(const Setup& s, int n, int count) noexcept {
  return static_cast<long>(lanes_for(count)) * n * DIRECTIONS <
         static_cast<long>(alone_per_sample) * count * s.samples;
}

// The largest exact cover among directions[0, count), gathered with each
// circle alone (X6).
double exact_alone(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                   const int* directions, int count) noexcept {
  SharedCentres alone;
  each_circle_alone(s, n, alone);
  return exact_gathered(dir, k, alone, directions, count);
}

}  // namespace

double exact_cover_at(const Directions& dir, const Setup& s, int n, int t) noexcept {
  const double sun_x = dir.sun_x[t];
  const double sun_y = dir.sun_y[t];
  const double length = dir.length[t];
  double cover = 0;
  for (int g = 0; g < n; g += GROUP) {
    for (unsigned bits = windows_meeting(s, n, g, t, t + 1); bits != 0; bits &= bits - 1) {
      const int i = g + std::countr_zero(bits);
      const double proj = (s.x[i] * sun_x + s.y[i] * sun_y) / length;
      if (proj < 0) continue;
      const double dist_sq = s.dist[i] - proj * proj;
      if (dist_sq > s.r_sq[i]) continue;
      cover = 2 * std::sqrt(s.r_sq[i] - dist_sq) + cover;
    }
  }
  return cover;
}

// The circles whose windows meet the block, in file order, then one call
// of the block kernel over them, which keeps the four sums in a register
// (cost only: the same steps as the exact kernel's).
double exact_block_best(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                        int b) noexcept {
  static_assert(MAX_N <= 256);  // a circle's index fits a byte
  const int from = BLOCK * b;
  std::uint8_t meeting[MAX_N];
  int count = 0;
  for (int g = 0; g < n; g += GROUP) {
    for (unsigned bits = windows_meeting(s, n, g, from, from + BLOCK); bits != 0;
         bits &= bits - 1) {
      meeting[count++] = static_cast<std::uint8_t>(g + std::countr_zero(bits));
    }
  }
  alignas(32) double cover[BLOCK];
  k.exact_block(dir, s, meeting, count, from, cover);
  return std::max(std::max(cover[0], cover[1]), std::max(cover[2], cover[3]));
}

double exact_sweep(const Directions& dir, const KernelTable& k, const Setup& s, int n) noexcept {
  alignas(64) double cover[DIRECTIONS] = {};
  add_exact(dir, k, s, n, cover);
  return largest(cover);
}

double exact_sweep(const Directions& dir, const KernelTable& k,
                   std::span<const Circle> circles) noexcept {
  alignas(64) double cover[DIRECTIONS] = {};
  Setup s;
  for (std::size_t i = 0; i < circles.size(); i += MAX_N) {
    const int n = static_cast<int>(std::min<std::size_t>(MAX_N, circles.size() - i));
    k.set_up(circles.data() + i, n, BLOCK, s);
    add_exact(dir, k, s, n, cover);
  }
  return largest(cover);
}

namespace {

// The largest exact cover among directions[0, count), in increasing order:
// a block that holds two or more of them evaluated whole, four directions at
// a time, and a lone direction by itself.
double exact_one_by_one(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                        const int* directions, int count) noexcept {
  double best = 0;
  for (int j = 0; j < count;) {
    const int block = directions[j] / BLOCK;
    int next = j + 1;
    while (next < count && directions[next] / BLOCK == block) ++next;
    const double cover = next - j >= 2 ? exact_block_best(dir, k, s, n, block)
                                       : exact_cover_at(dir, s, n, directions[j]);
    best = std::max(best, cover);
    j = next;
  }
  return best;
}

// When they would take more window tests than the exact sweep of every
// window takes samples, that sweep. Otherwise gathered, or over the runs of
// their blocks, or one block or direction at a time, by the work of each.
// grouped: the circles grouped by centre, or null where they are yet to be.
double best_of(const Directions& dir, const KernelTable& k, const Setup& s, int n,
               const int* directions, int count, const SharedCentres* grouped) noexcept {
  if (count * n > exact_per_sample_limit * s.samples) return exact_sweep(dir, k, s, n);
  if (count < gathered_least) {
    // Few: one at a time, or gathered with each circle alone where the
    // windows are wide, as the lone ones go without vectors (cost only).
    return alone_pays(s, n, count) ? exact_alone(dir, k, s, n, directions, count)
                                   : exact_one_by_one(dir, k, s, n, directions, count);
  }
  Runs runs;
  runs_of(directions, count, runs);
  const int lanes = lanes_for(count);
  const int run_directions = directions_in(runs);
  const bool many = count >= candidates_for_runs;
  // Few that nearly fill their blocks: over the windows, in the widest
  // vectors (cost only).
  if (!many && run_directions < 2 * lanes) return exact_over_windows(dir, k, s, n, runs);
  const long window_cost =
      static_cast<long>(window_cost_per_sample) * window_samples_in(s, n, runs);
  const auto without_grouping = [&] {
    return many ? exact_over_windows(dir, k, s, n, runs)
                : exact_one_by_one(dir, k, s, n, directions, count);
  };
  SharedCentres grouped_here;
  if (grouped == nullptr) {
    const long limit =
        centres_that_may_pay(n, static_cast<long>(lanes) * (many ? 1 : 2),
                             shared_cost_per_centre + shared_cost_per_chord, window_cost);
    if (limit < 0 || !group_by_centre_within(s, n, limit, grouped_here)) {
      return without_grouping();
    }
    grouped = &grouped_here;
  }
  const SharedCentres& shared = *grouped;
  const long shared_cost = static_cast<long>(lanes) *
                           (shared_cost_per_centre * shared.centres +
                            shared_cost_per_chord * shared.chords + shared_cost_per_circle * n);
  if (shared_cost * (many ? 1 : 2) <= window_cost) {
    if (gathering_pays(run_directions, lanes)) {
      return exact_gathered(dir, k, shared, directions, count);
    }
    return exact_shared_over(dir, k, shared, runs);
  }
  return without_grouping();
}

}  // namespace

double exact_best_of(const Directions& dir, const KernelTable& k, const Setup& s, int n,
                     const int* directions, int count) noexcept {
  return best_of(dir, k, s, n, directions, count, nullptr);
}

namespace {

// The work of the two ways of taking the upper folds, in the units of
// window_cost_per_sample: over the circles grouped by centre, per lane, a
// few operations per entry and per chord and one or two per circle; over
// the tiles, per (circle, direction) of a window within the runs, about the
// directions of the tiles that its arc meets there. Cost only.
constexpr int upper_cost_per_centre = 4;
constexpr int upper_cost_per_chord = 2;
constexpr int upper_cost_per_circle = 1;
constexpr int upper_cost_per_sample = 3;

// The directions whose exact covers set the upper folds' floor, where a
// vector of them pays (cost only).
constexpr int lead_lanes = 8;

// The indices of the lead_lanes largest of v[0, count) (count >= lead_lanes),
// largest first, into lead: each value put in its place among those kept.
void largest_of(const double* v, int count, int* lead) noexcept {
  int kept = 0;
  for (int c = 0; c < count; ++c) {
    int at = kept;
    if (kept < lead_lanes) {
      ++kept;
    } else if (v[c] > v[lead[lead_lanes - 1]]) {
      at = lead_lanes - 1;
    } else {
      continue;
    }
    for (; at > 0 && v[c] > v[lead[at - 1]]; --at) lead[at] = lead[at - 1];
    lead[at] = c;
  }
}

}  // namespace

double upper_pruned(const Directions& dir, const KernelTable& k, const Setup& s,
                    const HalfPlanes& h, const UpperTerms& terms, int n, double floor,
                    int* candidates, int count) noexcept {
  // Every direction a candidate (candidates[j] == j): one run, every tile,
  // and each fold straight into its place (cost only).
  const bool every = count == DIRECTIONS;
  Runs runs;
  if (every) {
    runs.count = 1;
    runs.first[0] = 0;
    runs.last[0] = DIRECTIONS;
  } else {
    runs_of(candidates, count, runs);
  }
  const int lanes = lanes_for(count);
  const long window_cost = static_cast<long>(upper_cost_per_sample) *
                           (every ? s.samples : window_samples_in(s, n, runs));
  // upper[j]: the upper fold at candidates[j].
  alignas(64) double upper[DIRECTIONS];
  SharedCentres shared;
  bool grouped_up = false;  // shared holds the circles grouped by centre
  bool grouped = false;
  const long limit =
      centres_that_may_pay(n, lanes, upper_cost_per_centre + upper_cost_per_chord, window_cost);
  if (window_cost > static_cast<long>(lanes) * upper_cost_per_circle * n && limit >= 0 &&
      group_by_centre_within(s, n, limit, shared)) {
    grouped_up = true;
    grouped = static_cast<long>(lanes) *
                  (upper_cost_per_centre * shared.centres + upper_cost_per_chord * shared.chords +
                   upper_cost_per_circle * n) <
              window_cost;
  }
  if (grouped && gathering_pays(directions_in(runs), lanes)) {
    // Gathered, four to a vector.
    alignas(64) double sun_x[DIRECTIONS];
    alignas(64) double sun_y[DIRECTIONS];
    alignas(64) double unit_x[DIRECTIONS];
    alignas(64) double unit_y[DIRECTIONS];
    gather(dir.sun_x, candidates, count, sun_x);
    gather(dir.sun_y, candidates, count, sun_y);
    gather(dir.unit_x, candidates, count, unit_x);
    gather(dir.unit_y, candidates, count, unit_y);
    k.upper_folds(Suns{sun_x, sun_y, nullptr}, unit_x, unit_y, shared, terms, 0, lanes, upper);
  } else {
    // Over the runs, by direction: grouped where gathering does not pay (a
    // fold depends only on its direction's sun), or over the tiles that
    // hold a candidate, each circle where its arc meets the tile, in file
    // order.
    alignas(64) double at_direction[DIRECTIONS];
    double* at = every ? upper : at_direction;
    if (grouped) {
      const Suns suns = suns_of(dir);
      for (int r = 0; r < runs.count; ++r) {
        k.upper_folds(suns, dir.unit_x, dir.unit_y, shared, terms, runs.first[r], runs.last[r], at);
      }
    } else {
      UpperTiles tiles;
      upper_tiles(h, n, tiles);
      std::uint64_t needed = (std::uint64_t{1} << UPPER_TILES) - 1;
      if (!every) {
        needed = 0;
        for (int j = 0; j < count; ++j) needed |= std::uint64_t{1} << (candidates[j] / UPPER_TILE);
      }
      k.upper(dir, tiles, terms, s.x, s.y, needed, at);
    }
    if (!every) {
      for (int j = 0; j < count; ++j) upper[j] = at[candidates[j]];
    }
  }
  // The largest fold of each chunk of 32 candidates, four ways at once so
  // that no comparison waits on the one before; the first candidate of the
  // largest of all.
  constexpr int chunk = 32;
  double chunk_most[DIRECTIONS / chunk];
  const int chunks = (count + chunk - 1) / chunk;
  for (int c = 0; c < chunks; ++c) {
    const int from = c * chunk;
    const int to = std::min(count, from + chunk);
    double most[BLOCK] = {upper[from], upper[from], upper[from], upper[from]};
    int j = from;
    for (; j + BLOCK <= to; j += BLOCK) {
      for (int b = 0; b < BLOCK; ++b) most[b] = std::max(most[b], upper[j + b]);
    }
    for (; j < to; ++j) most[0] = std::max(most[0], upper[j]);
    chunk_most[c] = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
  }
  // The floor: the exact cover where the fold is largest, or, where the
  // windows are wide enough for a vector of lanes with each circle alone
  // to pay, the largest exact cover at the largest fold of each of the
  // `lead_lanes` chunks whose folds are largest, which leaves fewer folds
  // above it (cost only: each is a cover). Those eight are then done:
  // their folds are taken down to -1.
  if (chunks >= lead_lanes && alone_pays(s, n, lead_lanes)) {
    int lead[lead_lanes];  // chunks, by their largest folds, most first
    largest_of(chunk_most, chunks, lead);
    int directions[lead_lanes];
    for (int l = 0; l < lead_lanes; ++l) {
      int j = lead[l] * chunk;
      while (upper[j] != chunk_most[lead[l]]) ++j;
      directions[l] = candidates[j];
      upper[j] = -1;
    }
    floor = std::max(floor, exact_alone(dir, k, s, n, directions, lead_lanes));
  } else {
    double largest = -1;  // the folds are at least 0, and count at least 1
    for (int c = 0; c < chunks; ++c) largest = std::max(largest, chunk_most[c]);
    int top = 0;
    while (upper[top] != largest) ++top;
    floor = std::max(floor, exact_cover_at(dir, s, n, candidates[top]));
  }
  // Only the chunks whose largest fold passes the floor hold candidates
  // that stay.
  int kept = 0;
  for (int c = 0; c < chunks; ++c) {
    if (!(chunk_most[c] > floor)) continue;
    for (int j = c * chunk; j < std::min(count, c * chunk + chunk); ++j) {
      candidates[kept] = candidates[j];
      kept += upper[j] > floor ? 1 : 0;
    }
  }
  return std::max(floor, best_of(dir, k, s, n, candidates, kept, grouped_up ? &shared : nullptr));
}

}  // namespace kelvo
