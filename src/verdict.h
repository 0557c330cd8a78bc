// The four verdicts of a run: the report's last line and the exit status.
#pragma once

#include <string_view>

namespace kelvo {

enum class Verdict : int {
  correct = 0,             // every answer right and presented exactly as the copy
  wrong_output = 1,        // at least one answer missing or wrong
  presentation_error = 2,  // every answer right, but the file differs from the copy
  judge_error = 3,         // the case file cannot be trusted: the judges' fault
};

// Exit status of a run that ends with verdict v.
constexpr int exit_status(Verdict v) noexcept {
  return static_cast<int>(v);
}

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
