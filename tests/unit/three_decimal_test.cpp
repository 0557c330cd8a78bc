#include "three_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
}  // namespace kelvo
