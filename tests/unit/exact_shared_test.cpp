// Exact evaluation with the circles grouped by centre (a centre and its
// mirror image in one entry, one square root per shared chord), against the
// literal formula at every direction, bit for bit, on every kernel table.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "literal_sweep.h"
#include "memory_run.h"
#include "stages/directions.h"
#include "stages/stages.h"
#include "sweep/exact.h"

namespace kelvo {
namespace {

using testing::literal_chord;
using testing::literal_sun;

constexpr std::int32_t deep = 2147483647;  // 2^31 - 1

struct Family {
  const char* name;
  std::vector<Circle> circles;
};

std::vector<Family> families() {
  std::mt19937_64 rng(17);
  auto uniform = [&](std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
  };
  std::vector<Family> out;
  // On the x axis proj is exactly 0 at t = 0 for both circles of a pair:
  // both count there, once each.
  out.push_back({"pairs on the x axis, both counting at t = 0",
                 {{300, 0, deep},
                  {0, 0, deep - 5},
                  {-300, 0, deep},
                  {-7, 0, 40},
                  {7, 0, 40},
                  {0, 0, 3},
                  {-2147483647 - 1, 0, deep},
                  {2147483647, 0, 9}}});
  out.push_back({"pairs on the y axis, the image first",
                 {{0, -900, deep}, {0, 900, deep}, {0, -5, 100}, {0, 0, 1}, {0, 5, 100}}});
  // One entry, radii that differ: the chords must not be shared.
  out.push_back({"one entry, radii one apart and equal",
                 {{120, -45, deep},
                  {-120, 45, deep - 1},
                  {120, -45, deep - 1},
                  {-120, 45, deep},
                  {120, -45, -deep},
                  {0, 0, deep - 2}}});
  // Shared chords met in an order other than their entries': entry 0's
  // second chord comes after entry 1's first.
  out.push_back({"chords met out of their entries' order",
                 {{50, 60, deep},
                  {-70, 10, deep},
                  {-50, -60, deep - 3},
                  {70, -10, deep - 3},
                  {50, 60, deep - 3},
                  {0, 0, 10}}});
  // Centres too far for their circles to meet some sun lines: no lane of a
  // block meets them.
  out.push_back({"pairs that meet few directions",
                 {{100000, 3, 2}, {-100000, -3, 2}, {0, 0, 50}, {99999, 0, 5}, {-99999, 0, 5}}});
  // Constant chords off the observer (4 dist below the gap at r*r): each
  // counts only where its centre is in front, with its mirror image and
  // among chords that vary.
  out.push_back({"constant chords beside the observer",
                 {{1, 2, deep},
                  {-1, -2, deep - 1},
                  {-3, 1, deep},
                  {300, -200, deep},
                  {2, -2, deep - 2},
                  {0, 0, deep - 3},
                  {-300, 200, deep}}});
  // The two centres that share a slot of the table of centres.
  out.push_back(
      {"centres that share a slot",
       {{60, 80, deep}, {60, -513, deep}, {-60, 513, deep}, {-60, -80, deep}, {0, 0, 7}}});
  for (int k = 0; k < 40; ++k) {
    std::vector<Circle> c;
    const int pairs = uniform(1, 40);
    for (int i = 0; i < pairs; ++i) {
      const std::int32_t x = uniform(-3000, 3000);
      const std::int32_t y = uniform(0, 1) == 0 ? 0 : uniform(-3000, 3000);
      const std::int32_t r = uniform(0, 3) == 0 ? uniform(1, 5000) : deep - uniform(0, 4);
      c.push_back({x, y, r});
      c.push_back({-x, -y, uniform(0, 1) == 0 ? r : deep - uniform(0, 4)});
    }
    while (c.size() < static_cast<std::size_t>(MAX_N) && uniform(0, 3) != 0) {
      c.push_back({0, 0, deep - uniform(0, 1 << 20)});
    }
    std::shuffle(c.begin(), c.end(), rng);
    out.push_back({"random pairs", c});
  }
  return out;
}

TEST(Kernels, ExactSharedMatchesTheFormulaAtEveryDirection) {
  const Directions& dir = directions();
  for (const Family& f : families()) {
    const int n = static_cast<int>(f.circles.size());
    ASSERT_LE(n, MAX_N);
    double expected[DIRECTIONS] = {};
    for (int t = 0; t < DIRECTIONS; ++t) {
      const testing::LiteralSun sun = literal_sun(t);
      for (const Circle& c : f.circles) {
        if (const std::optional<double> chord = literal_chord(c, sun)) {
          expected[t] = *chord + expected[t];
        }
      }
    }
    for (const KernelTable* k : testing::available_kernels()) {
      kelvo::Setup s;
      k->set_up(f.circles.data(), n, BLOCK, s);
      SharedCentres shared;
      group_by_centre(s, n, shared);
      alignas(64) double cover[DIRECTIONS];
      // In one call and in calls of one and of three blocks.
      for (const int step : {DIRECTIONS, BLOCK, 3 * BLOCK}) {
        for (int t = 0; t < DIRECTIONS; ++t) cover[t] = -1;
        for (int from = 0; from < DIRECTIONS; from += step) {
          k->exact_shared(suns_of(dir), shared, from, std::min(DIRECTIONS, from + step), cover);
        }
        for (int t = 0; t < DIRECTIONS; ++t) {
          ASSERT_EQ(std::bit_cast<std::uint64_t>(cover[t]),
                    std::bit_cast<std::uint64_t>(expected[t]))
              << f.name << ", " << k->name << ", t = " << t << ", steps of " << step << ": "
              << cover[t] << " for " << expected[t];
        }
      }
      // Gathered in another order: 7 j modulo 1440 takes every direction
      // once, 7 and 1440 having no common factor.
      alignas(64) double sun_x[DIRECTIONS], sun_y[DIRECTIONS], length[DIRECTIONS];
      for (int j = 0; j < DIRECTIONS; ++j) {
        const int t = 7 * j % DIRECTIONS;
        sun_x[j] = dir.sun_x[t];
        sun_y[j] = dir.sun_y[t];
        length[j] = dir.length[t];
      }
      k->exact_shared(Suns{sun_x, sun_y, length}, shared, 0, DIRECTIONS, cover);
      for (int j = 0; j < DIRECTIONS; ++j) {
        const int t = 7 * j % DIRECTIONS;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(cover[j]), std::bit_cast<std::uint64_t>(expected[t]))
            << f.name << ", " << k->name << ", gathered t = " << t;
      }
    }
  }
}

// exact_best_of, whichever way it takes (one at a time, gathered, over the
// windows of the runs), evaluates every candidate: with candidates alone in
// their blocks, the first of them the direction of the answer, its result is
// at least their largest cover and at most their blocks' largest.
TEST(ExactBestOf, EvaluatesEveryCandidate) {
  const Directions& dir = directions();
  for (const Family& f : families()) {
    const int n = static_cast<int>(f.circles.size());
    const std::array<double, DIRECTIONS> cover = testing::literal_covers(f.circles);
    const int best = static_cast<int>(std::max_element(cover.begin(), cover.end()) - cover.begin());
    for (const int wanted : {8, 20, 63, 64, 150}) {
      std::vector<int> candidates;
      for (int t = best; t < DIRECTIONS && static_cast<int>(candidates.size()) < wanted; t += 8) {
        candidates.push_back(t);
      }
      const int count = static_cast<int>(candidates.size());
      const auto [most, most_of_blocks] = testing::candidate_covers(cover, candidates);
      for (const KernelTable* k : testing::available_kernels()) {
        kelvo::Setup s;
        k->set_up(f.circles.data(), n, BLOCK, s);
        const double result = exact_best_of(dir, *k, s, n, candidates.data(), count);
        EXPECT_GE(result, most) << f.name << ", " << k->name << ", " << count << " candidates";
        EXPECT_LE(result, most_of_blocks)
            << f.name << ", " << k->name << ", " << count << " candidates";
      }
    }
  }
}

// A centre and its mirror image make one entry; each radius one chord.
TEST(Kernels, MirrorImagesShareAnEntryAndEqualRadiiAChord) {
  const std::vector<Circle> c = {{120, -45, deep},    {-120, 45, deep}, {-120, 45, deep - 1},
                                 {0, -3000, deep},    {0, 3000, deep},  {0, 0, deep},
                                 {120, -45, deep - 1}};
  kelvo::Setup s;
  kernels().set_up(c.data(), static_cast<int>(c.size()), BLOCK, s);
  SharedCentres shared;
  group_by_centre(s, static_cast<int>(c.size()), shared);
  EXPECT_EQ(shared.centres, 3);  // (120, -45), (0, 3000), the observer
  EXPECT_EQ(shared.side_of[0], 0);
  EXPECT_EQ(shared.side_of[1], 1);
  EXPECT_EQ(shared.side_of[3] % 2, 1);
  EXPECT_EQ(shared.side_of[4] % 2, 0);
  // Each shared chord is computed by its first circle in file order and
  // read by the others.
  EXPECT_GE(shared.shared_at[0], 0);
  EXPECT_EQ(shared.shared_at[0], shared.shared_at[1]);
  EXPECT_EQ(shared.lead[0], 1);
  EXPECT_EQ(shared.lead[1], 0);
  EXPECT_EQ(shared.sides[1], 3);
  EXPECT_EQ(shared.shared_at[2], shared.shared_at[6]);
  EXPECT_EQ(shared.lead[2], 1);
  EXPECT_NE(shared.shared_at[0], shared.shared_at[2]);
  EXPECT_EQ(shared.shared_at[3], shared.shared_at[4]);
  EXPECT_EQ(shared.chord[5], 2 * std::sqrt(static_cast<double>(deep) * deep));  // constant
  EXPECT_EQ(shared.shared_at[5], -1);
  EXPECT_EQ(shared.shared_chords, 3);
  EXPECT_EQ(shared.chords, 3);
}

}  // namespace
}  // namespace kelvo
