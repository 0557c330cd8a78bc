// The vector instructions that the sweep and the case reader run with.
#pragma once

namespace kelvo {

// SSE2, which every x86-64 processor has, or AVX2, where the processor has
// it. The program is built for baseline x86-64 and picks AVX2 at run time;
// every kernel gives the same results.
enum class Kernel { sse2, avx2 };

// True when kernel k can run on this processor.
bool kernel_available(Kernel k) noexcept;

// The widest kernel this processor runs, chosen once.
Kernel best_kernel() noexcept;

}  // namespace kelvo
