// The shape of every judging system's program: standard streams in binary
// mode, the arguments, the usage text for --help, then the program's own
// call.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "front/arguments.h"
#include "front/stdio_files.h"

namespace kelvo::front {

// What main returns: `help` printed (0, or `help_failed` when it cannot be
// written) when asked for, and otherwise `call(args)`.
template <typename Call>
int judging_main(int argc, char** argv, std::string_view help, int help_failed, Call call) {
  binary_standard_streams();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (asks_for_help(args)) return write_text(stdout, help) ? 0 : help_failed;
  return call(Arguments(args));
}

}  // namespace kelvo::front
