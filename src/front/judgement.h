// One judging of a team output against a case file, as every judging
// system's front-end reports it: the verdict and the first thing that
// decided it, kept whole while the core reports the rest of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/judge.h"
#include "core/presentation.h"
#include "core/verdict.h"
#include "reader/byte_reader.h"

namespace kelvo::front {

// The first case whose answer was wrong or missing, with copies of what
// the core's event only lends.
struct FailedAnswer {
  int id;
  AnswerStatus status;  // wrong or missing
  double expected;      // wrong only
  double answer;        // wrong only
  std::string written;  // as CaseOutcome::written
  Position where;
};

// The team output could not be read whole: opened or read, the reason.
struct UnreadableOutput {
  std::string reason;
};

struct Judgement {
  Verdict verdict = Verdict::correct;
  std::int64_t cases = 0;    // cases judged before the end or the bad case
  std::int64_t missing = 0;  // of them, those without an answer
  std::int64_t wrong = 0;    // of them, those with a wrong answer
  std::optional<FailedAnswer> first_failure;
  std::optional<BadCaseFile> bad_case_file;
  std::optional<ArithmeticFault> unsound_arithmetic;  // this build cannot judge
  std::optional<PresentationDifference> difference;
  std::optional<UnreadableOutput> unreadable;
};

// The verdict of a judgement's findings: a build that cannot judge or a bad
// case file first, then any
// wrong or missing answer, then the presentation (a difference, or a team
// output that could not be read whole, which cannot be presented as
// accepted), as kelvo-verifier decides it.
Verdict decide(const Judgement& j) noexcept;

// Judges every case of `cases` against the answers of `team` with the
// judging core (its case reader, sweep, answer reader, tolerance and
// presentation check), and fills in the findings and the verdict. A read
// of the team output that fails counts as its end, and the output as
// unreadable; `unopened`, when given, says why the team output could not
// be opened (its reader then reads nothing). Does not throw but for a
// failed allocation.
Judgement judge(ByteReader& cases, ByteReader& team,
                std::optional<UnreadableOutput> unopened = std::nullopt);

// A judgement of a case file that cannot be opened at all: a bad case file
// at case 1 with no position (line 0).
Judgement case_file_unusable(std::string problem);

}  // namespace kelvo::front
