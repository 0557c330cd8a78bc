#include "three_decimal.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace kelvo {

namespace {

// The form of `value` worked out exactly in integers, for the doubles whose
// value times 1000 has an integer part below 2^63 and whose binary exponent
// keeps the fraction within 64 bits; false for the others.
bool three_decimal_exact(double value, ThreeDecimal& out) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) return false;
  int exponent = -1074;  // value = mantissa * 2^exponent
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  // Thousandths: mantissa * 1000 * 2^exponent, rounded to nearest, exact
  // halves to even.
  std::uint64_t thousandths = 0;
  if (mantissa == 0) {
    thousandths = 0;
  } else if (exponent >= 0) {
    if (exponent > 0) return false;  // at least 2^53: left to the C library
    thousandths = mantissa * 1000;
  } else {
    const int shift = -exponent;
    if (shift > 63) return false;
    const std::uint64_t scaled = mantissa * 1000;  // below 2^63
    thousandths = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (thousandths & 1) != 0)) ++thousandths;
  }
  char digits[24];
  int n = 0;
  std::uint64_t whole = thousandths / 1000;
  const auto fraction = static_cast<unsigned>(thousandths % 1000);
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  std::size_t length = 0;
  if (negative) out.text[length++] = '-';
  while (n > 0) out.text[length++] = digits[--n];
  out.text[length++] = '.';
  out.text[length++] = static_cast<char>('0' + fraction / 100);
  out.text[length++] = static_cast<char>('0' + fraction / 10 % 10);
  out.text[length++] = static_cast<char>('0' + fraction % 10);
  out.text[length] = '\0';
  out.length = length;
  return true;
}

}  // namespace

ThreeDecimal three_decimal(double value) noexcept {
  ThreeDecimal out;
  if (three_decimal_exact(value, out)) return out;
  // The C library's %.3f in the "C" locale is exactly this form: it expands
  // the double's exact binary value and rounds that to nearest-even.
  const int n = std::snprintf(out.text, sizeof out.text, "%.3f", value);
  out.length = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (out.length >= sizeof out.text) out.length = sizeof out.text - 1;
  return out;
}

}  // namespace kelvo
