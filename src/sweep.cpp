#include "sweep.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvo {
namespace {

// Samples per radian.
constexpr double samples_per_radian = DIRECTIONS / (2 * PI);

// Extra samples on each side of a window. The exact tests only flip near a
// window's true edge, and the rounding of every quantity involved moves that
// edge by far less than one sample (about 0.0044 radians), so two samples
// keep every direction in which a circle can count.
constexpr double margin_samples = 2;

// The angles of a window are estimated within 1e-5 radians (0.0023 samples);
// this much more margin covers that.
constexpr double estimate_samples = 0.05;

// Half-widths within this many samples of a half-turn are taken as a full
// half-plane: near there the proj >= 0 test, not the chord test, decides.
constexpr double half_plane_samples = DIRECTIONS / 4.0 - 2 * margin_samples;

// A window whose half-width (margins included) is at most this many samples
// stays, even rounded out to whole vectors, more than 12 samples (0.05
// radians) away from the quarter-turns on either side of the centre's
// direction: there the centre is in front of the observer at every
// direction, by far more than any rounding.
constexpr double narrow_samples = DIRECTIONS / 4.0 - 20;

std::uint64_t square(std::int32_t v) noexcept {
  const auto m = static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
  return m * m;
}

// The window angles are estimated two circles at a time, without branches
// (on random circles, branches on the octant would mostly be mispredicted).

// atan(a) for 0 <= a <= 1 within 1e-5 radians (the polynomial of Abramowitz
// and Stegun 4.4.49).
__m128d atan_unit(__m128d a) noexcept {
  const __m128d a2 = _mm_mul_pd(a, a);
  __m128d p = _mm_set1_pd(0.0208351);
  p = _mm_add_pd(_mm_mul_pd(p, a2), _mm_set1_pd(-0.0851330));
  p = _mm_add_pd(_mm_mul_pd(p, a2), _mm_set1_pd(0.1801410));
  p = _mm_add_pd(_mm_mul_pd(p, a2), _mm_set1_pd(-0.3302995));
  p = _mm_add_pd(_mm_mul_pd(p, a2), _mm_set1_pd(0.9998660));
  return _mm_mul_pd(p, a);
}

__m128d select(__m128d mask, __m128d yes, __m128d no) noexcept {
  return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// atan2(y, x) within 1e-5 radians, for (x, y) other than (0, 0).
__m128d estimate_atan2(__m128d y, __m128d x) noexcept {
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d ax = _mm_andnot_pd(sign, x);
  const __m128d ay = _mm_andnot_pd(sign, y);
  __m128d angle = atan_unit(_mm_div_pd(_mm_min_pd(ax, ay), _mm_max_pd(ax, ay)));
  angle = select(_mm_cmpgt_pd(ay, ax), _mm_sub_pd(_mm_set1_pd(PI / 2), angle), angle);
  angle = select(_mm_cmplt_pd(x, _mm_setzero_pd()), _mm_sub_pd(_mm_set1_pd(PI), angle), angle);
  return _mm_or_pd(angle, _mm_and_pd(sign, y));
}

double lane(__m128d v, int i) noexcept {
  return _mm_cvtsd_f64(i == 0 ? v : _mm_unpackhi_pd(v, v));
}

// floor(v) for v > -4096.
int floor_of(double v) noexcept {
  return static_cast<int>(v + 4096) - 4096;
}

// The windows of circles c[0..n), rounded out to multiples of align, and
// whether each is narrow (see narrow_samples).
void windows_of(const Circle* c, int n, int align, Window* out, bool* narrow) noexcept {
  for (int i = 0; i < n; i += 2) {
    const Circle& a = c[i];
    const Circle& b = c[i + 1 < n ? i + 1 : i];
    const __m128d x = _mm_set_pd(b.x, a.x);
    const __m128d y = _mm_set_pd(b.y, a.y);
    const __m128d r = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_set_pd(b.r, a.r));
    // Rounded squares suffice: where they misjudge whether the observer is
    // inside, the half-width comes out within a hair of a quarter turn,
    // and is taken as a half-plane either way.
    const __m128d dist = _mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y));
    const __m128d r_sq = _mm_mul_pd(r, r);
    // asin(r / d), as the angle whose tangent is r / sqrt(d^2 - r^2); a
    // quarter turn where the observer is on or inside the circle.
    // A circle on the observer gets a full window below; until then, (0, 1)
    // stands in for its (0, 0), so that no lane divides 0 by 0.
    const __m128d origin = _mm_cmpeq_pd(dist, _mm_setzero_pd());
    const __m128d one = _mm_set1_pd(1);
    const __m128d leg =
        select(origin, one, _mm_sqrt_pd(_mm_max_pd(_mm_sub_pd(dist, r_sq), _mm_setzero_pd())));
    __m128d half = _mm_mul_pd(estimate_atan2(r, leg), _mm_set1_pd(samples_per_radian));
    const __m128d quarter = _mm_set1_pd(DIRECTIONS / 4.0);
    const __m128d plane =
        _mm_or_pd(_mm_cmpge_pd(r_sq, dist), _mm_cmpgt_pd(half, _mm_set1_pd(half_plane_samples)));
    half = _mm_add_pd(select(plane, quarter, half), _mm_set1_pd(margin_samples + estimate_samples));
    // The centre's direction, measured like the sun's: from +y toward +x.
    const __m128d centre =
        _mm_mul_pd(estimate_atan2(x, select(origin, one, y)), _mm_set1_pd(samples_per_radian));
    const __m128d low = _mm_sub_pd(centre, half);
    const __m128d high = _mm_add_pd(centre, half);

    for (int k = 0; k < 2 && i + k < n; ++k) {
      const Circle& ck = c[i + k];
      int first = floor_of(lane(low, k));
      int last = floor_of(lane(high, k)) + 2;
      if ((align & (align - 1)) == 0) {
        first &= -align;
        last = (last + align - 1) & -align;
      } else {
        first -= ((first % align) + align) % align;
        last += (align - ((last % align) + align) % align) % align;
      }
      const int wrap = first < 0 ? DIRECTIONS : 0;
      Window w{first + wrap, last + wrap};
      const bool full = (ck.x == 0 && ck.y == 0) || last - first >= DIRECTIONS;
      if (full) w = {0, DIRECTIONS};
      out[i + k] = w;
      narrow[i + k] = !full && lane(half, k) <= narrow_samples;
    }
  }
}

// Without branches: whether a given circle's window holds t is close to a
// coin toss for the predictor.
bool in_window(const Window& w, int t) noexcept {
  const auto length = static_cast<unsigned>(w.last - w.first);
  return (static_cast<unsigned>(t - w.first) < length) |
         (static_cast<unsigned>(t + DIRECTIONS - w.first) < length);
}

// What the kernels need of one circle, as the formula's doubles.
struct CircleTerms {
  double x;
  double y;
  double dist;   // x*x + y*y, exact in 64 bits, then rounded once
  double r_sq;   // r*r, exact in 64 bits, then rounded once
  double reach;  // r_sq - dist, rounded: for the bounds only
  // For the bounds: a little over 2 sqrt(eta), where eta bounds how far the
  // estimate of r_sq - dist_sq can be from its exact value (see the bound
  // kernels).
  double slack;
};

CircleTerms terms_of(const Circle& c) noexcept {
  const double dist = static_cast<double>(square(c.x) + square(c.y));
  const double r_sq = static_cast<double>(square(c.r));
  // 2 sqrt(eta) = 2^-22 sqrt(dist + r_sq) <= 2^-22 (|x| + |y| + |r|).
  const double sum = std::fabs(static_cast<double>(c.x)) + std::fabs(static_cast<double>(c.y)) +
                     std::fabs(static_cast<double>(c.r));
  return {static_cast<double>(c.x),
          static_cast<double>(c.y),
          dist,
          r_sq,
          r_sq - dist,
          sum * (0x1p-22 * (1 + 0x1p-40)) + 1e-18};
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
  if (t < last) add(t, _mm_cvtps_pd(_mm_sqrt_ps(estimate(t, front_a))), front_a);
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
  int t = first;
  for (; t + 8 <= last; t += 8) {
    // Eight square roots in one instruction.
    const Estimate4 a = estimate_avx2<wide>(dir, x, y, reach, t);
    const Estimate4 b = estimate_avx2<wide>(dir, x, y, reach, t + 4);
    const __m256 s = _mm256_sqrt_ps(_mm256_set_m128(b.v, a.v));
    add_avx2<wide>(root, t, _mm256_cvtps_pd(_mm256_castps256_ps128(s)), a.front);
    add_avx2<wide>(root, t + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(s, 1)), b.front);
  }
  if (t < last) {
    const Estimate4 a = estimate_avx2<wide>(dir, x, y, reach, t);
    add_avx2<wide>(root, t, _mm256_cvtps_pd(_mm_sqrt_ps(a.v)), a.front);
  }
}

// Runs run(first, last) over a window, split where it wraps past 1440.
template <typename Run>
[[gnu::always_inline]] inline void over_window(const Window& w, Run run) noexcept {
  if (w.last <= DIRECTIONS) {
    run(w.first, w.last);
  } else {
    run(w.first, DIRECTIONS);
    run(0, w.last - DIRECTIONS);
  }
}

// A part of a circle's window: directions [first, last) of circle `circle`,
// within 0..1440, first and last multiples of the kernel's width.
struct Span {
  int circle;
  int first;
  int last;
};

// The bound kernel over each span, in one call so that the work per span
// inlines.
void all_bounds_sse2(const Directions& dir, const CircleTerms* terms, const bool* narrow,
                     const Span* spans, int count, double* root) noexcept {
  for (int j = 0; j < count; ++j) {
    const Span& p = spans[j];
    if (narrow[p.circle]) {
      bounds_sse2<false>(dir, terms[p.circle], p.first, p.last, root);
    } else {
      bounds_sse2<true>(dir, terms[p.circle], p.first, p.last, root);
    }
  }
}

__attribute__((target("avx2"))) void all_bounds_avx2(const Directions& dir,
                                                     const CircleTerms* terms, const bool* narrow,
                                                     const Span* spans, int count,
                                                     double* root) noexcept {
  for (int j = 0; j < count; ++j) {
    const Span& p = spans[j];
    if (narrow[p.circle]) {
      bounds_avx2<false>(dir, terms[p.circle], p.first, p.last, root);
    } else {
      bounds_avx2<true>(dir, terms[p.circle], p.first, p.last, root);
    }
  }
}

using ExactKernel = void (*)(const Directions&, const CircleTerms&, int, int, double*) noexcept;
using BoundKernels = void (*)(const Directions&, const CircleTerms*, const bool*, const Span*, int,
                              double*) noexcept;

struct Kernels {
  ExactKernel exact;
  BoundKernels bounds;
  int width;
};

Kernels kernels_of(SweepKernel k) noexcept {
  if (k == SweepKernel::avx2) return {exact_avx2, all_bounds_avx2, 4};
  return {exact_sse2, all_bounds_sse2, 2};
}

// The cover of direction t, exactly as the formula computes it: the circles
// in file order, skipping those whose window does not hold t (they add
// nothing there).
double exact_cover_at(const Directions& dir, const CircleTerms* terms, const Window* windows, int n,
                      int t) noexcept {
  const double sun_x = dir.sun_x[t];
  const double sun_y = dir.sun_y[t];
  const double length = dir.length[t];
  double cover = 0;
  for (int i = 0; i < n; ++i) {
    if (!in_window(windows[i], t)) continue;
    const CircleTerms& c = terms[i];
    const double proj = (c.x * sun_x + c.y * sun_y) / length;
    if (proj < 0) continue;
    const double dist_sq = c.dist - proj * proj;
    if (dist_sq > c.r_sq) continue;
    cover = 2 * std::sqrt(c.r_sq - dist_sq) + cover;
  }
  return cover;
}

// The first direction where root is largest.
int top_of(const double* root) noexcept {
  __m128d m[4];
  for (int j = 0; j < 4; ++j) m[j] = _mm_load_pd(root + 2 * j);
  for (int t = 8; t < DIRECTIONS; t += 8) {
    for (int j = 0; j < 4; ++j) m[j] = _mm_max_pd(m[j], _mm_load_pd(root + t + 2 * j));
  }
  const __m128d m2 = _mm_max_pd(_mm_max_pd(m[0], m[1]), _mm_max_pd(m[2], m[3]));
  const __m128d top = _mm_max_pd(m2, _mm_unpackhi_pd(m2, m2));
  const __m128d all = _mm_unpacklo_pd(top, top);
  int t = 0;
  while (_mm_movemask_pd(_mm_cmpeq_pd(_mm_load_pd(root + t), all)) == 0) t += 2;
  return root[t] == _mm_cvtsd_f64(top) ? t : t + 1;
}

// The directions other than `skip` where root >= threshold, in order, into
// out; returns how many.
int directions_above(const double* root, double threshold, int skip, int* out) noexcept {
  const __m128d limit = _mm_set1_pd(threshold);
  int count = 0;
  for (int t = 0; t < DIRECTIONS; t += 8) {
    const int bits = _mm_movemask_pd(_mm_cmpge_pd(_mm_load_pd(root + t), limit)) |
                     _mm_movemask_pd(_mm_cmpge_pd(_mm_load_pd(root + t + 2), limit)) << 2 |
                     _mm_movemask_pd(_mm_cmpge_pd(_mm_load_pd(root + t + 4), limit)) << 4 |
                     _mm_movemask_pd(_mm_cmpge_pd(_mm_load_pd(root + t + 6), limit)) << 6;
    if (bits == 0) continue;
    for (int j = 0; j < 8; ++j) {
      if ((bits >> j & 1) != 0 && t + j != skip) out[count++] = t + j;
    }
  }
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

// The plain sweep: every circle exactly over its whole window.
double exact_sweep(const Directions& dir, const Kernels& k, std::span<const Circle> circles) {
  alignas(64) double cover[DIRECTIONS] = {};
  for (const Circle& c : circles) {
    const CircleTerms terms = terms_of(c);
    Window w;
    bool narrow;
    windows_of(&c, 1, k.width, &w, &narrow);
    over_window(w, [&](int first, int last) { k.exact(dir, terms, first, last, cover); });
  }
  double best = 0;
  for (double v : cover) {
    if (v > best) best = v;
  }
  return best;
}

}  // namespace

bool kernel_available(SweepKernel k) noexcept {
  if (k == SweepKernel::avx2) return __builtin_cpu_supports("avx2");
  return true;
}

SweepKernel best_kernel() noexcept {
  static const SweepKernel chosen =
      kernel_available(SweepKernel::avx2) ? SweepKernel::avx2 : SweepKernel::sse2;
  return chosen;
}

Window circle_window(const Circle& c, int align) noexcept {
  Window w;
  bool narrow;
  windows_of(&c, 1, align, &w, &narrow);
  return w;
}

double best_cover(std::span<const Circle> circles, SweepConfig config) noexcept {
  const Directions& dir = directions();
  const Kernels k = kernels_of(config.kernel);
  if (circles.empty()) return 0;
  if (!config.bounds || circles.size() > MAX_N) return exact_sweep(dir, k, circles);

  const int n = static_cast<int>(circles.size());
  CircleTerms terms[MAX_N];
  Window windows[MAX_N];
  bool narrow[MAX_N];
  int samples = 0;
  double slack = 0;
  windows_of(circles.data(), n, k.width, windows, narrow);
  for (int i = 0; i < n; ++i) {
    terms[i] = terms_of(circles[static_cast<std::size_t>(i)]);
    samples += windows[i].last - windows[i].first;
    slack += terms[i].slack;
  }

  // First a coarse bound without any work per direction, by blocks of four
  // directions: a chord is at most the diameter, so in block b, cover[t] <=
  // (diameters[b] + slack) * rounding_room, where diameters[b] sums 2 |r|
  // (exactly, in integers) over the windows that meet the block. The exact
  // cover in the block where that is largest is a first floor; only the
  // blocks where the coarse bound reaches it stay live for the finer bounds.
  constexpr int blocks = DIRECTIONS / 4;
  std::int64_t steps[blocks + 1] = {};
  for (int i = 0; i < n; ++i) {
    const std::int64_t diameter =
        2 * std::abs(static_cast<std::int64_t>(circles[static_cast<std::size_t>(i)].r));
    const Window w = windows[i];
    steps[w.first / 4] += diameter;
    if (w.last <= DIRECTIONS) {
      steps[(w.last + 3) / 4] -= diameter;
    } else {
      steps[blocks] -= diameter;
      steps[0] += diameter;
      steps[(w.last - DIRECTIONS + 3) / 4] -= diameter;
    }
  }
  double diameters[blocks];  // below 2^50, so exact as doubles too
  std::int64_t running = 0;
  int widest = 0;
  for (int b = 0; b < blocks; ++b) {
    running += steps[b];
    diameters[b] = static_cast<double>(running);
    widest = diameters[b] > diameters[widest] ? b : widest;
  }
  const double first_floor = exact_cover_at(dir, terms, windows, n, 4 * widest + 1);
  // diameters[b] < coarse_threshold makes the coarse bound fall below the
  // first floor (the spare 2^-38 covers the threshold's own roundings).
  const double coarse_threshold = first_floor * (1 - 0x1p-38) - slack * rounding_room;
  // For each block b, the first live block at or after it, and the last
  // live block before it (-1 where there is none).
  int next_live[blocks + 1];
  int last_live[blocks + 1];
  next_live[blocks] = blocks;
  for (int b = blocks - 1; b >= 0; --b) {
    next_live[b] = diameters[b] >= coarse_threshold ? b : next_live[b + 1];
  }
  last_live[0] = -1;
  for (int b = 0; b < blocks; ++b) last_live[b + 1] = next_live[b] == b ? b : last_live[b];

  // Then the finer bounds, over each window trimmed to its live blocks.
  // Dead blocks between live ones are computed too and may hold part of a
  // sum, and root stays 0 in the others: none of those directions can hold
  // the answer, and whatever is evaluated there exactly is still a cover.
  Span spans[2 * MAX_N];
  int span_count = 0;
  const auto add_span = [&](int circle, int first, int last) {
    const int from = next_live[first / 4];
    const int to = last_live[(last + 3) / 4];  // the last live block before last
    if (from > to) return;
    spans[span_count++] = {circle, std::max(first, 4 * from), std::min(last, 4 * to + 4)};
  };
  for (int i = 0; i < n; ++i) {
    const Window w = windows[i];
    if (w.last <= DIRECTIONS) {
      add_span(i, w.first, w.last);
    } else {
      add_span(i, w.first, DIRECTIONS);
      add_span(i, 0, w.last - DIRECTIONS);
    }
  }
  alignas(64) double root[DIRECTIONS] = {};
  k.bounds(dir, terms, narrow, spans, span_count, root);

  // cover[t] <= bound(t) = (2 * root[t] * root_room + slack) * rounding_room;
  // the exact cover where root is largest is a floor for the answer, and
  // only the directions whose bound reaches that floor can hold it.
  const int top = top_of(root);
  const double floor = std::max(first_floor, exact_cover_at(dir, terms, windows, n, top));
  // bound(t) < floor wherever root[t] < threshold (the spare 2^-38 of the
  // floor covers the roundings of the threshold itself).
  const double threshold = (floor * (1 - 0x1p-38) - slack * rounding_room) / (2 * root_room);
  int candidates[DIRECTIONS];
  const int count = directions_above(root, threshold, top, candidates);
  if (count * n > exact_per_sample_limit * samples) return exact_sweep(dir, k, circles);
  double best = floor;
  for (int j = 0; j < count; ++j) {
    const double cover = exact_cover_at(dir, terms, windows, n, candidates[j]);
    if (cover > best) best = cover;
  }
  return best;
}

double best_cover(std::span<const Circle> circles) noexcept {
  return best_cover(circles, SweepConfig{best_kernel(), true});
}

}  // namespace kelvo
