// One whole run through the functions the program uses: run_cases and
// decide_verdict, with the report and the copy in memory and the comparison
// of the answer file with the copy done on bytes. The input is the case file,
// a NUL byte, then the answer file (no NUL: an empty answer file).
//
// Properties: the verdict is the report's last line, and no other line; the
// report starts with the banner and holds, case by case, exactly the lines
// that the stream-read case file, the stream-read answers and the literal
// expected answers call for; the copy holds the three-decimal form of every
// answer read, each of which reads back to itself; "CORRECT!" means every
// answer was right and the answer file is byte for byte the copy; the
// comparison is asked only when it can succeed; the presentation checked as
// the answer file is read finds a difference exactly when the answer file is
// not the copy, at its first differing byte; and buffer boundaries change
// nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/three_decimal.h"
#include "core/presentation.h"
#include "fuzz_support.h"
#include "literal_sweep.h"
#include "programs/verifier/case_check.h"
#include "programs/verifier/run.h"
#include "programs/verifier/verdict.h"
#include "reader/real_reader.h"
#include "verifier_run.h"

namespace {

using namespace kelvo;
using namespace kelvo::fuzz;

class BytesComparison final : public Comparison {
 public:
  BytesComparison(std::string_view answer, const std::string& copy)
      : answer_(answer), copy_(copy) {}
  Compared compare() noexcept override {
    ++asked;
    return answer_ == copy_ ? Compared::identical : Compared::different;
  }
  int asked = 0;

 private:
  std::string_view answer_;
  const std::string& copy_;
};

struct Outcome {
  std::vector<std::string> report;
  std::string copy;
  Verdict verdict;
  int asked;
  bool all_read;  // the cases ended well and every answer was read
  std::optional<PresentationDifference> difference;
};

// What kelvo-verifier.cpp does with the real files, on bytes in memory.
Outcome run(std::string_view case_text, std::string_view answer_text, std::size_t chunk,
            std::size_t buffer) {
  testing::VerifierRun memory(case_text, answer_text, chunk, buffer, chunk == 0 ? 0 : chunk + 1,
                              buffer + 1);
  const CaseStep last = run_cases(memory.files);
  BytesComparison comparison(answer_text, memory.copy.bytes);
  const Presentation presentation{true, true, answer_text.size() == memory.copy.bytes.size(),
                                  comparison};
  const Verdict verdict = decide_verdict(last, memory.bad, presentation);
  memory.report.line(verdict_line(verdict));
  const bool all_read = last == CaseStep::end && !memory.answers.failed();
  if (all_read) memory.presentation.finish(memory.answers.reader());
  return {std::move(memory.report.lines),
          std::move(memory.copy.bytes),
          verdict,
          comparison.asked,
          all_read,
          memory.presentation.difference()};
}

// The streamed presentation check against the bytes: a difference exactly
// when the answer file is not the copy, at the first byte where they differ.
void check_presentation(std::string_view answer_text, const Outcome& out) {
  if (!out.all_read) return;
  const std::string_view copy = out.copy;
  KELVO_CHECK(out.difference.has_value() == (answer_text != copy));
  if (!out.difference) return;
  const auto at = std::mismatch(answer_text.begin(), answer_text.end(), copy.begin(), copy.end());
  const auto offset = static_cast<std::size_t>(at.first - answer_text.begin());
  const std::string_view before = copy.substr(0, offset);
  const auto line = static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t line_start =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const PresentationDifference& d = *out.difference;
  KELVO_CHECK(d.line == line);
  KELVO_CHECK(d.column == static_cast<std::int64_t>(offset - line_start) + 1);
  KELVO_CHECK(d.found ==
              (offset < answer_text.size() ? static_cast<unsigned char>(answer_text[offset]) : -1));
  KELVO_CHECK(d.accepted == (offset < copy.size() ? static_cast<unsigned char>(copy[offset]) : -1));
}

void check_against_model(const std::string& case_text, const std::string& answer_text,
                         const Outcome& out) {
  const ModelCases model = model_cases(case_text);
  const std::vector<double> answers = model_answers(answer_text, model.cases.size());

  std::vector<std::string> report{"kelvo-verifier"};
  std::string copy;
  bool all_right = true;
  for (std::size_t i = 0; i < model.cases.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    if (i >= answers.size()) {
      report.insert(report.end(), {"missing Case " + id, "WRONG ANSWER"});
      all_right = false;
      continue;
    }
    const std::string answer(three_decimal(answers[i]).view());
    copy += answer + "\n";
    const double expected = testing::literal_best_cover(model.cases[i].circles);
    if (!within_tolerance(answers[i], expected)) {
      report.insert(report.end(),
                    {"Case " + id, "WRONG ANSWER: " + answer,
                     "EXPECTING: " + std::string(three_decimal(expected).view()), "WRONG ANSWER"});
      all_right = false;
    }
  }

  KELVO_CHECK(out.copy == copy);
  KELVO_CHECK(out.report.size() == report.size() + 1 + (model.bad ? 1 : 0));
  KELVO_CHECK(std::equal(report.begin(), report.end(), out.report.begin()));
  if (model.bad) {
    const std::string line = out.report[report.size()];
    const std::string prefix =
        "bad case file: case " + std::to_string(model.cases.size() + 1) + ": ";
    KELVO_CHECK(line.size() > prefix.size() && line.compare(0, prefix.size(), prefix) == 0);
  }

  Verdict verdict = Verdict::correct;
  if (model.bad) {
    verdict = Verdict::judge_error;
  } else if (!all_right) {
    verdict = Verdict::wrong_output;
  } else if (answer_text != copy) {
    verdict = Verdict::presentation_error;
  }
  KELVO_CHECK(out.verdict == verdict);
  KELVO_CHECK(out.asked <= 1);
  if (out.asked == 1) KELVO_CHECK(!model.bad && all_right && answer_text.size() == copy.size());
}

void check_outcome(const Outcome& out) {
  KELVO_CHECK(out.report.size() >= 2);
  KELVO_CHECK(out.report.front() == "kelvo-verifier");
  KELVO_CHECK(out.report.back() == verdict_line(out.verdict));
  for (std::size_t i = 1; i + 1 < out.report.size(); ++i) {
    KELVO_CHECK(out.report[i] != verdict_line(out.verdict));
  }

  // Every line of the copy is in the normalised form and reads back to itself.
  std::size_t start = 0;
  while (start < out.copy.size()) {
    const std::size_t end = out.copy.find('\n', start);
    KELVO_CHECK(end != std::string::npos);
    const std::string_view line(out.copy.data() + start, end - start);
    KELVO_CHECK(is_three_decimal_form(line));
    MemoryInput again(line, 0, 64);
    const RealRead back = read_real(again.reader());
    KELVO_CHECK(back.ok && three_decimal(back.value).view() == line);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string case_text(input.substr(0, nul));
  const std::string answer_text(nul == std::string_view::npos ? std::string_view()
                                                              : input.substr(nul + 1));

  const Outcome small = run(case_text, answer_text, small_chunk(size), small_buffer(size));
  const Outcome large = run(case_text, answer_text, 0, 1 << 12);
  check_outcome(small);
  KELVO_CHECK(small.report == large.report && small.copy == large.copy &&
              small.verdict == large.verdict && small.asked == large.asked);
  if (small.verdict == Verdict::correct) KELVO_CHECK(answer_text == small.copy);
  check_against_model(case_text, answer_text, small);
  check_presentation(answer_text, small);
  check_presentation(answer_text, large);
  return 0;
}
