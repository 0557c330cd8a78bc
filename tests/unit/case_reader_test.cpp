#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "memory_run.h"
#include "reader/case_reader.h"

namespace kelvo {
namespace {

using testing::available_kernels;
using testing::MemoryInput;
using namespace std::string_literals;

struct BadFileCase {
  std::string text;
  const char* problem;
  Position where;     // where the text that is wrong starts
  std::string found;  // that text, up to the next white space
};

const std::string long_token = std::string(40, '9');

const BadFileCase bad_files[] = {
    {"", "the file ends where the count is due", {1, 1}, ""},
    {"   \n", "the file ends where the count is due", {2, 1}, ""},
    {"x", "the count is not an integer", {1, 1}, "x"},
    {"-", "the count is not an integer", {1, 1}, "-"},
    {"- 5", "the count is not an integer", {1, 1}, "-"},
    {"-x5 6", "the count is not an integer", {1, 1}, "-x5"},
    {"1.5", "circle 1: x is not an integer", {1, 2}, ".5"},
    // A fraction is read up to its point; what follows is blamed.
    {"1\n0 10 1.5\n0\n", "the count is not an integer", {2, 7}, ".5"},
    {"3000000000", "the count does not fit in 32 bits", {1, 1}, "3000000000"},
    {"\n\n  " + long_token, "the count does not fit in 32 bits", {3, 3}, long_token.substr(0, 33)},
    {"201", "count 201 is above 200", {1, 1}, ""},
    {"2 0 0 1 0 0 1\r\n  +201", "count 201 is above 200", {2, 3}, ""},
    {"2147483647", "count 2147483647 is above 200", {1, 1}, ""},
    {"1 1 2", "circle 1: the file ends where r is due", {1, 6}, ""},
    {"2 1 2 3 4", "circle 2: the file ends where y is due", {1, 10}, ""},
    {"2 1 2 3 4 5 r", "circle 2: r is not an integer", {1, 13}, "r"},
    {"1 0 2147483648 1", "circle 1: y does not fit in 32 bits", {1, 5}, "2147483648"},
    {std::string("1 0 0 \0\x01 1", 10),
     "circle 1: r is not an integer",
     {1, 7},
     std::string("\0\x01", 2)},
};

TEST(ReadCase, BadFilesNameWhatIsWrongAndWhere) {
  for (const BadFileCase& c : bad_files) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{0}}) {
      MemoryInput in(c.text, chunk);
      CaseStream stream(in.reader());
      Case data;
      CaseRead r = read_case(stream, data);
      while (r.status == CaseStatus::ready) r = read_case(stream, data);
      EXPECT_EQ(r.status, CaseStatus::bad_file) << c.text;
      EXPECT_EQ(r.problem, c.problem) << c.text;
      EXPECT_EQ(r.where.line, c.where.line) << c.text;
      EXPECT_EQ(r.where.column, c.where.column) << c.text;
      EXPECT_EQ(r.found, c.found) << c.text;
    }
  }
}

TEST(ReadCase, ReadsCasesInOrderAndStopsAtZero) {
  MemoryInput in("2\n1 2 3\n-4 +5 -6\n-3\n200 " + [] {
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

// Circles read in place from the buffer must read as the extractions read
// them (a chunk of 1 byte leaves them nothing to read in place), whatever
// the buffer boundaries and forms, and leave the same bytes unread.
// 30 circles in signed and unsigned forms, past the 64-byte buffer.
std::string many_circles() {
  std::string s = "30";
  const char* const signs[] = {"+", "-", ""};
  for (int i = 0; i < 90; ++i) {
    s.append(i % 4 == 0 ? "\n" : "  ");
    s.append(signs[i % 3]);
    s.append(std::to_string(i * 7919 % 100003));
  }
  s.append(" 0");
  return s;
}

const std::string circle_texts[] = {
    "3\n1 2 3\n-4 +5 -6\n7 8 9\n0 rest"s,
    "2 0000001 -0000002 +0000003 00000004 12345678 -1234567 0 rest"s,
    "2 -2147483648 2147483647 1 2 3 4\t0\v\f\r rest"s,
    "4 1 2 3 4 5 6 7 8 9 10 11 12 0"s,
    "3 1 2 3 4 5 6 7 8 +-9 0"s,
    "3 1 2 3 4 5 6 7 8 2147483648 0"s,
    "3 1 2 3 4 5 6 7 8 - 9 0"s,
    "3 1 2 3 4 5 6 7 8"s,
    "3 1 2 3 4 5 6 7 8 9"s,
    "2 1 2 3x 4 5 6 0"s,
    "2 1 2 3.5 4 5 6 0"s,
    "2 1 2 3\0 4 5 6 0"s,
    many_circles(),
    "5 -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11 -12 -13 -14 -15 0"s,
};

// Case files of `circles` circles whose integers and separators are drawn
// from tables of forms, some with a bad integer or byte where `bad` says.
std::string drawn_case(unsigned seed, int circles, int bad) {
  const char* const separators[] = {" ", " ", " ", "\n", "  ", "\t", "\r\n", "\v", "\f", "   \n  "};
  const char* const signs[] = {"", "", "-", "+"};
  const char* const numbers[] = {
      "0",       "7",        "42",        "999",        "1000",       "123456",        "1234567",
      "0000009", "00000009", "12345678",  "2147483647", "2147483648", "0000000000012", "65536",
      "3",       "1",        "999999999", "1000000000", "4294967295", "00000000001"};
  const char* const bad_tokens[] = {"x", "1.5", "+-3", "--3", "- 3", "3x"};
  std::uint64_t state = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto draw = [&](std::size_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state >> 33) % n;
  };
  std::string s = std::to_string(circles);
  for (int i = 0; i < 3 * circles; ++i) {
    s += separators[draw(std::size(separators))];
    if (i == bad) {
      s += bad_tokens[draw(std::size(bad_tokens))];
      if (draw(2) == 0) s.push_back('\0');
    } else {
      s += signs[draw(std::size(signs))];
      s += numbers[draw(std::size(numbers))];
    }
  }
  s += " 0 rest";
  return s;
}

std::vector<std::string> texts_to_compare() {
  std::vector<std::string> texts(std::begin(circle_texts), std::end(circle_texts));
  for (unsigned seed = 0; seed < 40; ++seed) {
    const int circles = 1 + static_cast<int>(seed * 37 % 200);
    texts.push_back(drawn_case(
        seed, circles,
        seed % 3 == 0 ? static_cast<int>(seed * 101 % (3 * static_cast<unsigned>(circles))) : -1));
  }
  return texts;
}

// Reads the first case of `bytes` with the extractions alone (a chunk of 1
// byte leaves nothing to read in place) and in place with `kernel`, `chunk`
// bytes at a time through a buffer of `buffer`, and compares the results
// and what is left unread.
void expect_same_reads(const std::string& bytes, const KernelTable& kernel, std::size_t chunk,
                       std::size_t buffer) {
  MemoryInput slow(bytes, 1);
  CaseStream slow_stream(slow.reader());
  Case want;
  const CaseRead want_read = read_case(slow_stream, want);
  MemoryInput fast(bytes, chunk, buffer);
  CaseStream fast_stream(fast.reader(), kernel);
  Case got;
  const CaseRead got_read = read_case(fast_stream, got);
  const std::string where = bytes + " kernel " + kernel.name + " chunk " + std::to_string(chunk) +
                            " buffer " + std::to_string(buffer);
  EXPECT_EQ(got_read.status, want_read.status) << where;
  EXPECT_EQ(got_read.problem, want_read.problem) << where;
  EXPECT_EQ(got.count, want.count) << where;
  for (std::size_t i = 0; i < want.circles().size(); ++i) {
    EXPECT_EQ(got.c[i].x, want.c[i].x) << where << " circle " << i;
    EXPECT_EQ(got.c[i].y, want.c[i].y) << where << " circle " << i;
    EXPECT_EQ(got.c[i].r, want.c[i].r) << where << " circle " << i;
  }
  EXPECT_EQ(fast.rest(), slow.rest()) << where;
}

TEST(ReadCase, CirclesReadInPlaceMatchTheExtractions) {
  for (const std::string& bytes : texts_to_compare()) {
    for (const KernelTable* kernel : available_kernels()) {
      for (const auto& [chunk, buffer] : {std::pair<std::size_t, std::size_t>{0, 64},
                                          {2, 64},
                                          {3, 64},
                                          {5, 64},
                                          {9, 64},
                                          {10, 64},
                                          {11, 64},
                                          {17, 64},
                                          {40, 64},
                                          {0, 4096},
                                          {71, 4096},
                                          {72, 4096},
                                          {73, 4096},
                                          {100, 4096},
                                          {1000, 4096},
                                          {0, 200}}) {
        expect_same_reads(bytes, *kernel, chunk, buffer);
      }
    }
  }
}

// One integer form at every offset from the first block read in place
// (which starts right after the count, the buffer's first eight bytes
// being white space): its sign or last digit on the block's last bytes or
// the next block's first, after integers read from the same block; forms of
// eight to ten digits, which the block reads, and of eleven or more, which
// it leaves to the one-at-a-time read, in range and out of it.
TEST(ReadCase, FormsAtEveryBlockOffsetMatchTheExtractions) {
  const char* const forms[] = {
      "-1234567",    "+0000007",     "12345678",   "-12345678",   "9999999",
      "-0",          "+-5",          "- 5",        "-",           "+",
      "-x",          "7x",           "0000000",    "-2147483648", "2147483647",
      "-2147483649", "+0999999999",  "1000000000", "99999999999", "00000000000",
      "2147483647x", "2147483648",   "-999999999", "9999999999",  "4294967296",
      "+0000000001", "-00000000001", "1999999999", "12345678901"};
  // The form as a circle's x (after one whole circle) and as its r (after
  // two integers of a circle, which are then left unread).
  const char* const before[] = {"1 -22 +333 ", "1 -22 "};
  for (const char* form : forms) {
    for (const char* lead : before) {
      for (int shift = 0; shift <= 72; ++shift) {
        const std::string bytes = "        4" + std::string(static_cast<std::size_t>(shift), ' ') +
                                  lead + form + " -55 66\n7 8 9 10 11 12 0 rest";
        for (const KernelTable* kernel : available_kernels()) {
          expect_same_reads(bytes, *kernel, 0, 4096);
          expect_same_reads(bytes, *kernel, 0, 90);
        }
      }
    }
  }
}

TEST(ReadCase, ReportLineNamesTheCase) {
  EXPECT_EQ(bad_case_file_line(4, "count 250 is above 200"),
            "bad case file: case 4: count 250 is above 200");
}

}  // namespace
}  // namespace kelvo
