// The kernels for SSE2, which every x86-64 processor has: the generic
// kernels over pairs of 128-bit registers, and the integer conversion
// written for this instruction set.

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "kernels/kernels.h"
#include "kernels/target.h"
#include "stages/directions.h"
#include "stages/stages.h"
#include "stages/windows.h"

KELVO_TARGET_REGION_SSE2
namespace kelvo::sse2 {
namespace {

#include "kernels/generic/lanes.inl"

// A generic vector of four doubles as its two registers. The compiler
// would split the comparisons and square roots of four-lane vectors into
// single lanes on SSE2; these do them two lanes at a time.
struct Halves {
  __m128d low;
  __m128d high;
};

template <Compare op>
[[gnu::always_inline]] inline void compare(const Doubles& a, const Doubles& b,
                                           Masks& out) noexcept {
  const auto u = __builtin_bit_cast(Halves, a);
  const auto v = __builtin_bit_cast(Halves, b);
  const auto cmp = [](__m128d p, __m128d q) {
    if constexpr (op == Compare::less) return _mm_cmplt_pd(p, q);
    if constexpr (op == Compare::less_equal) return _mm_cmple_pd(p, q);
    if constexpr (op == Compare::equal) return _mm_cmpeq_pd(p, q);
  };
  out = __builtin_bit_cast(Masks, Halves{cmp(u.low, v.low), cmp(u.high, v.high)});
}

[[gnu::always_inline]] inline void square_root(const Doubles& v, Doubles& out) noexcept {
  const auto u = __builtin_bit_cast(Halves, v);
  out = __builtin_bit_cast(Doubles, Halves{_mm_sqrt_pd(u.low), _mm_sqrt_pd(u.high)});
}

// mask ? yes : no per lane, in three bit operations.
[[gnu::always_inline]] inline void select(const Masks& mask, const Doubles& yes, const Doubles& no,
                                          Doubles& out) noexcept {
  out = __builtin_bit_cast(
      Doubles, (mask & __builtin_bit_cast(Masks, yes)) | (~mask & __builtin_bit_cast(Masks, no)));
}

[[gnu::always_inline]] inline bool any(const Masks& mask) noexcept {
  const auto m = __builtin_bit_cast(Halves, mask);
  return _mm_movemask_pd(_mm_or_pd(m.low, m.high)) != 0;
}

// Bit k set where lane k of the mask is.
[[gnu::always_inline]] inline unsigned lane_bits(const Masks& mask) noexcept {
  const auto m = __builtin_bit_cast(Halves, mask);
  return static_cast<unsigned>(_mm_movemask_pd(m.low) | _mm_movemask_pd(m.high) << 2);
}

[[gnu::always_inline]] inline void max_zero(const Doubles& v, Doubles& out) noexcept {
  const auto u = __builtin_bit_cast(Halves, v);
  const __m128d zero = _mm_setzero_pd();
  out = __builtin_bit_cast(Doubles, Halves{_mm_max_pd(u.low, zero), _mm_max_pd(u.high, zero)});
}

// The square root of each lane in single precision, back in doubles.
[[gnu::always_inline]] inline void float_root(const Doubles& v, Doubles& out) noexcept {
  const auto u = __builtin_bit_cast(Halves, v);
  const __m128 s = _mm_sqrt_ps(_mm_movelh_ps(_mm_cvtpd_ps(u.low), _mm_cvtpd_ps(u.high)));
  out = __builtin_bit_cast(Doubles, Halves{_mm_cvtps_pd(s), _mm_cvtps_pd(_mm_movehl_ps(s, s))});
}

// a * b - c * d and t - a * b, each operation rounded: SSE2 has no fused
// multiply-add. For the upper folds' bounds (kernels/avx2/lanes.inl).
[[gnu::always_inline]] inline void product_less_product(const Doubles& a, const Doubles& b,
                                                        const Doubles& c, const Doubles& d,
                                                        Doubles& out) noexcept {
  out = a * b - c * d;
}

[[gnu::always_inline]] inline void less_product(const Doubles& t, const Doubles& a,
                                                const Doubles& b, Doubles& out) noexcept {
  out = t - a * b;
}

using Bytes = unsigned char __attribute__((vector_size(16)));
using ByteMask = signed char __attribute__((vector_size(16)));

[[gnu::always_inline]] inline unsigned byte_bits(const ByteMask& mask) noexcept {
  return static_cast<unsigned>(_mm_movemask_epi8(__builtin_bit_cast(__m128i, mask))) & 0xFFFF;
}

// The widest vector of doubles is the generic one.
using Wide = Doubles;
// The upper folds over a tile take it whole in one pass: measured faster
// here than fewer vectors a pass, spills and all (cost only).
inline constexpr int UPPER_PASS = UPPER_TILE / lanes_of<Wide>;

#include "kernels/generic/scan.inl"
#include "kernels/generic/setup.inl"
#include "kernels/generic/sweep.inl"

// Two tails' digits (0..9, in place; 0 outside the integer) from tails, and
// per tail 255 in `minus` when its sign is '-', 0 otherwise. A tail's digits
// are those after its last byte that is not a digit, and that byte is its
// sign.
void digits(const std::uint64_t* tails, __m128i& out, __m128i& minus) noexcept {
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tails));
  const __m128i t = _mm_add_epi8(b, _mm_set1_epi8(0x50));
  // Every byte from the last non-digit down.
  __m128i before = _mm_cmpgt_epi8(t, _mm_set1_epi8(-119));
  before = _mm_or_si128(before, _mm_srli_epi64(before, 8));
  before = _mm_or_si128(before, _mm_srli_epi64(before, 16));
  before = _mm_or_si128(before, _mm_srli_epi64(before, 32));
  out = _mm_andnot_si128(before, _mm_xor_si128(t, _mm_set1_epi8(-128)));
  // A '-' moved onto the first digit is the sign; any other falls within before.
  const __m128i sign =
      _mm_andnot_si128(before, _mm_slli_epi64(_mm_cmpeq_epi8(b, _mm_set1_epi8('-')), 8));
  minus = _mm_sad_epu8(sign, _mm_setzero_si128());
}

// The numbers of two tails' digits as two 32-bit halves each: the first four
// digits and the last four. Digit pairs come first, in 16 bits (2561 = 10 *
// 256 + 1 puts 10 * low byte + high byte in the high byte).
__m128i fours(__m128i digits) noexcept {
  const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(digits, _mm_set1_epi16(2561)), 8);
  return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
}

// The integers of tails [0, n), four at a time.
void integer_values(const std::uint64_t* tails, int n, std::int32_t* values) noexcept {
  for (int i = 0; i < n; i += 4) {
    __m128i da, ma, db, mb;
    digits(tails + i, da, ma);
    digits(tails + i + 2, db, mb);
    const __m128i magnitude =
        _mm_madd_epi16(_mm_packs_epi32(fours(da), fours(db)), _mm_set1_epi32(0x00012710));
    const __m128i negative = _mm_cmpgt_epi32(_mm_packs_epi32(ma, mb), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i),
                     _mm_sub_epi32(_mm_xor_si128(magnitude, negative), negative));
  }
}

// No vector trimming: the sweep trims every window itself.
int trim(const Setup&, int, const LiveBlocks&, Spans&) noexcept {
  return 0;
}

}  // namespace

extern const KernelTable table = {"sse2",       integer_ends, integer_values, set_up,
                                  exact,        exact_block,  bounds,         trim,
                                  exact_shared, live_bounds,  members_form,   steady_keys,
                                  upper_terms,  upper,        upper_folds,    front_bits};

}  // namespace kelvo::sse2
KELVO_TARGET_REGION_END
