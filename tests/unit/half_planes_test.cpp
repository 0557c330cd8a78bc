// What the sweep relies on of the half-plane circles, checked direction by
// direction against the literal formula: their bound, and their bent bound,
// are at least the sum of their terms; the same circles count at every
// direction of one segment, and those with the same keys have the same
// cover; and a steady member's r*r - dist_sq is r*r less its class's k
// times the gap wherever k is told.
#include "sweep/half_planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "literal_sweep.h"
#include "memory_run.h"
#include "stages/directions.h"
#include "stages/stages.h"
#include "sweep/exact.h"

namespace kelvo {
namespace {

using Rng = std::mt19937_64;

// Every block, in order: steady_keys at every direction.
const std::array<std::int32_t, BLOCKS> every_block = [] {
  std::array<std::int32_t, BLOCKS> blocks{};
  for (int b = 0; b < BLOCKS; ++b) blocks[static_cast<std::size_t>(b)] = b;
  return blocks;
}();

int uniform(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Each circle that `circle` gives followed by its mirror image, with the
// same radius unless `image_radius` gives one.
std::function<Circle(Rng&)> with_images(
    std::function<Circle(Rng&)> circle,
    std::function<int(Rng&, const Circle&)> image_radius = nullptr) {
  return [circle, image_radius, image = std::make_shared<std::optional<Circle>>()](Rng& g) {
    if (*image) return *std::exchange(*image, std::nullopt);
    const Circle c = circle(g);
    *image = Circle{-c.x, -c.y, image_radius ? image_radius(g, c) : c.r};
    return c;
  };
}

// Circles 1000 away with radii in [lo, hi], each followed by its mirror
// image.
std::function<Circle(Rng&)> mirror_pairs_at_1000(int lo, int hi) {
  return with_images([lo, hi](Rng& g) {
    const double a = std::uniform_real_distribution<double>(0, 6.283185307179586)(g);
    return Circle{static_cast<int>(std::lround(1000 * std::cos(a))),
                  static_cast<int>(std::lround(1000 * std::sin(a))), uniform(g, lo, hi)};
  });
}

// Mirror pairs of the first `centres` of (16, 100), (1, 1), (100, 0) and
// (300, 400), with radii near 2^31, an image's radius its circle's own but
// one time in four, then one more, away from (16, 100): every pair there is
// paired, and no other circle's arc ends where its arcs do.
std::function<Circle(Rng&)> pairs_of_few_centres(int centres) {
  return with_images(
      [centres](Rng& g) {
        constexpr Circle at[] = {{16, 100, 0}, {1, 1, 0}, {100, 0, 0}, {300, 400, 0}};
        const Circle& c = at[uniform(g, 0, centres - 1)];
        return Circle{c.x, c.y, INT32_MAX - 1 - uniform(g, 0, 1 << 20)};
      },
      [](Rng& g, const Circle& c) { return c.x != 16 && uniform(g, 0, 3) == 0 ? c.r + 1 : c.r; });
}

struct Family {
  const char* name;
  std::function<Circle(Rng&)> circle;
};

const Family families[] = {
    {"on the observer",
     [](Rng& g) {
       return Circle{0, 0, uniform(g, -100000, 100000)};
     }},
    {"beside the observer",
     [](Rng& g) {
       return Circle{uniform(g, -3, 3), uniform(g, -3, 3), uniform(g, 1000, 1000000)};
     }},
    {"radii near 2^31, centres up to 200 away",
     [](Rng& g) {
       return Circle{uniform(g, -200, 200), uniform(g, -200, 200),
                     uniform(g, INT32_MAX - (1 << 20), INT32_MAX)};
     }},
    {"deep by r / 64",
     [](Rng& g) {
       const int r = uniform(g, 6400, 25600);
       return Circle{r / 64 + uniform(g, -2, 2), uniform(g, -1, 1), r};
     }},
    {"at the edge of deep",
     [](Rng& g) {
       // x*x + y*y near r*r * HALF_PLANE_DEPTH, inside and outside.
       const int r = uniform(g, 1000, 1000000);
       const int x = static_cast<int>(r * 0.3535) + uniform(g, -3, 1);
       return uniform(g, 0, 1) == 0 ? Circle{x, uniform(g, -2, 2), r}
                                    : Circle{uniform(g, -2, 2), -x, r};
     }},
    {"a third of the radius away, radii near 2^31 among small",
     [](Rng& g) {
       const int r = uniform(g, 0, 1) == 0 ? uniform(g, 9900, 10000) : INT32_MAX - uniform(g, 0, 9);
       const int d = r / 3;
       const int x = uniform(g, -d, d);
       const int y =
           static_cast<int>(std::sqrt(static_cast<double>(d) * d - static_cast<double>(x) * x));
       return Circle{x, uniform(g, 0, 1) == 0 ? y : -y, r};
     }},
    // Steady members: few centres, radii near 2^31. (16, 100) has dist_sq
    // 256 at t = 0, midway between two multiples of its gap, 512; its
    // circles' r*r are even and odd multiples of it.
    {"few centres, radii near 2^31, one midway at t = 0",
     [](Rng& g) {
       constexpr Circle centres[] = {{16, 100, 0}, {-16, -100, 0}, {100, 0, 0},
                                     {0, 100, 0},  {-70, 70, 0},   {0, 0, 0}};
       const Circle& c = centres[uniform(g, 0, 5)];
       return Circle{c.x, c.y, INT32_MAX - uniform(g, 0, 1 << 20)};
     }},
    // r*r at a power of two (r - dist_sq falls below its binade), just
    // above and just below one, and -2^31.
    {"radii at powers of two, few centres",
     [](Rng& g) {
       constexpr Circle centres[] = {{60, 40, 0}, {-60, -40, 0}, {90, 0, 0}, {16, 100, 0}};
       constexpr int radii[] = {1 << 30,       (1 << 30) + 1, (1 << 30) - 1, 1 << 26,
                                (1 << 26) + 3, 1 << 28,       INT32_MIN,     INT32_MAX};
       const Circle& c = centres[uniform(g, 0, 3)];
       return Circle{c.x, c.y, radii[uniform(g, 0, 7)]};
     }},
    // A gap of 1: r*r just above 2^52, centres within 32 of the observer
    // in dist.
    {"radii just above 2^26, centres within 6",
     [](Rng& g) {
       constexpr Circle centres[] = {{4, 4, 0}, {-4, -4, 0}, {0, 5, 0}, {3, -4, 0}, {1, 2, 0}};
       const Circle& c = centres[uniform(g, 0, 4)];
       return Circle{c.x, c.y, (1 << 26) + uniform(g, 1, 1 << 10)};
     }},
    // r*r at 2^60 exactly in about one circle of eight: r*r - dist_sq falls
    // below its binade, and no member of the case is steady; the others a
    // gap of 256 and dist up to 8100.
    {"radii at and just above 2^30",
     [](Rng& g) {
       constexpr Circle centres[] = {{60, 40, 0}, {-60, -40, 0}, {0, 90, 0}};
       const Circle& c = centres[uniform(g, 0, 2)];
       return Circle{c.x, c.y, uniform(g, 0, 7) == 0 ? 1 << 30 : (1 << 30) + uniform(g, 1, 1024)};
     }},
    // dist 40,000, above 32 gaps of 512: k would reach 78.
    {"few centres 200 away, radii near 2^31",
     [](Rng& g) {
       constexpr Circle centres[] = {{200, 0, 0}, {0, -200, 0}, {-120, 160, 0}, {0, 0, 0}};
       const Circle& c = centres[uniform(g, 0, 3)];
       return Circle{c.x, c.y, INT32_MAX - uniform(g, 0, 1 << 20)};
     }},
    // Constant members off the observer, each pair's arcs ending where
    // no other's start, and the steady ones of one centre.
    {"constant ones near the observer and steady ones at (100, 0), radii near 2^31",
     [](Rng& g) {
       const int r = INT32_MAX - uniform(g, 0, 1 << 20);
       if (uniform(g, 0, 3) == 0) return Circle{100, 0, r};
       return Circle{uniform(g, -5, 5), uniform(g, -5, 5), r};
     }},
    {"more centres than classes, radii near 2^31",
     [](Rng& g) {
       return Circle{uniform(g, -40, 40), uniform(g, -40, 40), INT32_MAX - uniform(g, 0, 1 << 20)};
     }},
    // Each circle and then its mirror image, 1000 away: every direction
    // holds the same circles' terms, within the roundings of the fold.
    // r*r in [2^61, 2^62) or, below, in [2^60, 2^61), where the gap at r*r
    // is at most the root's unit in the last place.
    {"mirror pairs 1000 away, radii near 2^31",
     mirror_pairs_at_1000(INT32_MAX - (1 << 20), INT32_MAX)},
    {"mirror pairs 1000 away, radii from 2^30 to 1.5e9", mirror_pairs_at_1000(1 << 30, 1500000000)},
    // Mirror pairs of few centres, radii near 2^31 (an image's radius one
    // more one time in four, but at (16, 100)): steady ones ((16, 100)),
    // constant ones ((1, 1)), and (100, 0), whose front test is 0 at t = 0
    // for it and its image, which then count together there; then with
    // ones that are neither ((300, 400)), where no direction is in a
    // segment.
    {"steady and constant mirror pairs of few centres", pairs_of_few_centres(3)},
    {"mirror pairs of few centres", pairs_of_few_centres(4)},
    // Mirror pairs a third of their radius away, where the chords bend
    // most (the bent bound).
    {"mirror pairs a third of the radius away", with_images([](Rng& g) {
       const int r = uniform(g, 9900, 10000);
       const double a = std::uniform_real_distribution<double>(0, 6.283185307179586)(g);
       return Circle{static_cast<int>(std::lround(r / 3.0 * std::cos(a))),
                     static_cast<int>(std::lround(r / 3.0 * std::sin(a))), r};
     })},
    {"deep among others",
     [](Rng& g) {
       if (uniform(g, 0, 2) != 0) return Circle{uniform(g, -2, 2), uniform(g, -2, 2), INT32_MAX};
       return Circle{uniform(g, -1000, 1000), uniform(g, -1000, 1000), uniform(g, 1, 100)};
     }},
};

// Runs check(circles, s, h, kernels, what) on `cases` random cases of MAX_N
// circles of each family, on every kernel table, until a check fails.
template <typename Check>
void on_family_cases(Rng& rng, int cases, Check check) {
  const Directions& dir = directions();
  for (const KernelTable* kernels : testing::available_kernels()) {
    for (const Family& family : families) {
      for (int i = 0; i < cases; ++i) {
        std::vector<Circle> circles;
        for (int k = 0; k < MAX_N; ++k) circles.push_back(family.circle(rng));
        kelvo::Setup s;
        kernels->set_up(circles.data(), MAX_N, BLOCK, s);
        HalfPlanes h;
        find_half_planes(dir, *kernels, s, MAX_N, h);
        check(circles, s, h, *kernels,
              std::string(family.name) + " case " + std::to_string(i) + ", " + kernels->name);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(HalfPlanes, BoundsTheirTermsAndSegmentsShareACover) {
  const Directions& dir = directions();
  Rng rng(21);
  on_family_cases(
      rng, 12,
      [&](const std::vector<Circle>& circles, const kelvo::Setup& s, const HalfPlanes& h,
          const KernelTable& kernels, const std::string& what) {
        const int n = static_cast<int>(circles.size());
        ASSERT_GT(h.count, 0) << what;
        std::vector<int> every(DIRECTIONS);
        for (int t = 0; t < DIRECTIONS; ++t) every[static_cast<std::size_t>(t)] = t;
        std::vector<double> bent(DIRECTIONS);
        bent_bounds(dir, s, n, h, every.data(), DIRECTIONS, bent.data());
        std::vector<std::int64_t> state(DIRECTIONS, 0);
        for (int c = 0; c < h.classes; ++c) {
          kernels.steady_keys(dir, h.class_x[c], h.class_y[c], h.class_dist[c], h.class_base[c],
                              h.class_gap[c], h.class_sides[c], c, every_block.data(), BLOCKS,
                              state.data());
        }
        std::map<std::pair<int, std::int64_t>, double> cover_of_segment;
        std::map<int, std::vector<bool>> counting_in_segment;
        for (int t = 0; t < DIRECTIONS; ++t) {
          const testing::LiteralSun sun = testing::literal_sun(t);
          long double terms = 0;  // the half-plane circles' terms, summed exactly enough
          double cover = 0;       // the whole cover, as the formula folds it
          std::vector<bool> counting(static_cast<std::size_t>(n));
          for (int k = 0; k < n; ++k) {
            const std::optional<double> chord =
                testing::literal_chord(circles[static_cast<std::size_t>(k)], sun);
            if (!chord) continue;
            counting[static_cast<std::size_t>(k)] = true;
            cover = *chord + cover;
            if (h.member[k] != 0) terms += static_cast<long double>(*chord);
          }
          ASSERT_GE(static_cast<long double>(h.bound[t]), terms) << what << ", t = " << t;
          const double bent_t = bent[static_cast<std::size_t>(t)];
          ASSERT_GE(static_cast<long double>(bent_t), terms) << what << ", bent, t = " << t;
          ASSERT_LE(bent_t, h.bound[t]) << what << ", t = " << t;
          const int segment = h.segment[t];
          if (segment >= 0) {
            // The same circles count at every direction of a segment.
            const auto [same, first] = counting_in_segment.try_emplace(segment, counting);
            ASSERT_TRUE(same->second == counting)
                << what << ", t = " << t << " in segment " << segment;
          }
          const std::int64_t keys = state[static_cast<std::size_t>(t)];
          if (segment < 0 || keys < 0) continue;
          const auto [shared, first] = cover_of_segment.try_emplace({segment, keys}, cover);
          ASSERT_EQ(std::bit_cast<std::uint64_t>(shared->second),
                    std::bit_cast<std::uint64_t>(cover))
              << what << ", t = " << t << " in segment " << segment << ", keys " << keys;
        }
      });
}

// Where every circle is a member, each constant or steady, a direction's
// cover is that of the last start of a run of alike directions at or
// before it, as the formula folds both: the same members count there, and
// every class has the same key, told.
TEST(HalfPlanes, AlikeDirectionsShareTheirRunsCover) {
  const Directions& dir = directions();
  Rng rng(29);
  int cases = 0;
  on_family_cases(rng, 3,
                  [&](const std::vector<Circle>& circles, const kelvo::Setup& s,
                      const HalfPlanes& h, const KernelTable& kernels, const std::string& what) {
                    const int n = static_cast<int>(circles.size());
                    const bool steady = h.classes > 0 || h.varying == 0;
                    if (h.count < n || !steady) return;
                    ++cases;
                    std::vector<int> starts(DIRECTIONS);
                    const int count = alike_starts(dir, kernels, s, h, n, starts.data());
                    ASSERT_GE(count, 1) << what;
                    ASSERT_EQ(starts[0], 0) << what;
                    const std::array<double, 1440> cover = testing::literal_covers(circles);
                    int run = 0;  // the runs started so far
                    for (int t = 0; t < DIRECTIONS; ++t) {
                      const auto at = static_cast<std::size_t>(t);
                      if (run < count && starts[static_cast<std::size_t>(run)] == t) {
                        ++run;
                        continue;
                      }
                      const auto start =
                          static_cast<std::size_t>(starts[static_cast<std::size_t>(run - 1)]);
                      ASSERT_EQ(std::bit_cast<std::uint64_t>(cover[at]),
                                std::bit_cast<std::uint64_t>(cover[start]))
                          << what << ", t = " << t << " in the run from " << start;
                    }
                    ASSERT_EQ(run, count) << what;  // increasing, and each a direction
                  });
  EXPECT_GT(cases, 0);
}

// A member alone near the depth limit: its bent bound is at least its own
// chord wherever it counts, with no other member's room to hide a shortfall,
// most sharply where the sun line passes near its centre (r*r - dist_sq
// near its largest, where the bent bound is tightest).
TEST(HalfPlanes, BentBoundHoldsForAMemberAlone) {
  const Directions& dir = directions();
  constexpr int radii[] = {1000, 9973, 123457, 46341, 1 << 20, INT32_MAX};
  constexpr double depths[] = {0.35, 1.0 / 3, 0.25, 0.125};
  constexpr double angles[] = {0.3, 1.1, 2.5, 4.0, 5.9};
  std::vector<int> every(DIRECTIONS);
  for (int t = 0; t < DIRECTIONS; ++t) every[static_cast<std::size_t>(t)] = t;
  for (const KernelTable* kernels : testing::available_kernels()) {
    for (const int r : radii) {
      for (const double depth : depths) {
        for (const double angle : angles) {
          const Circle c{static_cast<int>(std::lround(depth * r * std::cos(angle))),
                         static_cast<int>(std::lround(depth * r * std::sin(angle))), r};
          std::string what = "circle ";
          for (const int v : {c.x, c.y, c.r}) what += std::to_string(v) + " ";
          what += kernels->name;
          kelvo::Setup s;
          kernels->set_up(&c, 1, BLOCK, s);
          HalfPlanes h;
          find_half_planes(dir, *kernels, s, 1, h);
          ASSERT_EQ(h.member[0], 1) << what;
          std::vector<double> bent(DIRECTIONS);
          bent_bounds(dir, s, 1, h, every.data(), DIRECTIONS, bent.data());
          for (int t = 0; t < DIRECTIONS; ++t) {
            const std::optional<double> chord = testing::literal_chord(c, testing::literal_sun(t));
            if (!chord) continue;
            const double bent_t = bent[static_cast<std::size_t>(t)];
            ASSERT_GE(bent_t, *chord) << what << ", t = " << t;
            ASSERT_LE(bent_t, h.bound[t]) << what << ", t = " << t;
          }
        }
      }
    }
  }
}

// Mirror pairs are paired only where the bound may take one for the other:
// the same r*r, the centres each other's images, and arcs that split the
// turn (not (100, 0) and its image, which both count at t = 0); each pair
// once, the first in file order counting for both.
TEST(HalfPlanes, MirrorPairsSplitTheTurn) {
  const Directions& dir = directions();
  Rng rng(29);
  const auto circle = pairs_of_few_centres(4);
  for (const KernelTable* kernels : testing::available_kernels()) {
    std::vector<Circle> circles;
    for (int k = 0; k < MAX_N; ++k) circles.push_back(circle(rng));
    std::shuffle(circles.begin(), circles.end(), rng);
    kelvo::Setup s;
    kernels->set_up(circles.data(), MAX_N, BLOCK, s);
    HalfPlanes h;
    find_half_planes(dir, *kernels, s, MAX_N, h);
    int pairs = 0;
    std::vector<bool> taken(MAX_N);
    for (int i = 0; i < MAX_N; ++i) {
      if (h.paired[i] != 1) continue;
      const Circle& c = circles[static_cast<std::size_t>(i)];
      int image = -1;
      for (int j = i + 1; j < MAX_N && image < 0; ++j) {
        const Circle& d = circles[static_cast<std::size_t>(j)];
        if (h.paired[j] == 2 && !taken[static_cast<std::size_t>(j)] && d.x == -c.x && d.y == -c.y &&
            d.r == c.r) {
          image = j;
        }
      }
      ASSERT_GE(image, 0) << "circle " << i << ", " << kernels->name;
      taken[static_cast<std::size_t>(image)] = true;
      ASSERT_NE(c.x, 100) << "circle " << i << ", " << kernels->name;
      ASSERT_EQ((h.arc_start[i] + h.arc_length[i]) % DIRECTIONS, h.arc_start[image]);
      ASSERT_EQ((h.arc_start[image] + h.arc_length[image]) % DIRECTIONS, h.arc_start[i]);
      ++pairs;
    }
    for (int j = 0; j < MAX_N; ++j) {
      ASSERT_EQ(h.paired[j] == 2, taken[static_cast<std::size_t>(j)]) << "circle " << j;
    }
    EXPECT_GT(pairs, MAX_N / 8) << kernels->name;  // many: the family reaches them
  }
}

// A steady member's r*r - dist_sq, as the formula computes it, is r*r less
// its class's k times the gap at every direction where k is told, and k is
// not told exactly where dist_sq is midway between two multiples of the
// gap; where no member of the class counts, its key is 0 and always told;
// the classes take the centres in file order, up to sign.
TEST(HalfPlanes, SteadyMembersFallShortByTheirClassKey) {
  const Directions& dir = directions();
  Rng rng(23);
  on_family_cases(
      rng, 4,
      [&](const std::vector<Circle>& circles, const kelvo::Setup& s, const HalfPlanes& h,
          const KernelTable& kernels, const std::string& what) {
        const int n = static_cast<int>(circles.size());
        // Each class's key on its own (k + 1, or 0 where none of its members
        // counts) and where it is midway, and every class folded into one
        // state.
        std::vector<std::vector<std::int64_t>> own(static_cast<std::size_t>(h.classes));
        std::vector<std::vector<bool>> own_midway(static_cast<std::size_t>(h.classes));
        std::vector<std::int64_t> folded(DIRECTIONS, 0);
        for (int c = 0; c < h.classes; ++c) {
          std::vector<std::int64_t> state(DIRECTIONS, 0);
          kernels.steady_keys(dir, h.class_x[c], h.class_y[c], h.class_dist[c], h.class_base[c],
                              h.class_gap[c], h.class_sides[c], 0, every_block.data(), BLOCKS,
                              state.data());
          kernels.steady_keys(dir, h.class_x[c], h.class_y[c], h.class_dist[c], h.class_base[c],
                              h.class_gap[c], h.class_sides[c], c, every_block.data(), BLOCKS,
                              folded.data());
          const double gap = h.class_gap[c];
          for (int t = 0; t < DIRECTIONS; ++t) {
            const testing::LiteralSun sun = testing::literal_sun(t);
            const double length = std::sqrt(sun.sun_x * sun.sun_x + sun.sun_y * sun.sun_y);
            const double proj = (h.class_x[c] * sun.sun_x + h.class_y[c] * sun.sun_y) / length;
            const double dist_sq = h.class_dist[c] - proj * proj;
            const double below = std::floor(dist_sq / gap) * gap;  // exact: gap is a power of two
            const std::int64_t k = state[static_cast<std::size_t>(t)];
            bool counts = false;  // some member of the class counts at t
            for (int m = 0; m < n; ++m) {
              if (h.member[m] == 0 || h.class_of[m] != c) continue;
              counts = counts || testing::literal_chord(circles[static_cast<std::size_t>(m)], sun);
            }
            const bool midway = counts && dist_sq - below == 0.5 * gap;
            own_midway[static_cast<std::size_t>(c)].push_back(midway);
            own[static_cast<std::size_t>(c)].push_back(midway ? 0 : k);
            if (!counts) {
              ASSERT_EQ(k, 0) << what << ", class " << c << ", t = " << t;
              continue;
            }
            ASSERT_EQ(k < 0, midway) << what << ", class " << c << ", t = " << t;
            if (midway) continue;
            ASSERT_LE(k, 33) << what << ", class " << c << ", t = " << t;
            for (int m = 0; m < n; ++m) {
              if (h.member[m] == 0 || h.class_of[m] != c) continue;
              const double r_sq = s.r_sq[m];
              ASSERT_EQ(r_sq - (r_sq - dist_sq), static_cast<double>(k - 1) * gap)
                  << what << ", class " << c << ", circle " << m << ", t = " << t;
            }
          }
        }
        // The state of every class: negative where some class is midway,
        // and otherwise each class's key in its six bits.
        for (int t = 0; t < DIRECTIONS; ++t) {
          bool midway = false;
          std::int64_t expected = 0;
          for (int c = 0; c < h.classes; ++c) {
            midway = midway || own_midway[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)];
            expected |= own[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)] << (6 * c);
          }
          const std::int64_t state = folded[static_cast<std::size_t>(t)];
          if (midway) {
            ASSERT_LT(state, 0) << what << ", t = " << t;
          } else {
            ASSERT_EQ(state, expected) << what << ", t = " << t;
          }
        }
        // Each steady member's centre is its class's, up to sign.
        for (int m = 0; m < n; ++m) {
          if (h.member[m] == 0 || h.class_of[m] < 0) continue;
          const int c = h.class_of[m];
          const bool same = (s.x[m] == h.class_x[c] && s.y[m] == h.class_y[c]) ||
                            (s.x[m] == -h.class_x[c] && s.y[m] == -h.class_y[c]);
          ASSERT_TRUE(same) << what << ", circle " << m;
        }
      });
}

// Every member's arc holds exactly the directions where the formula counts
// it, for centres at every angle, so that windows start at every direction,
// past a full turn too.
TEST(HalfPlanes, ArcsAreWhereTheCirclesCount) {
  const Directions& dir = directions();
  std::vector<testing::LiteralSun> suns;
  for (int t = 0; t < DIRECTIONS; ++t) suns.push_back(testing::literal_sun(t));
  for (const KernelTable* kernels : testing::available_kernels()) {
    // Centres at every angle; then, far out for a fine angle, centres
    // within a direction of those whose arcs start or end at direction 0.
    for (int batch = 0; batch < 4 * DIRECTIONS / MAX_N + 4; ++batch) {
      std::vector<Circle> circles;
      for (int k = 0; k < MAX_N; ++k) {
        const double step = 2 * 3.141592653589793 / DIRECTIONS;  // one direction, in radians
        const bool fine = batch >= 4 * DIRECTIONS / MAX_N;
        // The angle from the y axis toward the x axis, as the sun's.
        const double a = fine ? (360 * (batch % 4) + (k - MAX_N / 2) / 100.0) * step
                              : (batch * MAX_N + k) * step / 4;
        const double d = fine ? 1000000 : k % 2 == 0 ? 1000 : 10;
        circles.push_back({static_cast<int>(std::lround(d * std::sin(a))),
                           static_cast<int>(std::lround(d * std::cos(a))),
                           k % 3 == 0 || fine ? INT32_MAX : 1 << 20});
      }
      const int n = static_cast<int>(circles.size());
      kelvo::Setup s;
      kernels->set_up(circles.data(), n, BLOCK, s);
      HalfPlanes h;
      find_half_planes(dir, *kernels, s, n, h);
      ASSERT_EQ(h.count, n) << "batch " << batch << ", " << kernels->name;
      for (int i = 0; i < n; ++i) {
        for (int t = 0; t < DIRECTIONS; ++t) {
          const int along = (t - h.arc_start[i] + DIRECTIONS) % DIRECTIONS;
          const bool counts = testing::literal_chord(circles[static_cast<std::size_t>(i)],
                                                     suns[static_cast<std::size_t>(t)])
                                  .has_value();
          ASSERT_EQ(along < h.arc_length[i], counts)
              << "batch " << batch << ", circle " << i << ", t = " << t << ", " << kernels->name;
        }
      }
    }
  }
}

// Where every circle is a half-plane circle: each circle's bound on its
// term is at least its chord wherever it counts, and the upper fold at each
// direction, over the tiles (with the centres scaled) and over the circles
// grouped by centre, is at least the cover that the
// formula folds there, and, where the members' chords barely bend, within
// 2^-44 of it (2^-49 at most, measured).
TEST(HalfPlanes, UpperFoldsBoundEveryCover) {
  const Directions& dir = directions();
  Rng rng(29);
  int checked = 0;
  on_family_cases(
      rng, 6,
      [&](const std::vector<Circle>& circles, const kelvo::Setup& s, const HalfPlanes& h,
          const KernelTable& kernels, const std::string& what) {
        const int n = static_cast<int>(circles.size());
        if (h.count != n) return;
        ++checked;
        UpperTerms terms;
        kernels.upper_terms(s, n, terms);
        SharedCentres shared;
        group_by_centre(s, n, shared);
        alignas(64) double grouped[DIRECTIONS];
        kernels.upper_folds(suns_of(dir), dir.unit_x, dir.unit_y, shared, terms, 0, DIRECTIONS,
                            grouped);
        // The same bits in calls of one, three, fifteen and thirty-one
        // blocks, which leave every count of vectors and a last block of
        // four.
        for (const int step : {BLOCK, 3 * BLOCK, 15 * BLOCK, 31 * BLOCK}) {
          alignas(64) double pieces[DIRECTIONS];
          for (int from = 0; from < DIRECTIONS; from += step) {
            kernels.upper_folds(suns_of(dir), dir.unit_x, dir.unit_y, shared, terms, from,
                                std::min(DIRECTIONS, from + step), pieces);
          }
          for (int t = 0; t < DIRECTIONS; ++t) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(pieces[t]),
                      std::bit_cast<std::uint64_t>(grouped[t]))
                << what << ", t = " << t << ", steps of " << step;
          }
        }
        // Over the tiles, the whole ones without the front test, and every
        // tile tested throughout: the same bits; and one tile in three
        // alone, the same bits there.
        UpperTiles tiles;
        upper_tiles(h, n, tiles);
        UpperTiles all_tested = tiles;
        for (int k = 0; k < UPPER_TILES; ++k) {
          std::copy_n(all_tested.meets[k], TILE_WORDS, all_tested.edge[k]);
        }
        const std::uint64_t every_tile = (std::uint64_t{1} << UPPER_TILES) - 1;
        const std::uint64_t some_tiles = every_tile / 7;  // bits 0, 3, 6, ...
        alignas(64) double tiled[DIRECTIONS];
        alignas(64) double tested[DIRECTIONS];
        alignas(64) double some[DIRECTIONS];
        kernels.upper(dir, tiles, terms, s.x, s.y, every_tile, tiled);
        kernels.upper(dir, all_tested, terms, s.x, s.y, every_tile, tested);
        kernels.upper(dir, tiles, terms, s.x, s.y, some_tiles, some);
        for (int t = 0; t < DIRECTIONS; ++t) {
          if ((some_tiles >> (t / UPPER_TILE) & 1) == 0) continue;
          ASSERT_EQ(std::bit_cast<std::uint64_t>(some[t]), std::bit_cast<std::uint64_t>(tiled[t]))
              << what << ", t = " << t;
        }
        // Each circle's bound on its own, a fold of one term from 0: at
        // least its chord where it counts, nothing elsewhere.
        for (int i = 0; i < n; ++i) {
          UpperTiles one = tiles;
          for (int k = 0; k < UPPER_TILES; ++k) {
            for (int w = 0; w < TILE_WORDS; ++w) {
              const std::uint64_t bit = w == i / 64 ? std::uint64_t{1} << (i % 64) : 0;
              one.meets[k][w] &= bit;
              one.edge[k][w] &= bit;
            }
          }
          alignas(64) double alone[DIRECTIONS];
          kernels.upper(dir, one, terms, s.x, s.y, every_tile, alone);
          for (int t = 0; t < DIRECTIONS; ++t) {
            const std::optional<double> chord = testing::literal_chord(
                circles[static_cast<std::size_t>(i)], testing::literal_sun(t));
            if (chord) {
              ASSERT_GE(alone[t], *chord) << what << ", circle " << i << ", t = " << t;
            } else {
              ASSERT_EQ(alone[t], 0) << what << ", circle " << i << ", t = " << t;
            }
          }
        }
        for (int t = 0; t < DIRECTIONS; ++t) {
          const testing::LiteralSun sun = testing::literal_sun(t);
          double cover = 0;
          for (const Circle& c : circles) {
            if (const std::optional<double> chord = testing::literal_chord(c, sun)) {
              cover = *chord + cover;
            }
          }
          ASSERT_EQ(std::bit_cast<std::uint64_t>(tested[t]), std::bit_cast<std::uint64_t>(tiled[t]))
              << what << ", t = " << t;
          for (const double fold : {grouped[t], tiled[t]}) {
            ASSERT_GE(fold, cover) << what << ", t = " << t;
            if (h.bend_size <= 0x1p-47 * cover) {
              ASSERT_LE(fold - cover, 0x1p-44 * cover) << what << ", t = " << t;
            }
          }
        }
      });
  EXPECT_GT(checked, 0);
}

// The tiles of each arc: a circle is named at a tile exactly where its arc
// meets the tile, and marked for the front test exactly where the tile is
// not wholly on the arc (every tile where the two parts of a wrapped arc
// share one).
TEST(HalfPlanes, TilesHoldTheArcsThatMeetThem) {
  struct Arc {
    int start;
    int length;
    bool all_tested;
  };
  const Arc arcs[] = {
      {0, 1440, false},  {0, 32, false},    {5, 27, false},    {31, 2, false},
      {64, 0, false},    {700, 730, false}, {1439, 1, false},  {1439, 2, false},
      {1400, 72, false}, {1408, 64, false}, {1408, 32, false}, {100, 1435, false},
      {100, 1438, true}, {1, 1439, false},  {33, 1439, false}, {33, 1440, true},
      {96, 1440, false},
  };
  HalfPlanes h;
  const int n = static_cast<int>(std::size(arcs));
  for (int i = 0; i < n; ++i) {
    h.arc_start[i] = arcs[i].start;
    h.arc_length[i] = arcs[i].length;
  }
  UpperTiles tiles;
  upper_tiles(h, n, tiles);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < UPPER_TILES; ++k) {
      int on_arc = 0;
      for (int t = k * UPPER_TILE; t < (k + 1) * UPPER_TILE; ++t) {
        on_arc += (t - arcs[i].start + DIRECTIONS) % DIRECTIONS < arcs[i].length ? 1 : 0;
      }
      const bool meets = (tiles.meets[k][i / 64] >> (i % 64) & 1) != 0;
      const bool edge = (tiles.edge[k][i / 64] >> (i % 64) & 1) != 0;
      EXPECT_EQ(meets, on_arc > 0) << "arc " << i << ", tile " << k;
      EXPECT_EQ(meets && edge, arcs[i].all_tested ? meets : on_arc > 0 && on_arc < UPPER_TILE)
          << "arc " << i << ", tile " << k;
    }
  }
}

// What the members' bound would leave, estimated: mirror pairs of one
// radius each balance, the quadratic forms of pairs at random angles
// nearly cancel, and the bound would move far less than its room; a
// radius off by one, a circle without its image, or pairs that bend are
// not for the upper folds first.
TEST(HalfPlanes, TiesOfMirrorPairsAreBalanced) {
  Rng rng(31);
  const auto pairs_at = [&](int distance, int least_r, int most_r) {
    std::vector<Circle> circles;
    for (int k = 0; k < MAX_N / 2; ++k) {
      const double a = std::uniform_real_distribution<double>(0, 6.283185307179586)(rng);
      const auto x = static_cast<int>(std::lround(distance * std::cos(a)));
      const auto y = static_cast<int>(std::lround(distance * std::sin(a)));
      const int r = uniform(rng, least_r, most_r);
      circles.push_back({x, y, r});
      circles.push_back({-x, -y, r});
    }
    return circles;
  };
  const auto ties_of = [](const std::vector<Circle>& circles) {
    kelvo::Setup s;
    const int n = static_cast<int>(circles.size());
    kernels().set_up(circles.data(), n, BLOCK, s);
    MemberTies ties = member_ties(s, n);
    if (ties.balanced) {
      UpperTerms terms;
      kernels().upper_terms(s, n, terms);
      member_spread(s, n, terms, ties);
    }
    return ties;
  };
  const std::vector<Circle> deep = pairs_at(1000, INT32_MAX - (1 << 20), INT32_MAX);
  const MemberTies tied = ties_of(deep);
  EXPECT_TRUE(tied.balanced);
  EXPECT_EQ(tied.varying, MAX_N);
  EXPECT_LE(tied.spread, 0x1p-43 * tied.cover);
  EXPECT_LE(tied.bend_size, 0x1p-47 * tied.cover);
  EXPECT_NEAR(tied.cover, 100 * 2 * (INT32_MAX - 0.5 * (1 << 20)), 0.01 * tied.cover);

  std::vector<Circle> off_by_one = deep;
  off_by_one[7].r -= 1;
  EXPECT_FALSE(ties_of(off_by_one).balanced);
  std::vector<Circle> unpaired = deep;
  unpaired.pop_back();  // the last pair's image
  ASSERT_NE(unpaired.back().y, 0);
  EXPECT_FALSE(ties_of(unpaired).balanced);
  EXPECT_FALSE(ties_of(pairs_at(3333, 9900, 10000)).balanced);  // they bend
  const MemberTies far = ties_of(pairs_at(1000000, INT32_MAX - (1 << 20), INT32_MAX));
  EXPECT_FALSE(far.balanced && far.spread <= 0x1p-43 * far.cover);
}

// upper_pruned, whichever way it folds (over the tiles, grouped over the
// runs, or gathered), evaluates every candidate whose fold passes the
// floor: with candidates alone in their blocks, every eighth direction from
// the answer's, and a floor of 0, its result is at least their largest
// cover and at most their blocks' largest. For mirror pairs at a hundred
// centres (over the tiles) and for quarter turns of a few (grouped, and
// gathered where the candidates are spread).
TEST(HalfPlanes, UpperPrunedEvaluatesEveryCandidate) {
  const Directions& dir = directions();
  Rng rng(37);
  std::vector<std::vector<Circle>> cases;
  for (int i = 0; i < 2; ++i) {
    std::vector<Circle> pairs;
    const std::function<Circle(Rng&)> pair = mirror_pairs_at_1000(INT32_MAX - (1 << 20), INT32_MAX);
    while (pairs.size() < MAX_N) pairs.push_back(pair(rng));
    cases.push_back(pairs);
    std::vector<Circle> turns;
    for (int k = 0; k < 12; ++k) {
      const Circle c{uniform(rng, 1, 1000), uniform(rng, 0, 1000),
                     INT32_MAX - uniform(rng, 0, 1 << 20)};
      turns.insert(turns.end(), {c, {-c.y, c.x, c.r}, {-c.x, -c.y, c.r}, {c.y, -c.x, c.r}});
    }
    while (turns.size() < MAX_N) turns.push_back({0, 0, INT32_MAX - uniform(rng, 0, 1 << 20)});
    cases.push_back(turns);
  }
  for (std::vector<Circle>& circles : cases) {
    std::shuffle(circles.begin(), circles.end(), rng);
    const int n = static_cast<int>(circles.size());
    const std::array<double, DIRECTIONS> cover = testing::literal_covers(circles);
    const int best = static_cast<int>(std::max_element(cover.begin(), cover.end()) - cover.begin());
    for (const int wanted : {64, 150, DIRECTIONS}) {
      std::vector<int> candidates;
      const int step = wanted == DIRECTIONS ? 1 : 8;
      for (int t = wanted == DIRECTIONS ? 0 : best;
           t < DIRECTIONS && static_cast<int>(candidates.size()) < wanted; t += step) {
        candidates.push_back(t);
      }
      const int count = static_cast<int>(candidates.size());
      const auto [most, most_of_blocks] = testing::candidate_covers(cover, candidates);
      for (const KernelTable* k : testing::available_kernels()) {
        kelvo::Setup s;
        k->set_up(circles.data(), n, BLOCK, s);
        HalfPlanes h;
        find_half_planes(dir, *k, s, n, h);
        ASSERT_EQ(h.count, n) << k->name;
        std::vector<int> directions = candidates;
        UpperTerms terms;
        k->upper_terms(s, n, terms);
        const double result = upper_pruned(dir, *k, s, h, terms, n, 0, directions.data(), count);
        EXPECT_GE(result, most) << k->name << ", " << count << " candidates";
        EXPECT_LE(result, most_of_blocks) << k->name << ", " << count << " candidates";
      }
    }
  }
}

// The upper folds' w = (r_sq + 2 gap) + 2^-46 dist needs r_sq + 2 gap
// exact: no r*r with |r| <= 2^31, rounded, lies within two gaps of the
// power of two above it. The squares nearest below each power of two are
// those of the integers next to its square root.
// The kernels' terms take as constant exactly the chords that
// constant_chord does (its term 2 sqrt(r_sq), no slope), on each side of a
// quarter of the gap below r_sq, in a short last group too. r_sq = 2^60
// has 128 below it, so dist 29 is constant and 32 and 34 are not; (2^31 -
// 1)^2 has 512, so 122 is and 128 and 130 are not.
TEST(HalfPlanes, UpperTermsTakeTheChordsThatAreConstant) {
  const std::vector<Circle> circles = {
      {5, 2, 1 << 30},     {4, 4, 1 << 30},     {5, 3, 1 << 30},     {0, 0, 1 << 30},
      {11, 1, 2147483647}, {8, 8, -2147483647}, {11, 3, 2147483647}, {1000, 0, 2147483647},
      {0, 0, 0},           {-31, 0, 1 << 30}};
  for (const KernelTable* k : testing::available_kernels()) {
    for (int n = 1; n <= static_cast<int>(circles.size()); ++n) {
      kelvo::Setup s;
      k->set_up(circles.data(), n, BLOCK, s);
      UpperTerms terms;
      k->upper_terms(s, n, terms);
      for (int i = 0; i < n; ++i) {
        const bool constant = constant_chord(s.dist[i], s.r_sq[i]);
        EXPECT_EQ(terms.inverse[i] == 0, constant) << k->name << ", n = " << n << ", i = " << i;
        if (constant) {
          EXPECT_EQ(terms.top[i], 2 * std::sqrt(s.r_sq[i])) << k->name << ", i = " << i;
        }
      }
    }
  }
}

TEST(HalfPlanes, SquaresStayTwoGapsBelowTheirBinadesTop) {
  for (int m = 1; m <= 63; ++m) {
    const auto root = static_cast<std::int64_t>(std::sqrt(std::ldexp(1.0, m)));
    for (std::int64_t r = std::max<std::int64_t>(1, root - 3); r <= root + 3; ++r) {
      if (r > std::int64_t{1} << 31) continue;
      const auto r_sq = static_cast<double>(r * r);
      const double low =
          std::bit_cast<double>(std::bit_cast<std::uint64_t>(r_sq) & 0xFFF0000000000000U);
      const double gap = low * 0x1p-52;
      EXPECT_LT(r_sq + 2 * gap, 2 * low) << "r = " << r;
    }
  }
}

// The bound over the live blocks with half-plane circles, from the vector
// kernel of every table: each direction of the blocks given as the scalar
// steps give it, bit for bit, no other direction written, and the largest of
// them returned (-1 for no block).
TEST(HalfPlanes, LiveBoundsAreTheScalarBoundsAndTheirLargest) {
  Rng rng(29);
  std::uniform_real_distribution<double> value(0, 1e12);
  std::vector<double> root(DIRECTIONS), members(DIRECTIONS);
  for (int t = 0; t < DIRECTIONS; ++t) {
    root[static_cast<std::size_t>(t)] = value(rng);
    members[static_cast<std::size_t>(t)] = value(rng);
  }
  // Every third block, and the last, so that the largest may lie in any lane.
  std::vector<std::int32_t> blocks;
  for (int b = 0; b < BLOCKS; b += 3) blocks.push_back(b);
  blocks.push_back(BLOCKS - 1);
  const double scale = 2 + 0x1p-19;
  const double slack = 0.75;
  const double room = 1 + 0x1p-43;
  for (const KernelTable* k : testing::available_kernels()) {
    std::vector<double> bound(DIRECTIONS, -7);
    const double largest =
        k->live_bounds(root.data(), members.data(), scale, slack, room, blocks.data(),
                       static_cast<int>(blocks.size()), bound.data());
    std::vector<bool> given(DIRECTIONS, false);
    double most = -1;
    for (const std::int32_t b : blocks) {
      for (int t = BLOCK * b; t < BLOCK * b + BLOCK; ++t) {
        const auto at = static_cast<std::size_t>(t);
        given[at] = true;
        const double expected = ((scale * root[at] + slack) + members[at]) * room;
        most = std::max(most, expected);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(bound[at]), std::bit_cast<std::uint64_t>(expected))
            << k->name << ", t = " << t;
      }
    }
    for (int t = 0; t < DIRECTIONS; ++t) {
      if (!given[static_cast<std::size_t>(t)]) {
        ASSERT_EQ(bound[static_cast<std::size_t>(t)], -7) << k->name << ", t = " << t;
      }
    }
    EXPECT_EQ(largest, most) << k->name;
    EXPECT_EQ(k->live_bounds(root.data(), members.data(), scale, slack, room, blocks.data(), 0,
                             bound.data()),
              -1)
        << k->name;
  }
}

}  // namespace
}  // namespace kelvo
