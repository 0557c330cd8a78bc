#include "front/arguments.h"

#include "base/excerpt.h"

namespace kelvo::front {

bool asks_for_help(Arguments args) noexcept {
  return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

std::string named_arguments(Arguments args, std::size_t first) {
  constexpr std::size_t most = 8;
  std::string text;
  for (std::size_t i = first; i < args.size() && i < first + most; ++i) {
    if (i > first) text += ", ";
    text += '"' + excerpt(args[i]) + '"';
  }
  if (args.size() > first + most)
    text += " and " + std::to_string(args.size() - first - most) + " more";
  return text;
}

}  // namespace kelvo::front
