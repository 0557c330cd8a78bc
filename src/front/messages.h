// The messages of the judging systems' front-ends: what decided a
// judgement, for the judges and, where a system shows one, for the team.
// Every text that comes from an input is bounded and escaped (excerpt), so
// that a message is printable ASCII on one line and far shorter than any
// system cuts: DOMjudge shows the jury 2,000 bytes, testlib keeps 32,000.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "front/judgement.h"

namespace kelvo::front {

// No message is longer.
inline constexpr std::size_t message_limit = 1000;

// For the judges: the verdict, then the first thing that decided it.
// Accepted: how many cases. Wrong answer: the case, the answer as written
// and where, the expected answer (three decimals and as a double), the
// difference. Missing answer: the case and what stands in its place (the
// end of the output, or text), with its line and column. Presentation
// error: the line and column of the first byte that differs from the
// accepted presentation, what is there and what the accepted form has.
// Judge error: the case file's fault, its case and position; or why this
// build cannot judge, and the flags to build it without.
std::string judge_message(const Judgement& j);

// For the team: the same finding without expected answers or anything of
// the case file (a case number, and the team's own text and positions
// only). Empty when accepted and for a judge error, which is not the team's
// business.
std::string team_message(const Judgement& j);

// A message's line: `text`, cut to message_limit bytes ("..." last when
// cut). Every text of an input reaches a message through excerpt, so the
// line is printable ASCII: nothing a system could reject.
std::string printable_line(std::string_view text);

// The shortest text that reads back as `value` (std::to_chars).
std::string exact_number(double value);

}  // namespace kelvo::front
