// kelvo-comparator: the checker of a CMS Batch task. Writes the outcome on
// standard output and the messages on standard error and nothing else
// (programs/comparator/comparator.h).

#include <cstdio>
#include <string>
#include <string_view>

#include "front/arguments.h"
#include "front/program.h"
#include "front/stdio_files.h"
#include "programs/comparator/comparator.h"

namespace {

namespace comparator = kelvo::front::comparator;

int run(kelvo::front::Arguments args) {
  const comparator::Parsed parsed = comparator::parse_arguments(args);
  if (!parsed.call) {
    (void)kelvo::front::write_text(stderr, parsed.error + '\n');
    return comparator::exit_usage;
  }
  const std::string input(parsed.call->input);
  const std::string output(parsed.call->contestant_output);
  const comparator::Result r =
      comparator::result(kelvo::front::judge_files(input.c_str(), output.c_str()));
  const bool written = kelvo::front::write_text(stdout, r.standard_output);
  (void)kelvo::front::write_text(stderr, r.standard_error);
  return written ? r.exit_status : comparator::exit_write_failed;
}

}  // namespace

int main(int argc, char** argv) {
  return kelvo::front::judging_main(argc, argv, comparator::help_text,
                                    comparator::exit_write_failed, run);
}
