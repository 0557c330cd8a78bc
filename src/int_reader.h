// Reading one integer with the semantics of formatted `>> int` extraction.
#pragma once

#include <cstdint>

#include "byte_reader.h"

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
// "-0", -2147483648) and fails where it fails. Does not allocate or throw.
IntRead read_int(ByteReader& in) noexcept;

}  // namespace kelvo
