// The input validator's judgement of a case file: the files that the judging
// core reads without finding it bad, written in their one canonical layout,
// within an organiser's narrower limits.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "base/problem.h"
#include "core/judge.h"
#include "reader/byte_reader.h"

namespace kelvo::input_validator {

// An inclusive range of values.
struct Range {
  std::int64_t low;
  std::int64_t high;
  bool holds(std::int64_t v) const noexcept { return low <= v && v <= high; }
};

inline constexpr Range int32_range{std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()};

// What a case file may hold. The defaults are what the judging core reads
// (a count of at most MAX_N, a negative one being a case without circles;
// any 32-bit x, y and r; up to MAX_CASES cases); a statement's limits
// narrow them, never widen them.
struct Limits {
  Range circles{int32_range.low, MAX_N};  // the count of a case (0 ends the cases)
  Range coordinates = int32_range;        // x and y
  Range radii = int32_range;              // r
  Range cases{0, MAX_CASES};              // cases before the terminating 0
};

// The widest limits, which narrowed ones must lie within.
inline constexpr Limits core_limits{};

struct Finding {
  bool valid = true;
  // For an invalid file: the case where it went wrong (one past the last
  // case for what comes at or after the terminating 0), the place, what is
  // wrong there, and what was found, ready to print: a quoted excerpt or a
  // described byte ("a blank", "the end of the file").
  std::int64_t case_id = 0;
  Position where{};
  std::string problem;
  std::string found;
};

// Reads the whole case file from `in` and judges it: valid exactly when the
// judging core reads every case and the terminating 0 without finding the
// file bad, every value lies within `limits`, and the file is written in
// the canonical layout: the count of a case on a line of its own, then one
// circle a line as "x y r" with single blanks; each integer written as
// -?[1-9][0-9]* or 0 (no plus sign, no leading zero, no -0); every line
// ended by a line feed alone; the terminating 0 as the last line. Stops at
// the first thing wrong. Does not throw but for a failed allocation.
Finding check_case_file(ByteReader& in, const Limits& limits = core_limits);

// One line for the organiser, without a line end: "case C, line L, column K:
// PROBLEM, found FOUND"; "valid" for a valid file.
std::string finding_line(const Finding& f);

}  // namespace kelvo::input_validator
