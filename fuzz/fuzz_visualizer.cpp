// kelvo-visualizer's choice and drawing of a case on any input. The input is
// the case file, a NUL byte, then the team output (no NUL: an empty one).
//
// Properties: the case kept is the one that decided (the first wrong or
// missing answer, or else case 1), with the literal expected answer and
// its circles as read; the largest of the covers drawn is that expected
// answer, bit for bit; every picture (the case, its sheet, a notice) is
// a safe picture under its bound (svg_check.h): nothing an input holds, the
// team's answer quoted, can become markup or fetch anything.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/judge.h"
#include "fuzz_support.h"
#include "literal_sweep.h"
#include "memory_run.h"
#include "programs/visualizer/collect.h"
#include "programs/visualizer/covers.h"
#include "programs/visualizer/picture.h"
#include "svg_check.h"

namespace {

using namespace kelvo;
namespace vis = kelvo::visualizer;

void check_picture(const std::string& svg, std::size_t bound) {
  const std::string fault = kelvo::testing::svg_fault(svg, bound);
  if (!fault.empty()) fuzz::property_failed(fault.c_str(), __FILE__, __LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string case_text(input.substr(0, nul));
  const std::string team_text(nul == std::string_view::npos ? std::string_view()
                                                            : input.substr(nul + 1));

  kelvo::testing::MemoryInput cases(case_text, fuzz::small_chunk(size), fuzz::small_buffer(size));
  kelvo::testing::MemoryInput team(team_text, fuzz::small_chunk(size), fuzz::small_buffer(size));
  const vis::Found found = vis::deciding_case(cases.reader(), team.reader());
  KELVO_CHECK(found.cases.size() <= 1);
  if (found.cases.empty()) {
    std::vector<std::string> lines;
    if (found.bad) lines.push_back(vis::describe(*found.bad));
    check_picture(vis::draw_notice("no case to draw", lines), vis::notice_picture_bound);
    return 0;
  }
  const vis::KeptCase& k = found.cases.front();
  const bool failed =
      k.answer_kind == vis::AnswerKind::missing || !within_tolerance(k.answer, k.expected);
  // A failure ends the reading; with none, case 1 is drawn.
  KELVO_CHECK(failed ? k.id == found.read : k.id == 1);
  KELVO_CHECK(k.circles.size() <= static_cast<std::size_t>(MAX_N));
  KELVO_CHECK(k.answer_kind != vis::AnswerKind::none);
  const double literal = kelvo::testing::literal_best_cover(k.circles);
  KELVO_CHECK(std::bit_cast<std::uint64_t>(k.expected) == std::bit_cast<std::uint64_t>(literal));
  const vis::Covers covers = vis::direction_covers(k.circles);
  KELVO_CHECK(std::bit_cast<std::uint64_t>(*std::max_element(covers.begin(), covers.end())) ==
              std::bit_cast<std::uint64_t>(literal));
  const vis::CaseView view = k.view(covers, "team's answer");
  check_picture(vis::draw_case(view), vis::case_picture_bound);
  check_picture(vis::draw_sheet(case_text, std::span(&view, 1), found.read, !found.bad, {}),
                vis::sheet_picture_bound);
  return 0;
}
