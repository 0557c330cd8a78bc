// The case reader with the sweep. The input is a case file.
//
// Properties: read_int accepts, rejects and consumes exactly what formatted
// `>> int` does, for the same reason; read_case gives the cases that a
// std::istringstream reading of the file gives, ends where it ends and goes
// bad where it goes bad, whatever the buffer boundaries; best_cover of every
// case is bit for bit the literal direction-by-direction formula, never
// negative, and at most the sum of the diameters (up to rounding).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "core/judge.h"
#include "fuzz_support.h"
#include "literal_sweep.h"
#include "reader/int_reader.h"
#include "sweep/sweep.h"

namespace {

using namespace kelvo;
using namespace kelvo::fuzz;

void check_int_reads(const std::string& text) {
  MemoryInput input(text, small_chunk(text.size()), small_buffer(text.size()));
  std::istringstream stream(text);
  const auto size = static_cast<std::int64_t>(text.size());
  while (true) {
    const IntRead r = read_int(input.reader());
    const Streamed<int> s = stream_read(stream, size, untouched_int);
    KELVO_CHECK((r.status == IntStatus::ok) == s.ok);
    if (s.ok) {
      KELVO_CHECK(r.value == s.value);
      KELVO_CHECK(static_cast<std::int64_t>(input.reader().consumed()) == s.position);
      continue;
    }
    switch (r.status) {
      case IntStatus::end_of_input:
        KELVO_CHECK(s.value == untouched_int);
        break;
      case IntStatus::not_integer:
        KELVO_CHECK(s.value == 0);
        break;
      case IntStatus::out_of_range:
        KELVO_CHECK(s.value == std::numeric_limits<int>::max() ||
                    s.value == std::numeric_limits<int>::min());
        break;
      case IntStatus::ok:
        break;
    }
    return;
  }
}

void check_sweep(std::span<const Circle> circles) {
  const double best = best_cover(circles);
  const double literal = testing::literal_best_cover(circles);
  KELVO_CHECK(best == literal);
  KELVO_CHECK(std::isfinite(best) && best >= 0);
  // A chord is at most the diameter, give or take the rounding of
  // dist - proj * proj, which grows with the centre's distance squared.
  double bound = 0;
  for (const Circle& c : circles) {
    const double x = c.x;
    const double y = c.y;
    const double r = c.r;
    bound += 2 * std::sqrt(r * r + (x * x + y * y) * 1e-15);
  }
  KELVO_CHECK(best <= bound * (1 + 1e-9));
}

void check_cases(const std::string& text, std::size_t chunk, std::size_t buffer, bool sweep) {
  const ModelCases model = model_cases(text);
  MemoryInput input(text, chunk, buffer);
  CaseStream stream(input.reader());
  Case scratch;  // reused from case to case, as a run does
  for (std::size_t i = 0;; ++i) {
    const CaseRead read = read_case(stream, scratch);
    if (i == model.cases.size()) {
      KELVO_CHECK(read.status == (model.bad ? CaseStatus::bad_file : CaseStatus::end_of_cases));
      KELVO_CHECK(read.problem.empty() == !model.bad);
      return;
    }
    KELVO_CHECK(read.status == CaseStatus::ready);
    const auto circles = scratch.circles();
    const auto& expected = model.cases[i].circles;
    KELVO_CHECK(circles.size() == expected.size());
    for (std::size_t k = 0; k < circles.size(); ++k) {
      KELVO_CHECK(circles[k].x == expected[k].x && circles[k].y == expected[k].y &&
                  circles[k].r == expected[k].r);
    }
    if (sweep) check_sweep(circles);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_int_reads(text);
  check_cases(text, small_chunk(size), small_buffer(size), true);
  check_cases(text, 0, 1 << 12, false);
  return 0;
}
