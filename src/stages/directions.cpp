#include "stages/directions.h"

#include <cmath>

#include "base/problem.h"

namespace kelvo {
namespace {

// Called through pointers so that the compiler neither folds them nor fuses
// the pair into one sincos call: the table must hold what the platform's sin
// and cos return.
double (*volatile sin_of)(double) = static_cast<double (*)(double)>(std::sin);
double (*volatile cos_of)(double) = static_cast<double (*)(double)>(std::cos);

Directions make_directions() noexcept {
  Directions d{};
  for (int t = 0; t < DIRECTIONS; ++t) {
    const double angle = (static_cast<double>(t) * (2 * PI)) / 1440;
    const double sun_x = sin_of(angle) * 500;
    const double sun_y = cos_of(angle) * 500;
    d.sun_x[t] = sun_x;
    d.sun_y[t] = sun_y;
    d.length[t] = std::sqrt(sun_x * sun_x + sun_y * sun_y);
    d.inv_length[t] = 1 / d.length[t];
    d.unit_x[t] = sun_x / d.length[t];
    d.unit_y[t] = sun_y / d.length[t];
  }
  return d;
}

}  // namespace

const Directions& directions() noexcept {
  static const Directions table = make_directions();
  return table;
}

}  // namespace kelvo
