#include "expected.h"

#include <limits>

#include "sweep.h"
#include "three_decimal.h"

namespace kelvo {

ExpectedRun write_expected_answers(CaseStream& cases, LineSink& out) {
  Case data;
  for (int id = 1;; ++id) {
    const CaseRead read = read_case(cases, data);
    if (read.status == CaseStatus::end_of_cases) return {CaseStep::end, {}};
    if (read.status == CaseStatus::bad_file) {
      return {CaseStep::judge_error, bad_case_file_line(id, read.problem)};
    }
    out.line(three_decimal(best_cover(data.circles())).view());
    if (id == std::numeric_limits<int>::max() - 1) {
      return {CaseStep::judge_error, bad_case_file_line(id + 1, "more cases than case numbers")};
    }
  }
}

}  // namespace kelvo
