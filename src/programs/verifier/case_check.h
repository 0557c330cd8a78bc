// The verifier's case checking: one case from start to end, as the judging
// core judges it, written into the report and the normalised copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/line_sink.h"
#include "base/problem.h"
#include "core/judge.h"

namespace kelvo {

// What one call of solve works on: the case file and the answer file as
// read, the report, the normalised copy and the run's failure flag.
struct CaseFiles {
  CaseInput& input;
  LineSink& report;
  LineSink& copy;
  bool& bad;
};

// The report's lines and the copy's line of each case, from what it came
// to: for a missing answer "missing Case N" and "WRONG ANSWER"; for a wrong
// one "Case N", "WRONG ANSWER: <answer>", "EXPECTING: <expected>" and
// "WRONG ANSWER"; for every answer read, its three-decimal form in the
// copy. Sets `bad` when an answer is missing or wrong.
class ReportLines final : public CaseEvents {
 public:
  explicit ReportLines(CaseFiles& files) noexcept : files_(&files) {}
  void judged(const CaseOutcome& outcome) noexcept override;
  void bad_case_file(const BadCaseFile& bad) noexcept override;
  void unsound_arithmetic(const ArithmeticFault& fault) noexcept override;

 private:
  CaseFiles* files_;
};

// Handles case `id` from start to end: reads it, reads and judges its answer,
// writes the report lines and the normalised line, and sets `bad` when the
// answer is missing or wrong. Does not throw but for a failed allocation.
CaseStep solve(CaseFiles& files, int id);

}  // namespace kelvo
