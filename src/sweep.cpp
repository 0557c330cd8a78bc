#include "sweep.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kelvo {
namespace {

// Samples per radian.
constexpr double samples_per_radian = DIRECTIONS / (2 * PI);

// Extra samples on each side of a window. The exact tests only flip near a
// window's true edge, and the rounding of every quantity involved moves that
// edge very little: the chord test passes only where the exact d^2 sin^2
// (offset) is within about 12 u (d^2 + r^2) of r^2 (u = 2^-53), which moves
// the edge by under 1e-7 radians even at coordinates of 2^31, and the front
// test's sign is exact to within about 1e-15 radians. A quarter of a sample
// (0.0011 radians) keeps every direction in which a circle can count, by a
// factor of thousands, and keeps the windows short: every sample in them
// costs bound and exact work.
constexpr double margin_samples = 0.25;

// The angles of a window are estimated within 1.2e-5 radians (0.0027
// samples) each; this much more margin covers both.
constexpr double estimate_samples = 0.05;

// Half-widths above this many samples, within two margins of a quarter
// turn, are taken as the full half-plane: near there the proj >= 0 test, not
// the chord test, decides.
constexpr double half_plane_samples = DIRECTIONS / 4.0 - 2 * margin_samples;

// A window whose half-width (margins included) is at most this many samples
// stays, even rounded out to whole vectors, more than 12 samples (0.05
// radians) away from the quarter-turns on either side of the centre's
// direction: there the centre is in front of the observer at every
// direction, by far more than any rounding.
constexpr double narrow_samples = DIRECTIONS / 4.0 - 20;

// The set-up works on four circles at a time in the compiler's generic
// vectors, written once for both widths (`wide`: AVX2, where they are single
// registers; otherwise pairs of SSE2 registers). The few operations that the
// compiler would split into single lanes on SSE2 (comparisons, square roots)
// go through the helpers below. The helpers take and give vectors by
// reference, since passing them by value would tie them to one width's
// calling convention.
using Doubles = double __attribute__((vector_size(32)));
using Masks = std::int64_t __attribute__((vector_size(32)));  // all ones or zero per lane
using Ints = std::int32_t __attribute__((vector_size(16)));

constexpr int group = 4;
static_assert(MAX_N % group == 0);

struct SseHalves {
  __m128d low;
  __m128d high;
};

enum class Compare { less, less_equal, equal };

// out = a op b per lane.
template <bool wide, Compare op>
[[gnu::always_inline]] inline void compare(const Doubles& a, const Doubles& b,
                                           Masks& out) noexcept {
  if constexpr (wide) {
    if constexpr (op == Compare::less) out = a < b;
    if constexpr (op == Compare::less_equal) out = a <= b;
    if constexpr (op == Compare::equal) out = a == b;
  } else {
    const auto u = __builtin_bit_cast(SseHalves, a);
    const auto v = __builtin_bit_cast(SseHalves, b);
    const auto cmp = [](__m128d p, __m128d q) {
      if constexpr (op == Compare::less) return _mm_cmplt_pd(p, q);
      if constexpr (op == Compare::less_equal) return _mm_cmple_pd(p, q);
      if constexpr (op == Compare::equal) return _mm_cmpeq_pd(p, q);
    };
    out = __builtin_bit_cast(Masks, SseHalves{cmp(u.low, v.low), cmp(u.high, v.high)});
  }
}

template <bool wide>
[[gnu::always_inline]] inline void square_root(const Doubles& v, Doubles& out) noexcept {
  if constexpr (wide) {
    for (int k = 0; k < group; ++k) out[k] = __builtin_sqrt(v[k]);
  } else {
    const auto u = __builtin_bit_cast(SseHalves, v);
    out = __builtin_bit_cast(Doubles, SseHalves{_mm_sqrt_pd(u.low), _mm_sqrt_pd(u.high)});
  }
}

// out = mask ? yes : no per lane: one blend under AVX2, three bit
// operations on SSE2.
template <bool wide>
[[gnu::always_inline]] inline void select(const Masks& mask, const Doubles& yes, const Doubles& no,
                                          Doubles& out) noexcept {
  if constexpr (wide) {
    out = mask != 0 ? yes : no;
  } else {
    out = __builtin_bit_cast(
        Doubles, (mask & __builtin_bit_cast(Masks, yes)) | (~mask & __builtin_bit_cast(Masks, no)));
  }
}

[[gnu::always_inline]] inline void absolute(const Doubles& v, Doubles& out) noexcept {
  out = __builtin_bit_cast(Doubles, __builtin_bit_cast(Masks, v) & INT64_MAX);
}

// The window angles are estimated without branches (on random circles,
// branches on the octant would mostly be mispredicted).

// atan(a) for 0 <= a <= 1 within 1.2e-5 radians (the polynomial of
// Abramowitz and Stegun 4.4.49; its largest error, near a = 0.4, is
// 1.15e-5).
// Evaluated in pairs of terms (Estrin's scheme) rather than one term after
// another: the set-up waits on this chain.
[[gnu::always_inline]] inline void atan_unit(const Doubles& a, Doubles& out) noexcept {
  const Doubles a2 = a * a;
  const Doubles a4 = a2 * a2;
  const Doubles low = 0.9998660 + -0.3302995 * a2;
  const Doubles mid = 0.1801410 + -0.0851330 * a2;
  const Doubles p = low + a4 * (mid + a4 * 0.0208351);
  out = p * a;
}

// atan2(y, x) within 1.2e-5 radians, for (x, y) other than (0, 0), in two
// steps: the ratio of the smaller to the larger of |x| and |y| (a division,
// the step that takes long), then the angle from it.
template <bool wide>
[[gnu::always_inline]] inline void atan2_ratio(const Doubles& y, const Doubles& x,
                                               Doubles& ratio) noexcept {
  Doubles ax;
  Doubles ay;
  absolute(x, ax);
  absolute(y, ay);
  Masks x_smaller;
  compare<wide, Compare::less>(ax, ay, x_smaller);
  Doubles small;
  Doubles large;
  select<wide>(x_smaller, ax, ay, small);
  select<wide>(x_smaller, ay, ax, large);
  ratio = small / large;
}

template <bool wide>
[[gnu::always_inline]] inline void atan2_from_ratio(const Doubles& y, const Doubles& x,
                                                    const Doubles& ratio, Doubles& out) noexcept {
  Doubles ax;
  Doubles ay;
  absolute(x, ax);
  absolute(y, ay);
  Masks x_smaller;
  compare<wide, Compare::less>(ax, ay, x_smaller);
  Doubles angle;
  atan_unit(ratio, angle);
  select<wide>(x_smaller, PI / 2 - angle, angle, angle);
  Masks left;
  compare<wide, Compare::less>(x, Doubles{}, left);
  select<wide>(left, PI - angle, angle, angle);
  // The angle is at least 0 here: y's sign is its sign.
  out = __builtin_bit_cast(
      Doubles, __builtin_bit_cast(Masks, angle) | (__builtin_bit_cast(Masks, y) & INT64_MIN));
}

// x*x + y*y and r*r exactly in 64-bit integers (x = y = -2^31 gives 2^63,
// beyond a signed 64-bit integer), then rounded once.
std::uint64_t square(std::int32_t v) noexcept {
  const auto m = static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
  return m * m;
}

// What the sweep needs of a case's circles, kept as arrays: circle i's
// doubles of the formula, its window and whether the window is narrow (see
// narrow_samples).
struct Setup {
  alignas(32) double x[MAX_N];
  alignas(32) double y[MAX_N];
  alignas(32) double dist[MAX_N];   // x*x + y*y, exact in 64 bits, then rounded once
  alignas(32) double r_sq[MAX_N];   // r*r, exact in 64 bits, then rounded once
  alignas(32) double reach[MAX_N];  // r_sq - dist, rounded: for the bounds only
  alignas(16) std::int32_t first[MAX_N];
  alignas(16) std::int32_t last[MAX_N];
  alignas(16) std::int32_t narrow[MAX_N];  // 1 or 0
  // For the bounds: the sum over the circles of a little over 2 sqrt(eta),
  // where eta bounds how far the estimate of r_sq - dist_sq can be from its
  // exact value (see the bound kernels).
  double slack;
  int samples;  // the windows' lengths, summed
};

// The fields of circles c[i..i+4) as vectors; past n, the last circle
// again. A whole group is read as three vectors of its twelve integers.
[[gnu::always_inline]] inline void load_group(const Circle* c, int i, int n, Ints& x, Ints& y,
                                              Ints& r) noexcept {
  if (n - i >= group) {
    Ints a;
    Ints b;
    Ints d;
    std::memcpy(&a, c + i, sizeof a);                                                // x0 y0 r0 x1
    std::memcpy(&b, reinterpret_cast<const char*>(c + i) + sizeof a, sizeof b);      // y1 r1 x2 y2
    std::memcpy(&d, reinterpret_cast<const char*>(c + i) + 2 * sizeof a, sizeof d);  // r2 x3 y3 r3
    x = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 3, 6, 7), d, 0, 1, 2, 5);
    y = __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 4, 7, 7), d, 0, 1, 2, 6);
    r = __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 5, 5, 5), d, 0, 1, 4, 7);
    return;
  }
  const Circle* in[group];
  for (int k = 0; k < group; ++k) in[k] = &c[std::min(i + k, n - 1)];
  x = Ints{in[0]->x, in[1]->x, in[2]->x, in[3]->x};
  y = Ints{in[0]->y, in[1]->y, in[2]->y, in[3]->y};
  r = Ints{in[0]->r, in[1]->r, in[2]->r, in[3]->r};
}

// Fills s for circles c[0..n), 0 < n <= MAX_N, with windows rounded out to
// multiples of align (1, 2 or 4).
template <bool wide>
[[gnu::always_inline]] inline void set_up_generic(const Circle* c, int n, int align,
                                                  Setup& s) noexcept {
  const Doubles zero{};
  const Doubles one = zero + 1;
  // Two passes, each over every group: a pass's chain of dependent steps is
  // short, so that the processor works on several groups at once (a single
  // pass would wait on a square root, a division and a polynomial in a row).
  // Between them: |r|, the leg and the two ratios of the window's angles.
  alignas(32) double radius[MAX_N];
  alignas(32) double legs[MAX_N];
  alignas(32) double half_ratio[MAX_N];
  alignas(32) double centre_ratio[MAX_N];
  Doubles slack{};
  for (int i = 0; i < n; i += group) {
    // A short last group repeats the last circle; its extra lanes are
    // stored but never counted.
    Ints xi;
    Ints yi;
    Ints ri;
    load_group(c, i, n, xi, yi, ri);
    const Ints valid = Ints{0, 1, 2, 3} < n - i;
    const Doubles x = __builtin_convertvector(xi, Doubles);
    const Doubles y = __builtin_convertvector(yi, Doubles);
    Doubles r;
    absolute(__builtin_convertvector(ri, Doubles), r);

    // Below 2^53 the squares and their sum are exact in doubles.
    const Doubles dist = x * x + y * y;
    const Doubles r_sq = r * r;
    const Doubles reach = r_sq - dist;
    std::memcpy(s.x + i, &x, sizeof x);
    std::memcpy(s.y + i, &y, sizeof y);
    std::memcpy(s.dist + i, &dist, sizeof dist);
    std::memcpy(s.r_sq + i, &r_sq, sizeof r_sq);
    std::memcpy(s.reach + i, &reach, sizeof reach);
    std::memcpy(radius + i, &r, sizeof r);
    Masks inexact;
    compare<wide, Compare::less_equal>(zero + 0x1p53, dist + r_sq, inexact);
    if ((inexact[0] | inexact[1] | inexact[2] | inexact[3]) != 0) {
      for (int k = 0; k < group; ++k) {
        s.dist[i + k] = static_cast<double>(square(xi[k]) + square(yi[k]));
        s.r_sq[i + k] = static_cast<double>(square(ri[k]));
        s.reach[i + k] = s.r_sq[i + k] - s.dist[i + k];
      }
    }
    // 2 sqrt(eta) = 2^-22 sqrt(dist + r_sq) <= 2^-22 (|x| + |y| + |r|).
    Doubles ax;
    Doubles ay;
    absolute(x, ax);
    absolute(y, ay);
    const Doubles own_slack = (ax + ay + r) * (0x1p-22 * (1 + 0x1p-40)) + 1e-18;
    slack += __builtin_bit_cast(
        Doubles, __builtin_convertvector(valid, Masks) & __builtin_bit_cast(Masks, own_slack));

    // The window. Rounded squares suffice: where they misjudge whether the
    // observer is inside, the half-width comes out within a hair of a
    // quarter turn, and is taken as a half-plane either way. asin(r / d) is
    // the angle whose tangent is r / sqrt(d^2 - r^2); a quarter turn where
    // the observer is on or inside the circle. A circle on the observer gets
    // a full window below; until then, (0, 1) stands in for its (0, 0), so
    // that no lane divides 0 by 0.
    Masks origin;
    compare<wide, Compare::equal>(dist, zero, origin);
    Masks outside;
    compare<wide, Compare::less>(zero, -reach, outside);
    Doubles leg;
    square_root<wide>(__builtin_bit_cast(Doubles, outside & __builtin_bit_cast(Masks, -reach)),
                      leg);
    select<wide>(origin, one, leg, leg);
    std::memcpy(legs + i, &leg, sizeof leg);
    Doubles ratio;
    atan2_ratio<wide>(r, leg, ratio);
    std::memcpy(half_ratio + i, &ratio, sizeof ratio);
    Doubles towards;
    select<wide>(origin, one, y, towards);
    atan2_ratio<wide>(x, towards, ratio);
    std::memcpy(centre_ratio + i, &ratio, sizeof ratio);
  }
  s.slack = (slack[0] + slack[1]) + (slack[2] + slack[3]);

  Ints samples{};
  for (int i = 0; i < n; i += group) {
    const Ints valid = Ints{0, 1, 2, 3} < n - i;
    Doubles x;
    Doubles y;
    Doubles r;
    Doubles leg;
    Doubles ratio;
    std::memcpy(&x, s.x + i, sizeof x);
    std::memcpy(&y, s.y + i, sizeof y);
    std::memcpy(&r, radius + i, sizeof r);
    std::memcpy(&leg, legs + i, sizeof leg);
    // The rounded squares again, as the first pass formed them.
    const Doubles dist = x * x + y * y;
    const Doubles r_sq = r * r;
    Masks origin;
    compare<wide, Compare::equal>(dist, zero, origin);

    std::memcpy(&ratio, half_ratio + i, sizeof ratio);
    Doubles half;
    atan2_from_ratio<wide>(r, leg, ratio, half);
    half = half * samples_per_radian;
    Masks inside;
    Masks near_plane;
    compare<wide, Compare::less_equal>(dist, r_sq, inside);
    compare<wide, Compare::less>(zero + half_plane_samples, half, near_plane);
    select<wide>(inside | near_plane, zero + DIRECTIONS / 4.0, half, half);
    half = half + (margin_samples + estimate_samples);
    // The centre's direction, measured like the sun's: from +y toward +x.
    std::memcpy(&ratio, centre_ratio + i, sizeof ratio);
    Doubles centre;
    Doubles towards;
    select<wide>(origin, one, y, towards);
    atan2_from_ratio<wide>(x, towards, ratio, centre);
    centre = centre * samples_per_radian;

    // The whole samples t with low <= t <= high (the margins are in half
    // already): from ceil(low) to floor(high), rounded out to multiples of
    // align, with an exclusive end. Truncation floors values above -4096,
    // and ceil(v) = -floor(-v).
    const Ints low = 4096 - __builtin_convertvector(4096.0 - (centre - half), Ints);
    const Ints high = __builtin_convertvector(centre + half + 4096.0, Ints) - 4096;
    Ints first = low & -align;
    Ints last = (high + align) & -align;
    const Ints full = __builtin_convertvector(origin, Ints) | (last - first > DIRECTIONS - 1);
    const Ints wrap = (first < 0) & DIRECTIONS;
    first = ~full & (first + wrap);
    last = (full & DIRECTIONS) | (~full & (last + wrap));
    std::memcpy(s.first + i, &first, sizeof first);
    std::memcpy(s.last + i, &last, sizeof last);
    samples += (last - first) & valid;
    Masks narrow;
    compare<wide, Compare::less_equal>(half, zero + narrow_samples, narrow);
    const Ints narrow_lanes = __builtin_convertvector(narrow, Ints) & ~full & 1;
    std::memcpy(s.narrow + i, &narrow_lanes, sizeof narrow_lanes);
  }
  s.samples = samples[0] + samples[1] + samples[2] + samples[3];
}

void set_up_sse2(const Circle* c, int n, int align, Setup& s) noexcept {
  set_up_generic<false>(c, n, align, s);
}

__attribute__((target("avx2"))) void set_up_avx2(const Circle* c, int n, int align,
                                                 Setup& s) noexcept {
  set_up_generic<true>(c, n, align, s);
}

// What the kernels need of one circle.
struct CircleTerms {
  double x;
  double y;
  double dist;
  double r_sq;
  double reach;
};

CircleTerms terms_at(const Setup& s, int i) noexcept {
  return {s.x[i], s.y[i], s.dist[i], s.r_sq[i], s.reach[i]};
}

// --- Exact kernels -------------------------------------------------------
//
// They add circle c's chord into cover[t] for t in [first, last), 0 <= first
// <= last <= 1440, with the exact arithmetic of the formula; first and last
// must be multiples of the vector width. Every lane does what the formula
// does, operation for operation: IEEE multiply, add, divide and square root
// round the same in a vector lane as in a scalar register, and a lane whose
// tests fail keeps its old cover.

void exact_sse2(const Directions& dir, const CircleTerms& c, int first, int last,
                double* cover) noexcept {
  const __m128d x = _mm_set1_pd(c.x);
  const __m128d y = _mm_set1_pd(c.y);
  const __m128d dist = _mm_set1_pd(c.dist);
  const __m128d r_sq = _mm_set1_pd(c.r_sq);
  const __m128d zero = _mm_setzero_pd();
  const __m128d two = _mm_set1_pd(2);
  for (int t = first; t < last; t += 2) {
    const __m128d dot = _mm_add_pd(_mm_mul_pd(x, _mm_load_pd(dir.sun_x + t)),
                                   _mm_mul_pd(y, _mm_load_pd(dir.sun_y + t)));
    const __m128d proj = _mm_div_pd(dot, _mm_load_pd(dir.length + t));
    const __m128d dist_sq = _mm_sub_pd(dist, _mm_mul_pd(proj, proj));
    const __m128d counts = _mm_and_pd(_mm_cmpge_pd(proj, zero), _mm_cmple_pd(dist_sq, r_sq));
    if (_mm_movemask_pd(counts) == 0) continue;
    const __m128d old = _mm_load_pd(cover + t);
    const __m128d sum = _mm_add_pd(_mm_mul_pd(two, _mm_sqrt_pd(_mm_sub_pd(r_sq, dist_sq))), old);
    _mm_store_pd(cover + t, _mm_or_pd(_mm_and_pd(counts, sum), _mm_andnot_pd(counts, old)));
  }
}

__attribute__((target("avx2"))) void exact_avx2(const Directions& dir, const CircleTerms& c,
                                                int first, int last, double* cover) noexcept {
  const __m256d x = _mm256_set1_pd(c.x);
  const __m256d y = _mm256_set1_pd(c.y);
  const __m256d dist = _mm256_set1_pd(c.dist);
  const __m256d r_sq = _mm256_set1_pd(c.r_sq);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d two = _mm256_set1_pd(2);
  for (int t = first; t < last; t += 4) {
    const __m256d dot = _mm256_add_pd(_mm256_mul_pd(x, _mm256_load_pd(dir.sun_x + t)),
                                      _mm256_mul_pd(y, _mm256_load_pd(dir.sun_y + t)));
    const __m256d proj = _mm256_div_pd(dot, _mm256_load_pd(dir.length + t));
    const __m256d dist_sq = _mm256_sub_pd(dist, _mm256_mul_pd(proj, proj));
    const __m256d counts = _mm256_and_pd(_mm256_cmp_pd(proj, zero, _CMP_GE_OQ),
                                         _mm256_cmp_pd(dist_sq, r_sq, _CMP_LE_OQ));
    if (_mm256_movemask_pd(counts) == 0) continue;
    const __m256d old = _mm256_load_pd(cover + t);
    const __m256d sum =
        _mm256_add_pd(_mm256_mul_pd(two, _mm256_sqrt_pd(_mm256_sub_pd(r_sq, dist_sq))), old);
    _mm256_store_pd(cover + t, _mm256_blendv_pd(old, sum, counts));
  }
}

// --- Bound kernels -------------------------------------------------------
//
// They add to root[t] an estimate of sqrt(r_sq - dist_sq), the half chord
// that the exact kernel would add, without its division:
//  - the front test is exact: proj has the sign of the dot product x*sun_x +
//    y*sun_y, computed as in the formula; a wide window adds nothing where
//    that product is negative, and in a narrow one it is never negative;
//  - proj is estimated as dot * inv_length (wide) or x*unit_x + y*unit_y
//    (narrow), both within 6 u d of the exact quotient (u = 2^-53, d the
//    centre's distance), and r_sq - dist_sq as reach + proj*proj, which is
//    then within u (20 dist + 3 r_sq) of the exact value: well within eta =
//    2^-46 (dist + r_sq);
//  - the root of max(v, 0) is taken in single precision, within 2^-22 of
//    itself, or of 2e-19 where v is below the normal floats.
// Where the exact chord counts it is at most 2 sqrt(max(v, 0) + eta) (1 + u)
// <= 2 (sqrt(max(v, 0)) + sqrt(eta)) (1 + u): twice the root added, widened
// by root_room, plus the circle's slack.

template <bool wide>
[[gnu::always_inline]] inline void bounds_sse2(const Directions& dir, const CircleTerms& c,
                                               int first, int last, double* root) noexcept {
  const __m128d x = _mm_set1_pd(c.x);
  const __m128d y = _mm_set1_pd(c.y);
  const __m128d reach = _mm_set1_pd(c.reach);
  const __m128d zero = _mm_setzero_pd();
  const auto estimate = [&](int t, __m128d& front) {
    __m128d proj;
    if constexpr (wide) {
      const __m128d dot = _mm_add_pd(_mm_mul_pd(x, _mm_load_pd(dir.sun_x + t)),
                                     _mm_mul_pd(y, _mm_load_pd(dir.sun_y + t)));
      front = _mm_cmpge_pd(dot, zero);
      proj = _mm_mul_pd(dot, _mm_load_pd(dir.inv_length + t));
    } else {
      proj = _mm_add_pd(_mm_mul_pd(x, _mm_load_pd(dir.unit_x + t)),
                        _mm_mul_pd(y, _mm_load_pd(dir.unit_y + t)));
    }
    return _mm_cvtpd_ps(_mm_max_pd(_mm_add_pd(reach, _mm_mul_pd(proj, proj)), zero));
  };
  const auto add = [&](int t, __m128d s, __m128d front) {
    if constexpr (wide) s = _mm_and_pd(front, s);
    _mm_store_pd(root + t, _mm_add_pd(_mm_load_pd(root + t), s));
  };
  __m128d front_a = zero;
  __m128d front_b = zero;
  int t = first;
  for (; t + 4 <= last; t += 4) {
    const __m128 a = estimate(t, front_a);
    const __m128 b = estimate(t + 2, front_b);
    const __m128 s = _mm_sqrt_ps(_mm_movelh_ps(a, b));
    add(t, _mm_cvtps_pd(s), front_a);
    add(t + 2, _mm_cvtps_pd(_mm_movehl_ps(s, s)), front_b);
  }
  if (t < last) {
    // The estimate sets front_a, so it must run before front_a is read.
    const __m128 a = estimate(t, front_a);
    add(t, _mm_cvtps_pd(_mm_sqrt_ps(a)), front_a);
  }
}

// The estimates of r_sq - dist_sq at directions t..t+3, in single precision,
// and where the circle's centre is in front.
struct Estimate4 {
  __m128 v;
  __m256d front;
};

template <bool wide>
__attribute__((target("avx2"), always_inline)) inline Estimate4 estimate_avx2(const Directions& dir,
                                                                              __m256d x, __m256d y,
                                                                              __m256d reach,
                                                                              int t) noexcept {
  const __m256d zero = _mm256_setzero_pd();
  __m256d proj;
  __m256d front = zero;
  if constexpr (wide) {
    const __m256d dot = _mm256_add_pd(_mm256_mul_pd(x, _mm256_load_pd(dir.sun_x + t)),
                                      _mm256_mul_pd(y, _mm256_load_pd(dir.sun_y + t)));
    front = _mm256_cmp_pd(dot, zero, _CMP_GE_OQ);
    proj = _mm256_mul_pd(dot, _mm256_load_pd(dir.inv_length + t));
  } else {
    proj = _mm256_add_pd(_mm256_mul_pd(x, _mm256_load_pd(dir.unit_x + t)),
                         _mm256_mul_pd(y, _mm256_load_pd(dir.unit_y + t)));
  }
  const __m256d v = _mm256_max_pd(_mm256_add_pd(reach, _mm256_mul_pd(proj, proj)), zero);
  return {_mm256_cvtpd_ps(v), front};
}

template <bool wide>
__attribute__((target("avx2"), always_inline)) inline void add_avx2(double* root, int t, __m256d s,
                                                                    __m256d front) noexcept {
  if constexpr (wide) s = _mm256_and_pd(front, s);
  _mm256_store_pd(root + t, _mm256_add_pd(_mm256_load_pd(root + t), s));
}

template <bool wide>
__attribute__((target("avx2"), always_inline)) inline void bounds_avx2(const Directions& dir,
                                                                       const CircleTerms& c,
                                                                       int first, int last,
                                                                       double* root) noexcept {
  const __m256d x = _mm256_set1_pd(c.x);
  const __m256d y = _mm256_set1_pd(c.y);
  const __m256d reach = _mm256_set1_pd(c.reach);
  // Four directions at a time: spans are short (a few dozen directions),
  // and a loop without a tail mispredicts less than eight at a time would.
  for (int t = first; t < last; t += 4) {
    const Estimate4 a = estimate_avx2<wide>(dir, x, y, reach, t);
    add_avx2<wide>(root, t, _mm256_cvtps_pd(_mm_sqrt_ps(a.v)), a.front);
  }
}

// The blocks of four directions whose coarse bound reaches the first
// floor.
constexpr int blocks = DIRECTIONS / 4;

struct LiveBlocks {
  int count;  // how many blocks are live
  // rank[b]: the live blocks before block b; position[k]: the k-th live
  // block (position[count] is written too, and means nothing). A window's
  // blocks [from, to) then hold the live blocks position[rank[from]] to
  // position[rank[to] - 1], with no search.
  std::int32_t rank[blocks + 1];
  std::int32_t position[blocks + 1];
};

// The blocks whose coarse bound, diameters[b], reaches `threshold`.
void find_live(const std::int64_t* diameters, double threshold, LiveBlocks& live) noexcept {
  // The sums are integers below 2^50, so comparing them with the threshold
  // as doubles is comparing them with its ceiling as integers.
  const std::int64_t least = threshold <= 0 ? 0 : static_cast<std::int64_t>(std::ceil(threshold));
  int count = 0;
  for (int b = 0; b < blocks; ++b) {
    live.rank[b] = count;
    live.position[count] = b;
    count += diameters[b] >= least ? 1 : 0;
  }
  live.rank[blocks] = count;
  live.position[count] = blocks;
  live.count = count;
}

// Calls f(b) for each live block b, in order.
template <typename F>
[[gnu::always_inline]] inline void for_each_live(const LiveBlocks& live, F f) noexcept {
  for (int k = 0; k < live.count; ++k) f(live.position[k]);
}

// Runs run(first, last) over a window, split where it wraps past 1440.
template <typename Run>
[[gnu::always_inline]] inline void over_window(int first, int last, Run run) noexcept {
  if (last <= DIRECTIONS) {
    run(first, last);
  } else {
    run(first, DIRECTIONS);
    run(0, last - DIRECTIONS);
  }
}

// Parts of the circles' windows, as arrays: directions [first[j], last[j])
// of circle circle[j], within 0..1440, first and last multiples of the
// kernel's width. Eight spare entries take whole-vector stores past count.
struct Spans {
  int count;
  alignas(32) std::int32_t circle[2 * MAX_N + 8];
  alignas(32) std::int32_t first[2 * MAX_N + 8];
  alignas(32) std::int32_t last[2 * MAX_N + 8];
};

// Adds to `out` the part of window [first, last) of `circle` that meets live
// blocks, from its first live block to its last one, when it meets any.
// Without branches: whether a window meets a live block is close to a coin
// toss.
[[gnu::always_inline]] inline void add_span(const LiveBlocks& live, int circle, int first, int last,
                                            Spans& out) noexcept {
  const int low = live.rank[first >> 2];
  const int high = live.rank[(last + 3) >> 2];  // blocks: one past the window's last
  const int j = out.count;
  out.circle[j] = circle;
  out.first[j] = std::max(first, 4 * live.position[low]);
  out.last[j] = std::min(last, 4 * live.position[std::max(high - 1, 0)] + 4);
  out.count += high > low ? 1 : 0;
}

// The spans of the parts of windows up to 1440 of circles [from, n).
void trim_sse2(const Setup& s, int from, int n, const LiveBlocks& live, Spans& out) noexcept {
  for (int i = from; i < n; ++i)
    add_span(live, i, s.first[i], std::min(s.last[i], DIRECTIONS), out);
}

// For each set of lanes (bit k for lane k), the permutation that moves those
// lanes first, in order, and how many they are.
struct LeftPacks {
  std::int32_t lanes[256][8];
  std::uint8_t count[256];
};

constexpr LeftPacks make_left_packs() noexcept {
  LeftPacks p{};
  for (int m = 0; m < 256; ++m) {
    int k = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((m >> lane & 1) != 0) p.lanes[m][k++] = lane;
    }
    p.count[m] = static_cast<std::uint8_t>(k);
  }
  return p;
}

constexpr LeftPacks left_packs = make_left_packs();

// trim_sse2, eight circles at a time: the ranks and positions gathered, the
// spans that meet live blocks packed to the front and stored together.
__attribute__((target("avx2"))) void trim_avx2(const Setup& s, int from, int n,
                                               const LiveBlocks& live, Spans& out) noexcept {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i full_turn = _mm256_set1_epi32(DIRECTIONS);
  int i = from;
  // Whole groups only: the set-up fills the arrays four circles at a time,
  // so lanes past n may hold nothing.
  for (; i + 8 <= n; i += 8) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.first + i));
    const __m256i last = _mm256_min_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.last + i)), full_turn);
    const __m256i low = _mm256_i32gather_epi32(live.rank, _mm256_srai_epi32(first, 2), 4);
    const __m256i high = _mm256_i32gather_epi32(
        live.rank, _mm256_srai_epi32(_mm256_add_epi32(last, _mm256_set1_epi32(3)), 2), 4);
    const __m256i start = _mm256_i32gather_epi32(live.position, low, 4);
    const __m256i end = _mm256_i32gather_epi32(
        live.position,
        _mm256_max_epi32(_mm256_sub_epi32(high, _mm256_set1_epi32(1)), _mm256_setzero_si256()), 4);
    const __m256i span_first = _mm256_max_epi32(first, _mm256_slli_epi32(start, 2));
    const __m256i span_last =
        _mm256_min_epi32(last, _mm256_add_epi32(_mm256_slli_epi32(end, 2), _mm256_set1_epi32(4)));
    const auto live_lanes = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(high, low))));
    const __m256i pack =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left_packs.lanes[live_lanes]));
    const int j = out.count;
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out.circle + j),
        _mm256_permutevar8x32_epi32(_mm256_add_epi32(_mm256_set1_epi32(i), lane), pack));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.first + j),
                        _mm256_permutevar8x32_epi32(span_first, pack));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.last + j),
                        _mm256_permutevar8x32_epi32(span_last, pack));
    out.count += left_packs.count[live_lanes];
  }
  trim_sse2(s, i, n, live, out);
}

// The bound kernel over each span, in one call so that the work per span
// inlines.
void all_bounds_sse2(const Directions& dir, const Setup& s, const Spans& spans,
                     double* root) noexcept {
  for (int j = 0; j < spans.count; ++j) {
    const int i = spans.circle[j];
    const CircleTerms c = terms_at(s, i);
    if (s.narrow[i] != 0) {
      bounds_sse2<false>(dir, c, spans.first[j], spans.last[j], root);
    } else {
      bounds_sse2<true>(dir, c, spans.first[j], spans.last[j], root);
    }
  }
}

__attribute__((target("avx2"))) void all_bounds_avx2(const Directions& dir, const Setup& s,
                                                     const Spans& spans, double* root) noexcept {
  for (int j = 0; j < spans.count; ++j) {
    const int i = spans.circle[j];
    const CircleTerms c = terms_at(s, i);
    if (s.narrow[i] != 0) {
      bounds_avx2<false>(dir, c, spans.first[j], spans.last[j], root);
    } else {
      bounds_avx2<true>(dir, c, spans.first[j], spans.last[j], root);
    }
  }
}

using ExactKernel = void (*)(const Directions&, const CircleTerms&, int, int, double*) noexcept;
using BoundKernels = void (*)(const Directions&, const Setup&, const Spans&, double*) noexcept;

struct Kernels {
  ExactKernel exact;
  BoundKernels bounds;
  void (*set_up)(const Circle*, int, int, Setup&) noexcept;
  void (*trim)(const Setup&, int, int, const LiveBlocks&, Spans&) noexcept;
  int width;
};

Kernels kernels_of(Kernel k) noexcept {
  if (k == Kernel::avx2) return {exact_avx2, all_bounds_avx2, set_up_avx2, trim_avx2, 4};
  return {exact_sse2, all_bounds_sse2, set_up_sse2, trim_sse2, 2};
}

// The cover of direction t, exactly as the formula computes it: the circles
// in file order, skipping those whose window does not hold t (they add
// nothing there). The windows are tested four at a time; a window holds t
// when first <= t < last, or when it wraps and t + 1440 < last.
double exact_cover_at(const Directions& dir, const Setup& s, int n, int t) noexcept {
  const double sun_x = dir.sun_x[t];
  const double sun_y = dir.sun_y[t];
  const double length = dir.length[t];
  const __m128i at = _mm_set1_epi32(t);
  const __m128i wrapped = _mm_set1_epi32(t + DIRECTIONS);
  double cover = 0;
  for (int g = 0; g < n; g += group) {
    const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(s.first + g));
    const __m128i last = _mm_load_si128(reinterpret_cast<const __m128i*>(s.last + g));
    const __m128i holds =
        _mm_or_si128(_mm_andnot_si128(_mm_cmpgt_epi32(first, at), _mm_cmpgt_epi32(last, at)),
                     _mm_cmpgt_epi32(last, wrapped));
    unsigned bits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(holds)));
    if (n - g < group) bits &= (1U << (n - g)) - 1;
    for (; bits != 0; bits &= bits - 1) {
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

// The largest cover among the four directions of block b, each exactly as
// the formula computes it: the exact kernel over the block for each circle
// whose window meets it, in file order (a circle whose window misses a
// direction adds nothing there). One pass over the windows for four
// directions.
double exact_block_best(const Directions& dir, const Kernels& k, const Setup& s, int n,
                        int b) noexcept {
  const int from = 4 * b;
  const int to = from + 4;
  alignas(64) double cover[DIRECTIONS];  // only [from, to) is used
  for (int t = from; t < to; ++t) cover[t] = 0;
  const __m128i low = _mm_set1_epi32(from);
  const __m128i high = _mm_set1_epi32(to);
  const __m128i wrapped = _mm_set1_epi32(from + DIRECTIONS);
  for (int g = 0; g < n; g += group) {
    const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(s.first + g));
    const __m128i last = _mm_load_si128(reinterpret_cast<const __m128i*>(s.last + g));
    const __m128i meets =
        _mm_or_si128(_mm_and_si128(_mm_cmplt_epi32(first, high), _mm_cmpgt_epi32(last, low)),
                     _mm_cmpgt_epi32(last, wrapped));
    unsigned bits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(meets)));
    if (n - g < group) bits &= (1U << (n - g)) - 1;
    for (; bits != 0; bits &= bits - 1) {
      k.exact(dir, terms_at(s, g + std::countr_zero(bits)), from, to, cover);
    }
  }
  return std::max(std::max(cover[from], cover[from + 1]),
                  std::max(cover[from + 2], cover[from + 3]));
}

// The first direction of a live block where root is largest (0 when no
// block is live). Directions in dead blocks cannot hold the answer, so they
// are not looked at.
int top_of(const double* root, const LiveBlocks& live) noexcept {
  __m128d top = _mm_setzero_pd();  // root is never negative
  for_each_live(live, [&](int b) {
    top = _mm_max_pd(top, _mm_max_pd(_mm_load_pd(root + 4 * b), _mm_load_pd(root + 4 * b + 2)));
  });
  const double largest = std::max(_mm_cvtsd_f64(top), _mm_cvtsd_f64(_mm_unpackhi_pd(top, top)));
  const __m128d all = _mm_set1_pd(largest);
  int found = -1;
  for_each_live(live, [&](int b) {
    const int bits = _mm_movemask_pd(_mm_cmpeq_pd(_mm_load_pd(root + 4 * b), all)) |
                     _mm_movemask_pd(_mm_cmpeq_pd(_mm_load_pd(root + 4 * b + 2), all)) << 2;
    if (found < 0 && bits != 0) found = 4 * b + std::countr_zero(static_cast<unsigned>(bits));
  });
  return found < 0 ? 0 : found;
}

// The directions of live blocks other than block `skip` where root >=
// threshold, in order, into out; returns how many.
int directions_above(const double* root, const LiveBlocks& live, double threshold, int skip,
                     int* out) noexcept {
  const __m128d limit = _mm_set1_pd(threshold);
  int count = 0;
  for_each_live(live, [&](int b) {
    const int bits = _mm_movemask_pd(_mm_cmpge_pd(_mm_load_pd(root + 4 * b), limit)) |
                     _mm_movemask_pd(_mm_cmpge_pd(_mm_load_pd(root + 4 * b + 2), limit)) << 2;
    if (bits == 0 || b == skip) return;
    for (int j = 0; j < 4; ++j) {
      if ((bits >> j & 1) != 0) out[count++] = 4 * b + j;
    }
  });
  return count;
}

// Up to MAX_N roundings in each sum (of the exact chords, of the roots, of
// the slacks) move it by less than 2^-45 of itself; this factor covers them
// all.
constexpr double rounding_room = 1 + 0x1p-40;

// The roots of the bound kernels are at most this much below the exact ones.
constexpr double root_room = 1 + 0x1p-20;

// With bounds, the candidate directions are evaluated exactly one by one;
// when that would evaluate more than this many circles per window sample,
// the exact sweep of every window is cheaper.
constexpr int exact_per_sample_limit = 2;

// The plain sweep: every circle of s exactly over its whole window, in file
// order, into cover.
void add_exact(const Directions& dir, const Kernels& k, const Setup& s, int n,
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

double exact_sweep(const Directions& dir, const Kernels& k, const Setup& s, int n) noexcept {
  alignas(64) double cover[DIRECTIONS] = {};
  add_exact(dir, k, s, n, cover);
  return largest(cover);
}

// Any number of circles, MAX_N at a time.
double exact_sweep(const Directions& dir, const Kernels& k,
                   std::span<const Circle> circles) noexcept {
  alignas(64) double cover[DIRECTIONS] = {};
  Setup s;
  for (std::size_t i = 0; i < circles.size(); i += MAX_N) {
    const int n = static_cast<int>(std::min<std::size_t>(MAX_N, circles.size() - i));
    k.set_up(circles.data() + i, n, k.width, s);
    add_exact(dir, k, s, n, cover);
  }
  return largest(cover);
}

}  // namespace

Window circle_window(const Circle& c, int align, Kernel k) noexcept {
  Setup s;
  kernels_of(k).set_up(&c, 1, align, s);
  return {s.first[0], s.last[0]};
}

double best_cover(std::span<const Circle> circles, SweepConfig config) noexcept {
  if (circles.empty()) return 0;
  const Directions& dir = directions();
  const Kernels k = kernels_of(config.kernel);
  if (!config.bounds || circles.size() > MAX_N) return exact_sweep(dir, k, circles);

  const int n = static_cast<int>(circles.size());
  Setup s;
  k.set_up(circles.data(), n, k.width, s);

  // First a coarse bound without any work per direction, by blocks of four
  // directions: a chord is at most the diameter, so in block b, cover[t] <=
  // (diameters[b] + slack) * rounding_room, where diameters[b] sums 2 |r|
  // (exactly, in integers) over the windows that meet the block. The largest
  // exact cover in the block where that is largest is a first floor; only
  // the blocks where the coarse bound reaches it stay live for the finer
  // bounds.
  std::int64_t steps[blocks + 1] = {};
  for (int i = 0; i < n; ++i) {
    const std::int64_t diameter =
        2 * std::abs(static_cast<std::int64_t>(circles[static_cast<std::size_t>(i)].r));
    const int first = s.first[i];
    const int last = s.last[i];
    // Without branches: a window that wraps also adds [0, last - 1440),
    // and an empty pair of steps stands in for that part of the others.
    const bool wraps = last > DIRECTIONS;
    steps[first >> 2] += diameter;
    steps[(std::min(last, DIRECTIONS) + 3) >> 2] -= diameter;
    const std::int64_t wrapped = wraps ? diameter : 0;
    steps[0] += wrapped;
    steps[wraps ? (last - DIRECTIONS + 3) >> 2 : 0] -= wrapped;
  }
  std::int64_t diameters[blocks];  // below 2^50
  std::int64_t running = 0;
  // The largest sum is tracked without branches (on some cases new maxima
  // keep coming), in two chains, over the even and the odd blocks, so that
  // neither waits on the other; any block of largest sum will do.
  std::int64_t widest_sum[2] = {-1, -1};
  int widest_of[2] = {0, 0};
  static_assert(blocks % 2 == 0);
  for (int b = 0; b < blocks; b += 2) {
    for (int j = 0; j < 2; ++j) {
      running += steps[b + j];
      diameters[b + j] = running;
      const bool wider = running > widest_sum[j];
      widest_sum[j] = wider ? running : widest_sum[j];
      widest_of[j] = wider ? b + j : widest_of[j];
    }
  }
  const int widest = widest_sum[1] > widest_sum[0] ? widest_of[1] : widest_of[0];
  const double first_floor = exact_block_best(dir, k, s, n, widest);
  // Below this threshold a block's coarse bound falls below the first
  // floor (the spare 2^-38 covers the threshold's own roundings).
  LiveBlocks live;
  find_live(diameters, first_floor * (1 - 0x1p-38) - s.slack * rounding_room, live);

  // Then the finer bounds, over each window trimmed to its live blocks.
  // Dead blocks between live ones are computed too and may hold part of a
  // sum, and root stays 0 in the others: none of those directions can hold
  // the answer, and whatever is evaluated there exactly is still a cover.
  Spans spans;
  spans.count = 0;
  k.trim(s, 0, n, live, spans);
  // Then the parts that wrap past 1440 (few): the bounds add up in any order.
  for (int i = 0; i < n; ++i) {
    if (s.last[i] > DIRECTIONS) add_span(live, i, 0, s.last[i] - DIRECTIONS, spans);
  }
  alignas(64) double root[DIRECTIONS] = {};
  k.bounds(dir, s, spans, root);

  // cover[t] <= bound(t) = (2 * root[t] * root_room + slack) * rounding_room;
  // the largest exact cover in the block where root is largest is a floor
  // for the answer, and only the directions whose bound reaches that floor
  // can hold it (that block's are evaluated already).
  const int top = top_of(root, live);
  const double floor = std::max(first_floor, exact_block_best(dir, k, s, n, top >> 2));
  // bound(t) < floor wherever root[t] < threshold (the spare 2^-38 of the
  // floor covers the roundings of the threshold itself).
  const double threshold = (floor * (1 - 0x1p-38) - s.slack * rounding_room) / (2 * root_room);
  int candidates[DIRECTIONS];
  const int count = directions_above(root, live, threshold, top >> 2, candidates);
  if (count * n > exact_per_sample_limit * s.samples) return exact_sweep(dir, k, s, n);
  double best = floor;
  for (int j = 0; j < count; ++j) {
    const double cover = exact_cover_at(dir, s, n, candidates[j]);
    if (cover > best) best = cover;
  }
  return best;
}

double best_cover(std::span<const Circle> circles) noexcept {
  return best_cover(circles, SweepConfig{best_kernel(), true});
}

}  // namespace kelvo
