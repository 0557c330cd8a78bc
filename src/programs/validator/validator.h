// kelvo-validator's convention: the output validator of the ICPC problem
// package format, as Kattis and DOMjudge run it:
//
//   kelvo-validator INPUT JUDGE_ANSWER FEEDBACK_DIR [ARGS...] < TEAM_OUTPUT
//
// The format's documented behaviour: exit status 42 accepts, 43 rejects,
// and any other status is a judge error; judgemessage.txt in the feedback
// directory is shown to the judges, teammessage.txt may be shown to the
// team. The format has no presentation verdict, so a presentation error is
// rejected (43) and its messages say so. JUDGE_ANSWER is not read: every
// expected answer is recomputed from INPUT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/exit_statuses.h"
#include "front/arguments.h"
#include "front/judgement.h"

namespace kelvo::front::validator {

inline constexpr int exit_accepted = 42;
inline constexpr int exit_rejected = 43;
// The judge errors, each a status other than 42 and 43.
inline constexpr int exit_bad_case_file = exit_statuses::bad_case_file;
inline constexpr int exit_usage = exit_statuses::usage;  // wrong or unknown arguments
// A feedback file could not be written.
inline constexpr int exit_feedback_failed = exit_statuses::write_failed;

inline constexpr std::string_view usage_text =
    "usage: kelvo-validator INPUT JUDGE_ANSWER FEEDBACK_DIR < TEAM_OUTPUT\n";
inline constexpr std::string_view help_text =
    "usage: kelvo-validator INPUT JUDGE_ANSWER FEEDBACK_DIR < TEAM_OUTPUT\n"
    "\n"
    "The output validator of the problem kelvo in the ICPC problem package format\n"
    "(Kattis, DOMjudge). Judges the team output read from standard input against\n"
    "the case file INPUT; JUDGE_ANSWER is not read (every expected answer is\n"
    "recomputed from INPUT; kelvo-expected writes that file). Writes\n"
    "judgemessage.txt and, for a rejection, teammessage.txt into FEEDBACK_DIR.\n"
    "\n"
    "Exit status: 42 accepted; 43 wrong answer, missing answer or presentation\n"
    "error; judge errors: 3 the case file cannot be trusted, 64 wrong or unknown\n"
    "arguments, 74 a feedback file could not be written.\n";

struct Call {
  std::string_view input;
  std::string_view feedback_dir;
};

// The call, or why the arguments are wrong: too few (the usage), or
// unknown ones after FEEDBACK_DIR (a judge message naming them, with the
// call so that it can be written into the feedback directory).
struct Parsed {
  std::optional<Call> call;
  std::string error;  // empty when the call can be judged
};
Parsed parse_arguments(Arguments args);

// The name of a file in the feedback directory: `dir` need not end with a
// separator.
std::string feedback_path(std::string_view dir, std::string_view name);

// What a judgement leaves: the exit status and the two feedback files'
// texts (each a line; an empty team message: no teammessage.txt).
struct Feedback {
  int exit_status;
  std::string judge_message;
  std::string team_message;
};
Feedback feedback(const Judgement& j);

}  // namespace kelvo::front::validator
