// The four verdicts of a judgement, and the one order that decides between
// them.
#pragma once

namespace kelvo {

enum class Verdict : int {
  correct = 0,             // every answer right and presented exactly as accepted
  wrong_output = 1,        // at least one answer missing or wrong
  presentation_error = 2,  // every answer right, but not presented as accepted
  judge_error = 3,         // the case file cannot be trusted, or the judging could not finish
};

// What the presentation check found.
enum class Compared {
  identical,
  different,
  not_run,  // the check could not be made: the host's fault, not the answer's
};

// The verdict once the cases are done: a bad case file first, then any
// missing or wrong answer, then the presentation. `compare()` (returning
// Compared) is called only when nothing else has decided; a presentation
// that could not be checked is a judge error.
template <typename Compare>
Verdict decide_verdict(bool case_file_bad, bool answer_failed, Compare&& compare) noexcept {
  if (case_file_bad) return Verdict::judge_error;
  if (answer_failed) return Verdict::wrong_output;
  switch (compare()) {
    case Compared::identical:
      return Verdict::correct;
    case Compared::different:
      return Verdict::presentation_error;
    case Compared::not_run:
      return Verdict::judge_error;
  }
  return Verdict::judge_error;
}

}  // namespace kelvo
