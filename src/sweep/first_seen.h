// A table of keys, pairs of integers, into the order of their first
// appearance: for grouping circles by centre, by chord and by mirror image.
#pragma once

#include <cstdint>

#include "base/problem.h"

namespace kelvo {

inline std::uint64_t hash_of(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15U ^
         static_cast<std::uint64_t>(b) * 0xC2B2AE3D27D4EB4FU;
}

// At most MAX_N keys, by linear probing over `slots` indices, a power of two
// ten times MAX_N, so that a probe seldom meets another key (cost only); the
// keys kept in the order of their indices.
class FirstSeen {
 public:
  static constexpr int slots = 2048;
  static_assert(slots >= 10 * MAX_N);

  FirstSeen() noexcept {
    for (std::int16_t& v : at_) v = -1;
  }

  // The index of the key (a, b) among those seen, or a new index `count`
  // (then counted; at most MAX_N keys in all). Does not allocate or throw.
  int find(std::int64_t a, std::int64_t b, int& count) noexcept {
    auto slot = static_cast<int>(hash_of(a, b) >> 53);  // 11 bits
    int at = at_[slot];
    while (at >= 0 && (a_[at] != a || b_[at] != b)) {
      slot = (slot + 1) & (slots - 1);
      at = at_[slot];
    }
    if (at < 0) {
      at = count++;
      at_[slot] = static_cast<std::int16_t>(at);
      a_[at] = a;
      b_[at] = b;
    }
    return at;
  }

 private:
  std::int16_t at_[slots];
  std::int64_t a_[MAX_N];
  std::int64_t b_[MAX_N];
};

}  // namespace kelvo
