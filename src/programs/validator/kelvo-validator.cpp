// kelvo-validator: the output validator of the ICPC problem package format
// (Kattis, DOMjudge). Reads the team output from standard input, writes
// judgemessage.txt and teammessage.txt into the feedback directory and
// nothing else, and returns 42 (accepted), 43 (rejected) or a judge error
// status (programs/validator/validator.h).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/excerpt.h"
#include "front/arguments.h"
#include "front/messages.h"
#include "front/program.h"
#include "front/stdio_files.h"
#include "programs/validator/validator.h"

namespace {

namespace validator = kelvo::front::validator;

// Writes the feedback files; false when one could not be written.
bool write_feedback(std::string_view dir, const validator::Feedback& f) {
  bool written = kelvo::front::write_file(validator::feedback_path(dir, "judgemessage.txt"),
                                          f.judge_message + '\n');
  if (!f.team_message.empty()) {
    written = kelvo::front::write_file(validator::feedback_path(dir, "teammessage.txt"),
                                       f.team_message + '\n') &&
              written;
  }
  return written;
}

// Why a feedback file was not written when one is a symbolic link, which
// is never written through; empty otherwise.
std::string linked_feedback(std::string_view dir) {
  for (const char* name : {"judgemessage.txt", "teammessage.txt"}) {
    std::error_code error;
    if (std::filesystem::is_symlink(validator::feedback_path(dir, name), error)) {
      return std::string(": ") + name + " there is a symbolic link, which is never written through";
    }
  }
  return {};
}

// A judge error: into the feedback directory when there is one, and on
// standard error only when it could not be written there (DOMjudge appends
// standard error to judgemessage.txt: the message is shown once).
int judge_error(std::string_view dir, const std::string& message, int status) {
  if (dir.empty() || !write_feedback(dir, {status, message, {}})) {
    (void)kelvo::front::write_text(stderr, "kelvo-validator: " + message + '\n');
  }
  return status;
}

int run(kelvo::front::Arguments args) {
  const validator::Parsed parsed = validator::parse_arguments(args);
  if (!parsed.call) {
    (void)kelvo::front::write_text(stderr, parsed.error);
    return validator::exit_usage;
  }
  const validator::Call& call = *parsed.call;
  if (!parsed.error.empty())
    return judge_error(call.feedback_dir, parsed.error, validator::exit_usage);

  const std::string input(call.input);
  const validator::Feedback f =
      validator::feedback(kelvo::front::judge_files(input.c_str(), nullptr));
  if (!write_feedback(call.feedback_dir, f)) {
    return judge_error({},
                       kelvo::front::printable_line(
                           "cannot write into the feedback directory " +
                           kelvo::excerpt(call.feedback_dir, kelvo::front::message_limit) +
                           linked_feedback(call.feedback_dir)),
                       validator::exit_feedback_failed);
  }
  return f.exit_status;
}

}  // namespace

int main(int argc, char** argv) {
  return kelvo::front::judging_main(argc, argv, validator::help_text, validator::exit_usage, run);
}
