// The input shapes that the benchmarks time: random cases of MAX_N circles
// (one and two for one-circle and two-circles).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "base/problem.h"

namespace kelvo::bench {

enum class Shape {
  scattered,    // centres within +-1000, radii 1..100
  dense,        // centres within +-30, radii 1..3
  surrounding,  // centres within +-5, radii 50..100: every circle holds the observer
  // Ties and near-ties between directions:
  on_observer,     // every centre on the observer, radii 1..100: every cover the same double
  beside,          // every centre at (1, 0), radii 50,000..100,000: covers within a few ulps
  mixed_observer,  // on the observer and scattered, in any order
  few_centres,     // four centres next to the observer, radii 1,000..100,000
  huge,            // centres within +-10, radii near 2^31 - 1: one chord per half-plane
  opposite,        // centres at (1, 0) and (-1, 0), radii 50,000..100,000
  // The worst shape known: centres at (100, 0) and (0, 100), radii within
  // 2^20 of 2^31; between their directions the covers differ only in the
  // rounding of their sums, so every direction there is evaluated exactly.
  two_centres,
  // Slow shapes: near-ties at every direction, with more than eight centres.
  // Mirror pairs, (x, y, r) and (-x, -y, r), of deep circles (radii within
  // 2^20 of 2^31 unless said) and the rest of the circles on the observer
  // (radii within 2^20 of 2^31); each pair's centre at a random angle, away
  // from the multiples of 45 degrees, at a distance: one pair of its
  // circles counts at every direction, and the covers differ only in the
  // rounding of their sums.
  antipodal,       // 5 pairs at 100
  antipodal_one,   // 1 pair at 100
  antipodal_far,   // 20 pairs at 1000
  antipodal_full,  // 100 pairs at 1000, none on the observer
  antipodal_2e26,  // 10 pairs at 100, every radius within 2^20 of 2^26
  quarter_turns,   // 12 circles within 1000 and their three turns by a quarter, 152 on the observer
  // Fewer than eight deep circles (7 on the observer, radii within 2^20 of
  // 2^31), so no half-plane circles: the single-precision bounds hide the
  // others' differences.
  hidden_surrounding,    // and 193 circles of surrounding
  hidden_quarter_turns,  // and 48 circles of surrounding with their three quarter turns
  // 8 on the observer (radii within 2^20 of 2^31) and 96 mirror pairs that
  // hold the observer but not deep: radii 99,000..100,000 at 3,333.
  shallow_pairs,
  // 4 on the observer as in shallow-pairs and 98 mirror pairs with radii
  // 9,900..10,000 at 3,333.
  wide_pairs,
  one_circle,   // one circle of scattered a case
  two_circles,  // two circles of scattered a case
};

inline constexpr Shape all_shapes[] = {Shape::scattered,
                                       Shape::dense,
                                       Shape::surrounding,
                                       Shape::on_observer,
                                       Shape::beside,
                                       Shape::mixed_observer,
                                       Shape::few_centres,
                                       Shape::huge,
                                       Shape::opposite,
                                       Shape::two_centres,
                                       Shape::antipodal,
                                       Shape::antipodal_one,
                                       Shape::antipodal_far,
                                       Shape::antipodal_full,
                                       Shape::antipodal_2e26,
                                       Shape::quarter_turns,
                                       Shape::hidden_surrounding,
                                       Shape::hidden_quarter_turns,
                                       Shape::shallow_pairs,
                                       Shape::wide_pairs,
                                       Shape::one_circle,
                                       Shape::two_circles};

constexpr std::string_view shape_name(Shape s) noexcept {
  switch (s) {
    case Shape::scattered:
      return "scattered";
    case Shape::dense:
      return "dense";
    case Shape::surrounding:
      return "surrounding";
    case Shape::on_observer:
      return "on-observer";
    case Shape::beside:
      return "beside";
    case Shape::mixed_observer:
      return "mixed-observer";
    case Shape::few_centres:
      return "few-centres";
    case Shape::huge:
      return "huge";
    case Shape::opposite:
      return "opposite";
    case Shape::two_centres:
      return "two-centres";
    case Shape::antipodal:
      return "antipodal";
    case Shape::antipodal_one:
      return "antipodal-one";
    case Shape::antipodal_far:
      return "antipodal-far";
    case Shape::antipodal_full:
      return "antipodal-full";
    case Shape::antipodal_2e26:
      return "antipodal-2e26";
    case Shape::quarter_turns:
      return "quarter-turns";
    case Shape::hidden_surrounding:
      return "hidden-surrounding";
    case Shape::hidden_quarter_turns:
      return "hidden-quarter-turns";
    case Shape::shallow_pairs:
      return "shallow-pairs";
    case Shape::wide_pairs:
      return "wide-pairs";
    case Shape::one_circle:
      return "one-circle";
    case Shape::two_circles:
      return "two-circles";
  }
  return "?";
}

inline constexpr std::int32_t DEEP_R = 2147483647;  // 2^31 - 1

// `pairs` mirror pairs of one radius each, within `spread` below `radius`,
// at `distance` from the observer at an angle at least a degree from every
// multiple of 45 degrees; then circles on the observer, radii within
// `spread` below `observer_radius`, up to `n` circles; shuffled.
inline std::vector<Circle> mirror_pairs(std::mt19937_64& rng, int pairs, double distance,
                                        std::int32_t radius, std::int32_t spread = 1 << 20,
                                        int n = MAX_N, std::int32_t observer_radius = DEEP_R) {
  constexpr double pi = 3.141592653589793;
  std::uniform_real_distribution<double> angle(0, 2 * pi);
  std::uniform_int_distribution<std::int32_t> below(0, spread);
  std::vector<Circle> circles;
  for (int i = 0; i < pairs; ++i) {
    double a = angle(rng);
    while (std::fabs(std::remainder(a, pi / 4)) < pi / 180) a = angle(rng);
    const auto x = static_cast<std::int32_t>(std::lround(distance * std::cos(a)));
    const auto y = static_cast<std::int32_t>(std::lround(distance * std::sin(a)));
    const std::int32_t r = radius - below(rng);
    circles.push_back({x, y, r});
    circles.push_back({-x, -y, r});
  }
  while (static_cast<int>(circles.size()) < n) {
    circles.push_back({0, 0, observer_radius - below(rng)});
  }
  std::shuffle(circles.begin(), circles.end(), rng);
  return circles;
}

// `turned` circles from `circle` with their three turns by a quarter about
// the observer, then `deep` circles on the observer with radii within 2^20
// of 2^31, then more of `circle` up to `n`; shuffled.
template <class Make>
std::vector<Circle> with_quarter_turns(std::mt19937_64& rng, int turned, int deep, int n,
                                       Make circle) {
  std::uniform_int_distribution<std::int32_t> below(0, 1 << 20);
  std::vector<Circle> circles;
  for (int i = 0; i < turned; ++i) {
    const Circle c = circle();
    circles.push_back(c);
    circles.push_back({-c.y, c.x, c.r});
    circles.push_back({-c.x, -c.y, c.r});
    circles.push_back({c.y, -c.x, c.r});
  }
  for (int i = 0; i < deep; ++i) circles.push_back({0, 0, DEEP_R - below(rng)});
  while (static_cast<int>(circles.size()) < n) circles.push_back(circle());
  std::shuffle(circles.begin(), circles.end(), rng);
  return circles;
}

// One case of `n` circles of shape `s` (the slow shapes: MAX_N; one-circle
// and two-circles: one and two).
inline std::vector<Circle> make_case(Shape s, std::mt19937_64& rng, int n = MAX_N) {
  auto uniform = [&](std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
  };
  auto surrounding = [&] { return Circle{uniform(-5, 5), uniform(-5, 5), uniform(50, 100)}; };
  switch (s) {
    case Shape::antipodal:
      return mirror_pairs(rng, 5, 100, DEEP_R);
    case Shape::antipodal_one:
      return mirror_pairs(rng, 1, 100, DEEP_R);
    case Shape::antipodal_far:
      return mirror_pairs(rng, 20, 1000, DEEP_R);
    case Shape::antipodal_full:
      return mirror_pairs(rng, MAX_N / 2, 1000, DEEP_R);
    case Shape::antipodal_2e26:
      return mirror_pairs(rng, 10, 100, 1 << 26, 1 << 20, MAX_N, 1 << 26);
    case Shape::quarter_turns:
      return with_quarter_turns(rng, 12, MAX_N - 48, MAX_N, [&] {
        return Circle{uniform(1, 1000), uniform(0, 1000), DEEP_R - uniform(0, 1 << 20)};
      });
    case Shape::hidden_surrounding:
      return with_quarter_turns(rng, 0, 7, MAX_N, surrounding);
    case Shape::hidden_quarter_turns:
      return with_quarter_turns(rng, 48, 7, MAX_N, [&] {
        return Circle{uniform(1, 5), uniform(0, 5), uniform(50, 100)};
      });
    case Shape::shallow_pairs: {
      std::vector<Circle> circles = mirror_pairs(rng, 96, 3333, 100000, 1000, 96 * 2);
      for (int i = 0; i < 8; ++i) circles.push_back({0, 0, DEEP_R - uniform(0, 1 << 20)});
      std::shuffle(circles.begin(), circles.end(), rng);
      return circles;
    }
    case Shape::wide_pairs: {
      std::vector<Circle> circles = mirror_pairs(rng, 98, 3333, 10000, 100, 98 * 2);
      for (int i = 0; i < 4; ++i) circles.push_back({0, 0, DEEP_R - uniform(0, 1 << 20)});
      std::shuffle(circles.begin(), circles.end(), rng);
      return circles;
    }
    case Shape::one_circle:
      return {{uniform(-1000, 1000), uniform(-1000, 1000), uniform(1, 100)}};
    case Shape::two_circles:
      return {{uniform(-1000, 1000), uniform(-1000, 1000), uniform(1, 100)},
              {uniform(-1000, 1000), uniform(-1000, 1000), uniform(1, 100)}};
    default:
      break;
  }
  std::vector<Circle> circles;
  for (int i = 0; i < n; ++i) {
    switch (s) {
      case Shape::scattered:
        circles.push_back({uniform(-1000, 1000), uniform(-1000, 1000), uniform(1, 100)});
        break;
      case Shape::dense:
        circles.push_back({uniform(-30, 30), uniform(-30, 30), uniform(1, 3)});
        break;
      case Shape::surrounding:
        circles.push_back({uniform(-5, 5), uniform(-5, 5), uniform(50, 100)});
        break;
      case Shape::on_observer:
        circles.push_back({0, 0, uniform(1, 100)});
        break;
      case Shape::beside:
        circles.push_back({1, 0, uniform(50000, 100000)});
        break;
      case Shape::mixed_observer:
        if (uniform(0, 1) == 0) {
          circles.push_back({0, 0, uniform(1, 100)});
        } else {
          circles.push_back({uniform(-1000, 1000), uniform(-1000, 1000), uniform(1, 100)});
        }
        break;
      case Shape::few_centres: {
        constexpr Circle centres[] = {{1, 0, 0}, {0, -1, 0}, {-1, 1, 0}, {2, 3, 0}};
        const Circle& c = centres[uniform(0, 3)];
        circles.push_back({c.x, c.y, uniform(1000, 100000)});
        break;
      }
      case Shape::huge:
        circles.push_back({uniform(-10, 10), uniform(-10, 10), uniform(2147482647, 2147483647)});
        break;
      case Shape::opposite:
        circles.push_back({uniform(0, 1) == 0 ? 1 : -1, 0, uniform(50000, 100000)});
        break;
      case Shape::two_centres: {
        const bool first = uniform(0, 1) == 0;
        circles.push_back(
            {first ? 100 : 0, first ? 0 : 100, uniform(2147483647 - (1 << 20), 2147483647)});
        break;
      }
      default:
        break;
    }
  }
  return circles;
}

}  // namespace kelvo::bench
