#include "core/judge.h"

#include "base/excerpt.h"
#include "base/three_decimal.h"
#include "reader/token_text.h"
#include "sweep/sweep.h"

namespace kelvo {

CaseStep judge_case(CaseInput& in, int id, CaseEvents& events) {
  if (const std::optional<ArithmeticFault> fault = arithmetic_fault()) {
    events.unsound_arithmetic(*fault);
    return CaseStep::judge_error;
  }
  Case& data = in.scratch;
  const CaseRead read = read_case(in.cases, data);
  if (read.status == CaseStatus::end_of_cases) return CaseStep::end;
  if (read.status == CaseStatus::bad_file) {
    events.bad_case_file({id, read.problem, read.where, read.found});
    return CaseStep::judge_error;
  }

  CaseOutcome outcome{id, AnswerStatus::unread, 0, 0, {}, {}, {}};
  if (in.answers == nullptr) {
    outcome.expected = best_cover(data.circles());
    events.judged(outcome);
    return CaseStep::next;
  }

  WrittenAnswer written;
  const RealRead answer = in.answers->next(&written);
  ByteReader& answer_file = in.answers->reader();
  if (!answer.ok) {
    // Where the failed text starts, and what it is.
    outcome.status = AnswerStatus::missing;
    outcome.where = token_start(answer_file, written.text);
    read_rest_of_token(answer_file, written.text, token_excerpt_bytes + 1);
    outcome.written = written.text.kept();
    events.judged(outcome);
    return CaseStep::next;
  }

  // The sweep is pure, so it runs only for cases whose answer was read: a
  // missing answer reports no expected value.
  outcome.expected = best_cover(data.circles());
  outcome.answer = answer.value;
  const ThreeDecimal normalised = three_decimal(answer.value);
  outcome.normalised = normalised.view();
  if (in.presentation != nullptr) in.presentation->answer(written, normalised.view());
  if (within_tolerance(answer.value, outcome.expected)) {
    outcome.status = AnswerStatus::right;
  } else {
    outcome.status = AnswerStatus::wrong;
    outcome.written = written.text.kept();
    outcome.where = token_start(answer_file, written.text);
  }
  events.judged(outcome);
  return CaseStep::next;
}

std::string bad_case_file_line(const BadCaseFile& bad) {
  if (bad.where.line == 0) return bad_case_file_line(bad.id, bad.problem);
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

CaseStep after_last_number(CaseInput& in, CaseEvents& events) {
  const std::int64_t id = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int32_t count = 0;
  const CaseRead read = read_count(in.cases, count);
  switch (read.status) {
    case CaseStatus::end_of_cases:
      return CaseStep::end;
    case CaseStatus::bad_file:
      events.bad_case_file({id, read.problem, read.where, read.found});
      break;
    case CaseStatus::ready:
      events.bad_case_file({id, "more cases than case numbers", in.cases.last_start(), {}});
      break;
  }
  return CaseStep::judge_error;
}

CaseStep judge_run(CaseInput& in, CaseEvents& events, int first) {
  const CaseStep last =
      for_each_case(in, events, first, [&](int id) { return judge_case(in, id, events); });
  if (last == CaseStep::end && in.answers != nullptr && in.presentation != nullptr &&
      !in.answers->failed()) {
    in.presentation->finish(in.answers->reader());
  }
  return last;
}

std::string unsound_arithmetic_line(const ArithmeticFault& fault) {
  return "cannot judge: " + std::string(fault.problem);
}

}  // namespace kelvo
