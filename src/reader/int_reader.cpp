#include "reader/int_reader.h"

#include <cstring>

namespace kelvo {

IntRead read_int(ByteReader& in, TokenText* text) noexcept {
  TokenText unused;
  TokenText& token = text != nullptr ? *text : unused;
  token.length = 0;
  {
    const unsigned char* const end = in.buffered_end();
    const unsigned char* s = in.buffered();
    while (s != end && is_space(*s)) ++s;
    const unsigned char* p = s;
    std::int32_t value = 0;
    const bool whole = scan_buffered_int(p, end, value) || read_buffered_long_int(p, end, value);
    if (whole && text != nullptr) {
      // At most eleven bytes.
      token.length = static_cast<std::uint64_t>(p - s);
      if (end - s >= 16) {
        std::memcpy(token.bytes, s, 16);
      } else {
        std::memcpy(token.bytes, s, static_cast<std::size_t>(p - s));
      }
    }
    in.consume_to(p);
    if (whole) return {IntStatus::ok, value};
  }

  int c = in.peek();
  while (is_space(c)) {
    in.advance();
    c = in.peek();
  }
  if (c < 0) return {IntStatus::end_of_input, 0};

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    token.add(static_cast<unsigned char>(c));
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
    token.add(static_cast<unsigned char>(c));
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
