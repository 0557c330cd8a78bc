#include "programs/input-validator/case_layout.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "base/excerpt.h"
#include "reader/case_reader.h"
#include "reader/token_text.h"

namespace kelvo::input_validator {
namespace {

constexpr std::array<const char*, 3> field_names = {"x", "y", "r"};

// One integer as written, and where it starts.
struct Token {
  Position start{};
  TokenText text;
};

std::string quote_found(std::string_view raw) {
  return '"' + excerpt(raw) + '"';
}

// "count 7 is above the limit 5 (--circles 1 5)", or "" when `value` is in
// `range`.
std::string outside(const std::string& name, std::int64_t value, Range range,
                    std::string_view option) {
  std::string text;
  if (value < range.low) {
    text = name + ' ' + std::to_string(value) + " is below the limit " + std::to_string(range.low);
  } else if (value > range.high) {
    text = name + ' ' + std::to_string(value) + " is above the limit " + std::to_string(range.high);
  } else {
    return text;
  }
  return text + " (" + std::string(option) + ' ' + std::to_string(range.low) + ' ' +
         std::to_string(range.high) + ')';
}

class Checker {
 public:
  Checker(ByteReader& in, const Limits& limits) noexcept : in_(&in), limits_(&limits) {}
  Finding run();

 private:
  Finding fail(Position where, std::string problem, std::string found) {
    if (in_->read_failed()) problem = "cannot read the case file (" + problem + ')';
    return {false, case_id_, where, std::move(problem), std::move(found)};
  }
  // Reads one integer in its canonical form and the `separator` after it
  // (a blank or a line end); `prefix` and `what` name it in a finding.
  std::optional<Finding> read_token(std::string_view prefix, std::string_view what, int separator,
                                    Token& t);
  // A case's circle line, `number` 1-based.
  std::optional<Finding> read_circle_line(int number);

  ByteReader* in_;
  const Limits* limits_;
  std::int64_t case_id_ = 1;
};

std::optional<Finding> Checker::read_token(std::string_view prefix, std::string_view what,
                                           int separator, Token& t) {
  const std::string p(prefix);
  const std::string w(what);
  t.start = in_->position();
  t.text.length = 0;
  int c = in_->peek();
  const bool negative = c == '-';
  if (negative) {
    t.text.add('-');
    in_->advance();
    c = in_->peek();
    if (!is_digit(c)) {
      return fail(in_->position(), p + "a digit is due after the minus sign of " + w,
                  describe_byte(c));
    }
  } else if (!is_digit(c)) {
    return fail(t.start, p + w + " is due", describe_byte(c));
  }
  const bool zero_first = c == '0';
  while (is_digit(c)) {
    t.text.add(static_cast<unsigned char>(c));
    in_->advance();
    c = in_->peek();
  }
  const std::uint64_t digits = t.text.length - (negative ? 1 : 0);
  if (zero_first && digits > 1) {
    return fail(t.start, p + w + " is written with a leading zero", quote_found(t.text.kept()));
  }
  if (zero_first && negative) {
    return fail(t.start, p + w + " is written -0 (0 takes no sign)", quote_found(t.text.kept()));
  }
  if (c != separator) {
    return fail(
        in_->position(),
        p + (separator == ' ' ? "a single blank is due after " : "a line end is due after ") + w,
        describe_byte(c));
  }
  in_->advance();
  return std::nullopt;
}

std::optional<Finding> Checker::read_circle_line(int number) {
  const std::string prefix = "circle " + std::to_string(number) + ": ";
  std::array<Token, 3> tokens;
  std::optional<Finding> layout;
  std::size_t written = 0;
  for (; written < tokens.size(); ++written) {
    layout = read_token(prefix, field_names[written], written < 2 ? ' ' : '\n', tokens[written]);
    if (layout) break;
  }
  // The values as the judging core reads them, from the fields written
  // well (0 in place of the others, which the core always reads).
  std::string line;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (k > 0) line += ' ';
    line += k < written ? tokens[k].text.kept() : std::string_view("0");
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  MemorySource source({bytes, line.size()});
  std::array<unsigned char, 1024> buffer;
  ByteReader reader(source, buffer);
  CaseStream stream(reader);
  Circle circle{};
  const CaseRead read = kelvo::read_circle(stream, number, circle);
  if (read.status == CaseStatus::bad_file) {
    const auto field = static_cast<std::size_t>(stream.failed_field());
    return fail(tokens[field].start, read.problem, quote_found(read.found));
  }
  if (layout) return layout;

  const std::int32_t values[] = {circle.x, circle.y, circle.r};
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const std::string problem =
        k < 2 ? outside(prefix + field_names[k], values[k], limits_->coordinates, "--coordinates")
              : outside(prefix + "r", values[k], limits_->radii, "--radii");
    if (!problem.empty()) return fail(tokens[k].start, problem, quote_found(tokens[k].text.kept()));
  }
  return std::nullopt;
}

Finding Checker::run() {
  for (;; ++case_id_) {
    Token count_token;
    if (auto bad = read_token("", "the count", '\n', count_token)) return *bad;
    const std::string_view text = count_token.text.kept();
    MemorySource source({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
    std::array<unsigned char, 512> buffer;
    ByteReader reader(source, buffer);
    CaseStream stream(reader);
    std::int32_t count = 0;
    const CaseRead read = read_count(stream, count);
    if (read.status == CaseStatus::bad_file) {
      return fail(count_token.start, read.problem,
                  quote_found(read.found.empty() ? text : read.found));
    }
    const std::int64_t cases = case_id_ - 1;
    const std::string cases_option = "(--cases " + std::to_string(limits_->cases.low) + ' ' +
                                     std::to_string(limits_->cases.high) + ')';
    if (read.status == CaseStatus::end_of_cases) {
      if (cases < limits_->cases.low) {
        return fail(count_token.start,
                    "the cases end after " + std::to_string(cases) + ", fewer than the limit " +
                        std::to_string(limits_->cases.low) + ' ' + cases_option,
                    quote_found(text));
      }
      break;
    }
    if (case_id_ > limits_->cases.high) {
      return fail(count_token.start,
                  "a case beyond the limit of " + std::to_string(limits_->cases.high) +
                      " cases, where the terminating 0 is due " + cases_option,
                  quote_found(text));
    }
    const std::string limit = outside("count", count, limits_->circles, "--circles");
    if (!limit.empty()) return fail(count_token.start, limit, quote_found(text));
    for (int i = 1; i <= count; ++i) {
      if (auto bad = read_circle_line(i)) return *bad;
    }
  }
  // The terminating 0 is the last line.
  const Position after = in_->position();
  TokenText rest;
  for (int c = in_->peek(); c >= 0 && rest.length <= 32; c = in_->peek()) {
    rest.add(static_cast<unsigned char>(c));
    in_->advance();
  }
  if (rest.length > 0) return fail(after, "text after the terminating 0", quote_found(rest.kept()));
  if (in_->read_failed()) return fail(after, "cannot read the case file", describe_byte(-1));
  return {};
}

}  // namespace

Finding check_case_file(ByteReader& in, const Limits& limits) {
  return Checker(in, limits).run();
}

std::string finding_line(const Finding& f) {
  if (f.valid) return "valid";
  return "case " + std::to_string(f.case_id) + ", line " + std::to_string(f.where.line) +
         ", column " + std::to_string(f.where.column) + ": " + f.problem + ", found " + f.found;
}

}  // namespace kelvo::input_validator
