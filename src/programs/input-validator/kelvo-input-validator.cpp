// kelvo-input-validator: the input validator of the ICPC problem package
// format (and, with --polygon, of testlib's convention). Reads a case file
// from standard input, writes one line on standard error when it is
// invalid, and returns the format's exit status (options.h).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "front/stdio_files.h"
#include "programs/input-validator/case_layout.h"
#include "programs/input-validator/options.h"

namespace iv = kelvo::input_validator;

int main(int argc, char** argv) {
  kelvo::front::binary_standard_streams();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const iv::Parsed parsed = iv::parse_arguments(args);
  if (!parsed.call) {
    (void)kelvo::front::write_text(stderr, parsed.error + '\n');
    return parsed.polygon ? iv::exit_polygon_invalid : iv::exit_usage;
  }
  const iv::Call& call = *parsed.call;
  if (call.help) {
    const bool written = kelvo::front::write_text(stdout, iv::help_text);
    return written ? (call.polygon ? iv::exit_polygon_valid : 0) : iv::exit_usage;
  }
  kelvo::front::StdioInput input(kelvo::front::StdioInput::StandardInput{});
  const iv::Finding f = iv::check_case_file(input.reader(), call.limits);
  if (f.valid) return call.polygon ? iv::exit_polygon_valid : iv::exit_valid;
  (void)kelvo::front::write_text(stderr, "invalid case file: " + iv::finding_line(f) + '\n');
  return call.polygon ? iv::exit_polygon_invalid : iv::exit_invalid;
}
