// The kernels for AVX2: the generic kernels over 256-bit registers, and the
// integer conversion and the trimming of windows written for this
// instruction set (integers_and_spans.inl).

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

KELVO_TARGET_REGION_AVX2
namespace kelvo::avx2 {
namespace {

#include "kernels/generic/lanes.inl"
// The four-lane operations, after the vectors they take.
#include "kernels/avx2/lanes.inl"

// The widest vector of doubles is the generic one.
using Wide = Doubles;
// The upper folds over a tile take four vectors a pass: the sums and unit
// vectors of the whole tile's eight would not stay in the sixteen
// registers (cost only).
inline constexpr int UPPER_PASS = 4;

#include "kernels/generic/scan.inl"
#include "kernels/generic/setup.inl"
#include "kernels/generic/sweep.inl"

#include "kernels/avx2/integers_and_spans.inl"

}  // namespace

extern const KernelTable table = {"avx2",       integer_ends, integer_values, set_up,
                                  exact,        exact_block,  bounds,         trim,
                                  exact_shared, live_bounds,  members_form,   steady_keys,
                                  upper_terms,  upper,        upper_folds,    front_bits};

}  // namespace kelvo::avx2
KELVO_TARGET_REGION_END
