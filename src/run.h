// Run control: the banner, the case loop and the verdict.
#pragma once

#include "case_check.h"
#include "verdict.h"

namespace kelvo {

// The presentation comparison of the answer file with the normalised copy,
// asked only when every answer was right.
class Comparison {
 public:
  // True when the two files are identical.
  virtual bool identical() noexcept = 0;

 protected:
  Comparison() = default;
  Comparison(const Comparison&) = default;
  Comparison& operator=(const Comparison&) = default;
  ~Comparison() = default;
};

// What the verdict rests on besides the cases themselves.
struct Presentation {
  bool copy_complete;   // this run created the copy and every line reached it
  bool answer_regular;  // the answer file is a regular file
  bool sizes_equal;     // the answer file is as long as the copy
  Comparison& comparison;
};

// The verdict once the cases are done: a bad case file first, then any
// missing or wrong answer, then the presentation. The comparison is asked
// only when nothing else has decided, and never when the files cannot be
// identical (a copy this run did not write whole, an answer file that is not
// a regular file, or sizes that differ). Does not throw.
Verdict decide_verdict(CaseStep last, bool bad, const Presentation& presentation) noexcept;

// Writes the banner and runs solve for cases 1, 2, 3, ... until the case file
// ends or turns out bad. Returns the step that ended the loop.
CaseStep run_cases(CaseFiles& files);

}  // namespace kelvo
