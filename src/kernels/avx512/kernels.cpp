// The kernels for AVX-512: the generic kernels, with the exact evaluations
// and the upper folds over 512-bit registers of eight doubles (`Wide`) and
// the rest over AVX2's four-lane operations, which AVX-512 extends; the
// integer conversion and the trimming of windows are AVX2's.

#include <immintrin.h>

#include <cstdint>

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

// Eight doubles, one register, and their masks; compared and selected as
// AVX2's four.
using Wide = double __attribute__((vector_size(64)));
using WideMasks = std::int64_t __attribute__((vector_size(64)));

template <>
struct MaskFor<Wide> {
  using type = WideMasks;
};

// Every lane kept (the zero-masked forms: GCC 12 takes the plain ones'
// undefined source for an uninitialized value).
constexpr __mmask8 every_lane = 0xFF;

[[gnu::always_inline]] inline void square_root(const Wide& v, Wide& out) noexcept {
  out = __builtin_bit_cast(Wide, _mm512_maskz_sqrt_pd(every_lane, __builtin_bit_cast(__m512d, v)));
}

[[gnu::always_inline]] inline bool any(const WideMasks& mask) noexcept {
  return _mm512_movepi64_mask(__builtin_bit_cast(__m512i, mask)) != 0;
}

[[gnu::always_inline]] inline void max_zero(const Wide& v, Wide& out) noexcept {
  out = __builtin_bit_cast(
      Wide, _mm512_maskz_max_pd(every_lane, __builtin_bit_cast(__m512d, v), _mm512_setzero_pd()));
}

#include "kernels/generic/scan.inl"
#include "kernels/generic/setup.inl"
#include "kernels/generic/sweep.inl"

#include "kernels/avx2/integers_and_spans.inl"

}  // namespace

extern const KernelTable table = {"avx512",    integer_ends, integer_values, set_up,
                                  exact,       bounds,       trim,           exact_shared,
                                  steady_keys, upper,        upper_folds,    front_bits};

}  // namespace kelvo::avx512
KELVO_TARGET_REGION_END
