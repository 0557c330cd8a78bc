// The vector kernels of the case reader and the sweep, one table per
// instruction set: SSE2, which every x86-64 processor has, AVX2 and
// AVX-512. The table is chosen once, at the first use; every table gives
// the same results, bit for bit.
#pragma once

#include <cstdint>

#include "base/problem.h"

namespace kelvo {

struct Setup;
struct SharedCentres;
struct CircleTerms;
struct LiveBlocks;
struct Spans;
struct Directions;
struct Suns;
struct UpperTerms;
struct UpperTiles;

// Bits j of a block of 64 bytes p[0..64): the last digit of each run of
// digits that the extractions would read one by one exactly as the block
// shows them, and of those, the runs of eight to ten digits.
struct RunEnds {
  std::uint64_t all;
  std::uint64_t long_runs;
};

struct KernelTable {
  const char* name;  // "sse2", "avx2" or "avx512"

  // The case reader (reader/integer_scan.cpp). integer_ends: the runs of
  // the 64 bytes at p (docs/reader.md), reading p[0..64). integer_values:
  // the integers whose eight-byte tails are tails[0..n), into
  // values[0..n); may read tails and write values up to eight entries past
  // n.
  RunEnds (*integer_ends)(const unsigned char* p) noexcept;
  void (*integer_values)(const std::uint64_t* tails, int n, std::int32_t* values) noexcept;

  // The sweep (sweep/). set_up: fills s for circles c[0..n),
  // 0 < n <= MAX_N, with windows rounded out to multiples of align (1, 2 or
  // 4). exact: adds circle c's chord into cover[t] for t in [first, last),
  // on block boundaries within 0..1440, as the formula computes it. bounds:
  // adds into root[t] the half-chord estimates of every span (docs/sweep.md).
  // trim: the spans of the windows of circles [0, n) up to 1440 that meet a
  // live block, for a prefix of the circles; returns how many it handled.
  void (*set_up)(const Circle* c, int n, int align, Setup& s) noexcept;
  void (*exact)(const Directions& dir, const CircleTerms& c, int first, int last,
                double* cover) noexcept;
  // exact_block: the covers at the block of directions [from, from + 4) of
  // the circles circles[0, count) of s, in that order, as the formula
  // computes them, into cover[0, 4).
  void (*exact_block)(const Directions& dir, const Setup& s, const std::uint8_t* circles, int count,
                      int from, double* cover) noexcept;
  void (*bounds)(const Directions& dir, const Setup& s, const Spans& spans, double* root) noexcept;
  int (*trim)(const Setup& s, int n, const LiveBlocks& live, Spans& out) noexcept;
  // exact_shared: the covers at the directions j in [first, last) of suns,
  // on block boundaries, of every circle of c in file order, as the formula
  // computes them, into cover[j].
  void (*exact_shared)(const Suns& suns, const SharedCentres& c, int first, int last,
                       double* cover) noexcept;
  // live_bounds: bound[t] = ((scale * root[t] + slack) + members[t]) *
  // room at the directions t of the blocks blocks[0, count); returns the
  // largest of them, or -1 where count is 0.
  double (*live_bounds)(const double* root, const double* members, double scale, double slack,
                        double room, const std::int32_t* blocks, int count, double* bound) noexcept;
  // members_form: bound[t] = f + ((c0 * ux) * ux + (c1 * ux) * uy + (c2 *
  // uy) * uy) for t in [from, to), 0 <= from <= to <= 1440, with (ux, uy)
  // the sun's unit vector at t as Directions rounds it (the half-plane
  // circles' bound where the same of them count, sweep/half_planes.h).
  void (*members_form)(const Directions& dir, double f, double c0, double c1, double c2, int from,
                       int to, double* bound) noexcept;
  // steady_keys: for a class of steady members (sweep/half_planes.h: centre
  // (x, y), dist = x*x + y*y, base and gap), at every direction t of the
  // blocks blocks[0, count), each given once, k: the
  // multiple of gap by which r_sq - dist_sq falls short of r_sq for each
  // member, with dist_sq as the formula computes it, put into state[t] as
  // k + 1 (0 <= k <= 32) in the six bits from 6 * field on (0 <= field <
  // 8), which must be 0; the sign bit is set where dist_sq lies midway
  // between two multiples of gap, where k is not told. sides: bit 0 where
  // the class has members at (x, y), bit 1 where it has members at (-x,
  // -y); where none of those passes the front test, state[t] is left as it
  // is.
  void (*steady_keys)(const Directions& dir, double x, double y, double dist, double base,
                      double gap, int sides, int field, const std::int32_t* blocks, int count,
                      std::int64_t* state) noexcept;
  // upper: for each tile k of tiles whose bit k of needed is set, at each
  // direction t of the tile, the fold in file order of the bounds top -
  // c' * c' (u, with c' from the scaled centre) of the circles that
  // count at t, into upper[t]: each tile's circles from tiles, with the
  // front test (x[i], y[i] the centre) where their edge bits are set; one way
  // of the upper folds (docs/sweep.md, P11), for circles that each meet
  // every sun line.
  // upper_terms: for circles [0, n) of s, each of which meets every sun
  // line, the bounds' terms of upper and upper_folds (docs/sweep.md, P11):
  // top, inverse and the centre scaled by sqrt(inverse), into u.
  void (*upper_terms)(const Setup& s, int n, UpperTerms& u) noexcept;
  void (*upper)(const Directions& dir, const UpperTiles& tiles, const UpperTerms& u,
                const double* x, const double* y, std::uint64_t needed, double* upper) noexcept;
  // upper_folds: at each lane j in [first, last) of suns, on block
  // boundaries, with (unit_x[j], unit_y[j]) the sun's unit vector as
  // Directions rounds it, a bound at least the cover that the formula
  // computes there for the circles of c, each of which meets every sun
  // line, with u their bounds' terms (docs/sweep.md, P11), into upper[j].
  void (*upper_folds)(const Suns& suns, const double* unit_x, const double* unit_y,
                      const SharedCentres& c, const UpperTerms& u, int first, int last,
                      double* upper) noexcept;
  // front_bits: bit k (0 <= k < 8) set where a circle centred at (x, y)
  // passes the formula's front test (x * sun_x + y * sun_y not below 0) at
  // direction from + k, for 0 <= from <= 1432.
  unsigned (*front_bits)(const Directions& dir, double x, double y, int from) noexcept;
};

enum class Isa { sse2, avx2, avx512 };

// The table of isa, or nullptr when this processor cannot run it.
const KernelTable* kernels_for(Isa isa) noexcept;

// The table every run uses: the widest that the processor runs (AVX-512,
// then AVX2), unless the build forces SSE2 (KELVO_FORCE_SSE2). Chosen once.
const KernelTable& kernels() noexcept;

}  // namespace kelvo
