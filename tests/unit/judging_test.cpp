#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "programs/verifier/case_check.h"
#include "programs/verifier/run.h"
#include "verifier_run.h"

namespace kelvo {
namespace {

using Lines = std::vector<std::string>;

// One run of the verifier over in-memory files, up to the verdict (without
// the comparison), its cases numbered from `first`.
struct VerifierRun : testing::VerifierRun {
  VerifierRun(const std::string& case_text, const std::string& answer_text, int first = 1)
      : testing::VerifierRun(case_text, answer_text), last(run_cases(files, first)) {}
  CaseStep last;
};

TEST(Tolerance, BoundaryIsDecidedOnDoubles) {
  struct Row {
    double ans;
    double expected;
    bool accepted;
  };
  const Row rows[] = {
      {2.001, 2, true},
      {1.999, 2, true},
      {2.002, 2, false},
      {1.998, 2, false},
      {2.0015, 2, false},
      {1.9985, 2, false},  // the doubles differ by a bit more
      {0.0015, 0, true},
      {-0.0015, 0, true},  // exactly the tolerance
      {-0.0004, 0, true},
      {-0.0, 0, true},
      {0.00150000000000001, 0, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(within_tolerance(r.ans, r.expected), r.accepted) << r.ans << " vs " << r.expected;
  }
}

TEST(Solve, RightAnswersWriteOnlyTheCopy) {
  VerifierRun run("1 0 10 1\n-3\n0\n", "2.000\n0.000\n");
  EXPECT_EQ(run.last, CaseStep::end);
  EXPECT_FALSE(run.bad);
  EXPECT_EQ(run.report.lines, Lines{"kelvo-verifier"});
  EXPECT_EQ(run.copy.lines, (Lines{"2.000", "0.000"}));
}

TEST(Solve, WrongAnswerGetsFourLinesAndItsCopyLine) {
  VerifierRun run("1 0 10 1\n1 0 10 1\n0\n", "2.002 2.0004\n");
  EXPECT_TRUE(run.bad);
  EXPECT_EQ(run.report.lines, (Lines{"kelvo-verifier", "Case 1", "WRONG ANSWER: 2.002",
                                     "EXPECTING: 2.000", "WRONG ANSWER"}));
  EXPECT_EQ(run.copy.lines, (Lines{"2.002", "2.000"}));
}

TEST(Solve, MissingAnswersAreReportedForEveryRemainingCase) {
  VerifierRun run("-1 -1 -1 0", "0 0.0005");
  EXPECT_TRUE(run.bad);
  EXPECT_EQ(run.report.lines, (Lines{"kelvo-verifier", "missing Case 3", "WRONG ANSWER"}));
  EXPECT_EQ(run.copy.lines, (Lines{"0.000", "0.001"}));
}

TEST(Solve, JunkAfterANumberMakesTheNextCaseMissing) {
  VerifierRun run("-1 -1 0", "0.000abc\n0.000\n");
  EXPECT_EQ(run.report.lines, (Lines{"kelvo-verifier", "missing Case 2", "WRONG ANSWER"}));
  EXPECT_EQ(run.copy.lines, Lines{"0.000"});
}

TEST(Solve, BadCaseFileStopsAtOnceKeepingEarlierLines) {
  VerifierRun run("1 0 10 1\n-1\n250\n1 2 3\n", "5\n0\n0\n");
  EXPECT_EQ(run.last, CaseStep::judge_error);
  EXPECT_EQ(
      run.report.lines,
      (Lines{"kelvo-verifier", "Case 1", "WRONG ANSWER: 5.000", "EXPECTING: 2.000", "WRONG ANSWER",
             "bad case file: case 3: line 3, column 1: count 250 is above 200"}));
  EXPECT_EQ(run.copy.lines, (Lines{"5.000", "0.000"}));
}

TEST(Solve, NothingAfterTheTerminatingZeroIsRead) {
  VerifierRun run("0 garbage", "");
  EXPECT_EQ(run.last, CaseStep::end);
  EXPECT_EQ(run.case_input.rest(), " garbage");
}

// Near the largest case number: the case numbered INT_MAX is judged, and
// the terminating 0 may follow it; only a case that would need the next
// number makes the file bad.
TEST(Solve, CaseNumbersRunOutOnlyForACaseThatNeedsOne) {
  constexpr int largest = std::numeric_limits<int>::max();
  struct Row {
    const char* cases;
    CaseStep last;
    std::vector<std::string> lines;  // after the banner
  };
  const Row rows[] = {
      {"-1 -1 0 junk", CaseStep::end, {}},
      {"-1 0", CaseStep::end, {}},
      {"-1 -1 -1 0",
       CaseStep::judge_error,
       {"bad case file: case 2147483648: line 1, column 7: more cases than case numbers"}},
      {"-1 -1 x",
       CaseStep::judge_error,
       {"bad case file: case 2147483648: line 1, column 7: the count is not an integer: \"x\""}},
      {"-1 -1",
       CaseStep::judge_error,
       {"bad case file: case 2147483648: line 1, column 6: the file ends where the count is due"}},
  };
  for (const Row& r : rows) {
    VerifierRun run(r.cases, "0 0 0", largest - 1);
    EXPECT_EQ(run.last, r.last) << r.cases;
    Lines want{"kelvo-verifier"};
    want.insert(want.end(), r.lines.begin(), r.lines.end());
    EXPECT_EQ(run.report.lines, want) << r.cases;
    EXPECT_FALSE(run.bad) << r.cases;
  }
}

class FixedComparison final : public Comparison {
 public:
  explicit FixedComparison(Compared result) : result_(result) {}
  Compared compare() noexcept override {
    asked = true;
    return result_;
  }
  bool asked = false;

 private:
  Compared result_;
};

TEST(DecideVerdict, Precedence) {
  struct Row {
    CaseStep last;
    bool bad;
    bool copy_complete;
    bool answer_regular;
    bool sizes_equal;
    Compared compared_as;
    Verdict verdict;
    bool compared;
  };
  constexpr Compared same = Compared::identical;
  const Row rows[] = {
      {CaseStep::end, false, true, true, true, same, Verdict::correct, true},
      {CaseStep::end, false, true, true, true, Compared::different, Verdict::presentation_error,
       true},
      // Identical files, but no tool to confirm it: the host's fault.
      {CaseStep::end, false, true, true, true, Compared::not_run, Verdict::judge_error, true},
      {CaseStep::end, true, true, true, true, same, Verdict::wrong_output, false},
      {CaseStep::end, true, true, true, true, Compared::not_run, Verdict::wrong_output, false},
      {CaseStep::judge_error, true, true, true, true, same, Verdict::judge_error, false},
      {CaseStep::judge_error, false, true, true, true, same, Verdict::judge_error, false},
      {CaseStep::end, false, false, true, true, same, Verdict::presentation_error, false},
      {CaseStep::end, false, true, false, true, same, Verdict::presentation_error, false},
      {CaseStep::end, false, true, true, false, same, Verdict::presentation_error, false},
  };
  for (const Row& r : rows) {
    FixedComparison comparison(r.compared_as);
    const Presentation p{r.copy_complete, r.answer_regular, r.sizes_equal, comparison};
    EXPECT_EQ(decide_verdict(r.last, r.bad, p), r.verdict);
    EXPECT_EQ(comparison.asked, r.compared);
  }
}

// The statuses std::system gives for the comparison command, as a POSIX
// shell sets them.
TEST(ComparedByStatus, OnlyAToolThatRanCanFindADifference) {
  const auto exited = [](int code) { return code << 8; };
  struct Row {
    int status;
    Compared compared;
  };
  const Row rows[] = {
      {exited(0), Compared::identical},
      {exited(1), Compared::different},      // diff found a difference
      {exited(2), Compared::different},      // diff had trouble: as the status says
      {exited(126), Compared::not_run},      // found, not executable
      {exited(127), Compared::not_run},      // not found, or no shell
      {exited(128 + 9), Compared::not_run},  // the shell saw diff killed
      {9, Compared::not_run},                // killed itself (WIFSIGNALED)
      {-1, Compared::not_run},               // no child process at all
  };
  for (const Row& r : rows) {
    std::string why;
    EXPECT_EQ(compared_by_status(r.status, why), r.compared) << r.status;
    EXPECT_EQ(why.empty(), r.compared != Compared::not_run) << r.status << ": " << why;
  }
}

}  // namespace
}  // namespace kelvo
