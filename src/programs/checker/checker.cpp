#include "programs/checker/checker.h"

#include <vector>

#include "base/xml_text.h"
#include "front/messages.h"

namespace kelvo::front::checker {

Parsed parse_arguments(Arguments all) {
  // testlib's --testset T and --group G, anywhere, are taken and ignored;
  // as in testlib, each needs a value that is not empty.
  std::vector<std::string_view> kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] != "--testset" && all[i] != "--group") {
      kept.push_back(all[i]);
      continue;
    }
    if (i + 1 == all.size() || all[i + 1].empty()) {
      return {std::nullopt, "fail: expected a value that is not empty after " +
                                std::string(all[i]) + "; " +
                                std::string(usage_text.substr(0, usage_text.size() - 1))};
    }
    ++i;
  }
  const Arguments args(kept);
  if (args.size() < 3 || args.size() > 5) {
    return {std::nullopt, printable_line("fail: kelvo-checker takes 3 to 5 arguments, not " +
                                         std::to_string(args.size()) + "; " +
                                         std::string(usage_text.substr(0, usage_text.size() - 1)))};
  }
  Call call{args[0], args[1], std::nullopt, false};
  if (args.size() >= 4) call.result_file = args[3];
  if (args.size() == 5) {
    if (args[4] != "-appes") {
      return {std::nullopt, printable_line("fail: unknown argument " + named_arguments(args, 4) +
                                           " after RESULT_FILE (only -appes is known)")};
    }
    call.appes = true;
  }
  return {call, {}};
}

std::string_view outcome_name(int exit_status) noexcept {
  switch (exit_status) {
    case exit_ok:
      return "accepted";
    case exit_wrong_answer:
      return "wrong-answer";
    case exit_presentation_error:
      return "presentation-error";
    default:
      return "fail";
  }
}

std::string result_text(int exit_status, std::string_view message, bool appes) {
  if (!appes) return std::string(message) + '\n';
  // The layout testlib writes; the message is printable ASCII, which reads
  // the same in the declared encoding and in UTF-8.
  return "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"" +
         std::string(outcome_name(exit_status)) + "\">" + xml_escape(message) + "</result>\n";
}

Result result(const Judgement& j) {
  switch (j.verdict) {
    case Verdict::correct:
      return {exit_ok, judge_message(j)};
    case Verdict::wrong_output:
      return {exit_wrong_answer, judge_message(j)};
    case Verdict::presentation_error:
      return {exit_presentation_error, judge_message(j)};
    case Verdict::judge_error:
      break;
  }
  return {exit_fail, judge_message(j)};
}

}  // namespace kelvo::front::checker
