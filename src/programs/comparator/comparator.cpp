#include "programs/comparator/comparator.h"

#include "front/messages.h"

namespace kelvo::front::comparator {

Parsed parse_arguments(Arguments args) {
  if (args.size() != 3) {
    return {std::nullopt, printable_line("kelvo-comparator takes 3 arguments, not " +
                                         std::to_string(args.size()) + "; " +
                                         std::string(usage_text.substr(0, usage_text.size() - 1)))};
  }
  return {Call{args[0], args[2]}, {}};
}

std::string contestant_line(const Judgement& j) {
  if (j.verdict == Verdict::correct) return "translate:success";
  if (j.verdict == Verdict::wrong_output && j.first_failure->status == AnswerStatus::wrong) {
    return "translate:wrong";
  }
  return team_message(j);
}

Result result(const Judgement& j) {
  const std::string admin = "ADMIN_MESSAGE: " + judge_message(j) + '\n';
  if (j.verdict == Verdict::judge_error) return {exit_bad_case_file, {}, judge_message(j) + '\n'};
  const char* outcome = j.verdict == Verdict::correct ? "1.0\n" : "0.0\n";
  return {exit_judged, outcome, contestant_line(j) + '\n' + admin};
}

}  // namespace kelvo::front::comparator
