// kelvo-accepted: the accepted submission of a problem package. Reads a case
// file on standard input and writes the expected answer of every case on
// standard output, as kelvo-expected does (programs/expected/expected.h), with the C++
// standard library alone, for a judging system to compile as a contestant's
// program. A case file that cannot be trusted ends it with status 3 and the
// reason on standard error.

#include <cstdio>
#include <string>
#include <string_view>

#include "base/line_sink.h"
#include "front/stdio_files.h"
#include "programs/expected/expected.h"
#include "reader/case_reader.h"

namespace {

// Lines gathered into large blocks for standard output.
class StandardOutput final : public kelvo::LineSink {
 public:
  void line(std::string_view text) noexcept override {
    block_.append(text);
    block_ += '\n';
    if (block_.size() >= (std::size_t{1} << 16)) flush();
  }
  bool flush() noexcept {
    written_ = std::fwrite(block_.data(), 1, block_.size(), stdout) == block_.size() && written_;
    block_.clear();
    return std::fflush(stdout) == 0 && written_;
  }

 private:
  std::string block_;
  bool written_ = true;
};

}  // namespace

int main() {
  kelvo::front::binary_standard_streams();
  kelvo::front::StdioInput input(kelvo::front::StdioInput::StandardInput{});
  kelvo::CaseStream cases(input.reader());
  StandardOutput out;
  const kelvo::ExpectedRun run = kelvo::write_expected_answers(cases, out);
  const bool written = out.flush();
  if (run.last == kelvo::CaseStep::judge_error) {
    (void)kelvo::front::write_text(stderr, "kelvo-accepted: " + run.problem + '\n');
    return 3;
  }
  return written ? 0 : 74;
}
