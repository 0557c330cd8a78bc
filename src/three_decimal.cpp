#include "three_decimal.h"

#include <cstdio>

namespace kelvo {

ThreeDecimal three_decimal(double value) noexcept {
  ThreeDecimal out;
  // The C library's %.3f in the "C" locale is exactly this form: it expands
  // the double's exact binary value and rounds that to nearest-even.
  const int n = std::snprintf(out.text, sizeof out.text, "%.3f", value);
  out.length = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (out.length >= sizeof out.text) out.length = sizeof out.text - 1;
  return out;
}

}  // namespace kelvo
