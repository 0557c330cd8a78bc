#include "kernel.h"

namespace kelvo {

bool kernel_available(Kernel k) noexcept {
  if (k == Kernel::avx2) return __builtin_cpu_supports("avx2");
  return true;
}

Kernel best_kernel() noexcept {
  static const Kernel chosen = kernel_available(Kernel::avx2) ? Kernel::avx2 : Kernel::sse2;
  return chosen;
}

}  // namespace kelvo
