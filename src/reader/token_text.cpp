#include "reader/token_text.h"

#include "reader/byte_reader.h"

namespace kelvo {

void read_rest_of_token(ByteReader& in, TokenText& text, std::size_t most) noexcept {
  for (int c = in.peek(); c >= 0 && !is_space(c) && text.length < most; c = in.peek()) {
    text.add(static_cast<unsigned char>(c));
    in.advance();
  }
}

Position token_start(ByteReader& in, const TokenText& text) noexcept {
  Position p = in.position();
  p.column -= static_cast<std::int64_t>(text.length);
  return p;
}

}  // namespace kelvo
