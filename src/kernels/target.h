// Regions of code compiled for one instruction set. Each kernel file opens
// one region after its includes and closes it at its end, so that every
// function defined inside, the generic kernels it includes among them, is
// compiled for that instruction set and nothing outside is.
#pragma once

// AVX-512: the foundation with its doubleword and quadword, vector-length
// and byte-and-word extensions, as every processor with AVX-512 since its
// first server parts has them, and FMA. AVX2: with FMA. The dispatch asks
// for each extension that its region is compiled for.
// clang-format off
#if defined(__clang__)
#define KELVO_TARGET_REGION_AVX512 \
  _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512dq,avx512vl,avx512bw,fma\"))), apply_to = function)")
#define KELVO_TARGET_REGION_AVX2 \
  _Pragma("clang attribute push(__attribute__((target(\"avx2,fma\"))), apply_to = function)")
#define KELVO_TARGET_REGION_SSE2 \
  _Pragma("clang attribute push(__attribute__((target(\"sse2\"))), apply_to = function)")
#define KELVO_TARGET_REGION_END _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define KELVO_TARGET_REGION_AVX512 \
  _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512dq,avx512vl,avx512bw,fma\")")
#define KELVO_TARGET_REGION_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,fma\")")
#define KELVO_TARGET_REGION_SSE2 _Pragma("GCC push_options") _Pragma("GCC target(\"sse2\")")
#define KELVO_TARGET_REGION_END _Pragma("GCC pop_options")
#else
#error "the kernels need gcc or clang"
#endif
// clang-format on
