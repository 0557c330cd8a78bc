// The front-ends' judgement and messages over in-memory runs: the verdict
// is the verifier's, the messages name the first thing that decided, the
// team's never shows an expected answer, and every message is short,
// printable and on one line whatever the inputs hold.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "base/excerpt.h"
#include "base/three_decimal.h"
#include "front/judgement.h"
#include "front/messages.h"
#include "literal_sweep.h"
#include "programs/verifier/run.h"
#include "reader/case_reader.h"
#include "verifier_run.h"

namespace kelvo::front {
namespace {

using kelvo::testing::MemoryInput;
using kelvo::testing::random_text;
using kelvo::testing::VerifierRun;

Judgement judged(std::string_view cases, std::string_view answers, std::size_t chunk = 3) {
  MemoryInput case_input(cases, chunk);
  MemoryInput answer_input(answers, chunk);
  return judge(case_input.reader(), answer_input.reader());
}

bool printable_one_line(std::string_view text) {
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

// The verifier's verdict on the same two files: its case loop (the report's
// failures and the normalised copy), then its verdict's rules: a bad case
// file, then a missing or wrong answer, then an answer file that is not the
// copy byte for byte.
Verdict verifier_verdict(std::string_view cases, std::string_view answers) {
  VerifierRun run(cases, answers);
  const CaseStep last = run_cases(run.files);
  if (last == CaseStep::judge_error) return Verdict::judge_error;
  if (run.bad) return Verdict::wrong_output;
  return answers == run.copy.bytes ? Verdict::correct : Verdict::presentation_error;
}

// Four cases with the expected answers 10, 2, 6 and 2.
constexpr std::string_view four_cases =
    "1\n0 0 5\n1\n0 10 1\n2\n0 10 1\n0 20 2\n2\n0 10 1\n0 -10 1\n0\n";

struct MessageRow {
  std::string_view name;
  std::string_view cases;
  std::string_view answers;
  Verdict verdict;
  std::string_view judge;
  std::string_view team;
};

const MessageRow message_rows[] = {
    {"accepted", four_cases, "10.000\n2.000\n6.000\n2.000\n", Verdict::correct,
     "accepted: 4 cases, every answer within 0.0015 of the expected answer and presented as "
     "accepted",
     ""},
    {"wrong", four_cases, "10.000\n2.5\n6.000\n7\n", Verdict::wrong_output,
     "wrong answer in case 2: the answer \"2.5\" at line 2, column 1 differs from the expected "
     "2.000 (as a double 2) by 0.5, more than 0.0015 (of 4 cases: 2 wrong, 0 without an answer)",
     "wrong answer in case 2: the answer \"2.5\" at line 2, column 1 is not within 0.0015 of the "
     "expected answer"},
    {"missing at the end", four_cases, "10.000\n2.000\n", Verdict::wrong_output,
     "missing answer for case 3: the output ends at line 3, column 1; no later answer is read (of "
     "4 cases: 0 wrong, 2 without an answer)",
     "missing answer for case 3: the output ends at line 3, column 1"},
    {"missing: text", four_cases, "10.000 2.000x\n6\n2\n", Verdict::wrong_output,
     "missing answer for case 3: \"x\" at line 1, column 13 is not a number; no later answer is "
     "read (of 4 cases: 0 wrong, 2 without an answer)",
     "missing answer for case 3: \"x\" at line 1, column 13 is not a number"},
    {"two decimals", four_cases, "10.000\n2.00\n6.000\n2.000\n", Verdict::presentation_error,
     "presentation error: every answer is right, but an answer not written in its accepted form "
     "(three decimals): line 2, column 5 holds a line end where the accepted presentation has "
     "\"0\"; the line's answer is written \"2.00\", accepted as \"2.000\"",
     "presentation error: an answer not written in its accepted form (three decimals): line 2, "
     "column 5 holds a line end where the accepted presentation has \"0\"; the line's answer is "
     "written \"2.00\", accepted as \"2.000\""},
    {"carriage return", "-1\n0\n", "0.000\r\n", Verdict::presentation_error,
     "presentation error: every answer is right, but a carriage return before a line end: line 1, "
     "column 6 holds a carriage return where the accepted presentation has a line end",
     "presentation error: a carriage return before a line end: line 1, column 6 holds a carriage "
     "return where the accepted presentation has a line end"},
    {"no final line end", "-1\n0\n", "0.000", Verdict::presentation_error,
     "presentation error: every answer is right, but no line end after the last answer: line 1, "
     "column 6 holds the end of the file where the accepted presentation has a line end",
     "presentation error: no line end after the last answer: line 1, column 6 holds the end of "
     "the file where the accepted presentation has a line end"},
    {"text after", "-1\n0\n", "0.000\n0.000\n", Verdict::presentation_error,
     "presentation error: every answer is right, but text after the last answer: line 2, column "
     "1 holds \"0\" where the accepted presentation has the end of the file",
     "presentation error: text after the last answer: line 2, column 1 holds \"0\" where the "
     "accepted presentation has the end of the file"},
    {"empty line", "-1\n-1\n0\n", "0.000\n\n0.000\n", Verdict::presentation_error,
     "presentation error: every answer is right, but an empty line: line 2, column 1 holds a line "
     "end where the accepted presentation has \"0\"",
     "presentation error: an empty line: line 2, column 1 holds a line end where the accepted "
     "presentation has \"0\""},
    {"space before", "-1\n0\n", " 0.000\n", Verdict::presentation_error,
     "presentation error: every answer is right, but white space before an answer: line 1, column "
     "1 holds a blank where the accepted presentation has \"0\"",
     "presentation error: white space before an answer: line 1, column 1 holds a blank where the "
     "accepted presentation has \"0\""},
    {"space after", "-1\n0\n", "0.000 \n", Verdict::presentation_error,
     "presentation error: every answer is right, but white space after an answer: line 1, column "
     "6 holds a blank where the accepted presentation has a line end",
     "presentation error: white space after an answer: line 1, column 6 holds a blank where the "
     "accepted presentation has a line end"},
    {"bad case file", "1\n0 10 1\n250\n", "2.000\n9\n", Verdict::judge_error,
     "judge error: bad case file: case 2: line 3, column 1: count 250 is above 200; "
     "kelvo-expected CASE_FILE checks a case file",
     ""},
    {"bad case file with text", "1\n0 1x 1\n0\n", "", Verdict::judge_error,
     "judge error: bad case file: case 1: line 2, column 4: circle 1: r is not an integer: "
     "\"x\"; kelvo-expected CASE_FILE checks a case file",
     ""},
    {"bad case file after a wrong answer", "1\n0 10 1\n", "7\n", Verdict::judge_error,
     "judge error: bad case file: case 2: line 3, column 1: the file ends where the count is "
     "due; kelvo-expected CASE_FILE checks a case file",
     ""},
};

TEST(FrontMessages, EachFindingNamesWhatDecided) {
  for (const MessageRow& row : message_rows) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{0}}) {
      const Judgement j = judged(row.cases, row.answers, chunk);
      EXPECT_EQ(j.verdict, row.verdict) << row.name;
      EXPECT_EQ(judge_message(j), row.judge) << row.name;
      EXPECT_EQ(team_message(j), row.team) << row.name;
      EXPECT_EQ(j.verdict, verifier_verdict(row.cases, row.answers)) << row.name;
    }
  }
}

TEST(FrontMessages, AnOutputThatCannotBeReadWholeIsNeverAccepted) {
  MemoryInput cases("-1\n0\n");
  MemoryInput answers("0.000\n");
  const Judgement j = judge(cases.reader(), answers.reader(), UnreadableOutput{"cannot open it"});
  EXPECT_EQ(j.verdict, Verdict::presentation_error);
  EXPECT_EQ(judge_message(j),
            "presentation error: every answer is right, but the team output could not be read "
            "whole: cannot open it");
  EXPECT_EQ(team_message(j), "presentation error: the output could not be read whole");
}

TEST(FrontMessages, ACaseFileThatCannotBeOpenedHasNoPosition) {
  const Judgement j = case_file_unusable("cannot open kelvo.in: No such file or directory");
  EXPECT_EQ(j.verdict, Verdict::judge_error);
  EXPECT_EQ(judge_message(j),
            "judge error: bad case file: case 1: cannot open kelvo.in: No such file or directory; "
            "kelvo-expected CASE_FILE checks a case file");
}

// Inputs as hostile as they come: the longest texts kept, every byte value.
TEST(FrontMessages, StayShortPrintableAndOnOneLine) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  std::string hostile;
  for (int k = 0; k < 8; ++k) hostile += every_byte;
  std::string no_space;
  for (const char c : hostile) {
    if (!is_space(static_cast<unsigned char>(c))) no_space += c;
  }
  const std::string huge_number = "-" + std::string(400, '9') + ".5";
  const std::string rows[][2] = {
      {"1\n0 10 1\n0\n", no_space},                          // missing: the longest text kept
      {"1\n0 10 1\n0\n", huge_number + "\n"},                // wrong: a huge answer
      {"-1\n0\n", "1e-400" + std::string(400, '0') + "\n"},  // presentation: a long form
      {"1\n0 " + no_space + "\n0\n", ""},                    // a bad case file's text
      {"1\n0 10 1\n0\n", "2.000" + no_space},                // text stuck to an answer
  };
  for (const auto& row : rows) {
    const Judgement j = judged(row[0], row[1], 7);
    for (const std::string& m : {judge_message(j), team_message(j)}) {
      EXPECT_LE(m.size(), message_limit) << m;
      EXPECT_LE(m.size(), std::size_t{700}) << m;  // well within the limit by construction
      EXPECT_TRUE(printable_one_line(m)) << m;
    }
  }
  // Every input text reaches a message through excerpt, which escapes each
  // byte outside the printable ASCII range, those above it too.
  EXPECT_EQ(excerpt("a\x7f\x80\xff~ \x1f\"\\"), "a\\x7f\\x80\\xff~ \\x1f\\\"\\\\");
  const std::string cut = printable_line(std::string(5000, 'a'));
  EXPECT_EQ(cut.size(), message_limit);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

// Random case files and answer files: the verdict is the verifier's, and
// the team message never shows the expected answer.
TEST(FrontMessages, RandomRunsGiveTheVerifiersVerdictAndHideExpectedAnswers) {
  std::mt19937 rng(909);
  const std::string case_alphabet = "0123456789 \n-1x";
  const std::string answer_alphabet = "0123456789.\n \r-e+x";
  int seen[4] = {};  // runs of each verdict: the draw must reach them all
  for (int i = 0; i < 3000; ++i) {
    std::string cases;
    const int count = static_cast<int>(rng() % 4);
    for (int k = 0; k < count; ++k) {
      const int n = static_cast<int>(rng() % 4) - 1;
      cases += std::to_string(n) + "\n";
      for (int c = 0; c < n; ++c) {
        cases += std::to_string(static_cast<int>(rng() % 41) - 20) + " " +
                 std::to_string(static_cast<int>(rng() % 41) - 20) + " " +
                 std::to_string(rng() % 12) + "\n";
      }
    }
    if (rng() % 8 != 0) {
      cases += "0\n";
    } else {
      cases += random_text(rng, case_alphabet, 8);
    }
    std::string answers;
    if (rng() % 2 == 0) {
      // Right answers in the accepted form, then perhaps a change.
      MemoryInput in(cases);
      CaseStream stream(in.reader());
      Case scratch;
      for (;;) {
        const CaseRead r = read_case(stream, scratch);
        if (r.status != CaseStatus::ready) break;
        answers +=
            std::string(three_decimal(testing::literal_best_cover(scratch.circles())).view()) +
            "\n";
      }
      if (!answers.empty() && rng() % 2 == 0)
        answers[rng() % answers.size()] = answer_alphabet[rng() % answer_alphabet.size()];
    } else {
      answers = random_text(rng, answer_alphabet, 30);
    }
    const Judgement j = judged(cases, answers, 1 + rng() % 5);
    ASSERT_EQ(j.verdict, verifier_verdict(cases, answers)) << cases << "|" << answers;
    ++seen[static_cast<int>(j.verdict)];
    if (j.first_failure && j.first_failure->status == AnswerStatus::wrong) {
      const std::string team = team_message(j);
      const std::string shown(three_decimal(j.first_failure->expected).view());
      if (j.first_failure->written.find(shown) == std::string::npos) {
        EXPECT_EQ(team.find(shown), std::string::npos) << team;
      }
      EXPECT_EQ(team.find("expected " + shown), std::string::npos) << team;
      EXPECT_EQ(team.find(exact_number(j.first_failure->expected) + ")"), std::string::npos);
    }
  }
  for (const int n : seen) EXPECT_GT(n, 100);
}

}  // namespace
}  // namespace kelvo::front
