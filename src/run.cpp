#include "run.h"

#include <limits>

namespace kelvo {

Verdict decide_verdict(CaseStep last, bool bad, const Presentation& p) noexcept {
  if (last == CaseStep::judge_error) return Verdict::judge_error;
  if (bad) return Verdict::wrong_output;
  if (!p.copy_complete || !p.answer_regular || !p.sizes_equal) return Verdict::presentation_error;
  return p.comparison.identical() ? Verdict::correct : Verdict::presentation_error;
}

CaseStep run_cases(CaseFiles& files) {
  files.report.line("kelvo-verifier");
  for (int id = 1;; ++id) {
    const CaseStep step = solve(files, id);
    if (step != CaseStep::next) return step;
    if (id == std::numeric_limits<int>::max() - 1) {
      // The next case number would not fit.
      files.report.line(bad_case_file_line(id + 1, "more cases than case numbers"));
      return CaseStep::judge_error;
    }
  }
}

}  // namespace kelvo
