// The text of one token as an input wrote it, kept for judging the
// presentation and for messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvo {

// A token's first `capacity` bytes and its whole length (which may be far
// longer: a million digits keep only their first bytes).
struct TokenText {
  // Room for the longest normalised answer (a sign, 309 digits, the point
  // and three decimals) and then some, so that a written answer that could
  // equal its normal form is kept whole.
  static constexpr std::size_t capacity = 330;

  std::uint64_t length = 0;
  unsigned char bytes[capacity];

  void add(unsigned char c) noexcept {
    if (length < capacity) bytes[length] = c;
    ++length;
  }
  // The bytes kept: all of them when length <= capacity.
  std::string_view kept() const noexcept {
    return {reinterpret_cast<const char*>(bytes), length < capacity ? length : capacity};
  }
};

// Appends to `text` the bytes that follow up to the next white space or the
// end of the input, consuming them, until `text` holds `most` bytes. For
// showing what stood where a read failed; after a failed read nothing more
// is read as a number.
class ByteReader;
struct Position;
void read_rest_of_token(ByteReader& in, TokenText& text, std::size_t most) noexcept;

// Where `text`, just read from `in`, starts: a token holds no line end, so it
// starts as many bytes back as it has.
Position token_start(ByteReader& in, const TokenText& text) noexcept;

}  // namespace kelvo
