#include "programs/expected/expected.h"

#include "base/three_decimal.h"

namespace kelvo {
namespace {

class ExpectedLines final : public CaseEvents {
 public:
  explicit ExpectedLines(LineSink& out) noexcept : out_(&out) {}
  void judged(const CaseOutcome& outcome) noexcept override {
    out_->line(three_decimal(outcome.expected).view());
  }
  void bad_case_file(const BadCaseFile& bad) noexcept override {
    problem = bad_case_file_line(bad);
  }
  void unsound_arithmetic(const ArithmeticFault& fault) noexcept override {
    problem = unsound_arithmetic_line(fault);
  }
  std::string problem;

 private:
  LineSink* out_;
};

}  // namespace

ExpectedRun write_expected_answers(CaseStream& cases, LineSink& out) {
  Case scratch;
  CaseInput input{cases, nullptr, nullptr, scratch};
  ExpectedLines lines(out);
  const CaseStep last = judge_run(input, lines);
  return {last, std::move(lines.problem)};
}

}  // namespace kelvo
