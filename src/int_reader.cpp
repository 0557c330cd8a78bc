#include "int_reader.h"

#include <bit>
#include <cstring>

namespace kelvo {

namespace {

// Eight bytes from p, the first in the lowest byte (x86-64 is little-endian).
std::uint64_t load8(const unsigned char* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Reads the integer in place when the buffer holds it whole, with fewer
// than eight digits and a byte after them: then it is exactly what the
// byte-by-byte reader below would read (such a number always fits).
// Otherwise consumes nothing but the leading white space and returns false.
bool read_buffered(ByteReader& in, IntRead& out) noexcept {
  const unsigned char* p = in.buffered();
  const unsigned char* const end = in.buffered_end();
  while (p != end && is_space(*p)) ++p;
  in.consume_to(p);
  if (end - p < 9) return false;
  const bool negative = *p == '-';
  const unsigned char* const q = p + ((*p == '-' || *p == '+') ? 1 : 0);

  // Digits become 0..9 in each byte; any other byte gets its top bit set,
  // either its own or from adding 0x76 (no carry leaves a digit's byte, so
  // the lowest flagged byte is the first that is not a digit).
  const std::uint64_t x = load8(q) ^ 0x3030303030303030;
  const std::uint64_t other = ((x + 0x7676767676767676) | x) & 0x8080808080808080;
  if (other == 0) return false;
  const int digits = std::countr_zero(other) / 8;
  if (digits == 0) return false;

  // The digits moved to the top bytes, then combined in pairs, fours and
  // eights, the first digit the most significant.
  std::uint64_t v = x << (64 - 8 * digits);
  v = ((v & 0x0F0F0F0F0F0F0F0F) * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FF) * 6553601) >> 16;
  v = ((v & 0x0000FFFF0000FFFF) * 42949672960001) >> 32;
  const auto magnitude = static_cast<std::int32_t>(v);
  out = {IntStatus::ok, negative ? -magnitude : magnitude};
  in.consume_to(q + digits);
  return true;
}

}  // namespace

IntRead read_int(ByteReader& in) noexcept {
  IntRead fast{};
  if (read_buffered(in, fast)) return fast;

  int c = in.peek();
  while (is_space(c)) {
    in.advance();
    c = in.peek();
  }
  if (c < 0) return {IntStatus::end_of_input, 0};

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    in.advance();
    c = in.peek();
  }

  // The magnitude saturates just above 2^31, so no digit string overflows it.
  constexpr std::uint64_t limit = std::uint64_t{1} << 31;
  std::uint64_t magnitude = 0;
  bool any_digit = false;
  while (is_digit(c)) {
    any_digit = true;
    if (magnitude <= limit) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    in.advance();
    c = in.peek();
  }
  if (!any_digit) return {IntStatus::not_integer, 0};
  if (magnitude > limit - (negative ? 0 : 1)) return {IntStatus::out_of_range, 0};
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  return {IntStatus::ok,
          static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude)};
}

}  // namespace kelvo
