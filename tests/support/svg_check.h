// What every picture the visualizer writes must be, whatever it was given:
// shared by the unit tests and the fuzz target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::testing {

// The first way in which `svg` is not a safe, self-contained picture of at
// most `bound` bytes, or "" when it is one. It is safe when it is printable
// ASCII lines; one <svg> root opened first and closed last; every element
// one of the few that the pictures draw, opened and closed in order; every
// attribute name="value" with no quote or '<' in the value, no reference
// outside the picture (no href, url() only to a local #id) and no number
// spelled nan or inf; and text that holds only the five XML entities.
// Text from an input can then never become markup, however it is quoted.
std::string svg_fault(std::string_view svg, std::size_t bound);

}  // namespace kelvo::testing
