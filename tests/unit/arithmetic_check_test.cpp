// The check of the build's arithmetic, and how each program reports a
// build that fails it: this build (compiled with the project's flags)
// passes, and a fault decides the judgement before anything the files hold.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/arithmetic_check.h"
#include "front/judgement.h"
#include "front/messages.h"
#include "literal_sweep.h"
#include "programs/verifier/case_check.h"

namespace kelvo {
namespace {

TEST(ArithmeticCheck, ThisBuildComputesTheFormulasBits) {
  const std::optional<ArithmeticFault> fault = arithmetic_fault();
  EXPECT_FALSE(fault.has_value()) << fault->problem;
  // Remembered: the same at every call.
  EXPECT_FALSE(arithmetic_fault().has_value());
}

// The reference is the literal formula's bits (which this build computes
// as written), its skipped divisions among them: near, far, around the
// observer, on it, and at the extremes of the coordinates.
TEST(ArithmeticCheck, TheReferenceIsTheFormula) {
  std::mt19937 random(7);
  const auto pick = [&](std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(random);
  };
  const std::int32_t limits[] = {3, 1000, 46340, 2147483647};
  for (int k = 0; k < 40; ++k) {
    const std::int32_t m = limits[k % 4];
    std::vector<Circle> circles;
    for (int i = pick(1, 6); i > 0; --i) circles.push_back({pick(-m, m), pick(-m, m), pick(-m, m)});
    EXPECT_EQ(forced_best_cover(circles), testing::literal_best_cover(circles)) << k;
  }
  const Circle fused[] = {{-96, 96, 268435455}, {96, -96, 268435454}};
  EXPECT_EQ(forced_best_cover(fused), 1073741817.9998627);
  const Circle on_observer[] = {{0, 0, 5}};
  EXPECT_EQ(forced_best_cover(on_observer), 10);
}

TEST(ArithmeticCheck, AFaultIsAJudgeErrorThatNamesTheFlags) {
  const ArithmeticFault fault{"the build rounds otherwise: compile without -ffp-contract=fast"};
  // The verifier's report line.
  EXPECT_EQ(unsound_arithmetic_line(fault),
            "cannot judge: the build rounds otherwise: compile without -ffp-contract=fast");
  // The judging systems' judgement: a judge error even beside a wrong
  // answer, with the judges' message naming the flag and none for the team.
  front::Judgement j;
  j.unsound_arithmetic = fault;
  j.first_failure = front::FailedAnswer{1, AnswerStatus::wrong, 1, 2, "2", {1, 1}};
  j.verdict = front::decide(j);
  EXPECT_EQ(j.verdict, Verdict::judge_error);
  EXPECT_EQ(front::judge_message(j),
            "judge error: cannot judge: the build rounds otherwise: compile without "
            "-ffp-contract=fast");
  EXPECT_EQ(front::team_message(j), "");
}

}  // namespace
}  // namespace kelvo
