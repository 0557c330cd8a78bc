// kelvo-checker's convention: a testlib checker, as Polygon, Codeforces,
// ejudge (testlib mode) and Yandex Contest run it:
//
//   kelvo-checker INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]
//
// testlib's exit statuses: 0 ok, 1 wrong answer, 2 presentation error,
// 3 fail (the judges' fault). The message goes to standard error or,
// when RESULT_FILE is given, into it; with -appes, as testlib's XML result
// <result outcome = "...">message</result>. ANSWER is not read: every
// expected answer is recomputed from INPUT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "front/arguments.h"
#include "front/judgement.h"

namespace kelvo::front::checker {

// testlib's statuses; compiled with EJUDGE defined, as testlib checkers are
// compiled for ejudge, ejudge's own (0 ok, 5 wrong answer, 4 presentation
// error, 6 check failed), which testlib.h picks under the same macro.
#ifdef EJUDGE
inline constexpr int exit_ok = 0;
inline constexpr int exit_wrong_answer = 5;
inline constexpr int exit_presentation_error = 4;
inline constexpr int exit_fail = 6;
#else
inline constexpr int exit_ok = 0;
inline constexpr int exit_wrong_answer = 1;
inline constexpr int exit_presentation_error = 2;
// A bad case file, wrong usage, or a result file that cannot be written.
inline constexpr int exit_fail = 3;
#endif

inline constexpr std::string_view usage_text =
    "usage: kelvo-checker INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]\n";
inline constexpr std::string_view help_text =
    "usage: kelvo-checker INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]\n"
    "\n"
    "The testlib checker of the problem kelvo (Polygon, Codeforces, ejudge,\n"
    "Yandex Contest). Judges the team output OUTPUT against the case file INPUT;\n"
    "ANSWER is not read (every expected answer is recomputed from INPUT;\n"
    "kelvo-expected writes that file). The message goes to standard error, or to\n"
    "RESULT_FILE; with -appes, as the XML result\n"
    "<result outcome = \"accepted|wrong-answer|presentation-error|fail\">...</result>.\n"
    "testlib's --testset T and --group G are accepted anywhere and ignored.\n"
    "\n"
    "Exit status: 0 ok, 1 wrong answer, 2 presentation error, 3 fail (the case\n"
    "file cannot be trusted, wrong usage, or the result file cannot be written);\n"
    "compiled with -DEJUDGE, ejudge's 0, 5, 4 and 6.\n";

struct Call {
  std::string_view input;
  std::string_view output;
  std::optional<std::string_view> result_file;
  bool appes = false;
};

struct Parsed {
  std::optional<Call> call;
  std::string error;  // the usage failure's message, when there is no call
};
Parsed parse_arguments(Arguments args);

// testlib's outcome names.
std::string_view outcome_name(int exit_status) noexcept;

// The result file's text: the message and a line end, or, with -appes,
// testlib's XML result document.
std::string result_text(int exit_status, std::string_view message, bool appes);

struct Result {
  int exit_status;
  std::string message;  // one line, without its end
};
Result result(const Judgement& j);

}  // namespace kelvo::front::checker
