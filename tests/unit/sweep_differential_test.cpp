// The program's sweep against the literal formula, bit for bit, on generated
// cases of many shapes, with every way of computing it that this processor
// runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "literal_sweep.h"
#include "memory_run.h"
#include "stages/stages.h"
#include "sweep/sweep.h"

namespace kelvo {
namespace {

using testing::literal_best_cover;
using Rng = std::mt19937_64;

int uniform(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A circle of radius about its centre's distance: through the observer, or
// just inside or outside it.
Circle touching(Rng& rng, int span) {
  const int x = uniform(rng, -span, span);
  const int y = uniform(rng, -span, span);
  const double d = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
  return {x, y, static_cast<int>(std::lround(d)) + uniform(rng, -1, 1)};
}

// Circles whose chord is about zero at the directions t = 0 (the y axis),
// t = 360 (the x axis) or on a diagonal: tangent to a sampled sun line.
Circle tangent(Rng& rng) {
  const int r = uniform(rng, 0, 500);
  const int along = uniform(rng, -1000, 1000);
  switch (uniform(rng, 0, 3)) {
    case 0:
      return {uniform(rng, 0, 1) == 0 ? r : -r, along, r};
    case 1:
      return {along, uniform(rng, 0, 1) == 0 ? r : -r, r};
    case 2:  // (k, k) at distance k*sqrt(2) from the line y = -x
      return {along, along, static_cast<int>(std::lround(std::fabs(along) * std::sqrt(2.0)))};
    default:
      return {along, -along, static_cast<int>(std::fabs(along) * std::sqrt(2.0))};
  }
}

struct Shape {
  const char* name;
  std::function<Circle(Rng&)> circle;
  int max_n = MAX_N;
};

const Shape shapes[] = {
    {"scattered",
     [](Rng& g) {
       return Circle{uniform(g, -1000, 1000), uniform(g, -1000, 1000), uniform(g, 1, 100)};
     }},
    {"dense",
     [](Rng& g) {
       return Circle{uniform(g, -30, 30), uniform(g, -30, 30), uniform(g, 1, 3)};
     }},
    {"surrounding",
     [](Rng& g) {
       return Circle{uniform(g, -5, 5), uniform(g, -5, 5), uniform(g, 50, 100)};
     }},
    {"touching the observer",
     [](Rng& g) { return touching(g, uniform(g, 0, 1) == 0 ? 20 : 5000); }},
    {"zero and negative radii",
     [](Rng& g) {
       return Circle{uniform(g, -300, 300), uniform(g, -300, 300), uniform(g, -60, 0)};
     }},
    {"on the axes",
     [](Rng& g) {
       const int v = uniform(g, -200, 200);
       const int r = uniform(g, -40, 40);
       switch (uniform(g, 0, 2)) {
         case 0:
           return Circle{0, v, r};
         case 1:
           return Circle{v, 0, r};
         default:
           return Circle{0, 0, r};
       }
     }},
    {"tangent to a sun line", tangent},
    {"the whole range that squares in 32 bits",
     [](Rng& g) {
       return Circle{uniform(g, -46340, 46340), uniform(g, -46340, 46340),
                     uniform(g, -46340, 46340)};
     }},
    {"far and thin",
     [](Rng& g) {
       return Circle{uniform(g, -46340, 46340), uniform(g, -46340, 46340), uniform(g, 0, 3)};
     }},
    {"about 2^26, where squares stop being exact in doubles, and beyond",
     [](Rng& g) {
       const auto coordinate = [&g] {
         switch (uniform(g, 0, 3)) {
           case 0:
             return uniform(g, (1 << 26) - 3, (1 << 26) + 3);
           case 1:
             return uniform(g, -(1 << 26) - 3, -(1 << 26) + 3);
           case 2:
             return uniform(g, INT32_MIN, INT32_MAX);
           default:
             return uniform(g, -1000, 1000);
         }
       };
       const int x = coordinate();
       const int y = coordinate();
       return Circle{x, y, coordinate()};
     }},
    {"mixed", [](Rng& g) {
       switch (uniform(g, 0, 3)) {
         case 0:
           return Circle{uniform(g, -1000, 1000), uniform(g, -1000, 1000), uniform(g, 1, 100)};
         case 1:
           return touching(g, 300);
         case 2:
           return tangent(g);
         default:
           return Circle{uniform(g, -5, 5), uniform(g, -5, 5), uniform(g, 0, 20)};
       }
     }}};

// Every way of computing best_cover that this processor runs.
std::vector<SweepConfig> configs() {
  std::vector<SweepConfig> out;
  for (const KernelTable* k : testing::available_kernels()) {
    out.push_back({k, true});
    out.push_back({k, false});
  }
  return out;
}

std::string describe(const SweepConfig& c) {
  return std::string(c.kernels->name) + (c.bounds ? " with bounds" : " exact");
}

std::uint64_t bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// Checks one case against the literal formula in every way.
void expect_same_bits(const std::vector<Circle>& circles, const std::string& what) {
  const double expected = literal_best_cover(circles);
  for (const SweepConfig& config : configs()) {
    ASSERT_EQ(bits(best_cover(circles, config)), bits(expected))
        << what << ", " << circles.size() << " circles, " << describe(config);
  }
  ASSERT_EQ(bits(best_cover(circles)), bits(expected)) << what << ", default way";
}

class SweepDifferential : public ::testing::TestWithParam<int> {};

TEST_P(SweepDifferential, MatchesLiteralFormula) {
  const Shape& shape = shapes[GetParam()];
  Rng rng(1000 + static_cast<unsigned>(GetParam()));
  for (int i = 0; i < 300; ++i) {
    // Mostly small cases, and full ones often enough.
    const int n = i % 10 == 0 ? MAX_N : uniform(rng, 1, i % 3 == 0 ? MAX_N : 40);
    std::vector<Circle> circles;
    for (int k = 0; k < n; ++k) circles.push_back(shape.circle(rng));
    expect_same_bits(circles, std::string(shape.name) + " case " + std::to_string(i));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SweepDifferential,
                         ::testing::Range(0, static_cast<int>(std::size(shapes))),
                         [](const ::testing::TestParamInfo<int>& param) {
                           std::string name = shapes[param.param].name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Cases built so that several directions tie or nearly tie for the largest
// cover (mirror images, rotations by a quarter turn, circles on the
// observer), where only exact evaluation can tell them apart.
TEST(SweepDifferential, NearTies) {
  Rng rng(99);
  for (int i = 0; i < 300; ++i) {
    std::vector<Circle> circles;
    const int n = uniform(rng, 1, 50);
    for (int k = 0; k < n; ++k) {
      const Circle c{uniform(rng, -500, 500), uniform(rng, -500, 500), uniform(rng, 0, 200)};
      circles.push_back(c);
      switch (i % 4) {
        case 0:
          circles.push_back({-c.x, c.y, c.r});
          break;
        case 1:
          circles.push_back({c.y, -c.x, c.r});
          circles.push_back({-c.x, -c.y, c.r});
          circles.push_back({-c.y, c.x, c.r});
          break;
        case 2:
          circles.push_back({0, 0, uniform(rng, 0, 300)});
          break;
        default:
          circles.push_back(c);  // the same circle twice
          break;
      }
    }
    expect_same_bits(circles, "near ties case " + std::to_string(i));
  }
}

// Ties and near-ties between directions: circles on or beside the observer,
// whose chord is the same double, or within a few units in the last place,
// wherever they count.
Circle on_observer(Rng& g) {
  const int radii[] = {uniform(g, 0, 100), uniform(g, -100000, 100000), INT32_MAX,
                       uniform(g, INT32_MIN, INT32_MIN + 1000)};
  return {0, 0, radii[uniform(g, 0, 3)]};
}

Circle beside_observer(Rng& g) {
  return {uniform(g, -1, 1), uniform(g, -1, 1), uniform(g, 50000, 100000)};
}

// Radii near 2^31: near the observer every chord of a half-plane is one
// double; farther out (up to 200) they differ in the last places.
Circle huge(Rng& g) {
  const int reach = uniform(g, 0, 1) == 0 ? 10 : 200;
  const int r = uniform(g, INT32_MAX - (1 << 20), INT32_MAX);
  return {uniform(g, -reach, reach), uniform(g, -reach, reach), uniform(g, 0, 3) == 0 ? -r : r};
}

struct Family {
  const char* name;
  std::function<Circle(Rng&)> circle;
};

const Family tie_families[] = {
    {"on the observer", on_observer},
    {"on the observer among others, in any order",
     [](Rng& g) {
       if (uniform(g, 0, 1) == 0) return on_observer(g);
       return shapes[static_cast<std::size_t>(uniform(g, 0, std::size(shapes) - 1))].circle(g);
     }},
    {"beside the observer", beside_observer},
    {"a few centres beside the observer",
     [](Rng& g) {
       static const Circle centres[] = {{1, 0, 0}, {0, -1, 0}, {-1, 1, 0}, {2, 3, 0}, {0, 0, 0}};
       const Circle& c = centres[uniform(g, 0, 4)];
       return Circle{c.x, c.y, uniform(g, 0, 1) == 0 ? uniform(g, 1000, 1000000) : INT32_MAX};
     }},
    {"radii up to 2^31 - 1", huge},
    // Equal chords in different orders: covers of different directions that
    // differ only in the rounding of their sums.
    {"two radii near 2^31 around the observer",
     [](Rng& g) {
       const int reach = uniform(g, 0, 1) == 0 ? 10 : 200;
       return Circle{uniform(g, -reach, reach), uniform(g, -reach, reach),
                     uniform(g, 0, 1) == 0 ? INT32_MAX : INT32_MAX - 3};
     }},
    {"opposite families",
     [](Rng& g) {
       const int a = uniform(g, 1, 3);
       const int b = uniform(g, 0, 2);
       const int side = uniform(g, 0, 1) == 0 ? 1 : -1;
       const int r = uniform(g, 0, 1) == 0 ? uniform(g, 50000, 100000) : INT32_MAX;
       return Circle{side * a, side * b, r};
     }},
    // Steady members (their r*r - dist_sq moves in steps of 512 with their
    // centre's dist_sq): few centres 100 away, radii near 2^31, one of them
    // with dist_sq midway between two steps at t = 0, and circles on the
    // observer; the directions of a near-tie share covers in runs.
    {"few centres of radii near 2^31, one midway at t = 0",
     [](Rng& g) {
       static const Circle centres[] = {{16, 100, 0}, {-16, -100, 0}, {100, 0, 0},
                                        {0, 100, 0},  {-70, 70, 0},   {0, 0, 0}};
       const Circle& c = centres[uniform(g, 0, 5)];
       return Circle{c.x, c.y, INT32_MAX - uniform(g, 0, 1 << 20)};
     }},
    {"deep inside and near the edge of deep",
     [](Rng& g) {
       // x*x + y*y about r*r / 4096, where circles start to count as deep.
       const int r = uniform(g, 6400, 6400 * 4);
       const int d = r / 64 + uniform(g, -2, 2);
       return Circle{d, uniform(g, -1, 1), r};
     }},
};

// Mirror pairs (c and -c, one radius): at every direction one circle of
// each pair counts, so every segment of directions sums the same chords in
// another order, and covers differ only in the rounding of their sums. With
// radii above 2^28 and centres next to the observer, each chord is one
// double wherever it counts, and keeps bits below the partial sums' last.
TEST(SweepDifferential, MirrorPairsTieEverywhere) {
  static const Circle near[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  Rng rng(12);
  for (int i = 0; i < 80; ++i) {
    const bool far = i % 4 == 3;  // centres up to 200 away: chords differ in the last places
    const int pairs = i % 2 == 0 ? MAX_N / 2 : uniform(rng, 2, MAX_N / 2);
    std::vector<Circle> circles;
    for (int k = 0; k < pairs; ++k) {
      const Circle& c = near[uniform(rng, 0, 3)];
      const int x = far ? uniform(rng, -200, 200) : c.x;
      const int y = far ? uniform(rng, 1, 200) : c.y;
      const int r = uniform(rng, 300000000, INT32_MAX);
      circles.push_back({x, y, r});
      circles.push_back({-x, -y, r});
    }
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, "mirror pairs case " + std::to_string(i));
  }
}

// Every circle around one centre, on the observer, beside it or far, with
// radii of every size: the cover is then largest where dist_sq is least.
// And the same with one circle moved off the centre along one axis.
TEST(SweepDifferential, AroundOneCentre) {
  Rng rng(13);
  for (int i = 0; i < 120; ++i) {
    const int reach = std::array{0, 1, 100, 5000, 1000000}[static_cast<std::size_t>(i % 5)];
    const int x = uniform(rng, -reach, reach);
    const int y = uniform(rng, -reach, reach);
    const int n = i % 3 == 0 ? MAX_N : uniform(rng, 1, 40);
    std::vector<Circle> circles;
    for (int k = 0; k < n; ++k) {
      const int radii[] = {uniform(rng, 0, 100), uniform(rng, -100000, 100000),
                           uniform(rng, INT32_MAX - (1 << 20), INT32_MAX),
                           static_cast<int>(std::lround(std::hypot(x, y))) + uniform(rng, -2, 2)};
      circles.push_back({x, y, radii[uniform(rng, 0, 3)]});
    }
    expect_same_bits(circles, "around one centre case " + std::to_string(i));
    Circle& moved = circles[static_cast<std::size_t>(uniform(rng, 0, n - 1))];
    (i % 2 == 0 ? moved.y : moved.x) += uniform(rng, 0, 1) == 0 ? 1 : 1000;
    moved.r = uniform(rng, INT32_MAX - (1 << 20), INT32_MAX);
    expect_same_bits(circles, "one circle off one centre, case " + std::to_string(i));
  }
}

// Circles that hold the observer deep inside, around two to four centres 11
// to 23 away in nearly one direction, with radii near 2^31: 4 (x*x + y*y)
// is at or above the gap below r*r (512), so r*r - dist_sq does not always
// round to r*r, and a chord is one unit in the last place shorter on the
// outer parts of its half-plane than in the middle; only centres 11 away
// and closer give constant chords. Sometimes with circles on the observer
// among them.
TEST(SweepDifferential, DeepCirclesJustTooFarToBeConstant) {
  Rng rng(14);
  for (int i = 0; i < 200; ++i) {
    std::vector<Circle> centres;
    while (centres.size() < 2) {
      const int x = uniform(rng, -23, 23);
      const int y = uniform(rng, -23, 23);
      for (int k = 0; k < 4; ++k) {
        const Circle c{x + uniform(rng, -1, 1), y + uniform(rng, -1, 1), 0};
        if (c.x * c.x + c.y * c.y >= 121 && c.x * c.x + c.y * c.y <= 529) centres.push_back(c);
      }
    }
    const int n = i % 10 == 0 ? MAX_N : uniform(rng, 8, 40);
    std::vector<Circle> circles;
    for (int k = 0; k < n; ++k) {
      const int r = uniform(rng, INT32_MAX - (1 << 20), INT32_MAX);
      const Circle& c =
          centres[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(centres.size()) - 1))];
      const bool on_observer = i % 4 == 3 && uniform(rng, 0, 3) == 0;
      circles.push_back({on_observer ? 0 : c.x, on_observer ? 0 : c.y, r});
    }
    expect_same_bits(circles, "deep, 11 to 23 away, case " + std::to_string(i));
  }
}

// One centre whose direction lies within 1e-11 samples of the midpoint of
// directions 2 and 3, and its images under quarter turns and mirrors: which
// of the two holds the least dist_sq is decided in the last bits of proj.
TEST(SweepDifferential, OneCentreMidwayBetweenTwoDirections) {
  const int a = 97246;
  const int b = 8914503;
  const Circle centres[] = {{a, b, 0},  {b, -a, 0}, {-a, -b, 0}, {-b, a, 0},
                            {-a, b, 0}, {b, a, 0},  {a, -b, 0},  {-b, -a, 0}};
  Rng rng(15);
  for (const Circle& c : centres) {
    for (int i = 0; i < 6; ++i) {
      const int n = i == 0 ? 1 : uniform(rng, 2, MAX_N);
      std::vector<Circle> circles;
      for (int k = 0; k < n; ++k) {
        const int radii[] = {uniform(rng, 20000, 1000000), uniform(rng, 19000, 21000),
                             uniform(rng, INT32_MAX - (1 << 20), INT32_MAX)};
        circles.push_back({c.x, c.y, radii[uniform(rng, 0, 2)]});
      }
      expect_same_bits(circles, "one centre at (" + std::to_string(c.x) + ", " +
                                    std::to_string(c.y) + "), case " + std::to_string(i));
    }
  }
}

// Mirror pairs of deep circles, (x, y, r) and (-x, -y, r) with radii near
// 2^31, and the rest of the circles on the observer: every direction's
// cover is the same to within a few units in the last place, so nearly
// every direction is evaluated exactly, with more centres than a few, and
// the chords of the circles on the observer (or next to it) are constant.
// Relatives: more pairs, pairs nearer or farther, small radii on the
// observer, and constant circles off the observer.
std::vector<Circle> antipodal(Rng& rng, int pairs, int distance, int n, bool huge_on_observer,
                              bool near_observer) {
  std::vector<Circle> out;
  for (int k = 0; k < pairs; ++k) {
    double a = 0;
    do {
      a = std::uniform_real_distribution<double>(0, 2 * PI)(rng);
    } while (std::fabs(std::remainder(a, PI / 4)) < PI / 180);
    const auto x = static_cast<int>(std::lround(distance * std::cos(a)));
    const auto y = static_cast<int>(std::lround(distance * std::sin(a)));
    const int r = uniform(rng, INT32_MAX - (1 << 20), INT32_MAX);
    out.push_back({x, y, r});
    out.push_back({-x, -y, r});
  }
  while (static_cast<int>(out.size()) < n) {
    const int r = huge_on_observer ? uniform(rng, INT32_MAX - (1 << 20), INT32_MAX)
                                   : uniform(rng, 1, 1000000);
    if (near_observer && uniform(rng, 0, 1) == 0) {
      out.push_back({uniform(rng, -7, 7), uniform(rng, -7, 7), r});  // constant when huge
    } else {
      out.push_back({0, 0, r});
    }
  }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

TEST(SweepDifferential, AntipodalPairsAmongCirclesOnTheObserver) {
  struct Relative {
    int pairs;
    int distance;
    bool huge_on_observer;
    bool near_observer;
  };
  const Relative relatives[] = {
      {5, 100, true, false}, {20, 100, true, false}, {100, 100, true, false},
      {5, 30, true, false},  {5, 3000, true, false}, {5, 100, false, false},
      {10, 100, true, true}, {5, 20, true, true},    {100, 1000, true, false}};
  Rng rng(16);
  for (const Relative& r : relatives) {
    for (int i = 0; i < 16; ++i) {
      const int n = i % 2 == 0 || 2 * r.pairs >= MAX_N ? MAX_N : uniform(rng, 2 * r.pairs, MAX_N);
      const std::vector<Circle> circles =
          antipodal(rng, r.pairs, r.distance, n, r.huge_on_observer, r.near_observer);
      expect_same_bits(circles, std::to_string(r.pairs) + " antipodal pairs at " +
                                    std::to_string(r.distance) + ", case " + std::to_string(i));
    }
  }
}

// Mirror pairs at random angles 100 away, with one pair 7300 away whose
// centre lies within three directions of direction 1438 (x = d sin, y = d
// cos, as the sun's): the covers then differ by less than the members'
// bound resolves, so every direction goes to the upper folds, and the
// largest lies within a few dozen directions of 1438 or of its mirror, 718,
// by the rounding of the sums: across the turn's end, and across the
// upper folds' tiles.
TEST(SweepDifferential, MirrorPairsWithOneFartherPair) {
  Rng rng(33);
  for (int i = 0; i < 32; ++i) {
    std::vector<Circle> circles = antipodal(rng, MAX_N / 2 - 1, 100, MAX_N - 2, true, false);
    const double angle = (1438 + uniform(rng, -3000, 3000) / 1000.0) * 2 * PI / DIRECTIONS;
    const int x = static_cast<int>(std::lround(7300 * std::sin(angle)));
    const int y = static_cast<int>(std::lround(7300 * std::cos(angle)));
    const int r = uniform(rng, INT32_MAX - (1 << 20), INT32_MAX);
    circles.push_back({x, y, r});
    circles.push_back({-x, -y, r});
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, "a farther pair near 1438, case " + std::to_string(i));
  }
}

// Two centres with the same x whose other coordinate differs, (60, 80) and
// (60, -513) or (60, 673), fall on the same slot of exact evaluation's table
// of centres: each must keep its own proj and dist_sq. Among circles on the
// observer, with the two deep and far enough out for their chords to vary.
TEST(SweepDifferential, CentresThatShareTheirSlot) {
  Rng rng(18);
  for (const int other_y : {-513, 673}) {
    for (int i = 0; i < 8; ++i) {
      std::vector<Circle> circles = antipodal(rng, 2, 100, MAX_N - 2, true, false);
      const int r = uniform(rng, INT32_MAX - (1 << 20), INT32_MAX);
      circles.insert(circles.begin() + uniform(rng, 0, static_cast<int>(circles.size())),
                     Circle{60, 80, r});
      circles.insert(circles.begin() + uniform(rng, 0, static_cast<int>(circles.size())),
                     Circle{60, other_y, r - uniform(rng, 0, 1000)});
      expect_same_bits(circles, "centres (60, 80) and (60, " + std::to_string(other_y) +
                                    "), case " + std::to_string(i));
    }
  }
}

// A few mirror pairs of deep circles with radii near 2^31 among many circles
// that hold the observer but not deeply, or among small scattered ones: the
// deep circles hold a small share of the windows but most of the bounds'
// slack, so that only their tight bound (the half-plane step) sets the
// directions apart.
TEST(SweepDifferential, AntipodalPairsAmongOtherCircles) {
  Rng rng(17);
  for (int i = 0; i < 48; ++i) {
    const int pairs = uniform(rng, 1, 8);
    const int n = i % 2 == 0 ? MAX_N : uniform(rng, 2 * pairs + 1, MAX_N);
    std::vector<Circle> circles =
        antipodal(rng, pairs, uniform(rng, 20, 300), 2 * pairs, true, false);
    while (static_cast<int>(circles.size()) < n) {
      circles.push_back(
          i % 3 == 2
              ? Circle{uniform(rng, -1000, 1000), uniform(rng, -1000, 1000), uniform(rng, 1, 100)}
              : Circle{uniform(rng, -5, 5), uniform(rng, -5, 5), uniform(rng, 50, 100)});
    }
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, std::to_string(pairs) + " antipodal pairs among others, case " +
                                  std::to_string(i));
  }
}

// A circle that counts at direction t only: a chord of about 2000, a
// billion away along the sun line.
Circle spike_at(int t) {
  const testing::LiteralSun sun = testing::literal_sun(t);
  return {static_cast<int>(std::lround(sun.sun_x * 2e6)),
          static_cast<int>(std::lround(sun.sun_y * 2e6)), 1000};
}

TEST(SweepDifferential, TieFamilies) {
  Rng rng(10);
  for (const Family& family : tie_families) {
    for (int i = 0; i < 60; ++i) {
      const int n = i % 3 == 0 ? MAX_N : uniform(rng, 1, MAX_N);
      std::vector<Circle> circles;
      for (int k = 0; k < n; ++k) circles.push_back(family.circle(rng));
      expect_same_bits(circles, std::string(family.name) + " case " + std::to_string(i));
    }
  }
}

// Small circles far out on a diagonal, where proj rounds above the centre's
// distance and the chord comes out longer than the diameter, by up to 2^-10:
// the coarse bound, a sum of diameters, is then below the cover, and only the
// slack keeps the blocks that hold such covers alive. Several of them, in
// different blocks, with different excesses, in any order.
TEST(SweepDifferential, ChordsLongerThanTheDiameter) {
  struct Diagonal {
    int t;  // the direction along the centre
    int x;
    int y;
  };
  const Diagonal diagonals[] = {{180, 1, 1}, {540, 1, -1}, {900, -1, -1}, {1260, -1, 1}};
  std::vector<Circle> longer;  // circles whose chord exceeds 2|r| along their diagonal
  for (const Diagonal& d : diagonals) {
    for (int k = 1 << 20; k < (1 << 20) + 200; ++k) {
      for (const int r : {1, 2, -3}) {
        const Circle c{d.x * k, d.y * k, r};
        const std::optional<double> chord = testing::literal_chord(c, testing::literal_sun(d.t));
        if (chord && *chord > 2 * std::abs(r)) longer.push_back(c);
      }
    }
  }
  ASSERT_GE(longer.size(), std::size_t{40});
  Rng rng(14);
  for (int i = 0; i < 300; ++i) {
    std::vector<Circle> circles;
    const int n = uniform(rng, 2, 6);
    for (int k = 0; k < n; ++k) {
      circles.push_back(
          longer[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(longer.size()) - 1))]);
    }
    expect_same_bits(circles, "chords longer than the diameter, case " + std::to_string(i));
  }
}

// Ties and a strictly larger cover meet: circles that tie, exactly or
// within a few units in the last place, at every direction of a range, and a
// small far circle that adds a chord at one of them, the range's first, its
// last or one between, anywhere in file order.
TEST(SweepDifferential, TiesWithOneLargerDirection) {
  struct Base {
    const char* name;
    std::function<Circle(Rng&)> circle;
    int first;  // the directions [first, last] tie
    int last;
  };
  const Base bases[] = {
      {"on the observer", on_observer, 0, DIRECTIONS - 1},
      {"on the observer, radii near 2^31",
       [](Rng& g) {
         return Circle{0, 0, uniform(g, INT32_MAX - 1000, INT32_MAX)};
       },
       0, DIRECTIONS - 1},
      {"at (1, 0)",
       [](Rng& g) {
         return Circle{1, 0, uniform(g, 50000, 100000)};
       },
       0, DIRECTIONS / 2},
  };
  Rng rng(11);
  for (const Base& base : bases) {
    for (const int t : {base.first, base.last, uniform(rng, base.first + 1, base.last - 1)}) {
      for (int i = 0; i < 6; ++i) {
        const int n = i % 2 == 0 ? MAX_N - 1 : uniform(rng, 1, 60);
        std::vector<Circle> circles;
        for (int k = 0; k < n; ++k) circles.push_back(base.circle(rng));
        const auto at = static_cast<std::ptrdiff_t>(uniform(rng, 0, n));
        std::vector<Circle> without(circles);
        circles.insert(circles.begin() + at, spike_at(t));
        const std::string what = std::string(base.name) + ", larger at t = " + std::to_string(t);
        ASSERT_GT(literal_best_cover(circles), literal_best_cover(without)) << what;
        expect_same_bits(circles, what);
      }
    }
  }
}

// Mirror pairs of deep circles at a distance and the rest on the observer:
// one circle of each pair counts at every direction, the covers agree to
// within a few units in the last place everywhere, and with more than eight
// centres only few of the circles' chords vary. Also with every radius near
// 2^26, with no circle on the observer, and with each pair's radii one apart.
// Radii within `spread` below `radius`.
std::vector<Circle> mirror_pairs(Rng& rng, int pairs, int distance, int radius, int spread, int n) {
  std::vector<Circle> circles;
  for (int k = 0; k < pairs; ++k) {
    const double a = std::uniform_real_distribution<double>(0, 2 * PI)(rng);
    const int x = static_cast<int>(std::lround(distance * std::cos(a)));
    const int y = static_cast<int>(std::lround(distance * std::sin(a)));
    const int r = radius - uniform(rng, 0, spread);
    circles.push_back({x, y, r});
    circles.push_back({-x, -y, uniform(rng, 0, 3) == 0 ? r - 1 : r});
  }
  while (static_cast<int>(circles.size()) < n) {
    circles.push_back({0, 0, radius - uniform(rng, 0, spread)});
  }
  std::shuffle(circles.begin(), circles.end(), rng);
  return circles;
}

TEST(SweepDifferential, MirrorPairsAroundCirclesOnTheObserver) {
  Rng rng(14);
  for (int i = 0; i < 48; ++i) {
    const int pairs = std::array{1, 2, 5, 20, MAX_N / 2, 4}[static_cast<std::size_t>(i % 6)];
    const int distance = std::array{100, 1000, 10000, 3}[static_cast<std::size_t>(i / 6 % 4)];
    const int radius = i / 24 == 0 ? INT32_MAX : (1 << 26);
    const int n = i % 5 == 4 ? 2 * pairs + uniform(rng, 0, 8) : MAX_N;
    const auto circles = mirror_pairs(rng, pairs, distance, radius, 1 << 20, std::min(n, MAX_N));
    expect_same_bits(circles, "mirror pairs at " + std::to_string(distance) + ", " +
                                  std::to_string(pairs) + " pairs, case " + std::to_string(i));
  }
}

// Mirror pairs of deep circles whose covers tie within the fold's roundings
// at every direction, with the rest on the observer and a few small circles
// far away that miss every sun line: the covers are those of the pairs, but
// not every circle is a half-plane circle, as the upper folds need.
TEST(SweepDifferential, MirrorPairsWithAFewFarCircles) {
  Rng rng(15);
  for (int i = 0; i < 8; ++i) {
    const int far = 1 + i % 3;
    const int pairs = i % 2 == 0 ? 20 : (MAX_N - far) / 2;
    std::vector<Circle> circles = mirror_pairs(rng, pairs, 1000, INT32_MAX, 1 << 20, MAX_N - far);
    for (int k = 0; k < far; ++k) {
      circles.push_back({uniform(rng, 1000000000, 2000000000), uniform(rng, 1000000000, 2000000000),
                         uniform(rng, 1, 3)});
    }
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, std::to_string(pairs) + " pairs, " + std::to_string(far) +
                                  " far circles, case " + std::to_string(i));
  }
}

// A circle and its three turns by a quarter about the observer, for several
// circles, among circles on the observer: at t and t + 360 the same chords,
// up to the rounding of the sun vectors, in another order.
TEST(SweepDifferential, QuarterTurnsOfManyCentres) {
  Rng rng(15);
  for (int i = 0; i < 24; ++i) {
    const int reach = std::array{100, 1000, 46340}[static_cast<std::size_t>(i % 3)];
    const int turned = std::array{3, 12, 50}[static_cast<std::size_t>(i / 3 % 3)];
    const bool deep = i % 2 == 0;
    std::vector<Circle> circles;
    for (int k = 0; k < turned; ++k) {
      const Circle c{uniform(rng, 1, reach), uniform(rng, 0, reach),
                     deep ? INT32_MAX - uniform(rng, 0, 1 << 20) : uniform(rng, reach, 2 * reach)};
      circles.insert(circles.end(), {c, {-c.y, c.x, c.r}, {-c.x, -c.y, c.r}, {c.y, -c.x, c.r}});
    }
    while (circles.size() < MAX_N) circles.push_back({0, 0, INT32_MAX - uniform(rng, 0, 1 << 20)});
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, "quarter turns case " + std::to_string(i));
  }
}

// Few deep circles, too few for half-plane circles (eight half-planes or
// fewer, around that threshold), with radii near 2^31 on the observer, over
// circles whose chords vary by less than the single-precision bounds
// resolve: circles that hold the observer, but not deep (surrounding, their
// quarter turns, or mirror pairs at a sixtieth to a third of their radius).
TEST(SweepDifferential, FewDeepCirclesOverShallowOnes) {
  Rng rng(16);
  for (int i = 0; i < 72; ++i) {
    const int deep = std::array{1, 4, 7, 8, 9, 16}[static_cast<std::size_t>(i / 4 % 6)];
    std::vector<Circle> circles;
    switch (i % 4) {
      case 0:
        while (circles.size() + static_cast<std::size_t>(deep) < MAX_N) {
          circles.push_back({uniform(rng, -5, 5), uniform(rng, -5, 5), uniform(rng, 50, 100)});
        }
        break;
      case 1:
        while (circles.size() + static_cast<std::size_t>(deep) + 4 <= MAX_N) {
          const Circle c{uniform(rng, 1, 5), uniform(rng, 0, 5), uniform(rng, 50, 100)};
          circles.insert(circles.end(), {c, {-c.y, c.x, c.r}, {-c.x, -c.y, c.r}, {c.y, -c.x, c.r}});
        }
        break;
      default: {
        const int r =
            std::array{1000, 10000, 100000, 10000000}[static_cast<std::size_t>(uniform(rng, 0, 3))];
        const int f = std::array{60, 30, 10, 3}[static_cast<std::size_t>(uniform(rng, 0, 3))];
        circles = mirror_pairs(rng, (MAX_N - deep) / 2, r / f, r, r / 100, 0);
        break;
      }
    }
    for (int k = 0; k < deep; ++k) circles.push_back({0, 0, INT32_MAX - uniform(rng, 0, 1 << 20)});
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, std::to_string(deep) + " deep circles over shallow ones, case " +
                                  std::to_string(i));
  }
}

// Circles at the depth where the half-plane step takes them, just inside it
// (x*x + y*y <= r*r * HALF_PLANE_DEPTH, bounded by their tangents) and just
// outside (bounded like any other), in mirror pairs and quarter turns so that
// covers nearly tie, with or without deep circles on the observer.
TEST(SweepDifferential, CirclesAtTheHalfPlaneDepth) {
  Rng rng(27);
  for (int i = 0; i < 60; ++i) {
    std::vector<Circle> circles;
    const int scale = std::array{3, 30, 3000, 300000}[static_cast<std::size_t>(i % 4)];
    while (circles.size() + 4 <= MAX_N - 8) {
      const std::int64_t x = uniform(rng, 1, scale);
      const std::int64_t y = uniform(rng, 0, scale);
      // The least r with x*x + y*y <= r*r * depth, or one less.
      auto r = static_cast<std::int64_t>(
          std::ceil(std::sqrt(static_cast<double>(x * x + y * y) / HALF_PLANE_DEPTH)));
      while (static_cast<double>(x * x + y * y) > static_cast<double>(r * r) * HALF_PLANE_DEPTH) {
        ++r;
      }
      r -= uniform(rng, 0, 1);
      const Circle c{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                     static_cast<std::int32_t>(r)};
      if (i % 3 == 0) {
        circles.insert(circles.end(), {c, {-c.x, -c.y, c.r}});
      } else {
        circles.insert(circles.end(), {c, {-c.y, c.x, c.r}, {-c.x, -c.y, c.r}, {c.y, -c.x, c.r}});
      }
    }
    if (i % 2 == 0) {
      for (int k = 0; k < 8; ++k) circles.push_back({0, 0, INT32_MAX - uniform(rng, 0, 1 << 20)});
    }
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, "circles at the half-plane depth, case " + std::to_string(i));
  }
}

// Mirror pairs of few centres and radii near 2^31, most images with their
// circle's own radius, so that the members' bounds take one circle
// of a pair for both (docs/sweep.md, P4a): steady ones ((16, 100)),
// constant ones ((1, 1)), (100, 0), whose front test is 0 at t = 0 for it
// and its image, and ones that are neither ((300, 400)); among circles on
// the observer, or none.
TEST(SweepDifferential, MirrorPairsOfFewCentres) {
  Rng rng(31);
  constexpr Circle centres[] = {{16, 100, 0}, {1, 1, 0}, {100, 0, 0}, {300, 400, 0}};
  for (int i = 0; i < 24; ++i) {
    const int kinds = i % 2 == 0 ? 3 : 4;
    const auto on_observer =
        std::array<std::size_t, 3>{0, 8, 100}[static_cast<std::size_t>(i / 2 % 3)];
    std::vector<Circle> circles;
    while (circles.size() + 2 + on_observer <= MAX_N) {
      const Circle& c = centres[uniform(rng, 0, kinds - 1)];
      const int r = INT32_MAX - 1 - uniform(rng, 0, 1 << 20);
      circles.push_back({c.x, c.y, r});
      circles.push_back({-c.x, -c.y, uniform(rng, 0, 3) == 0 ? r + 1 : r});
    }
    while (circles.size() < MAX_N) circles.push_back({0, 0, INT32_MAX - uniform(rng, 0, 1 << 20)});
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, "mirror pairs of few centres, case " + std::to_string(i));
  }
}

// Steady circles of two to four centres, with radii near 2^31, among a few
// small circles that do not hold the observer: not every circle is a
// half-plane circle, so the directions where no small one can count share
// covers by their segments and keys (the search for known covers).
TEST(SweepDifferential, SteadyCentresAmongSmallCircles) {
  Rng rng(37);
  constexpr Circle centres[] = {{100, 0, 0}, {0, 100, 0}, {16, 100, 0}, {-70, 70, 0}};
  for (int i = 0; i < 24; ++i) {
    const int kinds = 2 + i % 3;
    const int small = 1 + i % 4;
    std::vector<Circle> circles;
    for (int k = 0; k < small; ++k) {
      circles.push_back(
          {uniform(rng, -1000, 1000), uniform(rng, -1000, 1000), uniform(rng, 1, 100)});
    }
    while (circles.size() < MAX_N) {
      const Circle& c = centres[uniform(rng, 0, kinds - 1)];
      circles.push_back({c.x, c.y, INT32_MAX - uniform(rng, 0, 1 << 20)});
    }
    std::shuffle(circles.begin(), circles.end(), rng);
    expect_same_bits(circles, "steady centres among small circles, case " + std::to_string(i));
  }
}

// Cases of one circle: of every shape above; far from the observer, with
// its centre at or between sampled directions, so that the largest chord
// lies at one direction or ties (within units in the last place) between
// two; reaching the sun line at one direction only, or barely at two.
TEST(SweepDifferential, OneCircle) {
  Rng rng(17);
  const auto check = [](const Circle& c, const std::string& what) {
    expect_same_bits(std::vector<Circle>{c}, what + " (" + std::to_string(c.x) + ", " +
                                                 std::to_string(c.y) + ", " + std::to_string(c.r) +
                                                 ")");
  };
  for (int i = 0; i < 600; ++i) {
    check(shapes[static_cast<std::size_t>(i) % std::size(shapes)].circle(rng), "one circle");
  }
  for (int i = 0; i < 400; ++i) {
    // The centre's angle at t + half, half in {0, 1/4, 1/2}, at a distance.
    const double half = std::array{0.0, 0.25, 0.5, 0.5}[static_cast<std::size_t>(i % 4)];
    const double angle = (uniform(rng, 0, DIRECTIONS - 1) + half) * 2 * PI / DIRECTIONS;
    const double d = std::array{10.0, 1e3, 1e6, 2e9}[static_cast<std::size_t>(i / 4 % 4)];
    const int x = static_cast<int>(std::lround(d * std::sin(angle)));
    const int y = static_cast<int>(std::lround(d * std::cos(angle)));
    // Radii from about the distance to a sample's offset (0.0022 rad) to
    // several samples, or anything.
    const double reach =
        std::array{0.0015, 0.0025, 0.0044, 0.02, 1.5}[static_cast<std::size_t>(i / 16 % 5)];
    const double r = std::min(d * reach, 2.1e9) + uniform(rng, -2, 2);
    check({x, y, static_cast<int>(r)}, "one circle between directions");
    check({x, y, uniform(rng, INT32_MIN, INT32_MAX)}, "one circle, any radius");
  }
  for (const int t : {0, 1, 359, 360, 719, 720, 1080, 1439}) check(spike_at(t), "a spike");
  // Centres at a distance d within about 10^-4 / d rad of the middle
  // between directions t and t + 1 (the best of 4096 lattice points), with
  // radii that reach both:
  // their chords differ only in the rounding of dist_sq, so either may be
  // the larger, or they may tie.
  for (int i = 0; i < 200; ++i) {
    const int t = uniform(rng, 0, DIRECTIONS - 1);
    const long double middle = (t + 0.5L) * 2 * static_cast<long double>(PI) / DIRECTIONS;
    const long double sx = std::sin(middle);
    const long double sy = std::cos(middle);
    const long double d = std::array{1e6L, 1e8L, 2.1e9L}[static_cast<std::size_t>(i % 3)];
    const bool along_y = std::fabs(sy) >= std::fabs(sx);  // step the larger coordinate
    Circle best{0, 0, 0};
    long double best_off = 1;
    const auto start = static_cast<long long>(d * (along_y ? std::fabs(sy) : std::fabs(sx)));
    for (long long k = start - 4096; k < start; ++k) {
      const long double major = (along_y ? sy : sx) < 0 ? -k : k;
      const long double minor = major * (along_y ? sx / sy : sy / sx);
      const long double off = std::fabs(minor - std::round(minor));
      if (off < best_off) {
        best_off = off;
        const auto a = static_cast<int>(major);
        const auto b = static_cast<int>(std::lround(minor));
        best = along_y ? Circle{b, a, 0} : Circle{a, b, 0};
      }
    }
    best.r = static_cast<int>(
        d * std::array{0.0022L, 0.0025L, 0.004L}[static_cast<std::size_t>(i / 3 % 3)]);
    check(best, "one circle midway between t = " + std::to_string(t) + " and the next");
  }
}

// Every direction at which the literal formula counts a circle lies in the
// circle's window, for every vector width and each set-up this processor
// runs.
TEST(CircleWindow, HoldsEveryDirectionWhereTheCircleCounts) {
  Rng rng(5);
  const std::vector<const KernelTable*> tables = testing::available_kernels();
  for (int i = 0; i < 3000; ++i) {
    const Shape& shape = shapes[static_cast<std::size_t>(i) % std::size(shapes)];
    const Circle c = shape.circle(rng);
    std::vector<Window> windows;
    for (const KernelTable* k : tables) {
      for (const int align : {1, 2, 4}) {
        const Window w = circle_window(c, align, *k);
        // Rounded out to whole multiples of align: the sweep indexes blocks
        // by a window's ends with no rounding.
        ASSERT_TRUE(w.first % align == 0 && w.last % align == 0)
            << "(" << c.x << ", " << c.y << ", " << c.r << ") window [" << w.first << ", " << w.last
            << ") with align " << align;
        windows.push_back(w);
      }
    }
    for (int t = 0; t < DIRECTIONS; ++t) {
      if (!testing::literal_chord(c, testing::literal_sun(t))) continue;
      for (const Window& w : windows) {
        const bool inside = (t >= w.first && t < w.last) || t + DIRECTIONS < w.last;
        ASSERT_TRUE(inside) << shape.name << " (" << c.x << ", " << c.y << ", " << c.r
                            << ") counts at t = " << t << " outside [" << w.first << ", " << w.last
                            << ")";
      }
    }
  }
}

TEST(Kernels, TheWidestRunsUnlessTheBuildForcesSse2) {
#ifdef KELVO_FORCE_SSE2
  EXPECT_EQ(&kernels(), kernels_for(Isa::sse2));
#else
  EXPECT_EQ(&kernels(), testing::available_kernels().back());
#endif
}

}  // namespace
}  // namespace kelvo
