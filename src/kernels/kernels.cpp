#include "kernels/kernels.h"

namespace kelvo {

namespace sse2 {
extern const KernelTable table;
}
namespace avx2 {
extern const KernelTable table;
}
namespace avx512 {
extern const KernelTable table;
}

const KernelTable* kernels_for(Isa isa) noexcept {
  switch (isa) {
    case Isa::avx512:
      // The extensions that the AVX-512 region is compiled for.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                     __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw") &&
                     __builtin_cpu_supports("fma")
                 ? &avx512::table
                 : nullptr;
    case Isa::avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? &avx2::table
                                                                             : nullptr;
    case Isa::sse2:
      break;
  }
  return &sse2::table;
}

namespace {

// The widest table that the processor runs, unless the build forces SSE2.
const KernelTable& choose() noexcept {
#ifndef KELVO_FORCE_SSE2
  if (const KernelTable* table = kernels_for(Isa::avx512)) return *table;
  if (const KernelTable* table = kernels_for(Isa::avx2)) return *table;
#endif
  return sse2::table;
}

}  // namespace

const KernelTable& kernels() noexcept {
  static const KernelTable& chosen = choose();
  return chosen;
}

}  // namespace kelvo
