// The coarse bound and the live blocks of directions, and the trimming of
// each window to its live blocks. Why: docs/sweep.md, "Coarse bound" and
// "Trimming".
#pragma once

#include <cstdint>
#include <span>

#include "base/problem.h"
#include "kernels/kernels.h"
#include "stages/stages.h"

namespace kelvo {

// The coarse bound of each block of four directions, into diameters[b]: the
// sum of 2 |r| over the circles whose windows meet the block, exact in
// integers (below 2^40), leaving out circle i where leave_out[i] != 0 (when
// given). Returns a block where that sum is largest. The windows of s end on
// block boundaries.
int coarse_bounds(std::span<const Circle> circles, const Setup& s, std::int64_t* diameters,
                  const std::uint8_t* leave_out = nullptr) noexcept;

// The blocks whose coarse bound, diameters[b], reaches `threshold`.
void find_live(const std::int64_t* diameters, double threshold, LiveBlocks& live) noexcept;

// Every block live.
void every_block_live(LiveBlocks& live) noexcept;

// Calls f(b) for each live block b, in order.
template <typename F>
void for_each_live(const LiveBlocks& live, F f) noexcept {
  for (int k = 0; k < live.count; ++k) f(live.position[k]);
}

// Keeps, of the live blocks, those b where keep(b).
template <typename Keep>
void keep_live(LiveBlocks& live, Keep keep) noexcept {
  int seen = 0;
  int count = 0;
  for (int b = 0; b < BLOCKS; ++b) {
    live.rank[b] = count;
    if (seen < live.count && live.position[seen] == b) {
      ++seen;
      if (keep(b)) live.position[count++] = b;
    }
  }
  live.rank[BLOCKS] = count;
  live.position[count] = BLOCKS;
  live.count = count;
}

// The spans of every window of s (circles [0, n)), trimmed to its live
// blocks: from its first live block to its last one, when it meets any.
void trim(const KernelTable& k, const Setup& s, int n, const LiveBlocks& live,
          Spans& spans) noexcept;

}  // namespace kelvo
