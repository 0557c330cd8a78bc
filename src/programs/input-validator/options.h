// kelvo-input-validator's command line: the limits of a statement, and the
// judging system's convention.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/exit_statuses.h"
#include "programs/input-validator/case_layout.h"

namespace kelvo::input_validator {

// The ICPC problem package format's exit statuses, and testlib's (Polygon).
inline constexpr int exit_valid = 42;
inline constexpr int exit_invalid = 43;
inline constexpr int exit_usage = exit_statuses::usage;
inline constexpr int exit_polygon_valid = 0;
inline constexpr int exit_polygon_invalid = 3;  // testlib's "fail", its validators' status

// The convention without --polygon: the ICPC format's, or testlib's when
// built with KELVO_POLYGON_CONVENTION defined (the single file for Polygon,
// which calls a validator with no switch of its owner's).
#ifdef KELVO_POLYGON_CONVENTION
inline constexpr bool polygon_by_default = true;
#else
inline constexpr bool polygon_by_default = false;
#endif

struct Call {
  Limits limits;
  bool polygon = polygon_by_default;  // testlib's convention (Polygon)
  bool help = false;
};

struct Parsed {
  std::optional<Call> call;           // none: wrong usage
  std::string error;                  // for wrong usage: one line, no line end
  bool polygon = polygon_by_default;  // the convention asked for, for wrong usage's status
};

// Parses the arguments after the program's name:
//   --circles MIN MAX      the count of every case (0 always ends the cases)
//   --coordinates MIN MAX  every x and y
//   --radii MIN MAX        every r
//   --cases MIN MAX        the cases before the terminating 0
//   --polygon              testlib's convention: 0 valid, 3 invalid;
//                          --testset T and --group G are then taken and ignored
//   --help
// Each range must lie within what the judging core reads (core_limits),
// MIN <= MAX; a range given twice is wrong usage.
Parsed parse_arguments(std::span<const std::string_view> args);

inline constexpr std::string_view help_text =
    "usage: kelvo-input-validator [--circles MIN MAX] [--coordinates MIN MAX]\n"
    "                             [--radii MIN MAX] [--cases MIN MAX]\n"
    "                             [--polygon [--testset T] [--group G]] < CASE_FILE\n"
    "\n"
    "Checks a case file read from standard input: valid exactly when\n"
    "kelvo-verifier reads it without a judge error and it is written in the\n"
    "canonical layout: the count of a case on a line of its own, then one circle\n"
    "a line as \"x y r\" with single blanks; integers without a plus sign, a\n"
    "leading zero or -0; line feeds only; the terminating 0 as the last line.\n"
    "The options narrow the ranges to a statement's limits (defaults: counts up\n"
    "to 200, a negative count being a case without circles; any 32-bit x, y\n"
    "and r; up to 2147483647 cases).\n"
    "\n"
    "Exit status (the ICPC problem package format): 42 valid; 43 invalid, with\n"
    "one line on standard error naming the case, line, column and what was\n"
    "found; 64 wrong usage. With --polygon (testlib's convention): 0 valid;\n"
    "3 invalid or wrong usage.\n";

}  // namespace kelvo::input_validator
