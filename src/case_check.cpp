#include "case_check.h"

#include <immintrin.h>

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

// One bit per byte of the 64 at p (bit j for p[j]): digits, bytes of no
// class that may stand between integers (neither digits, nor white space
// that extraction skips, nor signs), and signs.
struct ByteClasses {
  std::uint64_t digit;
  std::uint64_t other;
  std::uint64_t sign;
};

// The last digits of the runs in a block that the extractions would read
// one by one exactly as the block shows them: those before the first byte
// of no class, the first sign not followed by a digit, the block's last
// byte and the first run of eight or more digits. Every run taken then has
// a white space or a sign before it and at most seven digits.
inline std::uint64_t readable_ends(const ByteClasses& m) noexcept {
  const std::uint64_t bad = m.other | (m.sign & ~(m.digit >> 1));
  const int valid = std::countr_zero(bad);  // 64 when none is bad
  // Bit j of eight: p[j - 7] to p[j] are all digits.
  const std::uint64_t two = m.digit & m.digit << 1;
  const std::uint64_t four = two & two << 2;
  const std::uint64_t eight = four & four << 4;
  const int long_run = std::countr_zero(eight);
  int cut = valid < 63 ? valid : 63;
  if (long_run < cut) cut = long_run;
  return m.digit & ~(m.digit >> 1) & ((std::uint64_t{1} << cut) - 1);
}

std::uint64_t bits_of(__m128i mask, int part) noexcept {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask)) & 0xFFFF)
         << (16 * part);
}

// readable_ends of the 64 bytes at p, classified 16 at a time.
std::uint64_t block_ends_sse2(const unsigned char* p) noexcept {
  ByteClasses m{0, 0, 0};
  for (int part = 0; part < 4; ++part) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // '0'..'9' move to -128..-119 and '\t'..'\r' to -128..-124, the bottom
    // of the signed range, so that one signed comparison bounds each.
    const __m128i non_digit =
        _mm_cmpgt_epi8(_mm_add_epi8(b, _mm_set1_epi8(0x50)), _mm_set1_epi8(-119));
    const __m128i control =
        _mm_cmpgt_epi8(_mm_set1_epi8(-123), _mm_add_epi8(b, _mm_set1_epi8(0x77)));
    const __m128i space = _mm_or_si128(control, _mm_cmpeq_epi8(b, _mm_set1_epi8(' ')));
    const __m128i sign =
        _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('-')), _mm_cmpeq_epi8(b, _mm_set1_epi8('+')));
    m.digit |= bits_of(non_digit, part);
    m.other |= bits_of(_mm_andnot_si128(_mm_or_si128(space, sign), non_digit), part);
    m.sign |= bits_of(sign, part);
  }
  m.digit = ~m.digit;
  return readable_ends(m);
}

__attribute__((target("avx2"))) std::uint64_t bits_of(__m256i mask, int half) noexcept {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(mask)))
         << (32 * half);
}

// block_ends_sse2, 32 bytes at a time.
__attribute__((target("avx2"))) std::uint64_t block_ends_avx2(const unsigned char* p) noexcept {
  ByteClasses m{0, 0, 0};
  for (int half = 0; half < 2; ++half) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
    const __m256i non_digit =
        _mm256_cmpgt_epi8(_mm256_add_epi8(b, _mm256_set1_epi8(0x50)), _mm256_set1_epi8(-119));
    const __m256i control =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(-123), _mm256_add_epi8(b, _mm256_set1_epi8(0x77)));
    const __m256i space = _mm256_or_si256(control, _mm256_cmpeq_epi8(b, _mm256_set1_epi8(' ')));
    const __m256i sign = _mm256_or_si256(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('-')),
                                         _mm256_cmpeq_epi8(b, _mm256_set1_epi8('+')));
    m.digit |= bits_of(non_digit, half);
    m.other |= bits_of(_mm256_andnot_si256(_mm256_or_si256(space, sign), non_digit), half);
    m.sign |= bits_of(sign, half);
  }
  m.digit = ~m.digit;
  return readable_ends(m);
}

// Integers as found in the buffer, each as the eight bytes that end with
// its last digit (its "window", first byte lowest): the integer's digits,
// the white space or sign before them, and bytes before those that do not
// count.
constexpr int window_slack = 8;  // the converters work eight at a time
using Windows = std::uint64_t[3 * MAX_N + window_slack];

// The window of the integer whose digits end just before q, reading nothing
// before lo; bytes before lo read as zero, which is no digit or sign.
// Needs q >= lo + 2 and lo + 8 readable.
std::uint64_t window_ending(const unsigned char* q, const unsigned char* lo) noexcept {
  std::uint64_t w;
  if (q - lo >= 8) {
    std::memcpy(&w, q - 8, sizeof w);
    return w;
  }
  std::memcpy(&w, lo, sizeof w);
  return w << (8 * (8 - (q - lo)));
}

// Finds up to `need` integers that the extractions would read from the
// buffer of `in`, in order, into w, and returns how many it found; sets
// end_of_last to just after the last one's digits (or to buffered() when
// none is found). Consumes nothing. Does not allocate or throw.
int find_integers(const ByteReader& in, Kernel kernel, int need, Windows& w,
                  const unsigned char*& end_of_last) noexcept {
  const unsigned char* p = in.buffered();
  const unsigned char* const end = in.buffered_end();
  const unsigned char* const lo = in.buffer_begin();
  int k = 0;
  // p is always just after an integer's digits (or where this started, just
  // after the count's), so p[0] is not a digit.
  while (k < need) {
    if (end - p >= block_reach && p - lo >= 8) {
      std::uint64_t ends = kernel == Kernel::avx2 ? block_ends_avx2(p) : block_ends_sse2(p);
      if (ends != 0) {
        // The next block starts after the last run: known at once, so that
        // reading it need not wait for the windows of this one. (When `need`
        // stops the windows first, no block follows.)
        const unsigned char* const block = p;
        p = block + (64 - std::countl_zero(ends));
        // Bytes from block - 8 on are readable, so each window is one load.
        unsigned e;
        do {
          e = static_cast<unsigned>(std::countr_zero(ends));
          ends &= ends - 1;
          std::memcpy(&w[k], block + e - 7, sizeof(std::uint64_t));
        } while (++k < need && ends != 0);
        if (ends != 0) p = block + e + 1;
        continue;
      }
    }
    // One integer at a time near the buffer's ends, after a block of white
    // space, or where the block could not be read.
    const unsigned char* q = p;
    std::int32_t value;
    if (!scan_buffered_int(q, end, value)) break;
    w[k++] = window_ending(q, lo);
    p = q;
  }
  end_of_last = p;
  return k;
}

// Just after the digits of the integer before the one whose digits end just
// before q, both found by find_integers: between two such integers stand
// only white space and the second one's sign.
const unsigned char* before_integer(const unsigned char* q) noexcept {
  while (is_digit(q[-1])) --q;
  if (q[-1] == '-' || q[-1] == '+') --q;
  while (is_space(q[-1])) --q;
  return q;
}

// Two windows' digits (0..9, in place; 0 outside the integer) from w, and
// per window 255 in `minus` when its sign is '-', 0 otherwise. A window's
// digits are those after its last byte that is not a digit, and that byte
// is its sign.
void digits_sse2(const std::uint64_t* w, __m128i& digits, __m128i& minus) noexcept {
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
  const __m128i t = _mm_add_epi8(b, _mm_set1_epi8(0x50));
  // Every byte from the last non-digit down.
  __m128i before = _mm_cmpgt_epi8(t, _mm_set1_epi8(-119));
  before = _mm_or_si128(before, _mm_srli_epi64(before, 8));
  before = _mm_or_si128(before, _mm_srli_epi64(before, 16));
  before = _mm_or_si128(before, _mm_srli_epi64(before, 32));
  digits = _mm_andnot_si128(before, _mm_xor_si128(t, _mm_set1_epi8(-128)));
  // A '-' moved onto the first digit is the sign; any other falls within before.
  const __m128i sign =
      _mm_andnot_si128(before, _mm_slli_epi64(_mm_cmpeq_epi8(b, _mm_set1_epi8('-')), 8));
  minus = _mm_sad_epu8(sign, _mm_setzero_si128());
}

// The numbers of two windows' digits as two 32-bit halves each: the first
// four digits and the last four. Digit pairs come first, in 16 bits
// (2561 = 10 * 256 + 1 puts 10 * low byte + high byte in the high byte).
__m128i fours_sse2(__m128i digits) noexcept {
  const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(digits, _mm_set1_epi16(2561)), 8);
  return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
}

// The integer of each of windows [0, n) into value[0, n), four at a time
// (so value[n, n + 3) is overwritten too, and read windows past n must be
// readable). Does not allocate or throw.
void convert_sse2(const std::uint64_t* window, int n, std::int32_t* value) noexcept {
  for (int i = 0; i < n; i += 4) {
    __m128i da, ma, db, mb;
    digits_sse2(window + i, da, ma);
    digits_sse2(window + i + 2, db, mb);
    const __m128i magnitude =
        _mm_madd_epi16(_mm_packs_epi32(fours_sse2(da), fours_sse2(db)), _mm_set1_epi32(0x00012710));
    const __m128i negative = _mm_cmpgt_epi32(_mm_packs_epi32(ma, mb), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(value + i),
                     _mm_sub_epi32(_mm_xor_si128(magnitude, negative), negative));
  }
}

// digits_sse2 for four windows, each reversed (units first, 0 outside the
// integer), and 1 in `minus` for a '-'.
__attribute__((target("avx2"))) void digits_avx2(const std::uint64_t* w, __m256i& digits,
                                                 __m256i& minus) noexcept {
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                           6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i b =
      _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), reverse);
  const __m256i t = _mm256_add_epi8(b, _mm256_set1_epi8(0x50));
  const __m256i non_digit = _mm256_cmpgt_epi8(t, _mm256_set1_epi8(-119));
  // The digits are now the lowest bytes: subtracting 1 turns them to ones
  // up to the first non-digit, whose lowest bit it clears.
  const __m256i below = _mm256_sub_epi64(non_digit, _mm256_set1_epi64x(1));
  digits = _mm256_and_si256(_mm256_andnot_si256(non_digit, below),
                            _mm256_xor_si256(t, _mm256_set1_epi8(-128)));
  // 1 in the sign's byte (and 0xFF in the digits', which are no '-').
  const __m256i first = _mm256_xor_si256(non_digit, below);
  minus = _mm256_sad_epu8(_mm256_and_si256(first, _mm256_cmpeq_epi8(b, _mm256_set1_epi8('-'))),
                          _mm256_setzero_si256());
}

// fours_sse2 for four reversed windows.
__attribute__((target("avx2"))) __m256i fours_avx2(__m256i digits) noexcept {
  const __m256i pairs = _mm256_maddubs_epi16(digits, _mm256_set1_epi16(0x0A01));
  return _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00640001));
}

// convert_sse2, eight at a time (value[n, n + 7) is overwritten).
__attribute__((target("avx2"))) void convert_avx2(const std::uint64_t* window, int n,
                                                  std::int32_t* value) noexcept {
  for (int i = 0; i < n; i += 8) {
    __m256i da, ma, db, mb;
    digits_avx2(window + i, da, ma);
    digits_avx2(window + i + 4, db, mb);
    // The packs interleave the two groups' windows by 128-bit lane; the
    // permutation puts them back in order.
    const __m256i magnitude = _mm256_madd_epi16(_mm256_packs_epi32(fours_avx2(da), fours_avx2(db)),
                                                _mm256_set1_epi32(0x27100001));
    const __m256i negative = _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_packs_epi32(ma, mb));
    const __m256i signed_value = _mm256_sub_epi32(_mm256_xor_si256(magnitude, negative), negative);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(value + i),
                        _mm256_permute4x64_epi64(signed_value, 0xD8));
  }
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
  Windows w;
  const unsigned char* end_of_last = nullptr;
  const int found = find_integers(*in_, kernel_, 3 * count, w, end_of_last);
  const int circles = found / 3;
  if (circles == 0) return 0;
  const int n = 3 * circles;
  // The converters read up to eight windows past n.
  std::memset(w + n, 0, window_slack * sizeof(std::uint64_t));
  std::int32_t values[3 * MAX_N + window_slack];
  if (kernel_ == Kernel::avx2) {
    convert_avx2(w, n, values);
  } else {
    convert_sse2(w, n, values);
  }
  std::memcpy(c, values, static_cast<std::size_t>(circles) * sizeof(Circle));
  // The integers found past the last whole circle are left unread.
  for (int i = found; i > n; --i) end_of_last = before_integer(end_of_last);
  in_->consume_to(end_of_last);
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
