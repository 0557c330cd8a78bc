// kelvo-checker: a testlib checker (Polygon, Codeforces, ejudge, Yandex
// Contest). Writes its message to standard error or into the result file
// and nothing else, and returns testlib's status (programs/checker/checker.h).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/excerpt.h"
#include "front/arguments.h"
#include "front/messages.h"
#include "front/program.h"
#include "front/stdio_files.h"
#include "programs/checker/checker.h"

namespace {

namespace checker = kelvo::front::checker;

// Why the result file was not written when it is a symbolic link, which is
// never written through; empty otherwise.
std::string linked(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return {};
  return ": it is a symbolic link, which is never written through";
}

// Hands the message over where the call says; a result file that cannot
// be written is a failure of the checker, said on standard error.
int report(const checker::Call& call, const checker::Result& r) {
  if (!call.result_file) {
    (void)kelvo::front::write_text(stderr, r.message + '\n');
    return r.exit_status;
  }
  const std::string path(*call.result_file);
  if (kelvo::front::write_file(path, checker::result_text(r.exit_status, r.message, call.appes))) {
    return r.exit_status;
  }
  (void)kelvo::front::write_text(
      stderr, kelvo::front::printable_line("fail: cannot write the result file " +
                                           kelvo::excerpt(path, kelvo::front::message_limit) +
                                           linked(path)) +
                  '\n');
  return checker::exit_fail;
}

int run(kelvo::front::Arguments args) {
  const checker::Parsed parsed = checker::parse_arguments(args);
  if (!parsed.call) {
    (void)kelvo::front::write_text(stderr, parsed.error + '\n');
    return checker::exit_fail;
  }
  const checker::Call& call = *parsed.call;
  const std::string input(call.input);
  const std::string output(call.output);
  return report(call, checker::result(kelvo::front::judge_files(input.c_str(), output.c_str())));
}

}  // namespace

int main(int argc, char** argv) {
  return kelvo::front::judging_main(argc, argv, checker::help_text, checker::exit_fail, run);
}
