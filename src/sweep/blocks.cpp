#include "sweep/blocks.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace kelvo {
namespace {

// The set-up rounds every window out to whole blocks (best_cover asks for
// multiples of BLOCK), and a turn is a whole number of blocks, so a window's
// ends, and the ends of its parts on either side of 1440, are block
// boundaries: a block index is an end shifted, with no rounding up.
static_assert(BLOCK == 4 && DIRECTIONS % BLOCK == 0);
[[maybe_unused]] constexpr bool on_block_boundaries(int first, int last) noexcept {
  return first % BLOCK == 0 && last % BLOCK == 0;
}

// Adds to `out` the part of window [first, last) of `circle` that meets live
// blocks, from its first live block to its last one, when it meets any.
// Without branches: whether a window meets a live block is close to a coin
// toss.
void add_span(const LiveBlocks& live, int circle, int first, int last, Spans& out) noexcept {
  assert(on_block_boundaries(first, last));
  const int low = live.rank[first >> 2];
  const int high = live.rank[last >> 2];  // blocks: one past the window's last
  const int j = out.count;
  out.circle[j] = circle;
  out.first[j] = std::max(first, BLOCK * live.position[low]);
  out.last[j] = std::min(last, BLOCK * live.position[std::max(high - 1, 0)] + BLOCK);
  out.count += high > low ? 1 : 0;
}

}  // namespace

int coarse_bounds(std::span<const Circle> circles, const Setup& s, std::int64_t* diameters,
                  const std::uint8_t* leave_out) noexcept {
  std::int64_t steps[BLOCKS + 1] = {};
  const int n = static_cast<int>(circles.size());
  for (int i = 0; i < n; ++i) {
    const std::int64_t diameter =
        leave_out != nullptr && leave_out[i] != 0
            ? 0
            : 2 * std::abs(static_cast<std::int64_t>(circles[static_cast<std::size_t>(i)].r));
    const int first = s.first[i];
    const int last = s.last[i];
    assert(on_block_boundaries(first, last));
    // Without branches: a window that wraps also adds [0, last - 1440),
    // and an empty pair of steps stands in for that part of the others.
    const bool wraps = last > DIRECTIONS;
    steps[first >> 2] += diameter;
    steps[std::min(last, DIRECTIONS) >> 2] -= diameter;
    const std::int64_t wrapped = wraps ? diameter : 0;
    steps[0] += wrapped;
    steps[wraps ? (last - DIRECTIONS) >> 2 : 0] -= wrapped;
  }
  std::int64_t running = 0;
  // The largest sum is tracked without branches (on some cases new maxima
  // keep coming), in two chains, over the even and the odd blocks, so that
  // neither waits on the other; any block of largest sum will do.
  std::int64_t widest_sum[2] = {-1, -1};
  int widest_of[2] = {0, 0};
  static_assert(BLOCKS % 2 == 0);
  for (int b = 0; b < BLOCKS; b += 2) {
    for (int j = 0; j < 2; ++j) {
      running += steps[b + j];
      diameters[b + j] = running;
      const bool wider = running > widest_sum[j];
      widest_sum[j] = wider ? running : widest_sum[j];
      widest_of[j] = wider ? b + j : widest_of[j];
    }
  }
  return widest_sum[1] > widest_sum[0] ? widest_of[1] : widest_of[0];
}

void find_live(const std::int64_t* diameters, double threshold, LiveBlocks& live) noexcept {
  // The sums are integers below 2^40, so comparing them with the threshold
  // as doubles is comparing them with its ceiling as integers.
  const std::int64_t least = threshold <= 0 ? 0 : static_cast<std::int64_t>(std::ceil(threshold));
  int count = 0;
  for (int b = 0; b < BLOCKS; ++b) {
    live.rank[b] = count;
    live.position[count] = b;
    count += diameters[b] >= least ? 1 : 0;
  }
  live.rank[BLOCKS] = count;
  live.position[count] = BLOCKS;
  live.count = count;
}

void every_block_live(LiveBlocks& live) noexcept {
  for (int b = 0; b <= BLOCKS; ++b) {
    live.rank[b] = b;
    live.position[b] = b;
  }
  live.count = BLOCKS;
}

// The kernel trims a prefix of the circles, the rest are trimmed here, and
// the parts that wrap past 1440 (few) come last, since the bounds add up in
// any order.
void trim(const KernelTable& k, const Setup& s, int n, const LiveBlocks& live,
          Spans& spans) noexcept {
  spans.count = 0;
  for (int i = k.trim(s, n, live, spans); i < n; ++i) {
    add_span(live, i, s.first[i], std::min(s.last[i], DIRECTIONS), spans);
  }
  for (int i = 0; i < n; ++i) {
    if (s.last[i] > DIRECTIONS) add_span(live, i, 0, s.last[i] - DIRECTIONS, spans);
  }
}

}  // namespace kelvo
