// The companion's answer file: the accepted answer of every case of a case
// file, as the judging core computes it.
#pragma once

#include <string>

#include "base/line_sink.h"
#include "core/judge.h"
#include "reader/case_reader.h"

namespace kelvo {

struct ExpectedRun {
  CaseStep last;        // end, or judge_error for a bad case file
  std::string problem;  // for judge_error: the same line the verifier reports
};

// Writes one line per case to `out`: the expected answer in the three-decimal
// form, which the verifier reads back as an accepted answer and writes back as
// the same text. Stops at the terminating 0, or at the first bad case with
// nothing written for it. Does not throw but for a failed allocation.
ExpectedRun write_expected_answers(CaseStream& cases, LineSink& out);

}  // namespace kelvo
