// What the sweep relies on of the half-plane circles, checked direction by
// direction against the literal formula: their bound, and their bent bound,
// are at least the sum of their terms, and directions of one segment have the
// same cover.
#include "sweep/half_planes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "literal_sweep.h"
#include "memory_run.h"
#include "stages/directions.h"
#include "stages/stages.h"

namespace kelvo {
namespace {

using Rng = std::mt19937_64;

int uniform(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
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
    {"deep among others",
     [](Rng& g) {
       if (uniform(g, 0, 2) != 0) return Circle{uniform(g, -2, 2), uniform(g, -2, 2), INT32_MAX};
       return Circle{uniform(g, -1000, 1000), uniform(g, -1000, 1000), uniform(g, 1, 100)};
     }},
};

TEST(HalfPlanes, BoundsTheirTermsAndSegmentsShareACover) {
  const Directions& dir = directions();
  Rng rng(21);
  for (const KernelTable* kernels : testing::available_kernels()) {
    for (const Family& family : families) {
      for (int i = 0; i < 12; ++i) {
        std::vector<Circle> circles;
        for (int k = 0; k < MAX_N; ++k) circles.push_back(family.circle(rng));
        const int n = static_cast<int>(circles.size());
        kelvo::Setup s;
        kernels->set_up(circles.data(), n, BLOCK, s);
        HalfPlanes h;
        find_half_planes(dir, s, n, h);
        const std::string what =
            std::string(family.name) + " case " + std::to_string(i) + ", " + kernels->name;
        ASSERT_GT(h.count, 0) << what;
        std::vector<int> every(DIRECTIONS);
        for (int t = 0; t < DIRECTIONS; ++t) every[static_cast<std::size_t>(t)] = t;
        std::vector<double> bent(DIRECTIONS);
        bent_bounds(dir, s, n, h, every.data(), DIRECTIONS, bent.data());
        std::vector<double> cover_of_segment(static_cast<std::size_t>(h.segments), -1);
        for (int t = 0; t < DIRECTIONS; ++t) {
          const testing::LiteralSun sun = testing::literal_sun(t);
          long double terms = 0;  // the half-plane circles' terms, summed exactly enough
          double cover = 0;       // the whole cover, as the formula folds it
          for (int k = 0; k < n; ++k) {
            const std::optional<double> chord =
                testing::literal_chord(circles[static_cast<std::size_t>(k)], sun);
            if (!chord) continue;
            cover = *chord + cover;
            if (h.member[k] != 0) terms += static_cast<long double>(*chord);
          }
          ASSERT_GE(static_cast<long double>(h.bound[t]), terms) << what << ", t = " << t;
          const double bent_t = bent[static_cast<std::size_t>(t)];
          ASSERT_GE(static_cast<long double>(bent_t), terms) << what << ", bent, t = " << t;
          ASSERT_LE(bent_t, h.bound[t]) << what << ", t = " << t;
          const int segment = h.segment[t];
          if (segment < 0) continue;
          double& shared = cover_of_segment[static_cast<std::size_t>(segment)];
          if (shared < 0) shared = cover;
          ASSERT_EQ(shared, cover) << what << ", t = " << t << " in segment " << segment;
        }
      }
    }
  }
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
      find_half_planes(dir, s, n, h);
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

}  // namespace
}  // namespace kelvo
