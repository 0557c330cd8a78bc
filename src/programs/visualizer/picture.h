// The pictures, as SVG text: one case (its circles, the sun line of the
// expected answer with the chords it cuts, the cover of every direction and
// the answer), a sheet of small cases, and a notice where no case can be
// drawn. Pure: what is drawn comes in, the text goes out.
//
// Every picture is self-contained (no fonts, images or scripts to fetch; the
// text is set in the viewer's generic sans-serif) and bounded: a case at
// most case_picture_bound bytes, a sheet at most sheet_picture_bound, a
// notice at most notice_picture_bound, whatever the case holds. Why:
// every coordinate is written with one decimal and clamped to 1e5 pixels
// (at most 9 characters), and every text from an input is cut (excerpt), so
// each element has a largest size: per circle at most an outline or mark
// (53 bytes) and a chord (87) in the map, an outline or line and a chord
// (67 each) in the inset, so 200 circles take at most 55 KB; the line of
// 1440 covers 25 KB; the rest under 8 KB: under 90 KB of
// case_picture_bound's 128 KiB (a test draws the worst shapes; 200 circles
// make about 42 KB). A sheet's small map takes at most 120 bytes a circle
// and 1.5 KB besides: nine of 200 circles, under 230 KB of 256 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/problem.h"
#include "programs/visualizer/covers.h"

namespace kelvo::visualizer {

inline constexpr std::size_t case_picture_bound = 128 * 1024;
inline constexpr std::size_t sheet_picture_bound = 256 * 1024;
inline constexpr std::size_t notice_picture_bound = 8 * 1024;

// The cases a sheet shows at most.
inline constexpr int sheet_cases = 9;

enum class AnswerKind {
  none,     // no answer to draw (no answer file)
  read,     // an answer was read: `answer`
  missing,  // no answer could be read: `written` is what stood there
};

// One case, as drawn.
struct CaseView {
  std::int64_t id = 0;
  std::span<const Circle> circles;
  std::int32_t count = 0;          // the case's count: negative for no circles
  const Covers* covers = nullptr;  // of these circles
  double expected = 0;             // best_cover of these circles
  AnswerKind answer_kind = AnswerKind::none;
  double answer = 0;
  std::string_view written;                 // missing: the text found instead (raw bytes)
  std::string_view answer_name = "answer";  // how the answer is labelled
};

// The case at full size: the map with its inset where the observer's
// surroundings would be hidden, the chart of the covers, the labels.
std::string draw_case(const CaseView& view);

// Small maps of `cases` (at most sheet_cases are drawn), under a title that
// says how many cases the file holds in all (`total`; `complete` false when
// the file ended badly after them, `note` then says how).
std::string draw_sheet(std::string_view title, std::span<const CaseView> cases, std::int64_t total,
                       bool complete, std::string_view note);

// A picture of text only: a title and a few lines (raw bytes, made safe).
std::string draw_notice(std::string_view title, std::span<const std::string> lines);

}  // namespace kelvo::visualizer
