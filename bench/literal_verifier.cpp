// kelvo-verifier-literal: the verifier as a naive implementation would write
// it, to time the real one against. The case file is read with
// std::ifstream >> int, the answers with >> double, and every expected answer
// comes from the literal formula, direction by direction. It writes the same
// report and copy and returns the same verdict as kelvo-verifier on a
// working directory without traps (no links, FIFOs or hard links).
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/three_decimal.h"
#include "literal_sweep.h"
#include "programs/verifier/case_check.h"
#include "programs/verifier/run.h"
#include "programs/verifier/verdict.h"

namespace {

class DiffComparison final : public kelvo::Comparison {
 public:
  kelvo::Compared compare() noexcept override {
    return std::system("diff kelvo.out kelvo.tmp > /dev/null 2>&1") == 0
               ? kelvo::Compared::identical
               : kelvo::Compared::different;
  }
};

// Why `in >> value` failed, in the words of the report.
std::string failure(std::istream& in, int value, const std::string& what) {
  if (in.eof() && !in.bad() && value == 0) return "the file ends where " + what + " is due";
  if (value == INT_MAX || value == INT_MIN) return what + " does not fit in 32 bits";
  return what + " is not an integer";
}

std::int64_t size_of(const char* name, bool& regular) {
  struct stat st {};
  regular = ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
  return regular ? static_cast<std::int64_t>(st.st_size) : -1;
}

kelvo::Verdict run(std::ofstream& report) {
  std::ifstream cases("kelvo.in");
  std::ifstream answers("kelvo.out");
  std::ofstream copy("kelvo.tmp");
  report << "kelvo-verifier\n";
  if (!cases) {
    report << kelvo::bad_case_file_line(1, "cannot open kelvo.in") << '\n';
    return kelvo::Verdict::judge_error;
  }
  bool bad = false;
  std::uint64_t copied = 0;
  std::vector<kelvo::Circle> circles;
  kelvo::CaseStep last = kelvo::CaseStep::next;
  for (int id = 1; last == kelvo::CaseStep::next; ++id) {
    int count = 0;
    if (!(cases >> count)) {
      report << kelvo::bad_case_file_line(id, failure(cases, count, "the count")) << '\n';
      last = kelvo::CaseStep::judge_error;
      break;
    }
    if (count == 0) {
      last = kelvo::CaseStep::end;
      break;
    }
    if (count > kelvo::MAX_N) {
      report << kelvo::bad_case_file_line(id, "count " + std::to_string(count) + " is above " +
                                                  std::to_string(kelvo::MAX_N))
             << '\n';
      last = kelvo::CaseStep::judge_error;
      break;
    }
    circles.clear();
    for (int i = 0; i < count; ++i) {
      int v[3] = {0, 0, 0};
      const char* names[] = {"x", "y", "r"};
      for (int f = 0; f < 3; ++f) {
        if (!(cases >> v[f])) {
          report << kelvo::bad_case_file_line(id, "circle " + std::to_string(i + 1) + ": " +
                                                      failure(cases, v[f], names[f]))
                 << '\n';
          return kelvo::Verdict::judge_error;
        }
      }
      circles.push_back({v[0], v[1], v[2]});
    }
    double answer = 0;
    if (!(answers >> answer)) {
      report << "missing Case " << id << "\nWRONG ANSWER\n";
      bad = true;
      continue;
    }
    const double expected = kelvo::testing::literal_best_cover(circles);
    const auto shown = kelvo::three_decimal(answer);
    if (!kelvo::within_tolerance(answer, expected)) {
      report << "Case " << id << "\nWRONG ANSWER: " << shown.view()
             << "\nEXPECTING: " << kelvo::three_decimal(expected).view() << "\nWRONG ANSWER\n";
      bad = true;
    }
    copy << shown.view() << '\n';
    copied += shown.length + 1;
  }
  copy.close();
  bool regular = false;
  const std::int64_t answer_size = size_of("kelvo.out", regular);
  DiffComparison diff;
  const kelvo::Presentation presentation{!copy.fail(), regular,
                                         answer_size == static_cast<std::int64_t>(copied), diff};
  return kelvo::decide_verdict(last, bad, presentation);
}

}  // namespace

int main() {
  std::ofstream report("kelvo-verifier.out");
  const kelvo::Verdict verdict = run(report);
  report << kelvo::verdict_line(verdict) << '\n';
  return kelvo::exit_status(verdict);
}
