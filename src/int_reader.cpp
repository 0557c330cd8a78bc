#include "int_reader.h"

namespace kelvo {

namespace {

// The longest token the fast path reads: a sign and ten digits.
constexpr std::ptrdiff_t fast_token = 11;

// Reads the integer in place when it lies whole in the buffer, followed by
// a byte that is not a digit, has at most ten digits and fits: then it is
// exactly what read_int would read. Otherwise consumes nothing but the
// leading white space and returns false.
bool read_buffered(ByteReader& in, IntRead& out) noexcept {
  const unsigned char* p = in.buffered();
  const unsigned char* const end = in.buffered_end();
  while (p != end && is_space(*p)) ++p;
  in.consume_to(p);
  if (end - p <= fast_token) return false;
  const bool negative = *p == '-';
  const unsigned char* q = p + ((*p == '-' || *p == '+') ? 1 : 0);
  const unsigned char* const digits = q;
  std::uint64_t magnitude = 0;
  while (is_digit(*q) && q - digits < 10) {
    magnitude = magnitude * 10 + static_cast<unsigned>(*q - '0');
    ++q;
  }
  // q - p <= 11 < end - p, so *q is a buffered byte.
  if (q == digits || is_digit(*q)) return false;
  if (magnitude > (std::uint64_t{1} << 31) - (negative ? 0 : 1)) return false;
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  out = {IntStatus::ok, static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude)};
  in.consume_to(q);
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
