// Each judging system's calling convention and result format: the
// arguments, the exit statuses, testlib's XML result, CMS's lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml_text.h"
#include "front/arguments.h"
#include "front/judgement.h"
#include "front/messages.h"
#include "memory_run.h"
#include "programs/checker/checker.h"
#include "programs/comparator/comparator.h"
#include "programs/validator/validator.h"

namespace kelvo::front {
namespace {

using Args = std::vector<std::string_view>;

Judgement judged(std::string_view cases, std::string_view answers) {
  kelvo::testing::MemoryInput case_input(cases);
  kelvo::testing::MemoryInput answer_input(answers);
  return judge(case_input.reader(), answer_input.reader());
}

// One run of each verdict (the expected answer is 2.000).
constexpr std::string_view one_case = "1\n0 10 1\n0\n";
struct VerdictRow {
  std::string_view name;
  std::string_view cases;
  std::string_view answers;
};
const VerdictRow verdict_rows[] = {
    {"accepted", one_case, "2.000\n"},     {"wrong", one_case, "3\n"},
    {"missing", one_case, "<&>\n"},        {"presentation", one_case, "2\n"},
    {"bad case file", "1\n0 10\n", "2\n"},
};

TEST(ValidatorConvention, Arguments) {
  struct Row {
    Args args;
    bool call;
    std::string_view error;
  };
  const Row rows[] = {
      {{"in", "ans", "feedback/"}, true, ""},
      {{"in", "ans"}, false, validator::usage_text},
      {{}, false, validator::usage_text},
      {{"in", "ans", "fb/", "float_tolerance", "1e-6"},
       true,
       "judge error: unknown arguments after FEEDBACK_DIR: \"float_tolerance\", \"1e-6\" "
       "(kelvo-validator takes none; remove them from the problem's validator flags)"},
      {{"in", "ans", "fb/", "a\nb\x01"},
       true,
       "judge error: unknown arguments after FEEDBACK_DIR: \"a\\nb\\x01\" (kelvo-validator takes "
       "none; remove them from the problem's validator flags)"},
  };
  for (const Row& r : rows) {
    const validator::Parsed p = validator::parse_arguments(r.args);
    EXPECT_EQ(p.call.has_value(), r.call);
    EXPECT_EQ(p.error, r.error);
    if (p.call) {
      EXPECT_EQ(p.call->input, r.args[0]);
      EXPECT_EQ(p.call->feedback_dir, r.args[2]);
    }
  }
  EXPECT_EQ(validator::feedback_path("fb/", "judgemessage.txt"), "fb/judgemessage.txt");
  EXPECT_EQ(validator::feedback_path("fb", "teammessage.txt"), "fb/teammessage.txt");
  EXPECT_EQ(validator::feedback_path("C:\\fb\\", "x"), "C:\\fb\\x");
}

TEST(ArgumentNames, AtMostEightAreNamed) {
  const Args many = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
  EXPECT_EQ(named_arguments(many, 1),
            "\"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", \"i\" and 2 more");
  EXPECT_TRUE(asks_for_help(Args{"--help"}));
  EXPECT_FALSE(asks_for_help(Args{"--help", "x"}));
}

TEST(ValidatorConvention, ExitStatusesAndFeedbackFiles) {
  const int statuses[] = {validator::exit_accepted, validator::exit_rejected,
                          validator::exit_rejected, validator::exit_rejected,
                          validator::exit_bad_case_file};
  for (std::size_t i = 0; i < std::size(verdict_rows); ++i) {
    const VerdictRow& row = verdict_rows[i];
    const validator::Feedback f = validator::feedback(judged(row.cases, row.answers));
    EXPECT_EQ(f.exit_status, statuses[i]) << row.name;
    EXPECT_FALSE(f.judge_message.empty());
    // A team message for each rejection of the team's output, none otherwise.
    EXPECT_EQ(f.team_message.empty(), f.exit_status != validator::exit_rejected) << row.name;
  }
  // Every judge error status is one the format counts as such.
  for (const int s :
       {validator::exit_bad_case_file, validator::exit_usage, validator::exit_feedback_failed}) {
    EXPECT_NE(s, validator::exit_accepted);
    EXPECT_NE(s, validator::exit_rejected);
  }
}

TEST(CheckerConvention, Arguments) {
  struct Row {
    Args args;
    bool call;
    std::optional<std::string_view> result;
    bool appes;
  };
  const Row rows[] = {
      {{"in", "out", "ans"}, true, std::nullopt, false},
      {{"in", "out", "ans", "res"}, true, "res", false},
      {{"in", "out", "ans", "res", "-appes"}, true, "res", true},
      {{"in", "out", "ans", "res", "-xml"}, false, std::nullopt, false},
      {{"in", "out"}, false, std::nullopt, false},
      {{"in", "out", "ans", "res", "-appes", "x"}, false, std::nullopt, false},
      // testlib's --testset and --group, anywhere, each with a value.
      {{"in", "out", "--testset", "t", "ans", "--group", "g", "res", "-appes"}, true, "res", true},
      {{"in", "out", "ans", "--group", "g"}, true, std::nullopt, false},
      {{"in", "out", "ans", "--testset"}, false, std::nullopt, false},
      {{"in", "out", "ans", "--group", ""}, false, std::nullopt, false},
      {{"in", "out", "ans", "--group", "g", "--group"}, false, std::nullopt, false},
  };
  for (const Row& r : rows) {
    const checker::Parsed p = checker::parse_arguments(r.args);
    ASSERT_EQ(p.call.has_value(), r.call);
    if (!p.call) {
      EXPECT_EQ(p.error.rfind("fail: ", 0), 0U) << p.error;
      continue;
    }
    EXPECT_EQ(p.call->output, r.args[1]);
    EXPECT_EQ(p.call->result_file, r.result);
    EXPECT_EQ(p.call->appes, r.appes);
  }
}

TEST(CheckerConvention, ExitStatusesAndOutcomes) {
  const int statuses[] = {checker::exit_ok, checker::exit_wrong_answer, checker::exit_wrong_answer,
                          checker::exit_presentation_error, checker::exit_fail};
  const std::string_view outcomes[] = {"accepted", "wrong-answer", "wrong-answer",
                                       "presentation-error", "fail"};
  for (std::size_t i = 0; i < std::size(verdict_rows); ++i) {
    const checker::Result r =
        checker::result(judged(verdict_rows[i].cases, verdict_rows[i].answers));
    EXPECT_EQ(r.exit_status, statuses[i]) << verdict_rows[i].name;
    EXPECT_EQ(checker::outcome_name(r.exit_status), outcomes[i]);
  }
}

TEST(CheckerConvention, XmlResult) {
  EXPECT_EQ(xml_escape("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;");
  EXPECT_EQ(xml_escape("plain text"), "plain text");
  EXPECT_EQ(checker::result_text(checker::exit_wrong_answer, "x < y", true),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = "
            "\"wrong-answer\">x &lt; y</result>\n");
  EXPECT_EQ(checker::result_text(checker::exit_ok, "fine", false), "fine\n");
  // The answer "<&>" reaches the document escaped, with its own escapes.
  const checker::Result r = checker::result(judged(one_case, "<&>\"\n"));
  const std::string xml = checker::result_text(r.exit_status, r.message, true);
  EXPECT_NE(xml.find("&quot;&lt;&amp;&gt;\\&quot;&quot; at line 1, column 1"), std::string::npos)
      << xml;
  EXPECT_EQ(xml.find('<', 1), xml.find("<result"));
}

// CMS refuses a message whose first line holds these bytes.
bool cms_accepts(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x08 || (c >= 0x0a && c <= 0x1f) || (c >= 0x7f && c <= 0xbf)) return false;
  }
  return true;
}

TEST(ComparatorConvention, StreamsAndStatuses) {
  struct Row {
    int status;
    std::string_view outcome;
    std::string_view first_line;
  };
  const Row rows[] = {
      {comparator::exit_judged, "1.0\n", "translate:success"},
      {comparator::exit_judged, "0.0\n", "translate:wrong"},
      {comparator::exit_judged, "0.0\n",
       "missing answer for case 1: \"<&>\" at line 1, column 1 is not a number"},
      {comparator::exit_judged, "0.0\n",
       "presentation error: an answer not written in its accepted form (three decimals): line 1, "
       "column 2 holds a line end where the accepted presentation has \".\"; the line's answer is "
       "written \"2\", accepted as \"2.000\""},
      {comparator::exit_bad_case_file, "", ""},
  };
  for (std::size_t i = 0; i < std::size(verdict_rows); ++i) {
    const Judgement j = judged(verdict_rows[i].cases, verdict_rows[i].answers);
    const comparator::Result r = comparator::result(j);
    EXPECT_EQ(r.exit_status, rows[i].status) << verdict_rows[i].name;
    EXPECT_EQ(r.standard_output, rows[i].outcome) << verdict_rows[i].name;
    const std::string first = r.standard_error.substr(0, r.standard_error.find('\n'));
    EXPECT_TRUE(cms_accepts(first)) << first;
    if (r.exit_status != comparator::exit_judged) {
      EXPECT_EQ(r.standard_error, judge_message(j) + "\n");
      continue;
    }
    EXPECT_EQ(first, rows[i].first_line) << verdict_rows[i].name;
    EXPECT_EQ(r.standard_error, first + "\nADMIN_MESSAGE: " + judge_message(j) + "\n");
  }
  EXPECT_FALSE(comparator::parse_arguments(Args{"in", "correct"}).call);
  const comparator::Parsed p = comparator::parse_arguments(Args{"in", "correct", "contestant"});
  ASSERT_TRUE(p.call);
  EXPECT_EQ(p.call->contestant_output, "contestant");
}

}  // namespace
}  // namespace kelvo::front
