// The verifier's four verdicts: the report's last line and the exit status.
#pragma once

#include <string_view>

#include "base/exit_statuses.h"
#include "core/verdict.h"

namespace kelvo {

// Exit status of a run that ends with verdict v.
constexpr int exit_status(Verdict v) noexcept {
  return static_cast<int>(v);
}

static_assert(exit_status(Verdict::judge_error) == exit_statuses::bad_case_file);

// The report's verdict line for v, without its line end.
constexpr std::string_view verdict_line(Verdict v) noexcept {
  switch (v) {
    case Verdict::correct:
      return "CORRECT!";
    case Verdict::wrong_output:
      return "WRONG OUTPUT";
    case Verdict::presentation_error:
      return "PRESENTATION ERROR";
    case Verdict::judge_error:
      return "JUDGE ERROR";
  }
  return "JUDGE ERROR";
}

}  // namespace kelvo
