#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/excerpt.h"
#include "memory_run.h"
#include "programs/expected/expected.h"
#include "programs/input-validator/case_layout.h"
#include "programs/input-validator/options.h"

namespace kelvo::input_validator {
namespace {

using kelvo::testing::MemoryInput;
using kelvo::testing::MemorySink;

struct Invalid {
  std::string text;
  std::string line;  // finding_line
  Limits limits = core_limits;
};

const Limits statement{{1, 200}, {-1000, 1000}, {1, 100}, {1, 10}};

const Invalid invalid_files[] = {
    {"", "case 1, line 1, column 1: the count is due, found the end of the file"},
    {"\n", "case 1, line 1, column 1: the count is due, found a line end"},
    {" 1\n0 0 1\n0\n", "case 1, line 1, column 1: the count is due, found a blank"},
    {"1\n0 0 1\n", "case 2, line 3, column 1: the count is due, found the end of the file"},
    {"1\n0 0 1\n0",
     "case 2, line 3, column 2: a line end is due after the count, found the end of the file"},
    {"1\n0 0 1\n0\n\n", "case 2, line 4, column 1: text after the terminating 0, found \"\\n\""},
    {"0\n1\n0 0 1\n",
     "case 1, line 2, column 1: text after the terminating 0, found \"1\\n0 0 1\\n\""},
    {"1 \n0 0 1\n0\n",
     "case 1, line 1, column 2: a line end is due after the count, found a blank"},
    {"1\r\n0 0 1\n0\n",
     "case 1, line 1, column 2: a line end is due after the count, found a carriage return"},
    {"1\n0 0 1\r\n0\n",
     "case 1, line 2, column 6: circle 1: a line end is due after r, found a carriage return"},
    {"1\n0 0 1 \n0\n",
     "case 1, line 2, column 6: circle 1: a line end is due after r, found a blank"},
    {"1\n0\t0 1\n0\n",
     "case 1, line 2, column 2: circle 1: a single blank is due after x, found a tab"},
    {"1\n0  0 1\n0\n", "case 1, line 2, column 3: circle 1: y is due, found a blank"},
    {"1\n0 0\n1\n0\n",
     "case 1, line 2, column 4: circle 1: a single blank is due after y, found a line end"},
    {"2\n0 0 1\n0\n",
     "case 1, line 3, column 2: circle 2: a single blank is due after x, found a line end"},
    {"1\n+1 0 1\n0\n", "case 1, line 2, column 1: circle 1: x is due, found \"+\""},
    {"+1\n0 0 1\n0\n", "case 1, line 1, column 1: the count is due, found \"+\""},
    {"1\n-0 0 1\n0\n",
     "case 1, line 2, column 1: circle 1: x is written -0 (0 takes no sign), found \"-0\""},
    {"1\n0 00 1\n0\n",
     "case 1, line 2, column 3: circle 1: y is written with a leading zero, found \"00\""},
    {"01\n0 0 1\n0\n",
     "case 1, line 1, column 1: the count is written with a leading zero, found \"01\""},
    {"1\n0 -07 1\n0\n",
     "case 1, line 2, column 3: circle 1: y is written with a leading zero, found \"-07\""},
    {"1\n0 0 --1\n0\n",
     "case 1, line 2, column 6: circle 1: a digit is due after the minus sign of r, found \"-\""},
    {"1\n0 0 1x\n0\n",
     "case 1, line 2, column 6: circle 1: a line end is due after r, found \"x\""},
    {"1\n0 0 1.5\n0\n",
     "case 1, line 2, column 6: circle 1: a line end is due after r, found \".\""},
    {"1\n0 0 \xff\n0\n", "case 1, line 2, column 5: circle 1: r is due, found \"\\xff\""},
    // The judging core's own rules, with its own words.
    {"201\n", "case 1, line 1, column 1: count 201 is above 200, found \"201\""},
    {"2147483648\n",
     "case 1, line 1, column 1: the count does not fit in 32 bits, found \"2147483648\""},
    {"1\n0 2147483648 1\n0\n",
     "case 1, line 2, column 3: circle 1: y does not fit in 32 bits, found \"2147483648\""},
    {"1\n0 0 " + std::string(40, '9') + "\n0\n",
     "case 1, line 2, column 5: circle 1: r does not fit in 32 bits, found \"" +
         std::string(32, '9') + "...\""},
    // A value the core refuses comes before a layout fault later on the line.
    {"1\n-2147483649 0x 1\n0\n",
     "case 1, line 2, column 1: circle 1: x does not fit in 32 bits, found \"-2147483649\""},
    {"1\n1 0x 1\n0\n",
     "case 1, line 2, column 4: circle 1: a single blank is due after y, found \"x\""},
    // A statement's limits.
    {"-1\n0\n",
     "case 1, line 1, column 1: count -1 is below the limit 1 (--circles 1 200), found \"-1\"",
     statement},
    {"1\n1001 0 1\n0\n",
     "case 1, line 2, column 1: circle 1: x 1001 is above the limit 1000 (--coordinates -1000 "
     "1000), found \"1001\"",
     statement},
    {"1\n0 -1001 1\n0\n",
     "case 1, line 2, column 3: circle 1: y -1001 is below the limit -1000 (--coordinates -1000 "
     "1000), found \"-1001\"",
     statement},
    {"1\n0 0 0\n0\n",
     "case 1, line 2, column 5: circle 1: r 0 is below the limit 1 (--radii 1 100), found \"0\"",
     statement},
    {"0\n",
     "case 1, line 1, column 1: the cases end after 0, fewer than the limit 1 (--cases 1 10), "
     "found \"0\"",
     statement},
    {"1\n0 0 1\n1\n0 0 1\n0\n",
     "case 2, line 3, column 1: a case beyond the limit of 1 cases, where the terminating 0 is due "
     "(--cases 1 1), found \"1\"",
     {{1, 200}, {-1000, 1000}, {1, 100}, {1, 1}}},
};

Finding check(std::string_view text, const Limits& limits, std::size_t chunk = 0) {
  MemoryInput in(text, chunk);
  return check_case_file(in.reader(), limits);
}

TEST(InputValidator, RefusesEachFaultWithItsPlaceAndWhatWasFound) {
  for (const Invalid& c : invalid_files) {
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{1}}) {
      const Finding f = check(c.text, c.limits, chunk);
      EXPECT_FALSE(f.valid) << c.text;
      EXPECT_EQ(finding_line(f), c.line) << kelvo::excerpt(c.text);
    }
  }
}

TEST(InputValidator, AcceptsTheCanonicalLayoutToTheCoreLimits) {
  const std::string files[] = {
      "0\n",
      "1\n0 10 1\n0\n",
      "-5\n0\n",
      "-2147483648\n1\n-2147483648 2147483647 -2147483648\n0\n",
      "200\n" +
          [] {
            std::string s;
            for (int i = 0; i < 200; ++i)
              s += std::to_string(i - 100) + " " + std::to_string(i) + " -3\n";
            return s;
          }() +
          "0\n",
  };
  for (const std::string& text : files) {
    EXPECT_TRUE(check(text, core_limits).valid) << finding_line(check(text, core_limits));
    EXPECT_TRUE(check(text, core_limits, 1).valid);
  }
  EXPECT_TRUE(check("2\n-1000 1000 100\n1000 -1000 1\n0\n", statement).valid);
}

// Every file the validator passes is one the judging core reads to its
// terminating 0 without finding it bad, that 0 being followed by its line
// end alone; and every canonical file is passed.
TEST(InputValidator, PassesOnlyWhatTheCoreReads) {
  std::mt19937 rng(5);
  const std::string_view alphabet = "0012-9  \n\n\n\r+\t1";
  int valid = 0;
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    bool canonical = false;
    if (round % 2 == 0) {
      text = kelvo::testing::random_text(rng, alphabet, 24);
    } else {
      // A canonical file, then one byte changed, dropped or doubled.
      const int cases = static_cast<int>(rng() % 3);
      for (int k = 0; k < cases; ++k) {
        const int drawn = static_cast<int>(rng() % 4);
        const int n = drawn == 0 ? -1 : drawn;  // a count of 0 would end the cases
        text += std::to_string(n) + "\n";
        for (int i = 0; i < n; ++i) {
          text += std::to_string(static_cast<int>(rng() % 21) - 10) + " " +
                  std::to_string(static_cast<int>(rng() % 21) - 10) + " " +
                  std::to_string(static_cast<int>(rng() % 7) - 3) + "\n";
        }
      }
      text += "0\n";
      canonical = true;
      if (rng() % 3 != 0) {
        canonical = false;
        const std::size_t at = rng() % text.size();
        switch (rng() % 3) {
          case 0:
            text[at] = alphabet[rng() % alphabet.size()];
            break;
          case 1:
            text.erase(at, 1);
            break;
          default:
            text.insert(at, 1, text[at]);
            break;
        }
      }
    }
    const Finding f = check(text, core_limits);
    MemoryInput in(text);
    CaseStream cases(in.reader());
    MemorySink answers;
    const ExpectedRun run = write_expected_answers(cases, answers);
    if (f.valid) {
      ++valid;
      EXPECT_EQ(run.last, CaseStep::end) << kelvo::excerpt(text);
      EXPECT_EQ(in.rest(), "\n") << kelvo::excerpt(text);
    }
    if (canonical) {
      EXPECT_TRUE(f.valid) << finding_line(f);
    }
  }
  EXPECT_GT(valid, 5000);
}

TEST(InputValidatorOptions, NarrowOnlyWithinTheCoreLimits) {
  auto parse = [](std::vector<std::string_view> args) { return parse_arguments(args); };
  const Parsed p = parse({"--circles", "1", "200", "--radii", "-5", "5", "--cases", "1", "3",
                          "--coordinates", "-1000", "1000"});
  ASSERT_TRUE(p.call);
  EXPECT_EQ(p.call->limits.circles.low, 1);
  EXPECT_EQ(p.call->limits.radii.high, 5);
  EXPECT_EQ(p.call->limits.cases.high, 3);
  EXPECT_EQ(p.call->limits.coordinates.low, -1000);
  EXPECT_FALSE(p.call->polygon);

  const Parsed polygon = parse({"--polygon", "--testset", "tests", "--group", "1"});
  ASSERT_TRUE(polygon.call);
  EXPECT_TRUE(polygon.call->polygon);

  const std::vector<std::vector<std::string_view>> wrong = {
      {"--circles", "1", "201"},
      {"--circles", "5", "1"},
      {"--radii", "0", "2147483648"},
      {"--cases", "-1", "3"},
      {"--circles", "1"},
      {"--circles", "1", "x"},
      {"--radii", "1", "2", "--radii", "1", "2"},
      {"--testset", "t"},
      {"--polygon", "--group"},
      {"-x"},
      {"--coordinates", "+1", "2"},
  };
  for (const auto& args : wrong) {
    const Parsed w = parse(args);
    EXPECT_FALSE(w.call) << args[0];
    EXPECT_NE(w.error.find("kelvo-input-validator: "), std::string::npos);
  }
  EXPECT_TRUE(parse({"--polygon", "-x"}).polygon);
}

}  // namespace
}  // namespace kelvo::input_validator
