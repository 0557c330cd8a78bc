// The answer reader with the judging of one case and the three-decimal form.
// The input is an answer file, judged against a fixed case file.
//
// Properties: read_real accepts, consumes and gives bit for bit what
// formatted `>> double` does, whatever the buffer boundaries; the
// three-decimal form of every value read is "-?digits.ddd", has the sign bit's
// minus, is what std::to_chars gives for three fixed decimals, and reads back
// with read_real to a value of the same form; judge_case reports each case
// as missing, wrong or right exactly as the stream-read answers and the
// literal expected answers say, with the three-decimal form of every answer
// read, and an accepted answer is within the tolerance of the expected one
// while a rejected one is not.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/three_decimal.h"
#include "core/judge.h"
#include "fuzz_support.h"
#include "literal_sweep.h"
#include "reader/real_reader.h"

namespace {

using namespace kelvo;
using namespace kelvo::fuzz;

// Cases whose answers are round, near round and far from round.
constexpr const char* case_file =
    "1\n0 0 5\n"
    "1\n0 10 1\n"
    "2\n0 10 1\n0 20 2\n"
    "-1\n"
    "3\n7 -3 4\n-2 9 6\n100 1 30\n"
    "1\n-2147483648 -2147483648 2147483647\n"
    "0\n";

void check_three_decimal(double value) {
  const ThreeDecimal form = three_decimal(value);
  const std::string_view text = form.view();
  KELVO_CHECK(is_three_decimal_form(text));
  KELVO_CHECK((text.front() == '-') == std::signbit(value));

  char other[three_decimal_capacity];
  const auto [end, error] =
      std::to_chars(other, other + sizeof other, value, std::chars_format::fixed, 3);
  KELVO_CHECK(error == std::errc());
  KELVO_CHECK(text == std::string_view(other, static_cast<std::size_t>(end - other)));

  // Read back, the normalised text stands for itself.
  MemoryInput again(text, 0, 64);
  const RealRead back = read_real(again.reader());
  KELVO_CHECK(back.ok);
  KELVO_CHECK(again.reader().consumed() == text.size());
  KELVO_CHECK(three_decimal(back.value).view() == text);
}

void check_real_reads(const std::string& text, std::size_t chunk, std::size_t buffer) {
  MemoryInput input(text, chunk, buffer);
  std::istringstream stream(text);
  const auto size = static_cast<std::int64_t>(text.size());
  AnswerReader answers(input.reader());
  while (true) {
    const RealRead r = answers.next();
    const Streamed<double> s = stream_read(stream, size, 0.0);
    KELVO_CHECK(r.ok == s.ok);
    if (!r.ok) {
      KELVO_CHECK(!answers.next().ok);  // a failure is for good
      return;
    }
    KELVO_CHECK(std::bit_cast<std::uint64_t>(r.value) == std::bit_cast<std::uint64_t>(s.value));
    KELVO_CHECK(static_cast<std::int64_t>(input.reader().consumed()) == s.position);
    check_three_decimal(r.value);
  }
}

void check_judging(const std::string& text) {
  static const ModelCases model = model_cases(case_file);
  static const std::vector<double> expected = [] {
    std::vector<double> e;
    for (const ModelCase& c : model.cases) e.push_back(testing::literal_best_cover(c.circles));
    return e;
  }();
  const std::vector<double> answers = model_answers(text, expected.size());

  MemoryRun memory(case_file, text, 0, 64, small_chunk(text.size()), small_buffer(text.size()));
  testing::RecordedEvents events;
  const auto& judged = events.judged_cases;

  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int id = static_cast<int>(i + 1);
    KELVO_CHECK(judge_case(memory.input, id, events) == CaseStep::next);
    KELVO_CHECK(judged.size() == i + 1 && judged[i].id == id);
    if (i >= answers.size()) {
      KELVO_CHECK(judged[i].status == AnswerStatus::missing);
      continue;
    }
    const double a = answers[i];
    const double e = expected[i];
    KELVO_CHECK(judged[i].normalised == three_decimal(a).view());
    KELVO_CHECK(std::bit_cast<std::uint64_t>(judged[i].expected) ==
                std::bit_cast<std::uint64_t>(e));
    const long double gap = std::fabs(static_cast<long double>(a) - static_cast<long double>(e));
    const long double slack = 1e-15L * (1 + std::fabs(static_cast<long double>(e)));
    if (judged[i].status == AnswerStatus::right) {
      KELVO_CHECK(gap <= static_cast<long double>(TOLERANCE) + slack);
      continue;
    }
    KELVO_CHECK(judged[i].status == AnswerStatus::wrong);
    KELVO_CHECK(gap >= static_cast<long double>(TOLERANCE) - slack);
  }
  KELVO_CHECK(judge_case(memory.input, static_cast<int>(expected.size() + 1), events) ==
              CaseStep::end);
  KELVO_CHECK(judged.size() == expected.size() && events.bad_files.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_real_reads(text, small_chunk(size), small_buffer(size));
  check_real_reads(text, 0, 1 << 12);
  check_judging(text);
  return 0;
}
