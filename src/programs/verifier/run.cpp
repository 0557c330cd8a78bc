#include "programs/verifier/run.h"

#include <sys/wait.h>

namespace kelvo {

Verdict decide_verdict(CaseStep last, bool bad, const Presentation& p) noexcept {
  return decide_verdict(last == CaseStep::judge_error, bad, [&p] {
    if (!p.copy_complete || !p.answer_regular || !p.sizes_equal) return Compared::different;
    return p.comparison.compare();
  });
}

Compared compared_by_status(int status, std::string& why) {
  if (status == -1) {
    why = "the shell could not be started";
    return Compared::not_run;
  }
  if (WIFSIGNALED(status)) {
    why = "it was killed by signal " + std::to_string(WTERMSIG(status));
    return Compared::not_run;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  if (code == 0) return Compared::identical;
  if (code == 127) {
    why = "no diff that the shell can run on the command search path, or no shell (status 127)";
    return Compared::not_run;
  }
  if (code == 126) {
    why = "diff was found but cannot be executed (status 126)";
    return Compared::not_run;
  }
  if (code > 128) {
    why = "it was killed by signal " + std::to_string(code - 128) + " (status " +
          std::to_string(code) + ")";
    return Compared::not_run;
  }
  return Compared::different;
}

std::string comparison_not_run_line(std::string_view why) {
  std::string line = "the comparison tool could not be run: ";
  line += why;
  return line;
}

CaseStep run_cases(CaseFiles& files, int first) {
  files.report.line("kelvo-verifier");
  ReportLines report(files);
  return for_each_case(files.input, report, first, [&](int id) { return solve(files, id); });
}

}  // namespace kelvo
