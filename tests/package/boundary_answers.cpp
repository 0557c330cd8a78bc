// Writes answer files that tell, through a program's verdict alone, whether
// it computes every expected answer of a case file to the last bit as this
// build does:
//
//   kelvo-boundary-answers CASE_FILE OUT_PREFIX
//
// For each case, with e its expected answer here: OUT_PREFIX.high holds the
// largest double accepted against e, OUT_PREFIX.low the smallest (each
// written so that it reads back exactly). A program whose expected answer
// is a double above e rejects the low answer; one below e rejects the high
// one (e and its neighbours within a factor of two of each other subtract
// exactly, so one unit in the last place of e moves the difference across
// the tolerance). OUT_PREFIX.high-over and OUT_PREFIX.low-under are the same
// files with the first answer one double further out, which this build
// rejects: they show that the check has teeth.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/judge.h"
#include "memory_run.h"
#include "reader/case_reader.h"

namespace {

using kelvo::within_tolerance;

class Expected final : public kelvo::CaseEvents {
 public:
  void judged(const kelvo::CaseOutcome& o) noexcept override { values.push_back(o.expected); }
  void bad_case_file(const kelvo::BadCaseFile&) noexcept override { bad = true; }
  void unsound_arithmetic(const kelvo::ArithmeticFault&) noexcept override { bad = true; }
  std::vector<double> values;
  bool bad = false;
};

// The accepted double furthest from e toward `direction`.
double boundary(double e, double direction) {
  double a = direction > 0 ? e + kelvo::TOLERANCE : e - kelvo::TOLERANCE;
  while (!within_tolerance(a, e)) a = std::nextafter(a, e);
  for (double next = std::nextafter(a, direction); within_tolerance(next, e);
       next = std::nextafter(a, direction)) {
    a = next;
  }
  return a;
}

std::string exact(double v) {
  char buf[40];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

bool write(const std::string& path, const std::vector<double>& answers) {
  std::ofstream out(path, std::ios::binary);
  for (const double a : answers) out << exact(a) << '\n';
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kelvo-boundary-answers CASE_FILE OUT_PREFIX\n", stderr);
    return 64;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  kelvo::testing::MemoryInput input(text, 0, 1 << 16);
  kelvo::CaseStream cases(input.reader());
  kelvo::Case scratch;
  kelvo::CaseInput run{cases, nullptr, nullptr, scratch};
  Expected expected;
  kelvo::judge_run(run, expected);
  if (expected.bad || expected.values.empty()) {
    std::fputs("kelvo-boundary-answers: the case file is bad or has no case\n", stderr);
    return 3;
  }
  std::vector<double> high, low;
  for (const double e : expected.values) {
    high.push_back(boundary(e, std::numeric_limits<double>::infinity()));
    low.push_back(boundary(e, -std::numeric_limits<double>::infinity()));
  }
  std::vector<double> high_over = high, low_under = low;
  high_over[0] = std::nextafter(high[0], std::numeric_limits<double>::infinity());
  low_under[0] = std::nextafter(low[0], -std::numeric_limits<double>::infinity());
  const std::string prefix = argv[2];
  const bool ok = write(prefix + ".high", high) && write(prefix + ".low", low) &&
                  write(prefix + ".high-over", high_over) &&
                  write(prefix + ".low-under", low_under);
  return ok ? 0 : 74;
}
