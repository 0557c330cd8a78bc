// Text made safe inside an XML (or SVG) document.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// `text` with the five XML specials (& < > " ') written as entities; every
// other byte as it is. Does not throw but for a failed allocation.
std::string xml_escape(std::string_view text);

}  // namespace kelvo
