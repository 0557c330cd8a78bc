#include "case_check.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstring>

#include "sweep.h"
#include "three_decimal.h"

namespace kelvo {
namespace {

constexpr const char* field_names[] = {"x", "y", "r"};

static_assert(sizeof(Circle) == 3 * sizeof(std::int32_t), "circles are read as integer triples");

// The block reader looks at 64 bytes and loads 8 from any of them.
constexpr std::ptrdiff_t block_reach = 64 + 8;

// One bit per byte of the 64 at p (bit j for p[j]): digits, the bytes that
// may stand between digits (white space that extraction skips, and signs),
// signs, and minus signs.
struct ByteClasses {
  std::uint64_t digit;
  std::uint64_t between;
  std::uint64_t sign;
  std::uint64_t minus;
};

std::uint64_t bits_of(__m128i mask, int part) noexcept {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask)) & 0xFFFF)
         << (16 * part);
}

ByteClasses classes_of(const unsigned char* p) noexcept {
  ByteClasses m{0, 0, 0, 0};
  for (int part = 0; part < 4; ++part) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Unsigned b - base <= span, as min(b - base, span) == b - base.
    const auto within = [&](char base, char span) {
      const __m128i d = _mm_sub_epi8(b, _mm_set1_epi8(base));
      return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(span)), d);
    };
    const __m128i minus = _mm_cmpeq_epi8(b, _mm_set1_epi8('-'));
    const __m128i sign = _mm_or_si128(minus, _mm_cmpeq_epi8(b, _mm_set1_epi8('+')));
    const __m128i space =
        _mm_or_si128(within('\t', '\r' - '\t'), _mm_cmpeq_epi8(b, _mm_set1_epi8(' ')));
    m.digit |= bits_of(within('0', 9), part);
    m.between |= bits_of(_mm_or_si128(space, sign), part);
    m.sign |= bits_of(sign, part);
    m.minus |= bits_of(minus, part);
  }
  return m;
}

// What went wrong with one failed extraction, naming the value that was due.
std::string describe_failure(const CaseStream& in, std::string_view what) {
  std::string text;
  switch (in.status()) {
    case IntStatus::end_of_input:
      if (in.read_failed()) {
        text = "cannot read the case file where ";
        text += what;
        text += " is due";
      } else {
        text = "the file ends where ";
        text += what;
        text += " is due";
      }
      break;
    case IntStatus::not_integer:
      text = std::string(what) + " is not an integer";
      break;
    case IntStatus::out_of_range:
      text = std::string(what) + " does not fit in 32 bits";
      break;
    case IntStatus::ok:
      break;
  }
  return text;
}

}  // namespace

CaseStream& CaseStream::operator>>(std::int32_t& value) noexcept {
  if (status_ != IntStatus::ok) return *this;
  const IntRead r = read_int(*in_);
  status_ = r.status;
  if (r.status == IntStatus::ok) value = r.value;
  return *this;
}

int CaseStream::read_buffered_circles(Circle* c, int count) noexcept {
  if (status_ != IntStatus::ok || count <= 0) return 0;
  const unsigned char* p = in_->buffered();
  const unsigned char* const end = in_->buffered_end();
  const int need = 3 * count;
  std::int32_t values[3 * MAX_N];
  const unsigned char* after[3 * MAX_N];  // just after each integer read
  int k = 0;                              // integers read
  // p is always just after an integer's digits (or where this started, just
  // after the count's), so p[0] is not a digit.
  while (k < need) {
    if (end - p >= block_reach) {
      // The integers of 64 bytes at once: digit runs from the byte classes,
      // each parsed on its own. Bytes before `valid` are digits, white space
      // or signs followed by a digit; a run taken ends before it and before
      // the block's last byte, and is at most seven digits long: then the
      // extractions read the same sign, digits and end.
      const ByteClasses m = classes_of(p);
      const std::uint64_t bad = ~(m.digit | m.between) | (m.sign & ~(m.digit >> 1));
      const int valid = std::countr_zero(bad);  // 64 when none is bad
      const int limit = valid < 63 ? valid : 63;
      const std::uint64_t minus_before = m.minus << 1;  // bit j: p[j - 1] is '-'
      std::uint64_t starts = m.digit & ~(m.digit << 1);
      int taken = 0;  // the end of the last run taken
      while (starts != 0) {
        const int s = std::countr_zero(starts);
        const int length = std::countr_zero(~(m.digit >> s));
        if (s + length > limit || length > 7) break;
        std::uint64_t x;
        std::memcpy(&x, p + s, sizeof x);
        const auto magnitude =
            static_cast<std::uint32_t>(digits_value(x ^ 0x3030303030303030, length));
        const auto negative = static_cast<std::uint32_t>(minus_before >> s & 1);
        values[k] = static_cast<std::int32_t>((magnitude ^ (0 - negative)) + negative);
        taken = s + length;
        after[k] = p + taken;
        starts &= starts - 1;
        if (++k == need) break;
      }
      if (taken > 0) {
        p += taken;
        continue;
      }
    }
    // One integer at a time near the buffer's end, after a block of white
    // space, or where the block could not be read.
    const unsigned char* q = p;
    if (!scan_buffered_int(q, end, values[k])) break;
    p = q;
    after[k++] = p;
  }
  const int circles = k / 3;
  if (circles == 0) return 0;
  std::memcpy(c, values, static_cast<std::size_t>(circles) * sizeof(Circle));
  in_->consume_to(after[3 * circles - 1]);
  return circles;
}

CaseStream& operator>>(CaseStream& in, Circle& c) noexcept {
  std::int32_t* fields[] = {&c.x, &c.y, &c.r};
  for (int i = 0; i < 3; ++i) {
    if (!(in >> *fields[i])) {
      in.failed_field_ = i;
      break;
    }
  }
  return in;
}

CaseRead read_case(CaseStream& in, Case& out) {
  std::int32_t count = 0;
  if (!(in >> count)) return {CaseStatus::bad_file, describe_failure(in, "the count")};
  if (count == 0) return {CaseStatus::end_of_cases, {}};
  if (count > MAX_N) {
    return {CaseStatus::bad_file,
            "count " + std::to_string(count) + " is above " + std::to_string(MAX_N)};
  }
  out.count = count;
  for (int i = 0; i < count; ++i) {
    // Most circles are read in place, a buffer at a time; the extractions
    // take each one that is not (at a buffer's end, or in a rarer form).
    i += in.read_buffered_circles(out.c.data() + i, count - i);
    if (i == count) break;
    if (!(in >> out.c[static_cast<std::size_t>(i)])) {
      const std::string what = field_names[in.failed_field()];
      return {CaseStatus::bad_file,
              "circle " + std::to_string(i + 1) + ": " + describe_failure(in, what)};
    }
  }
  return {CaseStatus::ready, {}};
}

std::string bad_case_file_line(int id, std::string_view problem) {
  std::string text = "bad case file: case " + std::to_string(id) + ": ";
  text += problem;
  return text;
}

CaseStep solve(CaseFiles& files, int id) {
  Case& data = files.scratch;
  const CaseRead read = read_case(files.cases, data);
  if (read.status == CaseStatus::end_of_cases) return CaseStep::end;
  if (read.status == CaseStatus::bad_file) {
    files.report.line(bad_case_file_line(id, read.problem));
    return CaseStep::judge_error;
  }

  const RealRead answer = files.answers.next();
  if (!answer.ok) {
    files.report.line("missing Case " + std::to_string(id));
    files.report.line("WRONG ANSWER");
    files.bad = true;
    return CaseStep::next;
  }

  // The sweep is pure, so it runs only for cases whose answer was read: a
  // missing answer reports no expected value.
  const double best_cover = kelvo::best_cover(data.circles());
  if (!within_tolerance(answer.value, best_cover)) {
    files.report.line("Case " + std::to_string(id));
    files.report.line(std::string("WRONG ANSWER: ").append(three_decimal(answer.value).view()));
    files.report.line(std::string("EXPECTING: ").append(three_decimal(best_cover).view()));
    files.report.line("WRONG ANSWER");
    files.bad = true;
  }
  files.copy.line(three_decimal(answer.value).view());
  return CaseStep::next;
}

}  // namespace kelvo
