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

// Half-widths within this many samples of a half-turn are taken as a full
// half-plane: near there the proj >= 0 test, not the chord test, decides.
constexpr double half_plane_samples = DIRECTIONS / 4.0 - 2 * margin_samples;

std::uint64_t square(std::int32_t v) noexcept {
  const auto m = static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
  return m * m;
}

// What every kernel needs of one circle, as the formula's doubles.
struct CircleTerms {
  double x;
  double y;
  double dist;  // x*x + y*y, exact in 64 bits, then rounded once
  double r_sq;  // r*r, exact in 64 bits, then rounded once
};

CircleTerms terms_of(const Circle& c) noexcept {
  return {static_cast<double>(c.x), static_cast<double>(c.y),
          static_cast<double>(square(c.x) + square(c.y)), static_cast<double>(square(c.r))};
}

// The kernels add circle c's chord into cover[t] for t in [first, last),
// 0 <= first <= last <= 1440, with the exact arithmetic of the formula. The
// vector kernels need first and last to be multiples of their width. Every
// lane does what the scalar loop does, operation for operation: IEEE
// multiply, add, divide and square root round the same in a vector lane as
// in a scalar register, and a lane whose tests fail keeps its old cover.
using Kernel = void (*)(const Directions&, const CircleTerms&, int, int, double*) noexcept;

void add_scalar(const Directions& dir, const CircleTerms& c, int first, int last,
                double* cover) noexcept {
  for (int t = first; t < last; ++t) {
    const double proj = (c.x * dir.sun_x[t] + c.y * dir.sun_y[t]) / dir.length[t];
    if (proj < 0) continue;
    const double dist_sq = c.dist - proj * proj;
    if (dist_sq > c.r_sq) continue;
    cover[t] = 2 * std::sqrt(c.r_sq - dist_sq) + cover[t];
  }
}

void add_sse2(const Directions& dir, const CircleTerms& c, int first, int last,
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

__attribute__((target("avx2"))) void add_avx2(const Directions& dir, const CircleTerms& c,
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

struct KernelInfo {
  Kernel add;
  int width;
};

KernelInfo kernel_info(SweepKernel k) noexcept {
  switch (k) {
    case SweepKernel::scalar:
      return {add_scalar, 1};
    case SweepKernel::sse2:
      return {add_sse2, 2};
    case SweepKernel::avx2:
      return {add_avx2, 4};
  }
  return {add_scalar, 1};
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
  if (c.x == 0 && c.y == 0) return {0, DIRECTIONS};
  const double d = std::sqrt(static_cast<double>(square(c.x) + square(c.y)));
  const double r = std::fabs(static_cast<double>(c.r));
  double half = DIRECTIONS / 4.0;  // the observer is on or inside the circle
  if (r < d) half = std::min(half, std::asin(r / d) * samples_per_radian);
  if (half > half_plane_samples) half = DIRECTIONS / 4.0;
  half += margin_samples;

  // The centre's direction, measured like the sun's: from +y toward +x.
  const double centre =
      std::atan2(static_cast<double>(c.x), static_cast<double>(c.y)) * samples_per_radian;
  auto first = static_cast<int>(std::floor(centre - half));
  auto last = static_cast<int>(std::ceil(centre + half)) + 1;
  first -= ((first % align) + align) % align;
  last += (align - ((last % align) + align) % align) % align;
  if (last - first >= DIRECTIONS) return {0, DIRECTIONS};
  if (first < 0) {
    first += DIRECTIONS;
    last += DIRECTIONS;
  }
  return {first, last};
}

double best_cover(std::span<const Circle> circles, SweepKernel kernel) noexcept {
  const Directions& dir = directions();
  const KernelInfo k = kernel_info(kernel);
  alignas(64) double cover[DIRECTIONS] = {};
  for (const Circle& c : circles) {
    const CircleTerms terms = terms_of(c);
    const Window w = circle_window(c, k.width);
    if (w.last <= DIRECTIONS) {
      k.add(dir, terms, w.first, w.last, cover);
    } else {
      k.add(dir, terms, w.first, DIRECTIONS, cover);
      k.add(dir, terms, 0, w.last - DIRECTIONS, cover);
    }
  }
  double best = 0;
  for (double v : cover) {
    if (v > best) best = v;
  }
  return best;
}

double best_cover(std::span<const Circle> circles) noexcept {
  return best_cover(circles, best_kernel());
}

}  // namespace kelvo
