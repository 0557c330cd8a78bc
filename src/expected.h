// The accepted answer file of a case file: what the companion command writes.
#pragma once

#include <string>

#include "case_check.h"

namespace kelvo {

struct ExpectedRun {
  CaseStep last;        // end, or judge_error for a bad case file
  std::string problem;  // for judge_error: the same line the verifier reports
};

// Writes one line per case to `out`: the expected answer in the three-decimal
// form, which the verifier reads back as an accepted answer and writes back as
// the same text. Stops at the terminating 0, or at the first bad case with
// nothing written for it. Does not throw.
ExpectedRun write_expected_answers(CaseStream& cases, LineSink& out);

}  // namespace kelvo
