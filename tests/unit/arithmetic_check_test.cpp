// The check of the build's arithmetic, and how each program reports a
// build that fails it: this build (compiled with the project's flags)
// passes, and a fault decides the judgement before anything the files hold.
#include <gtest/gtest.h>

#include <string>

#include "case_check.h"
#include "core/arithmetic_check.h"
#include "front/judgement.h"
#include "front/messages.h"

namespace kelvo {
namespace {

TEST(ArithmeticCheck, ThisBuildComputesTheFormulasBits) {
  const std::optional<ArithmeticFault> fault = arithmetic_fault();
  EXPECT_FALSE(fault.has_value()) << fault->problem;
  // Remembered: the same at every call.
  EXPECT_FALSE(arithmetic_fault().has_value());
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
