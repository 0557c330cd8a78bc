// kelvo-expected: writes the answer file that kelvo-verifier accepts for a
// case file, one expected answer per line, and checks the case file as the
// verifier does.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "case_check.h"
#include "expected.h"
#include "files.h"

namespace {

constexpr int exit_ok = 0;
constexpr int exit_bad_case_file = 3;  // as the verifier's JUDGE ERROR
constexpr int exit_usage = 64;
constexpr int exit_write_failed = 74;

constexpr std::string_view usage_line = "usage: kelvo-expected [CASE_FILE]\n";
constexpr std::string_view help_text =
    "usage: kelvo-expected [CASE_FILE]\n"
    "\n"
    "Writes to standard output the answer file that kelvo-verifier accepts for\n"
    "CASE_FILE (default: kelvo.in; '-' reads standard input): one expected\n"
    "answer per case, with three decimals, each line ended by a line feed.\n"
    "\n"
    "Exit status: 0 done; 3 the case file cannot be opened or is bad (the\n"
    "verifier would answer JUDGE ERROR; the reason goes to standard error);\n"
    "64 wrong usage; 74 standard output could not be written.\n";

bool write_all(int fd, std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void complain(std::string_view text) noexcept {
  std::string line = "kelvo-expected: ";
  line += text;
  line += '\n';
  (void)write_all(STDERR_FILENO, line);
}

// Standard output through a large buffer: answers are many and short.
class BufferedOutput final : public kelvo::LineSink {
 public:
  ~BufferedOutput() { flush(); }
  void line(std::string_view text) noexcept override {
    if (used_ + text.size() + 1 > sizeof buffer_) flush();
    if (text.size() + 1 > sizeof buffer_) {
      failed_ = failed_ || !write_all(STDOUT_FILENO, text) || !write_all(STDOUT_FILENO, "\n");
      return;
    }
    text.copy(buffer_ + used_, text.size());
    used_ += text.size();
    buffer_[used_++] = '\n';
  }
  // Returns false when anything written so far was lost.
  bool flush() noexcept {
    if (used_ > 0) failed_ = failed_ || !write_all(STDOUT_FILENO, {buffer_, used_});
    used_ = 0;
    return !failed_;
  }

 private:
  char buffer_[1 << 16];
  std::size_t used_ = 0;
  bool failed_ = false;
};

int run(const char* case_file) {
  const bool from_stdin = std::string_view(case_file) == "-";
  kelvo::InputFile input = from_stdin ? kelvo::InputFile(kelvo::InputFile::StandardInput{})
                                      : kelvo::InputFile(case_file);
  if (!input.is_open()) {
    complain(std::string("cannot open ") + case_file + ": " + std::strerror(input.open_error()));
    return exit_bad_case_file;
  }
  kelvo::CaseStream cases(input.reader());
  BufferedOutput out;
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

}  // namespace

int main(int argc, char** argv) {
  const char* case_file = "kelvo.in";
  if (argc > 2) {
    (void)write_all(STDERR_FILENO, usage_line);
    return exit_usage;
  }
  if (argc == 2) {
    const std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      return write_all(STDOUT_FILENO, help_text) ? exit_ok : exit_write_failed;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      (void)write_all(STDERR_FILENO, usage_line);
      return exit_usage;
    }
    case_file = argv[1];
  }
  return run(case_file);
}
