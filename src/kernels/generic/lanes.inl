// The vectors that the generic kernels are written in: four doubles, four
// 32-bit integers, and a register of bytes. Each instruction set lowers them
// to its own registers (one AVX2 register, or two SSE2 ones) and supplies
// the few operations that it does differently (see the kernel files). The
// exact and upper kernels also run over the instruction set's widest
// vector of doubles, `Wide` (Doubles itself, or eight lanes on AVX-512),
// one block of four at a time where fewer than its lanes are left.
//
// Included by each kernel file inside its namespace and target region,
// after every header it needs; includes nothing.

using Doubles = double __attribute__((vector_size(32)));
using Masks = std::int64_t __attribute__((vector_size(32)));  // all ones or zero per lane
using Ints = std::int32_t __attribute__((vector_size(16)));
using Floats = float __attribute__((vector_size(16)));

static_assert(sizeof(Doubles) == GROUP * sizeof(double) && GROUP == BLOCK);

// The lanes of a vector of doubles V, and its masks (all ones or zero per
// lane): an instruction set with a wider vector names its masks too.
template <class V>
inline constexpr int lanes_of = static_cast<int>(sizeof(V) / sizeof(double));
template <class V>
struct MaskFor;
template <>
struct MaskFor<Doubles> {
  using type = Masks;
};
template <class V>
using MasksOf = typename MaskFor<V>::type;

template <class V>
[[gnu::always_inline]] inline void load(const double* p, V& out) noexcept {
  __builtin_memcpy(&out, p, sizeof out);
}

template <class V>
[[gnu::always_inline]] inline void store(double* p, const V& v) noexcept {
  __builtin_memcpy(p, &v, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline void splat(double v, V& out) noexcept {
  static_assert(lanes_of<V> == 4 || lanes_of<V> == 8);
  if constexpr (lanes_of<V> == 4) out = V{v, v, v, v};
  if constexpr (lanes_of<V> == 8) out = V{v, v, v, v, v, v, v, v};
}

[[gnu::always_inline]] inline void absolute(const Doubles& v, Doubles& out) noexcept {
  out = __builtin_bit_cast(Doubles, __builtin_bit_cast(Masks, v) & INT64_MAX);
}

// v where the mask is set, +0 elsewhere.
[[gnu::always_inline]] inline void keep(const Masks& mask, const Doubles& v,
                                        Doubles& out) noexcept {
  out = __builtin_bit_cast(Doubles, mask & __builtin_bit_cast(Masks, v));
}

enum class Compare { less, less_equal, equal };

[[gnu::always_inline]] inline int smaller(int a, int b) noexcept {
  return a < b ? a : b;
}
