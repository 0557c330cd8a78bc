#include "programs/input-validator/options.h"

#include <charconv>
#include <cstdint>

#include "base/excerpt.h"

namespace kelvo::input_validator {
namespace {

std::optional<std::int64_t> integer(std::string_view text) {
  std::int64_t v = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

struct RangeOption {
  std::string_view name;
  Range Limits::*range;
};

constexpr RangeOption range_options[] = {
    {"--circles", &Limits::circles},
    {"--coordinates", &Limits::coordinates},
    {"--radii", &Limits::radii},
    {"--cases", &Limits::cases},
};

}  // namespace

Parsed parse_arguments(std::span<const std::string_view> args) {
  Parsed parsed;
  for (const std::string_view a : args) {
    if (a == "--polygon") parsed.polygon = true;
  }
  Call call;
  call.polygon = parsed.polygon;
  bool given[std::size(range_options)] = {};
  auto wrong = [&](std::string text) {
    parsed.error = "kelvo-input-validator: " + std::move(text) +
                   " (kelvo-input-validator --help shows the usage)";
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      call.help = true;
      continue;
    }
    if (a == "--polygon") continue;
    if (a == "--testset" || a == "--group") {
      if (!call.polygon) return wrong(std::string(a) + " is testlib's; it goes with --polygon");
      if (i + 1 == args.size()) return wrong(std::string(a) + " needs a value");
      ++i;
      continue;
    }
    std::size_t k = 0;
    while (k < std::size(range_options) && range_options[k].name != a) ++k;
    if (k == std::size(range_options)) return wrong("unknown argument \"" + excerpt(a) + '"');
    if (given[k]) return wrong(std::string(a) + " is given twice");
    given[k] = true;
    if (i + 2 >= args.size()) return wrong(std::string(a) + " needs MIN and MAX");
    const std::optional<std::int64_t> low = integer(args[i + 1]);
    const std::optional<std::int64_t> high = integer(args[i + 2]);
    if (!low || !high) {
      return wrong(std::string(a) + ": \"" + excerpt(args[!low ? i + 1 : i + 2]) +
                   "\" is not an integer");
    }
    i += 2;
    const Range widest = core_limits.*range_options[k].range;
    if (*low > *high) return wrong(std::string(a) + ": MIN is above MAX");
    if (!widest.holds(*low) || !widest.holds(*high)) {
      return wrong(std::string(a) + " " + std::to_string(*low) + ' ' + std::to_string(*high) +
                   " reaches beyond what kelvo-verifier reads, " + std::to_string(widest.low) +
                   " to " + std::to_string(widest.high));
    }
    call.limits.*range_options[k].range = Range{*low, *high};
  }
  parsed.call = call;
  return parsed;
}

}  // namespace kelvo::input_validator
