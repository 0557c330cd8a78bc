// The cases to draw, found by judging through the core: the case that
// decided a team output's judgement, one case by its number, or the first
// cases of a file. Each keeps a copy of what the core's events only lend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/problem.h"
#include "core/judge.h"
#include "programs/visualizer/covers.h"
#include "programs/visualizer/picture.h"
#include "reader/byte_reader.h"

namespace kelvo::visualizer {

struct KeptCase {
  std::int64_t id = 0;
  std::vector<Circle> circles;
  std::int32_t count = 0;  // as read: negative for a case with no circles
  double expected = 0;     // best_cover, also where the answer is missing
  AnswerKind answer_kind = AnswerKind::none;
  double answer = 0;
  std::string written;  // missing: the text found instead

  // The view of this case for drawing; `covers` must be its circles' covers.
  CaseView view(const Covers& covers, std::string_view answer_name) const;
};

struct Found {
  std::vector<KeptCase> cases;             // those asked for, in file order
  std::int64_t read = 0;                   // cases read whole before the end or the bad case
  std::optional<BadCaseFile> bad;          // the case file went bad at case bad->id
  std::optional<ArithmeticFault> unsound;  // this build cannot compute the answers exactly
};

// The case that decided a judgement of `team` against `cases`: the first
// whose answer is wrong or missing, or else the first case. Reading stops
// at that failure. No case when the file holds none or goes bad before
// any failure (`bad` then says how).
Found deciding_case(ByteReader& cases, ByteReader& team);

// Case number `k` (1 for the first), with its answer when `answers` is
// given. No case when the file ends or goes bad before it.
Found case_number(ByteReader& cases, ByteReader* answers, std::int64_t k);

// The first `most` cases, and how many cases the file holds (read to its
// end or to its bad case).
Found first_cases(ByteReader& cases, ByteReader* answers, int most);

// What a bad case file says, as the judging messages say it.
std::string describe(const BadCaseFile& bad);

}  // namespace kelvo::visualizer
