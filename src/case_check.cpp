#include "case_check.h"

#include "base/excerpt.h"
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

std::string unsound_arithmetic_line(const ArithmeticFault& fault) {
  return "cannot judge: " + std::string(fault.problem);
}

std::string bad_case_file_line(const BadCaseFile& bad) {
  std::string text = "line " + std::to_string(bad.where.line) + ", column " +
                     std::to_string(bad.where.column) + ": " + bad.problem;
  if (!bad.found.empty()) text += ": \"" + excerpt(bad.found, token_excerpt_bytes) + '"';
  return bad_case_file_line(bad.id, text);
}

std::string bad_case_file_line(std::int64_t id, std::string_view problem) {
  std::string text = "bad case file: case " + std::to_string(id) + ": ";
  text += problem;
  return text;
}

CaseStep solve(CaseFiles& files, int id) {
  ReportLines report(files);
  return judge_case(files.input, id, report);
}

}  // namespace kelvo
