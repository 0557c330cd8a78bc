// The visualizer's pure parts: the covers it draws against the sweep and
// the literal formula, the choice of the case to draw through the core, and
// the pictures' bounds and safety.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "literal_sweep.h"
#include "memory_run.h"
#include "programs/visualizer/collect.h"
#include "programs/visualizer/covers.h"
#include "programs/visualizer/picture.h"
#include "svg_check.h"
#include "sweep/sweep.h"

namespace kelvo::visualizer {
namespace {

using kelvo::testing::MemoryInput;

std::vector<Circle> random_case(std::mt19937_64& rng, int n, std::int64_t span, std::int64_t rmax) {
  std::uniform_int_distribution<std::int64_t> coord(-span, span - 1);
  std::uniform_int_distribution<std::int64_t> radius(-rmax, rmax);
  std::vector<Circle> c;
  for (int i = 0; i < n; ++i) {
    c.push_back({static_cast<std::int32_t>(coord(rng)), static_cast<std::int32_t>(coord(rng)),
                 static_cast<std::int32_t>(radius(rng))});
  }
  return c;
}

// The shapes that stress the drawing and the formula: small and whole-range
// coordinates, radii from 0 to 2^31 - 1, circles around the observer.
std::vector<std::vector<Circle>> shapes() {
  std::mt19937_64 rng(20261225);
  std::vector<std::vector<Circle>> all;
  all.push_back({});
  all.push_back({{0, 10, 1}});
  all.push_back({{0, 5, 10}, {0, -100, 1}});
  all.push_back(
      {{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()},
       {std::numeric_limits<std::int32_t>::max(), 0, 1},
       {3, 4, 2}});
  for (int n : {1, 7, 50, 200}) {
    all.push_back(random_case(rng, n, 40, 6));
    all.push_back(random_case(rng, n, std::int64_t{1} << 31, std::int64_t{1} << 31));
    all.push_back(random_case(rng, n, 1000000, 2000000));
  }
  return all;
}

TEST(VisualizerCovers, LargestIsTheSweepsExpectedAnswerBitForBit) {
  for (const std::vector<Circle>& c : shapes()) {
    const Covers covers = direction_covers(c);
    const double largest = *std::max_element(covers.begin(), covers.end());
    const double expected = best_cover(c);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(largest), std::bit_cast<std::uint64_t>(expected))
        << c.size() << " circles";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(largest),
              std::bit_cast<std::uint64_t>(kelvo::testing::literal_best_cover(c)));
    EXPECT_EQ(covers[static_cast<std::size_t>(best_direction(covers, expected))], expected);
  }
}

TEST(VisualizerCovers, EachDirectionMatchesTheLiteralChords) {
  for (const std::vector<Circle>& c : shapes()) {
    const Covers covers = direction_covers(c);
    for (int t = 0; t < DIRECTIONS; t += 37) {
      const kelvo::testing::LiteralSun sun = kelvo::testing::literal_sun(t);
      double cover = 0;
      double drawn = 0;
      for (const Circle& k : c) {
        const std::optional<double> chord = kelvo::testing::literal_chord(k, sun);
        const std::optional<Chord> ends = chord_at(k, t);
        ASSERT_EQ(chord.has_value(), ends.has_value());
        if (!chord) continue;
        cover = *chord + cover;
        drawn += ends->to - ends->from;
        EXPECT_NEAR(ends->to - ends->from, *chord, 1e-6 * (1 + *chord));
      }
      EXPECT_EQ(covers[static_cast<std::size_t>(t)], cover);
      EXPECT_NEAR(drawn, cover, 1e-6 * (1 + cover));
    }
  }
}

TEST(VisualizerCovers, BestDirectionIsTheFirstThatReachesTheMaximum) {
  // (0, 10, 1) and (0, -10, 1) tie at t = 0 and t = 720: t = 0 is drawn.
  const std::vector<Circle> c{{0, -10, 1}, {0, 10, 1}};
  const Covers covers = direction_covers(c);
  EXPECT_EQ(best_direction(covers, best_cover(c)), 0);
  EXPECT_EQ(covers[720], covers[0]);
}

// The texts of a whole run, drawn as the output visualizer chooses.
Found deciding(std::string_view cases, std::string_view team) {
  MemoryInput in(cases, 0, 7);
  MemoryInput out(team, 0, 5);
  return deciding_case(in.reader(), out.reader());
}

TEST(VisualizerChoice, TheCaseThatDecided) {
  const std::string cases = "1\n0 10 1\n1\n0 0 5\n2\n0 5 10\n0 -100 1\n0\n";
  struct Row {
    std::string team;
    std::int64_t id;
    AnswerKind kind;
    double expected;
  };
  const Row rows[] = {
      {"2.000\n10.000\n20.000\n", 1, AnswerKind::read, 2},  // every answer right: case 1
      {"2.000\n10.000\n20.01\n", 3, AnswerKind::read, 20},  // the first wrong one
      {"2.000\n9\n20.01\n", 2, AnswerKind::read, 10},       // the first of two wrong
      {"2.000\nabc\n", 2, AnswerKind::missing, 10},         // missing, its expected answer swept
      {"", 1, AnswerKind::missing, 2},                      // an empty output
      {"1.9\n10\n", 1, AnswerKind::read, 2},                // case 1 wrong
  };
  for (const Row& row : rows) {
    const Found f = deciding(cases, row.team);
    ASSERT_EQ(f.cases.size(), 1U) << row.team;
    EXPECT_EQ(f.cases[0].id, row.id) << row.team;
    EXPECT_EQ(f.cases[0].answer_kind, row.kind) << row.team;
    EXPECT_EQ(f.cases[0].expected, row.expected) << row.team;
    EXPECT_FALSE(f.bad);
  }
  const Found missing = deciding(cases, "2.000\nabc\n");
  EXPECT_EQ(missing.cases[0].written, "abc");
  EXPECT_EQ(missing.cases[0].circles.size(), 1U);
  EXPECT_EQ(missing.cases[0].circles[0].r, 5);
}

TEST(VisualizerChoice, ABadCaseFileDecidesOnlyBeforeAFailure) {
  // Case 2 is bad; a wrong case 1 decides before it, a right one does not.
  const std::string cases = "1\n0 10 1\n2\n1 2 3\n4 x 6\n";
  const Found wrong_first = deciding(cases, "3\n");
  ASSERT_EQ(wrong_first.cases.size(), 1U);
  EXPECT_EQ(wrong_first.cases[0].id, 1);
  const Found right_first = deciding(cases, "2.000\n10.000\n");
  EXPECT_TRUE(right_first.cases.empty());
  ASSERT_TRUE(right_first.bad);
  EXPECT_EQ(right_first.bad->id, 2);
  EXPECT_NE(describe(*right_first.bad).find("case 2"), std::string::npos);
}

TEST(VisualizerChoice, CaseNumberAndSheet) {
  const std::string cases = "1\n0 10 1\n1\n0 0 5\n-3\n1\n1 1 1\n0\n";
  {
    MemoryInput in(cases);
    const Found f = case_number(in.reader(), nullptr, 2);
    ASSERT_EQ(f.cases.size(), 1U);
    EXPECT_EQ(f.cases[0].id, 2);
    EXPECT_EQ(f.cases[0].expected, 10);
    EXPECT_EQ(f.cases[0].answer_kind, AnswerKind::none);
  }
  {
    MemoryInput in(cases);
    EXPECT_TRUE(case_number(in.reader(), nullptr, 5).cases.empty());
  }
  {
    // A negative count: no circles, and the picture says what was read.
    MemoryInput in(cases);
    const Found f = case_number(in.reader(), nullptr, 3);
    ASSERT_EQ(f.cases.size(), 1U);
    EXPECT_EQ(f.cases[0].count, -3);
    EXPECT_TRUE(f.cases[0].circles.empty());
    const Covers covers = direction_covers(f.cases[0].circles);
    EXPECT_NE(draw_case(f.cases[0].view(covers, "answer")).find("case 3: count -3, no circles"),
              std::string::npos);
  }
  {
    MemoryInput in(cases);
    MemoryInput answers("2.000\n10.5\n");
    const Found f = first_cases(in.reader(), &answers.reader(), 2);
    EXPECT_EQ(f.read, 4);
    ASSERT_EQ(f.cases.size(), 2U);
    EXPECT_EQ(f.cases[1].answer_kind, AnswerKind::read);
    EXPECT_EQ(f.cases[1].answer, 10.5);
  }
}

// Every picture of the worst shapes stays under its bound and is safe and
// self-contained (svg_check.h).
void expect_safe(const std::string& svg, std::size_t bound) {
  EXPECT_EQ(kelvo::testing::svg_fault(svg, bound), "");
}

// The check itself: each picture below is unsafe in one way, and is flagged;
// the first is safe, though the team wrote href= and the label quotes it.
TEST(VisualizerPictures, SafetyCheckFlagsEachFault) {
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\">\n";
  const std::string tail = "</svg>\n";
  struct Row {
    std::string body;
    bool safe;
  };
  const Row rows[] = {
      {"<text x=\"1\">\"href=\" is not a number &quot;&lt;&amp;</text>\n", true},
      {"<g clip-path=\"url(#map-clip)\"><rect x=\"1\"/></g>\n", true},
      {"<text x=\"1\" href=\"u\">a</text>\n", false},
      {"<a href=\"http://x\">a</a>\n", false},
      {"<g clip-path=\"url(http://x/y)\"></g>\n", false},
      {"<rect x=\"nan\"/>\n", false},
      {"<rect x=\"-inf\"/>\n", false},
      {"<g><rect x=\"1\"/>\n", false},
      {"<g></text>\n", false},
      {"<text x=\"1\">a &nbsp; b</text>\n", false},
      {"<text x=\"1\" y=\"2\"onload=\"f()\">a</text>\n", false},
      {"<text x=\"1\">a\tb</text>\n", false},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>\n", false},
  };
  for (const Row& row : rows) {
    const std::string fault = kelvo::testing::svg_fault(head + row.body + tail, 4096);
    EXPECT_EQ(fault.empty(), row.safe) << row.body << " -> " << fault;
  }
  EXPECT_NE(kelvo::testing::svg_fault(head + tail, head.size() + tail.size() - 1), "");
  EXPECT_NE(kelvo::testing::svg_fault(head + tail + "<g></g>\n", 4096), "");
}

// A team output whose only token is href=: the label quotes it, and the
// picture stays safe.
TEST(VisualizerPictures, QuotedTeamTokenStaysText) {
  const std::vector<Circle> c = {{-6, 0, 6}};
  const Covers covers = direction_covers(c);
  CaseView v;
  v.id = 1;
  v.circles = c;
  v.count = 1;
  v.covers = &covers;
  v.expected = best_cover(c);
  v.answer_kind = AnswerKind::missing;
  v.written = "href=";
  expect_safe(draw_case(v), case_picture_bound);
}

TEST(VisualizerPictures, BoundedAndSelfContained) {
  std::mt19937_64 rng(7);
  // 200 circles, every one counted in the drawn direction and each drawn
  // with its chord, and an inset: the largest a case picture gets.
  std::vector<Circle> worst;
  for (int i = 0; i < MAX_N; ++i) {
    worst.push_back({-2147483647 + i * 12345, 2147483000 - i, 2147483647 - i});
  }
  worst.push_back({1, 1, 1});
  worst.resize(MAX_N);
  std::vector<std::vector<Circle>> all = shapes();
  all.push_back(worst);
  std::size_t largest = 0;
  for (const std::vector<Circle>& c : all) {
    const Covers covers = direction_covers(c);
    for (const AnswerKind kind : {AnswerKind::none, AnswerKind::read, AnswerKind::missing}) {
      CaseView v;
      v.id = std::numeric_limits<std::int64_t>::max();
      v.circles = c;
      v.covers = &covers;
      v.expected = best_cover(c);
      v.answer_kind = kind;
      v.answer = -1.7976931348623157e308;
      v.written =
          std::string_view("\x01<&\"'>\xff href=\"u\" .................................", 48);
      const std::string svg = draw_case(v);
      expect_safe(svg, case_picture_bound);
      largest = std::max(largest, svg.size());
      EXPECT_EQ(svg.find("\"'>"), std::string::npos);
    }
  }
  std::cout << "the largest case picture: " << largest << " bytes of " << case_picture_bound
            << '\n';
  EXPECT_LT(largest, case_picture_bound / 2);

  std::vector<Covers> covers(sheet_cases);
  std::vector<CaseView> views(sheet_cases + 3);
  for (std::size_t i = 0; i < views.size(); ++i) {
    const std::vector<Circle>& c = i % 2 == 0 ? all.back() : all[all.size() - 2];
    covers[i % sheet_cases] = direction_covers(c);
    views[i].id = static_cast<std::int64_t>(i + 1);
    views[i].circles = c;
    views[i].covers = &covers[i % sheet_cases];
    views[i].expected = best_cover(c);
  }
  expect_safe(draw_sheet("a<b>&\"c\"", views, 1000000, false, "bad <file>"), sheet_picture_bound);
  const std::vector<std::string> lines(20, std::string(500, '<'));
  expect_safe(draw_notice(std::string(300, '&'), lines), notice_picture_bound);
}

TEST(VisualizerPictures, DrawsWhatItIsGiven) {
  const std::vector<Circle> c{{0, 10, 1}, {0, 20, 2}};
  const Covers covers = direction_covers(c);
  CaseView v;
  v.id = 3;
  v.circles = c;
  v.covers = &covers;
  v.expected = best_cover(c);
  v.answer_kind = AnswerKind::read;
  v.answer = 6.002;
  const std::string svg = draw_case(v);
  EXPECT_NE(svg.find("case 3: 2 circles"), std::string::npos);
  EXPECT_NE(svg.find("expected 6.000 (best sun direction t = 0)"), std::string::npos);
  EXPECT_NE(svg.find("answer 6.002 (difference +0.0020)"), std::string::npos);
  EXPECT_NE(svg.find("wrong"), std::string::npos);
  // Both circles count at t = 0: two bold chords, on the vertical through
  // the observer.
  EXPECT_NE(svg.find("id=\"map-chord-2\""), std::string::npos);
  EXPECT_EQ(svg.find("id=\"map-chord-3\""), std::string::npos);
  EXPECT_NE(svg.find("id=\"map-observer\""), std::string::npos);
  EXPECT_NE(svg.find("id=\"maximum\""), std::string::npos);
  // No inset: the circles are in plain view.
  EXPECT_EQ(svg.find("inset-clip"), std::string::npos);
  // A circle of radius 1 among ones of 2^31: the observer's surroundings
  // get an inset, the small circle a mark.
  const std::vector<Circle> far{{3, 4, 1}, {2000000000, 2000000000, 2000000000}};
  const Covers far_covers = direction_covers(far);
  v.circles = far;
  v.covers = &far_covers;
  v.expected = best_cover(far);
  const std::string inset = draw_case(v);
  EXPECT_NE(inset.find("inset-clip"), std::string::npos);
  EXPECT_NE(inset.find("r=\"1.5\""), std::string::npos);
}

}  // namespace
}  // namespace kelvo::visualizer
