// kelvo-verifier: judges the answer file of one run of a contestant's
// program. Works on fixed names in the working directory and returns the
// verdict as its exit status; arguments are ignored, but for --help and
// --version alone, which print and touch no file.

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/command_path.h"
#include "io/files.h"
#include "programs/verifier/case_check.h"
#include "programs/verifier/run.h"
#include "programs/verifier/verdict.h"

namespace {

// The four files of a run, opened first thing in main, in this order, and
// closed at exit in the reverse order.
kelvo::InputFile infile;
kelvo::InputFile outfile;
// The report is flushed line by line, so that it shows how far a run got;
// the copy, a line per case, is flushed before the comparison and at exit.
kelvo::OutputFile vfyfile(kelvo::OutputFile::Flushing::every_line);
kelvo::OutputFile tempfile(kelvo::OutputFile::Flushing::buffered);

void open_run_files() noexcept {
  infile.open("kelvo.in");
  outfile.open("kelvo.out");
  vfyfile.open("kelvo-verifier.out", {infile.id(), outfile.id()});
  tempfile.open("kelvo.tmp", {infile.id(), outfile.id(), vfyfile.id()});
}

// Set when a case's answer is missing or wrong; never cleared.
bool bad = false;

// The presentation comparison. The files are compared here first, so that the
// comparison tool only runs, with its fixed command, when it can find them
// identical; "CORRECT!" needs both to say so.
class DiffComparison final : public kelvo::Comparison {
 public:
  kelvo::Compared compare() noexcept override {
    if (!kelvo::identical_files("kelvo.out", "kelvo.tmp")) return kelvo::Compared::different;
    // With SIGCHLD ignored, as a parent process may leave it, system() cannot
    // collect the status and would report identical files as different.
    std::signal(SIGCHLD, SIG_DFL);
    kelvo::keep_absolute_path_entries();
    // The tool's status does not depend on the locale, and in the C locale
    // it loads no locale data: about half a millisecond of every run.
    ::setenv("LC_ALL", "C", 1);
    const int status = std::system("diff kelvo.out kelvo.tmp > /dev/null 2>&1");
    return kelvo::compared_by_status(status, why);
  }
  std::string why;  // when the tool could not be run
};

kelvo::Verdict run() {
  kelvo::Case scratch;
  kelvo::CaseStream cases(infile.reader());
  kelvo::AnswerReader answers(outfile.reader());
  kelvo::CaseInput input{cases, &answers, nullptr, scratch};
  kelvo::CaseFiles files{input, vfyfile, tempfile, bad};

  if (!infile.is_open()) {
    vfyfile.line("kelvo-verifier");
    vfyfile.line(kelvo::bad_case_file_line(1, "cannot open kelvo.in"));
    return kelvo::Verdict::judge_error;
  }
  const kelvo::CaseStep last = kelvo::run_cases(files);

  DiffComparison diff;
  const bool copy_complete = tempfile.flush();
  const kelvo::Presentation presentation{
      copy_complete, outfile.is_regular(),
      outfile.current_size() == static_cast<std::int64_t>(tempfile.bytes_written()), diff};
  const kelvo::Verdict verdict = kelvo::decide_verdict(last, bad, presentation);
  if (!diff.why.empty()) vfyfile.line(kelvo::comparison_not_run_line(diff.why));
  return verdict;
}

constexpr std::string_view help_text =
    "usage: kelvo-verifier\n"
    "\n"
    "Judges a contestant's answers in the working directory: reads the case\n"
    "file kelvo.in and the answer file kelvo.out, writes the report\n"
    "kelvo-verifier.out (its last line is the verdict) and the normalised\n"
    "copy kelvo.tmp, and compares the two with diff. Takes no options: other\n"
    "arguments are ignored.\n"
    "\n"
    "Exit status: 0 CORRECT!; 1 WRONG OUTPUT; 2 PRESENTATION ERROR; 3 JUDGE\n"
    "ERROR (the case file cannot be trusted, or diff could not be run).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    const std::string_view arg = argv[1];
    if (arg == "--help") return kelvo::write_all(STDOUT_FILENO, help_text) ? 0 : 1;
    if (arg == "--version") {
      return kelvo::write_all(STDOUT_FILENO, "kelvo-verifier " KELVO_VERSION "\n") ? 0 : 1;
    }
  }
  open_run_files();
  const kelvo::Verdict verdict = run();
  vfyfile.line(kelvo::verdict_line(verdict));
  return kelvo::exit_status(verdict);
}
