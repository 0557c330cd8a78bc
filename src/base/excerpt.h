// Input text made safe to show in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo {

// Bytes of input text that a message shows; more are cut.
inline constexpr std::size_t excerpt_bytes = 32;

// The first `most` bytes of `raw` as printable ASCII: a quote and a
// backslash get a backslash before them; tab, line feed and carriage return
// become \t, \n and \r; every other byte outside ' '..'~' becomes \xHH.
// When raw is longer, "..." follows. Does not throw but for a failed
// allocation.
std::string excerpt(std::string_view raw, std::size_t most = excerpt_bytes);

// A byte of an input described for a message: "a line end", "a carriage
// return", "a blank", "a tab", or the byte as excerpt shows it in quotes;
// -1 is "the end of the file".
std::string describe_byte(int byte);

}  // namespace kelvo
