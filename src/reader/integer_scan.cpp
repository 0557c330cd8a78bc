#include "reader/integer_scan.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reader/int_reader.h"

namespace kelvo {
namespace {

static_assert(sizeof(Circle) == 3 * sizeof(std::int32_t), "circles are read as integer triples");

// The block scan reads 64 bytes; the tails it loads end within them and
// start up to seven bytes before (which `p - lo >= 8` keeps readable). The
// eight bytes past the block are a margin, never read.
constexpr std::ptrdiff_t block_reach = 64 + 8;

// Integers as found in the buffer, each as its tail: the eight bytes that
// end with its last digit, first byte lowest. They hold the integer's
// digits, the white space or sign before them, and bytes before those that
// do not count.
constexpr int tail_slack = 8;  // the converters work eight at a time
using Tails = std::uint64_t[3 * MAX_N + tail_slack];

// The tail of the integer whose digits end just before q, reading nothing
// before lo; bytes before lo read as zero, which is no digit or sign.
// Needs q >= lo + 2 and lo + 8 readable.
std::uint64_t tail_ending(const unsigned char* q, const unsigned char* lo) noexcept {
  std::uint64_t w;
  if (q - lo >= 8) {
    std::memcpy(&w, q - 8, sizeof w);
    return w;
  }
  std::memcpy(&w, lo, sizeof w);
  return w << (8 * (8 - (q - lo)));
}

// Integers of eight to ten digits: the k-th integer found is value[j] for
// k = at[j], in order; its tail is a placeholder.
struct LongValues {
  int count = 0;
  int at[3 * MAX_N];
  std::int32_t value[3 * MAX_N];
};

// Integer k, of eight to ten digits, found with its value: kept aside, its
// tail a placeholder.
void keep_long(int k, std::int32_t value, LongValues& longs, Tails& tails) noexcept {
  longs.at[longs.count] = k;
  longs.value[longs.count++] = value;
  tails[k] = 0;
}

// The integer of eight to ten digits whose last digit is last[0], with a
// white space or its sign before them, when it fits in 32 bits, into
// value. Reads from the byte before the digits to last[0].
bool long_run_value(const unsigned char* last, std::int32_t& value) noexcept {
  std::uint64_t x;
  std::memcpy(&x, last - 7, sizeof x);
  std::int64_t magnitude = digits_value(x ^ 0x3030303030303030, 8);
  const unsigned char* s = last - 8;
  if (is_digit(*s)) {
    magnitude += std::int64_t{*s - '0'} * 100000000;
    --s;
    if (is_digit(*s)) {
      magnitude += std::int64_t{*s - '0'} * 1000000000;
      --s;
    }
  }
  const bool negative = *s == '-';
  if (magnitude > std::int64_t{2147483647} + (negative ? 1 : 0)) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// Finds up to `need` integers that the extractions would read from the
// buffer of `in`, in order, into tails (and longs, for those of eight
// digits or more), and returns how many it found; sets end_of_last to just
// after the last one's digits (or to where it started when none is found).
// Consumes nothing.
int find_integers(const ByteReader& in, const KernelTable& kernels, int need, Tails& tails,
                  LongValues& longs, const unsigned char*& end_of_last) noexcept {
  const unsigned char* p = in.buffered();
  const unsigned char* const end = in.buffered_end();
  const unsigned char* const lo = in.buffer_begin();
  int k = 0;
  // p is always just after an integer's digits (or where this started, just
  // after the count's), so p[0] is not a digit.
  while (k < need) {
    if (end - p >= block_reach && p - lo >= 8) {
      const RunEnds runs = kernels.integer_ends(p);
      std::uint64_t ends = runs.all;
      if (ends != 0) {
        // The next block starts after the last run: known at once, so that
        // reading it need not wait for the tails of this one. (When `need`
        // stops the tails first, no block follows.)
        const unsigned char* const block = p;
        p = block + (64 - std::countl_zero(ends));
        const int first = k;
        // Bytes from block - 8 on are readable, so each tail is one load.
        unsigned e;
        do {
          e = static_cast<unsigned>(std::countr_zero(ends));
          ends &= ends - 1;
          std::memcpy(&tails[k], block + e - 7, sizeof(std::uint64_t));
        } while (++k < need && ends != 0);
        if (ends != 0) p = block + e + 1;
        // The long runs taken, each read from the block (with the byte
        // before it, as it starts at byte 1 or later); one that does not
        // fit ends the integers found before it.
        if ((runs.long_runs & ((std::uint64_t{2} << e) - 1)) != 0) {
          std::uint64_t rest = runs.all;
          for (int at = first; at < k; ++at, rest &= rest - 1) {
            const unsigned j = static_cast<unsigned>(std::countr_zero(rest));
            if ((runs.long_runs >> j & 1) == 0) continue;
            std::int32_t value;
            if (!long_run_value(block + j, value)) {
              const std::uint64_t before = runs.all & ((std::uint64_t{1} << j) - 1);
              end_of_last = before == 0 ? block : block + (64 - std::countl_zero(before));
              return at;
            }
            keep_long(at, value, longs, tails);
          }
        }
        continue;
      }
    }
    // One integer at a time near the buffer's ends, after a block of white
    // space, where the block could not be read, or where its first run is
    // too long (eleven digits or more, read as read_int reads them).
    const unsigned char* q = p;
    std::int32_t value;
    if (scan_buffered_int(q, end, value)) {
      tails[k++] = tail_ending(q, lo);
    } else if (read_buffered_long_int(q, end, value)) {
      keep_long(k++, value, longs, tails);
    } else {
      break;
    }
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

}  // namespace

int read_buffered_circles(ByteReader& in, const KernelTable& kernels, Circle* c,
                          int count) noexcept {
  if (count <= 0) return 0;
  Tails tails;
  LongValues longs;
  const unsigned char* end_of_last = nullptr;
  const int found = find_integers(in, kernels, 3 * count, tails, longs, end_of_last);
  const int circles = found / 3;
  if (circles == 0) return 0;
  const int n = 3 * circles;
  // The converters read up to eight tails past n.
  std::memset(tails + n, 0, tail_slack * sizeof(std::uint64_t));
  std::int32_t values[3 * MAX_N + tail_slack];
  kernels.integer_values(tails, n, values);
  for (int j = 0; j < longs.count && longs.at[j] < n; ++j) values[longs.at[j]] = longs.value[j];
  std::memcpy(c, values, static_cast<std::size_t>(circles) * sizeof(Circle));
  // The integers found past the last whole circle are left unread.
  for (int i = found; i > n; --i) end_of_last = before_integer(end_of_last);
  in.consume_to(end_of_last);
  return circles;
}

}  // namespace kelvo
