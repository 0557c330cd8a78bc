// The operations of the generic kernels over four-lane vectors, for AVX2
// and every instruction set that extends it: one register each. The
// comparisons and selections are the compiler's own for any vector V of
// doubles that is one register (on AVX-512, they go through its mask
// registers).
//
// Included by a kernel file inside its namespace and target region, after
// kernels/generic/lanes.inl and <immintrin.h>.

// A generic vector of four doubles is one register here: the comparisons,
// square roots and selections compile to single instructions.
template <Compare op, class V>
[[gnu::always_inline]] inline void compare(const V& a, const V& b, MasksOf<V>& out) noexcept {
  if constexpr (op == Compare::less) out = a < b;
  if constexpr (op == Compare::less_equal) out = a <= b;
  if constexpr (op == Compare::equal) out = a == b;
}

[[gnu::always_inline]] inline void square_root(const Doubles& v, Doubles& out) noexcept {
  out = __builtin_bit_cast(Doubles, _mm256_sqrt_pd(__builtin_bit_cast(__m256d, v)));
}

template <class V>
[[gnu::always_inline]] inline void select(const MasksOf<V>& mask, const V& yes, const V& no,
                                          V& out) noexcept {
  out = mask != 0 ? yes : no;
}

[[gnu::always_inline]] inline bool any(const Masks& mask) noexcept {
  return _mm256_movemask_pd(__builtin_bit_cast(__m256d, mask)) != 0;
}

// Bit k set where lane k of the mask is.
[[gnu::always_inline]] inline unsigned lane_bits(const Masks& mask) noexcept {
  return static_cast<unsigned>(_mm256_movemask_pd(__builtin_bit_cast(__m256d, mask)));
}

[[gnu::always_inline]] inline void max_zero(const Doubles& v, Doubles& out) noexcept {
  out = __builtin_bit_cast(Doubles,
                           _mm256_max_pd(__builtin_bit_cast(__m256d, v), _mm256_setzero_pd()));
}

// The square root of each lane in single precision, back in doubles.
[[gnu::always_inline]] inline void float_root(const Doubles& v, Doubles& out) noexcept {
  const __m128 s = _mm_sqrt_ps(_mm256_cvtpd_ps(__builtin_bit_cast(__m256d, v)));
  out = __builtin_bit_cast(Doubles, _mm256_cvtps_pd(s));
}

// a * b - c * d, with c * d rounded and the rest fused into one rounding
// (FMA). For the upper folds' bounds only, never the formula's own
// arithmetic: they hold with one rounding as with two (docs/sweep.md, P11).
[[gnu::always_inline]] inline void product_less_product(const Doubles& a, const Doubles& b,
                                                        const Doubles& c, const Doubles& d,
                                                        Doubles& out) noexcept {
  out = __builtin_bit_cast(
      Doubles, _mm256_fmsub_pd(__builtin_bit_cast(__m256d, a), __builtin_bit_cast(__m256d, b),
                               __builtin_bit_cast(__m256d, c * d)));
}

// t - a * b, rounded once (FMA); as product_less_product, for the bounds.
[[gnu::always_inline]] inline void less_product(const Doubles& t, const Doubles& a,
                                                const Doubles& b, Doubles& out) noexcept {
  out = __builtin_bit_cast(
      Doubles, _mm256_fnmadd_pd(__builtin_bit_cast(__m256d, a), __builtin_bit_cast(__m256d, b),
                                __builtin_bit_cast(__m256d, t)));
}

using Bytes = unsigned char __attribute__((vector_size(32)));
using ByteMask = signed char __attribute__((vector_size(32)));

[[gnu::always_inline]] inline unsigned byte_bits(const ByteMask& mask) noexcept {
  return static_cast<unsigned>(_mm256_movemask_epi8(__builtin_bit_cast(__m256i, mask)));
}
