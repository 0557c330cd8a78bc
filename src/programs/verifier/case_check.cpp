#include "programs/verifier/case_check.h"

#include "base/three_decimal.h"

namespace kelvo {

void ReportLines::judged(const CaseOutcome& outcome) noexcept {
  LineSink& report = files_->report;
  switch (outcome.status) {
    case AnswerStatus::missing:
      report.line("missing Case " + std::to_string(outcome.id));
      report.line("WRONG ANSWER");
      files_->bad = true;
      return;
    case AnswerStatus::wrong:
      report.line("Case " + std::to_string(outcome.id));
      report.line(std::string("WRONG ANSWER: ").append(outcome.normalised));
      report.line(std::string("EXPECTING: ").append(three_decimal(outcome.expected).view()));
      report.line("WRONG ANSWER");
      files_->bad = true;
      break;
    case AnswerStatus::right:
    case AnswerStatus::unread:
      break;
  }
  files_->copy.line(outcome.normalised);
}

void ReportLines::bad_case_file(const BadCaseFile& bad) noexcept {
  files_->report.line(bad_case_file_line(bad));
}

void ReportLines::unsound_arithmetic(const ArithmeticFault& fault) noexcept {
  files_->report.line(unsound_arithmetic_line(fault));
}

CaseStep solve(CaseFiles& files, int id) {
  ReportLines report(files);
  return judge_case(files.input, id, report);
}

}  // namespace kelvo
