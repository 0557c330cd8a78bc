// One whole run through the judging core: judge_run with the answers'
// presentation checked as they are read, and the core's verdict decision,
// on a case file and an answer file in memory. The input is the case file,
// a NUL byte, then the answer file (no NUL: an empty answer file).
//
// Properties: the core sends, case by case, exactly the events that the
// stream-read case file, the stream-read answers and the literal expected
// answers call for (missing, wrong or right, with the expected answer to
// the bit), then one bad case file where the stream-read file goes bad; the
// copy (the three-decimal form of every answer read) reads back to itself;
// the verdict is the one the model calls for, and "correct" means every
// answer was right and the answer file is byte for byte the copy; the
// presentation checked as the answer file is read finds a difference
// exactly when the answer file is not the copy, at its first differing
// byte; and buffer boundaries change nothing.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/three_decimal.h"
#include "core/judge.h"
#include "core/presentation.h"
#include "core/verdict.h"
#include "fuzz_support.h"
#include "literal_sweep.h"
#include "reader/real_reader.h"

namespace {

using namespace kelvo;
using namespace kelvo::fuzz;

struct Outcome {
  std::vector<testing::RecordedEvents::Judged> judged;
  std::vector<BadCaseFile> bad_files;
  std::string copy;
  Verdict verdict;
  bool all_read;  // the cases ended well and every answer was read
  std::optional<PresentationDifference> difference;
};

// A whole run through the core, on bytes in memory.
Outcome run(std::string_view case_text, std::string_view answer_text, std::size_t chunk,
            std::size_t buffer) {
  MemoryRun memory(case_text, answer_text, chunk, buffer, chunk == 0 ? 0 : chunk + 1, buffer + 1);
  testing::RecordedEvents events;
  const CaseStep last = judge_run(memory.input, events);
  std::string copy;
  bool failed = false;
  for (const auto& c : events.judged_cases) {
    if (c.status == AnswerStatus::right || c.status == AnswerStatus::wrong) {
      copy += c.normalised + "\n";
    }
    failed = failed || c.status == AnswerStatus::wrong || c.status == AnswerStatus::missing;
  }
  const bool all_read = last == CaseStep::end && !memory.answers.failed();
  const std::optional<PresentationDifference> difference = memory.presentation.difference();
  const Verdict verdict = decide_verdict(last == CaseStep::judge_error, failed, [&] {
    return difference ? Compared::different : Compared::identical;
  });
  return {std::move(events.judged_cases),
          std::move(events.bad_files),
          std::move(copy),
          verdict,
          all_read,
          difference};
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

  KELVO_CHECK(out.judged.size() == model.cases.size());
  std::string copy;
  bool all_right = true;
  for (std::size_t i = 0; i < out.judged.size(); ++i) {
    const auto& c = out.judged[i];
    KELVO_CHECK(c.id == static_cast<int>(i + 1));
    if (i >= answers.size()) {
      KELVO_CHECK(c.status == AnswerStatus::missing);
      all_right = false;
      continue;
    }
    const std::string answer(three_decimal(answers[i]).view());
    KELVO_CHECK(c.normalised == answer);
    copy += answer + "\n";
    const double expected = testing::literal_best_cover(model.cases[i].circles);
    KELVO_CHECK(std::bit_cast<std::uint64_t>(c.expected) == std::bit_cast<std::uint64_t>(expected));
    const bool right = within_tolerance(answers[i], expected);
    KELVO_CHECK(c.status == (right ? AnswerStatus::right : AnswerStatus::wrong));
    all_right = all_right && right;
  }
  KELVO_CHECK(out.copy == copy);
  KELVO_CHECK(out.bad_files.size() == (model.bad ? 1U : 0U));
  if (model.bad) {
    KELVO_CHECK(out.bad_files[0].id == static_cast<std::int64_t>(model.cases.size() + 1));
    KELVO_CHECK(!out.bad_files[0].problem.empty());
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
}

// Every line of the copy is in the normalised form and reads back to itself.
void check_copy(const Outcome& out) {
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

bool same_events(const Outcome& a, const Outcome& b) {
  if (a.judged.size() != b.judged.size() || a.bad_files.size() != b.bad_files.size()) return false;
  for (std::size_t i = 0; i < a.judged.size(); ++i) {
    const auto& x = a.judged[i];
    const auto& y = b.judged[i];
    if (x.id != y.id || x.status != y.status || x.normalised != y.normalised ||
        std::bit_cast<std::uint64_t>(x.expected) != std::bit_cast<std::uint64_t>(y.expected)) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.bad_files.size(); ++i) {
    const BadCaseFile& x = a.bad_files[i];
    const BadCaseFile& y = b.bad_files[i];
    if (x.id != y.id || x.problem != y.problem || x.where.line != y.where.line ||
        x.where.column != y.where.column || x.found != y.found) {
      return false;
    }
  }
  return true;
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
  check_copy(small);
  KELVO_CHECK(same_events(small, large) && small.copy == large.copy &&
              small.verdict == large.verdict);
  if (small.verdict == Verdict::correct) KELVO_CHECK(answer_text == small.copy);
  check_against_model(case_text, answer_text, small);
  check_presentation(answer_text, small);
  check_presentation(answer_text, large);
  return 0;
}
