// Whether this build computes the expected answers bit for bit: refused at
// compile time where the compiler tells that its floating point does not
// round every operation as written, checked once at run time where it
// cannot tell (docs/compilers.md).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/problem.h"

// The flags that the compiler announces. Each refusal is one line that
// names the flag to remove. GCC's __GCC_IEC_559 is 0 under
// -funsafe-math-optimizations and each of its parts (-fassociative-math,
// -freciprocal-math, -fno-signed-zeros, -ffinite-math-only);
// clang announces -ffast-math and -ffinite-math-only, and clang 15
// an indeterminable __FLT_EVAL_METHOD__ (-1) under reassociation, as GCC
// does under -mfpmath=sse+387.
// clang-format off
#if defined(__FAST_MATH__)
#error "kelvo: the expected answers need IEEE arithmetic: compile without -ffast-math or -Ofast"
#elif defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "kelvo: the expected answers need IEEE arithmetic: compile without -ffinite-math-only"
#elif defined(__GCC_IEC_559) && __GCC_IEC_559 == 0
#error "kelvo: the expected answers need IEEE arithmetic: compile without -funsafe-math-optimizations (or its parts)"
#elif defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ == -1
#error "kelvo: the expected answers are rounded to doubles each step: compile without -funsafe-math-optimizations (or its parts) and -mfpmath=sse+387"
#elif defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#error "kelvo: the expected answers are rounded to doubles each step: compile without -mfpmath=387"
#endif
// clang-format on

namespace kelvo {

// This build's expected answers would not be the formula's bits.
struct ArithmeticFault {
  std::string_view problem;  // the cause and the flags to remove, one line
};

// Empty when the sweep of a few cases that reach each of its steps, and the
// directions' table, give the bits of a reference computation in which
// every rounding is forced one at a time; the fault otherwise. Computed at
// the first call (about a third of a millisecond), then remembered. Does not
// throw.
std::optional<ArithmeticFault> arithmetic_fault() noexcept;

// The check's reference: the formula's expected answer with every rounding
// forced one at a time, the same bits under any flags. Does not throw.
double forced_best_cover(std::span<const Circle> circles) noexcept;

}  // namespace kelvo
