// kelvo-comparator's convention: the checker of a CMS Batch task (CMS calls
// it a comparator and runs it as the manager named "checker"):
//
//   kelvo-comparator INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT
//
// CMS's documented behaviour: standard output's first line is the outcome,
// a float (here 1.0 accepted, 0.0 otherwise); standard error's first line
// is the message shown to the contestant, and "translate:success" or
// "translate:wrong" there stands for CMS's own localised message; later
// lines of either stream are ignored; a message holding control characters
// is refused, and a non-zero exit status makes the evaluation fail.
// CORRECT_OUTPUT is not read: every expected answer is recomputed from
// INPUT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/exit_statuses.h"
#include "front/arguments.h"
#include "front/judgement.h"

namespace kelvo::front::comparator {

inline constexpr int exit_judged = exit_statuses::done;
// Evaluation failures, each non-zero.
inline constexpr int exit_bad_case_file = exit_statuses::bad_case_file;
inline constexpr int exit_usage = exit_statuses::usage;
// The outcome could not be written.
inline constexpr int exit_write_failed = exit_statuses::write_failed;

inline constexpr std::string_view usage_text =
    "usage: kelvo-comparator INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n";
inline constexpr std::string_view help_text =
    "usage: kelvo-comparator INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n"
    "\n"
    "The checker of the problem kelvo for a CMS Batch task. Judges the\n"
    "contestant's output CONTESTANT_OUTPUT against the case file INPUT;\n"
    "CORRECT_OUTPUT is not read (every expected answer is recomputed from INPUT;\n"
    "kelvo-expected writes that file). Writes the outcome (1.0 or 0.0) on\n"
    "standard output, the contestant's message on standard error's first line\n"
    "and the judges' detail on a line that begins ADMIN_MESSAGE:.\n"
    "\n"
    "Exit status: 0 judged; 3 the case file cannot be trusted, 64 wrong usage,\n"
    "74 the outcome could not be written (CMS: the evaluation fails).\n";

struct Call {
  std::string_view input;
  std::string_view contestant_output;
};

struct Parsed {
  std::optional<Call> call;
  std::string error;  // the usage failure's message, when there is no call
};
Parsed parse_arguments(Arguments args);

// What a judgement writes: the exit status and the two streams' texts.
struct Result {
  int exit_status;
  std::string standard_output;
  std::string standard_error;
};
Result result(const Judgement& j);

// The contestant's line: translate:success when accepted, translate:wrong
// for a wrong answer, the team message otherwise; printable ASCII only.
std::string contestant_line(const Judgement& j);

}  // namespace kelvo::front::comparator
