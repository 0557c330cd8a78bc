#include "real_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kelvo {
namespace {

// Significant digits kept. A double's rounding boundaries need at most 767
// significant decimal digits, so keeping 800 and standing in a single
// non-zero digit for any non-zero tail rounds exactly as the full text does.
constexpr int kept_digits = 800;

// The decimal exponent of the stored digits is clamped here: with at most
// kept_digits + 1 digits, any exponent beyond it already overflows or
// underflows, so clamping does not change the result. Only the sum of the
// mantissa's shift and the written exponent is clamped: either alone may lie
// far beyond it while the two cancel ("0.<a million zeros>1e1000010").
constexpr std::int64_t exponent_clamp = 100000;

// Exponent digits stop counting once the written exponent passes this. The
// shift grows by at most one per byte read, so it cannot bring such an
// exponent back within exponent_clamp before 10^17 bytes have been read.
constexpr std::int64_t exponent_saturation = 100000000000000000;  // 10^17

std::int64_t clamp_exponent(std::int64_t e) noexcept {
  if (e > exponent_clamp) return exponent_clamp;
  if (e < -exponent_clamp) return -exponent_clamp;
  return e;
}

}  // namespace

RealRead read_real(ByteReader& in) noexcept {
  int c = in.peek();
  while (is_space(c)) {
    in.advance();
    c = in.peek();
  }
  if (c < 0) return {false, 0.0};

  // The text is rebuilt as  [-] digits [1] e exponent  for strtod.
  char text[kept_digits + 32];
  int length = 0;
  if (c == '+' || c == '-') {
    if (c == '-') text[length++] = '-';
    in.advance();
    c = in.peek();
  }

  bool found_mantissa = false;  // a mantissa digit, leading zeros included
  bool found_point = false;
  int digits = 0;          // significant digits stored in text
  bool sticky = false;     // a non-zero digit was dropped
  std::int64_t shift = 0;  // value = stored digits * 10^(shift + exponent)

  // Mantissa.
  while (true) {
    if (is_digit(c)) {
      found_mantissa = true;
      if (digits == 0 && c == '0') {
        if (found_point) --shift;  // a leading zero after the point
      } else if (digits < kept_digits) {
        text[length++] = static_cast<char>(c);
        ++digits;
        if (found_point) --shift;
      } else {
        if (c != '0') sticky = true;
        if (!found_point) ++shift;
      }
    } else if (c == '.' && !found_point) {
      found_point = true;
    } else {
      break;
    }
    in.advance();
    c = in.peek();
  }

  // Exponent: the letter counts only after a mantissa digit; its sign only
  // right after the letter.
  bool found_exponent = false;
  bool exponent_digits = false;
  std::int64_t exponent = 0;
  if ((c == 'e' || c == 'E') && found_mantissa) {
    found_exponent = true;
    in.advance();
    c = in.peek();
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      in.advance();
      c = in.peek();
    }
    while (is_digit(c)) {
      exponent_digits = true;
      if (exponent <= exponent_saturation) exponent = exponent * 10 + (c - '0');
      in.advance();
      c = in.peek();
    }
    if (exponent_negative) exponent = -exponent;
  }

  if (!found_mantissa || (found_exponent && !exponent_digits)) return {false, 0.0};

  if (digits == 0) {
    text[length++] = '0';
  } else if (sticky) {
    text[length++] = '1';
    --shift;
  }
  const long long total = static_cast<long long>(clamp_exponent(shift + exponent));
  // The exponent, written out by hand: |total| is at most exponent_clamp.
  text[length++] = 'e';
  if (total < 0) text[length++] = '-';
  char written[24];
  int count = 0;
  for (long long e = total < 0 ? -total : total; count == 0 || e != 0; e /= 10) {
    written[count++] = static_cast<char>('0' + e % 10);
  }
  while (count > 0) text[length++] = written[--count];
  text[length] = '\0';

  const double value = std::strtod(text, nullptr);
  if (std::isinf(value)) return {false, 0.0};
  return {true, value};
}

}  // namespace kelvo
