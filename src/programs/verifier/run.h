// Run control: the banner, the case loop and the verdict.
#pragma once

#include <string>
#include <string_view>

#include "programs/verifier/case_check.h"
#include "programs/verifier/verdict.h"

namespace kelvo {

// The presentation comparison of the answer file with the normalised copy,
// asked only when every answer was right.
class Comparison {
 public:
  virtual Compared compare() noexcept = 0;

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

// The verdict once the cases are done, in the core's order (decide_verdict
// of core/verdict.h). The comparison is asked
// only when nothing else has decided, and never when the files cannot be
// identical (a copy this run did not write whole, an answer file that is not
// a regular file, or sizes that differ); a comparison that could not run is
// a judge error. Does not throw.
Verdict decide_verdict(CaseStep last, bool bad, const Presentation& presentation) noexcept;

// What the status that std::system returned for the comparison command
// says: identical for 0; not_run when the shell could not be started (-1),
// the shell could not find or start the tool, or start at all (126, 127), or
// something died by a signal (a signal, or the shell's status for one, above
// 128), with the reason, for the report, in `why`; different for any other
// status (1 or 2 from a tool that ran and found a difference). Does not
// throw but for a failed allocation.
Compared compared_by_status(int status, std::string& why);

// The report line for a comparison that could not be run.
std::string comparison_not_run_line(std::string_view why);

// Writes the banner and runs solve for cases first (1 in a run), first + 1,
// ... until the case file ends or turns out bad. Returns the step that ended
// the loop.
CaseStep run_cases(CaseFiles& files, int first = 1);

}  // namespace kelvo
