// The kernels for AVX-512: the generic kernels, with the exact evaluations
// and the upper folds over 512-bit registers of eight doubles (`Wide`) and
// the rest over AVX2's four-lane operations, which AVX-512 extends; the
// integer conversion and the trimming of windows are AVX2's.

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

KELVO_TARGET_REGION_AVX512
namespace kelvo::avx512 {
namespace {

#include "kernels/generic/lanes.inl"
// The four-lane operations, after the vectors they take.
#include "kernels/avx2/lanes.inl"

// Eight doubles, one register, and their masks: a bit a lane, in a mask
// register (kept in memory as one byte, not as a vector of lanes).
using Wide = double __attribute__((vector_size(64)));

struct WideMasks {
  __mmask8 bits = 0;
};

[[gnu::always_inline]] inline WideMasks operator&(WideMasks a, WideMasks b) noexcept {
  return {static_cast<__mmask8>(a.bits & b.bits)};
}
[[gnu::always_inline]] inline WideMasks operator|(WideMasks a, WideMasks b) noexcept {
  return {static_cast<__mmask8>(a.bits | b.bits)};
}
[[gnu::always_inline]] inline WideMasks& operator|=(WideMasks& a, WideMasks b) noexcept {
  a = a | b;
  return a;
}
[[gnu::always_inline]] inline WideMasks operator~(WideMasks a) noexcept {
  return {static_cast<__mmask8>(~a.bits)};
}

template <>
struct MaskFor<Wide> {
  using type = WideMasks;
};

// The upper folds over a tile take it whole in one pass: its four vectors'
// sums and unit vectors stay in the registers.
inline constexpr int UPPER_PASS = UPPER_TILE / lanes_of<Wide>;

// The comparisons of the formula (ordered: false where a lane is NaN, as
// the scalar comparison is) and the selection by them.
template <Compare op>
[[gnu::always_inline]] inline void compare(const Wide& a, const Wide& b, WideMasks& out) noexcept {
  const auto x = __builtin_bit_cast(__m512d, a);
  const auto y = __builtin_bit_cast(__m512d, b);
  if constexpr (op == Compare::less) out.bits = _mm512_cmp_pd_mask(x, y, _CMP_LT_OQ);
  if constexpr (op == Compare::less_equal) out.bits = _mm512_cmp_pd_mask(x, y, _CMP_LE_OQ);
  if constexpr (op == Compare::equal) out.bits = _mm512_cmp_pd_mask(x, y, _CMP_EQ_OQ);
}

[[gnu::always_inline]] inline void select(const WideMasks& mask, const Wide& yes, const Wide& no,
                                          Wide& out) noexcept {
  out = __builtin_bit_cast(Wide, _mm512_mask_blend_pd(mask.bits, __builtin_bit_cast(__m512d, no),
                                                      __builtin_bit_cast(__m512d, yes)));
}

// Every lane kept (the zero-masked forms: GCC 12 takes the plain ones'
// undefined source for an uninitialized value).
constexpr __mmask8 every_lane = 0xFF;

[[gnu::always_inline]] inline void square_root(const Wide& v, Wide& out) noexcept {
  out = __builtin_bit_cast(Wide, _mm512_maskz_sqrt_pd(every_lane, __builtin_bit_cast(__m512d, v)));
}

// a * b - c * d and t - a * b with one rounding for the fused part, as the
// four-lane forms (kernels/avx2/lanes.inl): for the upper folds' bounds.
[[gnu::always_inline]] inline void product_less_product(const Wide& a, const Wide& b, const Wide& c,
                                                        const Wide& d, Wide& out) noexcept {
  out = __builtin_bit_cast(Wide, _mm512_maskz_fmsub_pd(every_lane, __builtin_bit_cast(__m512d, a),
                                                       __builtin_bit_cast(__m512d, b),
                                                       __builtin_bit_cast(__m512d, c * d)));
}

[[gnu::always_inline]] inline void less_product(const Wide& t, const Wide& a, const Wide& b,
                                                Wide& out) noexcept {
  out = __builtin_bit_cast(
      Wide, _mm512_maskz_fnmadd_pd(every_lane, __builtin_bit_cast(__m512d, a),
                                   __builtin_bit_cast(__m512d, b), __builtin_bit_cast(__m512d, t)));
}

[[gnu::always_inline]] inline bool any(const WideMasks& mask) noexcept {
  return mask.bits != 0;
}

#include "kernels/generic/scan.inl"
#include "kernels/generic/setup.inl"
#include "kernels/generic/sweep.inl"

#include "kernels/avx2/integers_and_spans.inl"

}  // namespace

extern const KernelTable table = {"avx512",     integer_ends, integer_values, set_up,
                                  exact,        exact_block,  bounds,         trim,
                                  exact_shared, live_bounds,  members_form,   steady_keys,
                                  upper_terms,  upper,        upper_folds,    front_bits};

}  // namespace kelvo::avx512
KELVO_TARGET_REGION_END
