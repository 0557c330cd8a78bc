#include "core/arithmetic_check.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <span>

#include "base/problem.h"
#include "stages/directions.h"
#include "sweep/sweep.h"

namespace kelvo {
// Its own namespace: the single-file packages put every source into one.
namespace arithmetic_check {
namespace {

// v, unknown to the compiler from here on: nothing is contracted,
// reassociated or folded across it, and it is a rounded double in a
// register. Every step of the reference passes through one.
[[gnu::always_inline]] inline double opaque(double v) noexcept {
  __asm__("" : "+x"(v));
  return v;
}

// The correctly rounded square root (the instruction itself, which no flag
// replaces by an estimate).
[[gnu::always_inline]] inline double root(double v) noexcept {
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(opaque(v))));
}

double (*volatile sin_of)(double) = static_cast<double (*)(double)>(std::sin);
double (*volatile cos_of)(double) = static_cast<double (*)(double)>(std::cos);

double square(std::int32_t v) noexcept {
  const std::int64_t w = v;
  return static_cast<double>(w * w);
}

// The formula of the expected answer, one rounding at a time, with the
// table's sun_x, sun_y and length (checked apart): each circle in file order
// adds its chord into every direction's cover, so that the divisions of
// different directions overlap. A numerator below 0 gives a proj below 0
// (it is at least 2^-1074 * 500 away from 0, so the quotient does not round
// to -0): the division is skipped there.
double reference_cover(const Directions& dir, std::span<const Circle> circles,
                       double* cover) noexcept {
  for (int t = 0; t < DIRECTIONS; ++t) cover[t] = 0;
  for (const Circle& c : circles) {
    const double x = opaque(static_cast<double>(c.x));
    const double y = opaque(static_cast<double>(c.y));
    const std::int64_t cx = c.x;
    const std::int64_t cy = c.y;
    const double centre = opaque(static_cast<double>(static_cast<std::uint64_t>(cx * cx) +
                                                     static_cast<std::uint64_t>(cy * cy)));
    const double r_sq = opaque(square(c.r));
    for (int t = 0; t < DIRECTIONS; ++t) {
      const double numerator = opaque(opaque(x * dir.sun_x[t]) + opaque(y * dir.sun_y[t]));
      if (numerator < 0) continue;
      const double proj = opaque(numerator / opaque(dir.length[t]));
      if (proj < 0) continue;
      const double dist_sq = opaque(centre - opaque(proj * proj));
      if (dist_sq > r_sq) continue;
      cover[t] = opaque(opaque(2 * root(opaque(r_sq - dist_sq))) + cover[t]);
    }
  }
  double best = 0;
  for (int t = 0; t < DIRECTIONS; ++t) {
    if (cover[t] > best) best = cover[t];
  }
  return best;
}

// The table's parts that the sweep's exact steps read: the length at
// every direction, and the sun's vector, from the platform's sin and cos,
// at every sixteenth (a flag that changed how the angle is computed would
// change it at most of them).
bool table_is_exact(const Directions& dir) noexcept {
  for (int t = 0; t < DIRECTIONS; ++t) {
    const double sun_x = opaque(dir.sun_x[t]);
    const double sun_y = opaque(dir.sun_y[t]);
    if (dir.length[t] != root(opaque(sun_x * sun_x) + opaque(sun_y * sun_y))) return false;
  }
  for (int t = 1; t < DIRECTIONS; t += 16) {
    const double angle = opaque(opaque(static_cast<double>(t)) * (2 * PI)) / opaque(1440.0);
    if (dir.sun_x[t] != opaque(sin_of(angle)) * 500) return false;
    if (dir.sun_y[t] != opaque(cos_of(angle)) * 500) return false;
  }
  return true;
}

// Cases that reach each step of the sweep: the set-up, the coarse bounds,
// the trimming, the fine bounds, the half-plane circles, their steady steps
// and their upper folds, and the exact evaluation of single directions, of
// blocks, of runs of blocks and of gathered directions.
// Two circles that hold the observer deep inside, whose sum a fused
// multiply-add changes in its last bits.
constexpr Circle deep_pair[] = {{-96, 96, 268435455}, {96, -96, 268435454}};
// Mirror pairs that hold the observer deep inside, enough of them to be
// bounded as half-plane circles: their covers tie at every direction, and
// few centres share them (the exact evaluation of shared centres).
constexpr Circle half_planes[] = {{1, 2, 300000000},  {-1, -2, 300000000}, {3, -1, 300000001},
                                  {-3, 1, 300000001}, {2, 2, 299999999},   {-2, -2, 299999999},
                                  {5, 1, 300000002},  {-5, -1, 300000002}};
// Steady half-plane circles of two centres (dist_sq at (16, 100) midway
// between two of its steps at t = 0): the runs of directions that share a
// cover by their steps, their upper folds, and the candidates left gathered
// four to a vector. With the small circle after them, which holds the
// observer: the members' bound, and directions that share covers by their
// segments and steps.
constexpr Circle steady[] = {{16, 100, 2147483647},
                             {100, 0, 2147483000},
                             {-16, -100, 2147482999},
                             {100, 0, 2147482001},
                             {16, 100, 2147481002},
                             {100, 0, 2147480003},
                             {16, 100, 2147479004},
                             {100, 0, 2147478005},
                             {-16, -100, 2147477006},
                             {100, 0, 2147476007},
                             {5, -3, 7}};
// Mirror pairs 1000 away with radii near 2^31, alone and among circles on
// the observer: their covers tie within the fold's roundings at every
// direction, and the upper folds, over the tiles and over the circles
// grouped by centre, leave a few candidates to evaluate.
constexpr Circle upper_over_tiles[] = {
    {76, 997, 2147210131},    {-76, -997, 2147210131},  {-684, 729, 2146489485},
    {684, -729, 2146489485},  {-704, -710, 2147346224}, {704, 710, 2147346224},
    {-788, -616, 2146499596}, {788, 616, 2146499596},   {-59, 998, 2146992220},
    {59, -998, 2146992220},   {358, 934, 2146497433},   {-358, -934, 2146497433}};
constexpr Circle upper_grouped[] = {
    {0, 0, 2146813847}, {269, -963, 2147314681}, {0, 0, 2147437741},     {-996, 94, 2146934987},
    {0, 0, 2147482700}, {0, 0, 2147406425},      {0, 0, 2146911758},     {-269, 963, 2147314681},
    {0, 0, 2146701073}, {0, 0, 2147178348},      {996, -94, 2146934987}, {0, 0, 2146497453}};
// Circles around one centre.
constexpr Circle one_centre[] = {{1000, -700, 300}, {1000, -700, 2000000}};
// Scattered circles, far and near, of every size.
constexpr Circle scattered[] = {{123456789, -98765432, 3456789},
                                {-2000000000, 1500000000, 900000000},
                                {-31415926, -27182818, 16180339},
                                {2147483647, -2147483647, 2147483647},
                                {5, -3, 7},
                                {0, 1000000000, 1000}};

std::optional<ArithmeticFault> check() noexcept {
  const Directions& dir = directions();
  const ArithmeticFault fault{
      "this build does not round the expected answers' arithmetic as written (a check of "
      "known cases at start-up failed): compile without -ffp-contract=fast, "
      "-funsafe-math-optimizations, -fassociative-math, -freciprocal-math, -ffast-math and "
      "-Ofast"};
  if (!table_is_exact(dir)) return fault;
  alignas(64) double cover[DIRECTIONS];
  for (const std::span<const Circle> c :
       {std::span<const Circle>(deep_pair), std::span<const Circle>(half_planes),
        std::span<const Circle>(steady).first(10), std::span<const Circle>(steady),
        std::span<const Circle>(upper_over_tiles), std::span<const Circle>(upper_grouped),
        std::span<const Circle>(one_centre), std::span<const Circle>(scattered)}) {
    if (best_cover(c) != reference_cover(dir, c, cover)) return fault;
  }
  return std::nullopt;
}

}  // namespace
}  // namespace arithmetic_check

double forced_best_cover(std::span<const Circle> circles) noexcept {
  alignas(64) double cover[DIRECTIONS];
  return arithmetic_check::reference_cover(directions(), circles, cover);
}

std::optional<ArithmeticFault> arithmetic_fault() noexcept {
  static const std::optional<ArithmeticFault> fault = arithmetic_check::check();
  return fault;
}

}  // namespace kelvo
