#include <gtest/gtest.h>

#include <string>

#include "case_check.h"
#include "test_support.h"

namespace kelvo {
namespace {

using testing::StringInput;

struct BadFileCase {
  const char* text;
  const char* problem;
};

const BadFileCase bad_files[] = {
    {"", "the file ends where the count is due"},
    {"   \n", "the file ends where the count is due"},
    {"x", "the count is not an integer"},
    {"-", "the count is not an integer"},
    {"1.5", "circle 1: x is not an integer"},
    {"3000000000", "the count does not fit in 32 bits"},
    {"201", "count 201 is above 200"},
    {"2147483647", "count 2147483647 is above 200"},
    {"1 1 2", "circle 1: the file ends where r is due"},
    {"2 1 2 3 4", "circle 2: the file ends where y is due"},
    {"2 1 2 3 4 5 r", "circle 2: r is not an integer"},
    {"1 0 2147483648 1", "circle 1: y does not fit in 32 bits"},
};

TEST(ReadCase, BadFilesNameWhatIsWrong) {
  for (const BadFileCase& c : bad_files) {
    StringInput in(c.text, 1);
    CaseStream stream(in.reader());
    Case data;
    const CaseRead r = read_case(stream, data);
    EXPECT_EQ(r.status, CaseStatus::bad_file) << c.text;
    EXPECT_EQ(r.problem, c.problem) << c.text;
  }
}

TEST(ReadCase, ReadsCasesInOrderAndStopsAtZero) {
  StringInput in("2\n1 2 3\n-4 +5 -6\n-3\n200 " + [] {
    std::string circles;
    for (int i = 0; i < 200; ++i) circles += "7 8 9 ";
    return circles;
  }() + "0 junk never read");
  CaseStream stream(in.reader());
  Case data;

  ASSERT_EQ(read_case(stream, data).status, CaseStatus::ready);
  ASSERT_EQ(data.circles().size(), 2U);
  EXPECT_EQ(data.c[1].x, -4);
  EXPECT_EQ(data.c[1].y, 5);
  EXPECT_EQ(data.c[1].r, -6);

  ASSERT_EQ(read_case(stream, data).status, CaseStatus::ready);  // a negative count
  EXPECT_EQ(data.count, -3);
  EXPECT_TRUE(data.circles().empty());

  ASSERT_EQ(read_case(stream, data).status, CaseStatus::ready);
  EXPECT_EQ(data.circles().size(), 200U);

  EXPECT_EQ(read_case(stream, data).status, CaseStatus::end_of_cases);
  EXPECT_EQ(in.rest(), " junk never read");
}

TEST(ReadCase, ReportLineNamesTheCase) {
  EXPECT_EQ(bad_case_file_line(4, "count 250 is above 200"),
            "bad case file: case 4: count 250 is above 200");
}

}  // namespace
}  // namespace kelvo
