// kelvo-expected: writes the answer file that kelvo-verifier accepts for a
// case file, one expected answer per line, and checks the case file as the
// verifier does.

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "base/exit_statuses.h"
#include "io/files.h"
#include "programs/expected/expected.h"
#include "reader/case_reader.h"

namespace {

namespace statuses = kelvo::exit_statuses;
constexpr int exit_ok = statuses::done;
constexpr int exit_bad_case_file = statuses::bad_case_file;
constexpr int exit_usage = statuses::usage;
constexpr int exit_write_failed = statuses::write_failed;

constexpr std::string_view usage_line = "usage: kelvo-expected [-o ANSWER_FILE] [CASE_FILE]\n";
constexpr std::string_view help_text =
    "usage: kelvo-expected [-o ANSWER_FILE] [CASE_FILE]\n"
    "\n"
    "Writes the answer file that kelvo-verifier accepts for CASE_FILE\n"
    "(default: kelvo.in; '-' reads standard input; a pipe or FIFO is read to\n"
    "its end): one expected answer per case, with three decimals, each line\n"
    "ended by a line feed. It goes to standard output, or with -o to\n"
    "ANSWER_FILE, which is replaced only when the whole case file was good\n"
    "(written beside it under a temporary name, then renamed into place); an\n"
    "ANSWER_FILE that is not a regular file (/dev/null, a FIFO) is written\n"
    "into as standard output is.\n"
    "\n"
    "Exit status: 0 done; 3 the case file cannot be opened or is bad (the\n"
    "verifier would answer JUDGE ERROR; the reason goes to standard error);\n"
    "64 wrong usage; 74 the answers could not be written.\n";

void complain(std::string_view text) noexcept {
  std::string line = "kelvo-expected: ";
  line += text;
  line += '\n';
  (void)kelvo::write_all(STDERR_FILENO, line);
}

struct Arguments {
  const char* case_file = "kelvo.in";
  const char* answer_file = nullptr;  // nullptr: standard output
  bool help = false;
  bool usage_error = false;
};

Arguments parse(int argc, char** argv) {
  Arguments args;
  bool case_file_given = false;
  bool options_end = false;  // after "--", every argument is the case file
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (options_end) {
      args.usage_error = args.usage_error || case_file_given;
      args.case_file = argv[i];
      case_file_given = true;
    } else if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg == "-o" && i + 1 < argc && args.answer_file == nullptr) {
      args.answer_file = argv[++i];
    } else if ((arg.size() > 1 && arg[0] == '-') || case_file_given) {
      args.usage_error = true;
    } else {
      args.case_file = argv[i];
      case_file_given = true;
    }
  }
  return args;
}

int run(const Arguments& args) {
  const bool from_stdin = std::string_view(args.case_file) == "-";
  kelvo::InputFile input =
      from_stdin ? kelvo::InputFile(kelvo::InputFile::StandardInput{})
                 : kelvo::InputFile(args.case_file, kelvo::InputFile::Waiting::until_end);
  if (!input.is_open()) {
    complain(std::string("cannot open ") + args.case_file + ": " +
             std::strerror(input.open_error()));
    return exit_bad_case_file;
  }
  kelvo::CaseStream cases(input.reader());
  if (args.answer_file == nullptr) {
    // Answers are many and short: standard output is written in large blocks.
    kelvo::OutputFile out(kelvo::OutputFile::StandardOutput{});
    const kelvo::ExpectedRun result = kelvo::write_expected_answers(cases, out);
    const bool written = out.flush();
    if (result.last == kelvo::CaseStep::judge_error) {
      complain(result.problem);
      return exit_bad_case_file;
    }
    if (!written) {
      complain("cannot write to standard output");
      return exit_write_failed;
    }
    return exit_ok;
  }

  kelvo::ReplacementFile out(args.answer_file);
  if (!out.is_open()) {
    complain(std::string("cannot write ") + args.answer_file + ": " + std::strerror(out.error()));
    return exit_write_failed;
  }
  const kelvo::ExpectedRun result = kelvo::write_expected_answers(cases, out);
  if (result.last == kelvo::CaseStep::judge_error) {
    complain(result.problem);
    return exit_bad_case_file;  // the temporary goes with `out`
  }
  if (!out.commit()) {
    complain(std::string("cannot write ") + args.answer_file + ": " + std::strerror(out.error()));
    return exit_write_failed;
  }
  return exit_ok;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments args = parse(argc, argv);
  if (args.usage_error) {
    (void)kelvo::write_all(STDERR_FILENO, usage_line);
    return exit_usage;
  }
  if (args.help) return kelvo::write_all(STDOUT_FILENO, help_text) ? exit_ok : exit_write_failed;
  return run(args);
}
