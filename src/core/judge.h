// The judging core: a case from start to end (reading it, its expected
// answer, and the judging of the contestant's answer) and a whole run,
// reported as what happened. Every program judges through these; each
// translates the events into its own report (the verifier's report lines, a
// judging system's messages, the companion's answer file).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/problem.h"
#include "core/arithmetic_check.h"
#include "core/presentation.h"
#include "reader/byte_reader.h"
#include "reader/case_reader.h"
#include "reader/real_reader.h"

namespace kelvo {

// True when `ans` is accepted against `expected`: the difference of the two
// doubles is at most the tolerance.
inline bool within_tolerance(double ans, double expected) noexcept {
  return !(std::fabs(ans - expected) > TOLERANCE);
}

enum class AnswerStatus {
  right,    // read, and within the tolerance
  wrong,    // read, and off by more than the tolerance
  missing,  // could not be read (end of file, or not a number there)
  unread,   // no answer file: only the expected answer
};

// What one case came to. The views stay valid during the event only.
struct CaseOutcome {
  int id;
  AnswerStatus status;
  double expected;  // right, wrong and unread (the sweep runs only when needed)
  double answer;    // right and wrong
  // Right and wrong: the answer in the three-decimal form, the copy's line.
  std::string_view normalised;
  // Wrong: the answer as written (its first bytes). Missing: the text found
  // in its place, up to the next white space (empty at the end of the file).
  std::string_view written;
  // Wrong and missing: where that text starts in the answer file (missing
  // at the end of the file: where the file ends).
  Position where;
};

// The case file cannot be trusted from case `id` on.
struct BadCaseFile {
  std::int64_t id;      // one past the largest case number when the numbers ran out
  std::string problem;  // what is wrong, without the case number
  Position where;       // where the text that is wrong starts (or the file ends)
  std::string found;    // that text's first bytes, unescaped (empty at the end)
};

// The one message for a bad case file, as kelvo-verifier's report line:
// "bad case file: case N: line L, column C: <problem>", then ": \"<text>\""
// with the text found there (bounded and escaped) when there is any; with
// no place to point at (line 0), "bad case file: case N: <problem>".
std::string bad_case_file_line(const BadCaseFile& bad);

// The same for a case file with no place to point at (it cannot be opened).
std::string bad_case_file_line(std::int64_t id, std::string_view problem);

// The line for a build that cannot compute the expected answers exactly:
// "cannot judge: <problem>".
std::string unsound_arithmetic_line(const ArithmeticFault& fault);

// Receives what happened, case by case, in order.
class CaseEvents {
 public:
  virtual void judged(const CaseOutcome& outcome) noexcept = 0;
  // Ends the cases: nothing more is read from either file.
  virtual void bad_case_file(const BadCaseFile& bad) noexcept = 0;
  // This build cannot compute the expected answers exactly: sent instead of
  // the first case, and ends the cases (nothing is read).
  virtual void unsound_arithmetic(const ArithmeticFault& fault) noexcept = 0;

 protected:
  CaseEvents() = default;
  CaseEvents(const CaseEvents&) = default;
  CaseEvents& operator=(const CaseEvents&) = default;
  ~CaseEvents() = default;
};

// What a case is judged from.
struct CaseInput {
  CaseStream& cases;
  AnswerReader* answers;            // nullptr: no answer file, the expected answers only
  PresentationCheck* presentation;  // nullptr: the presentation is not checked
  Case& scratch;                    // the circle array, reused from case to case
};

enum class CaseStep {
  next,        // the case was judged; more may follow
  end,         // the case file held its terminating 0
  judge_error  // the case file is bad, or the build unsound; its event has been sent
};

// Handles case `id` from start to end: reads it from the case file,
// computes the expected answer, reads and judges the case's answer (feeding
// the presentation check), and sends one event. Before anything is read, the
// build's arithmetic is checked (arithmetic_fault, computed at the first
// call): a fault ends the cases with its event. Does not throw but for a
// failed allocation.
CaseStep judge_case(CaseInput& in, int id, CaseEvents& events);

// The most cases a case file may hold: a case needs a number (an int).
inline constexpr int MAX_CASES = std::numeric_limits<int>::max();

// Runs one_case(id) for the case numbers first, first + 1, ... until it
// returns something other than next, and returns that. A case needs a
// number: after the largest one, only the terminating 0 may follow, and any
// other count makes the case file bad, reported to `events`.
template <typename OneCase>
CaseStep for_each_case(CaseInput& in, CaseEvents& events, int first, OneCase one_case);

// Every case with judge_case, then, when the case file ended well and every
// answer was read, the presentation check of what follows the last answer.
// Returns the step that ended the cases.
CaseStep judge_run(CaseInput& in, CaseEvents& events, int first = 1);

// What follows the case with the largest number: the terminating 0 ends the
// cases; anything else makes the case file bad.
CaseStep after_last_number(CaseInput& in, CaseEvents& events);

template <typename OneCase>
CaseStep for_each_case(CaseInput& in, CaseEvents& events, int first, OneCase one_case) {
  for (int id = first;; ++id) {
    const CaseStep step = one_case(id);
    if (step != CaseStep::next) return step;
    if (id == MAX_CASES) return after_last_number(in, events);
  }
}

}  // namespace kelvo
