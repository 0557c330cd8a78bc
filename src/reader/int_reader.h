// Reading one integer with the semantics of formatted `>> int` extraction.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "reader/byte_reader.h"
#include "reader/token_text.h"

namespace kelvo {

enum class IntStatus {
  ok,
  end_of_input,  // only white space was left
  not_integer,   // no digit where the number should start (a lone sign included)
  out_of_range,  // digits that do not fit in a signed 32-bit integer
};

struct IntRead {
  IntStatus status;
  std::int32_t value;  // meaningful only when status is ok
};

// Reads one integer as `stream >> int` does in the "C" locale: skips white
// space, takes an optional sign and then every decimal digit that follows
// (all of them, also past an overflow), and leaves the first other byte
// unread. Accepts exactly what that extraction accepts (leading zeros, "+7",
// "-0", -2147483648) and fails where it fails. When `text` is given, it
// receives the sign and digits consumed (none at the end of the input).
// Does not allocate or throw.
IntRead read_int(ByteReader& in, TokenText* text = nullptr) noexcept;

// The number written by the first `digits` (1 to 8) bytes of x, which hold
// a decimal digit's value (0..9) each, the first digit in the lowest byte.
inline std::int32_t digits_value(std::uint64_t x, int digits) noexcept {
  // The digits moved to the top bytes, then combined in pairs, fours and
  // eights, the first digit the most significant.
  std::uint64_t v = x << (64 - 8 * digits);
  v = ((v & 0x0F0F0F0F0F0F0F0F) * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FF) * 6553601) >> 16;
  v = ((v & 0x0000FFFF0000FFFF) * 42949672960001) >> 32;
  return static_cast<std::int32_t>(v);
}

// Reads an integer in place from buffered bytes [p, end) when they hold it
// whole, with fewer than eight digits and a byte after them: then it is
// exactly what read_int would read (such a number always fits), p moves past
// it and the result is true. Otherwise p moves past the leading white space
// only and the result is false. For readers that scan a buffer in place.
inline bool scan_buffered_int(const unsigned char*& p, const unsigned char* end,
                              std::int32_t& value) noexcept {
  const unsigned char* s = p;
  while (s != end && is_space(*s)) ++s;
  p = s;
  if (end - s < 9) return false;
  const bool negative = *s == '-';
  const unsigned char* const q = s + ((*s == '-' || *s == '+') ? 1 : 0);

  // Eight bytes from q, the first in the lowest byte (x86-64 is
  // little-endian). Digits become 0..9 in each byte; any other byte gets its
  // top bit set, either its own or from adding 0x76 (no carry leaves a
  // digit's byte, so the lowest flagged byte is the first that is not a
  // digit).
  std::uint64_t x;
  std::memcpy(&x, q, sizeof x);
  x ^= 0x3030303030303030;
  const std::uint64_t other = ((x + 0x7676767676767676) | x) & 0x8080808080808080;
  if (other == 0) return false;
  const int digits = std::countr_zero(other) / 8;
  if (digits == 0) return false;

  const std::int32_t magnitude = digits_value(x, digits);
  value = negative ? -magnitude : magnitude;
  p = q + digits;
  return true;
}

// Reads an integer of up to ten digits whose text and the byte after it lie
// in [p, end), with p just after any white space: then it is what read_int
// would read, p moves past it and the result is true; otherwise nothing
// moves and the result is false (read_int's byte-by-byte path decides:
// long or cut-off digit runs, out of range, no digit). For readers that
// scan a buffer in place.
inline bool read_buffered_long_int(const unsigned char*& p, const unsigned char* end,
                                   std::int32_t& value) noexcept {
  const unsigned char* q = p;
  if (end - q < 12) return false;
  const bool negative = *q == '-';
  if (*q == '-' || *q == '+') ++q;
  std::int64_t magnitude = 0;
  const unsigned char* const first = q;
  while (q - first < 11 && q != end && is_digit(*q)) magnitude = magnitude * 10 + (*q++ - '0');
  if (q == first || q == end || is_digit(*q)) return false;
  if (magnitude > std::int64_t{2147483647} + (negative ? 1 : 0)) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  p = q;
  return true;
}

}  // namespace kelvo
