#include "three_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace kelvo {
namespace {

struct FormatCase {
  double value;
  const char* text;
};

const FormatCase format_cases[] = {
    {0.0, "0.000"},
    {-0.0, "-0.000"},
    {-0.0004, "-0.000"},
    {0.0004, "0.000"},
    {2.0, "2.000"},
    {1.0005, "1.000"},  // the double lies just below 1.0005
    {1.0015, "1.002"},  // and this one just above 1.0015
    {0.0625, "0.062"},  // exact half: to the even digit
    {0.1875, "0.188"},  // exact half: to the even digit
    {2.0625, "2.062"},
    {-2.0625, "-2.062"},
    {12345.6785, "12345.678"},
    {999.9995, "1000.000"},
    {1e15, "1000000000000000.000"},
    {4294967296.5, "4294967296.500"},
    {std::ldexp(1.0, 70), "1180591620717411303424.000"},
};

TEST(ThreeDecimal, Table) {
  for (const FormatCase& c : format_cases) {
    EXPECT_EQ(three_decimal(c.value).view(), c.text) << c.value;
  }
}

TEST(ThreeDecimal, LargestDoubleFitsWhole) {
  const ThreeDecimal f = three_decimal(-std::numeric_limits<double>::max());
  EXPECT_EQ(f.length, 1 + 309 + 4);
  EXPECT_EQ(f.view().substr(0, 6), "-17976");
  EXPECT_EQ(f.view().substr(f.length - 4), ".000");
}

// The integer path and the C library agree on doubles of every magnitude and
// on every exact half of a thousandth.
TEST(ThreeDecimal, MatchesTheCLibrary) {
  std::mt19937_64 rng(31);
  const auto check = [](double v) {
    char expected[three_decimal_capacity];
    std::snprintf(expected, sizeof expected, "%.3f", v);
    ASSERT_EQ(three_decimal(v).view(), std::string(expected)) << v;
  };
  for (int i = 0; i < 50000; ++i) {
    // Random bit patterns over the exponents around the integer path's
    // limits, and decimal values such as answers have.
    const auto bits = (rng() & 0x800FFFFFFFFFFFFFULL) | ((1023 + rng() % 140 - 80) << 52);
    check(std::bit_cast<double>(bits));
    check(static_cast<double>(rng() % 100000000) / 1000);
    check(static_cast<double>(rng() % 1000000) / 16);  // many exact halves
  }
  for (double v : {0.0005, 0.0015, 0.0025, 1e-300, 5e-324, 9007199254740991.0, 9007199254740992.0,
                   9007199254740993.0}) {
    check(v);
    check(-v);
  }
}

}  // namespace
}  // namespace kelvo
