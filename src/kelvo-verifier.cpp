// kelvo-verifier: judges the answer file of one run of a contestant's
// program. Takes no arguments; works on fixed names in the working directory
// and returns the verdict as its exit status.

#include "case_check.h"
#include "files.h"
#include "run.h"
#include "verdict.h"

namespace {

// The four files are opened before main runs, in this order, and closed at
// exit in the reverse order.
kelvo::InputFile infile("kelvo.in");
kelvo::InputFile outfile("kelvo.out");
kelvo::OutputFile vfyfile("kelvo-verifier.out", infile.id(), outfile.id());
kelvo::OutputFile tempfile("kelvo.tmp", infile.id(), outfile.id());

// Set when a case's answer is missing or wrong; never cleared.
bool bad = false;

class FileComparison final : public kelvo::Comparison {
 public:
  bool identical() noexcept override { return kelvo::identical_files("kelvo.out", "kelvo.tmp"); }
};

kelvo::Verdict run() {
  kelvo::Case scratch;
  kelvo::CaseStream cases(infile.reader());
  kelvo::AnswerReader answers(outfile.reader());
  kelvo::CaseFiles files{cases, answers, vfyfile, tempfile, bad, scratch};

  if (!infile.is_open()) {
    vfyfile.line("kelvo-verifier");
    vfyfile.line(kelvo::bad_case_file_line(1, "cannot open kelvo.in"));
    return kelvo::Verdict::judge_error;
  }
  const kelvo::CaseStep last = kelvo::run_cases(files);

  FileComparison diff;
  const kelvo::Presentation presentation{
      tempfile.complete(), outfile.is_regular(),
      outfile.current_size() == static_cast<std::int64_t>(tempfile.bytes_written()), diff};
  return kelvo::decide_verdict(last, bad, presentation);
}

}  // namespace

int main() {
  const kelvo::Verdict verdict = run();
  vfyfile.line(kelvo::verdict_line(verdict));
  return kelvo::exit_status(verdict);
}
