#include "programs/validator/validator.h"

#include "front/messages.h"

namespace kelvo::front::validator {

Parsed parse_arguments(Arguments args) {
  if (args.size() < 3) return {std::nullopt, std::string(usage_text)};
  const Call call{args[0], args[2]};
  if (args.size() > 3) {
    return {call, printable_line("judge error: unknown arguments after FEEDBACK_DIR: " +
                                 named_arguments(args, 3) +
                                 " (kelvo-validator takes none; remove them from the "
                                 "problem's validator flags)")};
  }
  return {call, {}};
}

std::string feedback_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

Feedback feedback(const Judgement& j) {
  int status = exit_rejected;
  if (j.verdict == Verdict::correct) status = exit_accepted;
  if (j.verdict == Verdict::judge_error) status = exit_bad_case_file;
  return {status, judge_message(j), team_message(j)};
}

}  // namespace kelvo::front::validator
