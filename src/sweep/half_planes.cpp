#include "sweep/half_planes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "sweep/first_seen.h"

namespace kelvo {
namespace {

// True where circle i passes the formula's front test at direction t:
// proj = (x * sun_x + y * sun_y) / length is not below 0. It has the sign of
// the dot product, computed as in the formula (docs/sweep.md, "Fine
// bounds"), so no division is needed.
bool in_front(const Directions& dir, const Setup& s, int i, int t) noexcept {
  return !(s.x[i] * dir.sun_x[t] + s.y[i] * dir.sun_y[t] < 0);
}

// Bit j for 0 <= j < 8: circle i passes the front test at direction
// from + j, counted modulo 1440 (0 <= from < 1440).
unsigned front_bits(const Directions& dir, const KernelTable& k, const Setup& s, int i,
                    int from) noexcept {
  if (from <= DIRECTIONS - 8) return k.front_bits(dir, s.x[i], s.y[i], from);
  unsigned bits = 0;
  for (int j = 0; j < 8; ++j) {
    const int t = from + j;
    bits |= static_cast<unsigned>(in_front(dir, s, i, t >= DIRECTIONS ? t - DIRECTIONS : t)) << j;
  }
  return bits;
}

// The arc [start, start + length) of directions, counted modulo 1440, where
// half-plane circle i counts: the front test changes only once at each end,
// and only within the first and last eight directions of the window
// (docs/sweep.md). False when the tests do not show that shape, and the
// circle is then bounded like any other.
bool find_arc(const Directions& dir, const KernelTable& k, const Setup& s, int i, int& start,
              int& length) noexcept {
  const int first = s.first[i];
  const int last = s.last[i];
  if (s.dist[i] == 0) {  // on the observer: in front everywhere
    start = 0;
    length = DIRECTIONS;
    return true;
  }
  if (last - first >= DIRECTIONS) return false;
  // The sixteen tests, eight at each end (0 <= first < 1440 and last <
  // first + 1440): bit k of ahead for first + k, of behind for last - 8 + k.
  const unsigned ahead = front_bits(dir, k, s, i, first);
  const unsigned behind = front_bits(dir, k, s, i, (last - 8 + DIRECTIONS) % DIRECTIONS);
  if (ahead == 0 || behind == 0) return false;
  const int from = first + std::countr_zero(ahead);
  const int to = last - 8 + (31 - std::countl_zero(behind));  // the last direction in front
  if (to - from < DIRECTIONS / 2 - 24) return false;
  start = from % DIRECTIONS;
  length = to - from + 1;
  return true;
}

// 2^e for 2^e <= v < 2^(e + 1), v a positive normal double: the doubles
// there are spaced by 2^(e - 52).
double binade_floor(double v) noexcept {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & 0xFFF0000000000000U);
}

// What changes at one slot (a direction where arcs start, or one past where
// they end): the values added there, and the counts.
struct Slot {
  double hi;  // the exact sum of the values added, as hi + lo
  double lo;
  double q[3];    // the quadratic form's coefficients, as plain sums
  int varying;    // half-plane circles that are not constant
  int unsteady;   // of them, those that are not steady
  int others;     // windows of the other circles
  bool boundary;  // a constant or steady circle's arc starts or ends here
};

// Slots 0 .. 1440 of a kind, only those where something changes set up.
template <typename Slot>
class Slots {
 public:
  Slot& at(int t) noexcept {
    std::uint64_t& word = touched_[t >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (t & 63);
    if ((word & bit) == 0) {
      word |= bit;
      slots_[t] = Slot{};
    }
    return slots_[t];
  }
  // The next slot from t on that was set up, or DIRECTIONS + 1.
  int next(int t) const noexcept {
    for (int w = t >> 6; w < words; ++w) {
      std::uint64_t bits = touched_[w];
      if (w == t >> 6) bits &= ~std::uint64_t{0} << (t & 63);
      if (bits != 0) return 64 * w + std::countr_zero(bits);
    }
    return DIRECTIONS + 1;
  }
  const Slot& operator[](int t) const noexcept { return slots_[t]; }

 private:
  static constexpr int words = (DIRECTIONS + 1 + 63) / 64;
  std::uint64_t touched_[words] = {};
  Slot slots_[DIRECTIONS + 1];
};

// hi + lo += v, exactly but for the rounding of lo (two-sum).
void add_exactly(double& hi, double& lo, double v) noexcept {
  const double sum = hi + v;
  const double v_part = sum - hi;
  lo += (hi - (sum - v_part)) + (v - v_part);
  hi = sum;
}

// Ranges of at least this many directions take the members' bound from the
// vector kernel; shorter ones, where a call would cost more than it saves,
// from the same steps here (cost only).
constexpr int long_range = 16;

// Calls add(slot, sign) for the two ends of [start, start + length),
// modulo 1440: +1 at its start, -1 past its end, twice when it wraps.
template <typename Add>
void over_arc(int start, int length, Add add) noexcept {
  const int end = start + length;
  add(start, 1);
  if (end <= DIRECTIONS) {
    add(end, -1);
  } else {
    add(DIRECTIONS, -1);
    add(0, 1);
    add(end - DIRECTIONS, -1);
  }
}

// A member's arc, [start, start + length) modulo 1440.
struct Arc {
  int start;
  int length;
};

// The arc over which member i's terms go into the members' sums: its own,
// or for the first of a mirror pair the whole turn (P4a).
Arc summed_arc(const HalfPlanes& h, int i) noexcept {
  return h.paired[i] == 1 ? Arc{0, DIRECTIONS} : Arc{h.arc_start[i], h.arc_length[i]};
}

// The direction just past member i's arc, modulo 1440.
int arc_end(const HalfPlanes& h, int i) noexcept {
  return (h.arc_start[i] + h.arc_length[i]) % DIRECTIONS;
}

// The tangent of sqrt at v1 = r_sq - dist / 2, midway through the values
// that r_sq - dist_sq takes for a member that varies, rounded up
// (docs/sweep.md, P3): each term is at most 2 (a + k q), with q = (x unit_x
// + y unit_y)^2; slope = 0.5 / sqrt(v1).
struct Tangent {
  double v1;
  double a;
  double slope;
  double k;
};
Tangent tangent_of(double dist, double r_sq) noexcept {
  const double v1 = r_sq - 0.5 * dist;
  const double root = std::sqrt(v1);
  const double pull = ((0.25 * dist) / root) * (1 - 0x1p-49);
  const double slope = 0.5 / root;
  return {v1, (root * (1 + 0x1p-49) - pull) * (1 + 0x1p-49), slope, slope * (1 + 0x1p-49)};
}

// About the most that bent_bounds can take off a member's bound.
double bend_of(double dist, double k) noexcept {
  return (dist * dist) * ((k * k) * k) * 0.5;
}

// The class of a member that is not constant, added to h if there is room,
// or -1 when it is not steady: its key changes too often to pay (cost
// only), r_sq - dist_sq may leave r_sq's binade, or there is no room.
int steady_class(const Setup& s, int i, HalfPlanes& h) noexcept {
  const double dist = s.dist[i];
  const double r_sq = s.r_sq[i];
  if (!(r_sq >= 0x1p52)) return -1;  // the gap is below 1
  // low = 2^e <= r_sq < 2^(e + 1), and gap = 2^(e - 52), the spacing of
  // the doubles there: r_sq is a multiple of it.
  const double low = binade_floor(r_sq);
  const double gap = low * 0x1p-52;
  // (r_sq - low) - gap is exact: both steps stay on multiples of gap below
  // 2^e.
  if (!(dist <= 32 * gap && (r_sq - low) - gap >= dist)) return -1;
  const CentreUpToSign centre = centre_up_to_sign(s, i);
  const double x = centre.x;
  const double y = centre.y;
  const double base = 1.5 * low;
  const std::uint8_t side = centre.mirrored ? 2 : 1;
  for (int c = 0; c < h.classes; ++c) {
    if (h.class_x[c] == x && h.class_y[c] == y && h.class_base[c] == base) {
      h.class_sides[c] |= side;
      return c;
    }
  }
  if (h.classes == STEADY_CLASSES) return -1;
  const int c = h.classes++;
  h.class_x[c] = x;
  h.class_y[c] = y;
  h.class_dist[c] = dist;
  h.class_base[c] = base;
  h.class_gap[c] = gap;
  h.class_sides[c] = side;
  return c;
}

// Sets h.paired (docs/sweep.md, P4a): by a table of the members' centres up
// to sign and r*r, each member that no earlier one has taken waits for its
// image; two are paired where their arcs split the turn exactly, each
// ending where the other starts (else, where a front test is 0 at both,
// the two count together there, and neither is paired: cost only). Only
// where the centres of the members off the observer sum to 0: elsewhere not
// every member pairs, and the search is left out (cost only).
void pair_mirrors(const Setup& s, int n, HalfPlanes& h) noexcept {
  std::fill(std::begin(h.paired), std::end(h.paired), std::uint8_t{0});
  // The centres of the members off the observer, summed (exact: integers
  // below 2^31 in size, at most MAX_N of them), are 0 where they pair.
  const auto off_observer = [&](int i) {
    return (h.member[i] != 0) & (h.arc_length[i] < DIRECTIONS);
  };
  double sum_x = 0;
  double sum_y = 0;
  int off = 0;
  for (int i = 0; i < n; ++i) {
    const bool counted = off_observer(i);
    sum_x += counted ? s.x[i] : 0;
    sum_y += counted ? s.y[i] : 0;
    off += counted ? 1 : 0;
  }
  if (sum_x != 0 || sum_y != 0 || off < 2) return;
  FirstSeen seen;
  int keys = 0;
  std::int16_t waiting[MAX_N][2];  // per key, a member of each side, or -1
  for (int i = 0; i < n; ++i) {
    if (!off_observer(i)) continue;
    const CentreUpToSign c = centre_up_to_sign(s, i);
    const int before = keys;
    // A member's coordinates are below 2^30 in size (it is deep): the key
    // is the centre, exactly, and r*r's bits.
    const int key = seen.find(
        static_cast<std::int64_t>(c.x) * (std::int64_t{1} << 32) + static_cast<std::int64_t>(c.y),
        std::bit_cast<std::int64_t>(s.r_sq[i]), keys);
    if (key == before) waiting[key][0] = waiting[key][1] = -1;
    const int side = c.mirrored ? 1 : 0;
    const int image = waiting[key][1 - side];
    if (image >= 0 && arc_end(h, image) == h.arc_start[i] && arc_end(h, i) == h.arc_start[image]) {
      h.paired[image] = 1;
      h.paired[i] = 2;
      waiting[key][1 - side] = -1;
    } else {
      waiting[key][side] = static_cast<std::int16_t>(i);
    }
  }
}

}  // namespace

void find_members(const Directions& dir, const KernelTable& kernels, const Setup& s, int n,
                  HalfPlanes& h) noexcept {
  h.count = 0;
  h.slack_others = 0;
  h.segments = 0;
  h.classes = 0;
  h.bend_size = 0;
  h.varying = 0;
  // Worth it where deep circles carry a fair share of the window samples,
  // or most of the bounds' slack: elsewhere the other circles' bounds
  // decide, and cost. Cost only (docs/sweep.md, P8).
  if (s.deep_samples < HALF_PLANE_LEAST_SAMPLES || s.deep_samples < s.samples / HALF_PLANE_SHARE) {
    double deep_slack = 0;
    for (int i = 0; i < n; ++i) deep_slack += s.deep[i] != 0 ? s.slack_of[i] : 0;
    if (!(2 * deep_slack >= s.slack)) return;
  }
  // The arcs last found, by centre and window, in a few places chosen by
  // the centre: find_arc reads nothing else of a circle, so a circle with
  // the centre and the window of one looked at before has its arc (cost
  // only: members often share a few centres).
  struct Found {
    bool used = false;
    double x;
    double y;
    int first;
    int last;
    bool arc;
    int start;
    int length;
  };
  Found found[8];
  for (int i = 0; i < n; ++i) {
    const double dist = s.dist[i];
    const bool deep = s.deep[i] != 0 && (dist == 0 || dist <= s.r_sq[i] * HALF_PLANE_DEPTH);
    h.member[i] = 0;
    if (!deep) continue;
    Found& f =
        found[hash_of(static_cast<std::int64_t>(s.x[i]), static_cast<std::int64_t>(s.y[i])) >> 61];
    if (!f.used || f.last != s.last[i] || f.first != s.first[i] || f.x != s.x[i] || f.y != s.y[i]) {
      f = {true, s.x[i], s.y[i], s.first[i], s.last[i], false, 0, 0};
      f.arc = find_arc(dir, kernels, s, i, f.start, f.length);
    }
    h.arc_start[i] = f.start;
    h.arc_length[i] = f.length;
    h.member[i] = f.arc ? 1 : 0;
    h.count += h.member[i];
  }
}

bool steady_members(const Setup& s, int n, HalfPlanes& h) noexcept {
  // Kept only when every member that is not constant is steady, since a
  // member that is not counts on half the turn, where no direction is in a
  // segment (cost only, P10).
  bool all_steady = true;
  for (int i = 0; i < n && all_steady; ++i) {
    if (h.member[i] == 0) continue;
    const bool constant = constant_chord(s.dist[i], s.r_sq[i]);
    h.class_of[i] = static_cast<std::int8_t>(constant ? -1 : steady_class(s, i, h));
    all_steady = constant || h.class_of[i] >= 0;
  }
  if (!all_steady) {
    h.classes = 0;
    for (int i = 0; i < n; ++i) h.class_of[i] = -1;
  }
  return all_steady;
}

int alike_starts(const Directions& dir, const KernelTable& kernels, const Setup& s,
                 const HalfPlanes& h, int n, int* starts) noexcept {
  constexpr int words = (DIRECTIONS + 63) / 64;
  constexpr int block_words = (BLOCKS + 63) / 64;
  const auto mark = [](std::uint64_t* bits, int v) {
    bits[v >> 6] |= std::uint64_t{1} << (v & 63);
  };
  // Bits [first, last] of bits, first <= last < BLOCKS.
  const auto mark_range = [](std::uint64_t* bits, int first, int last) {
    for (int w = first >> 6; w <= last >> 6; ++w) {
      const int from = std::max(first - 64 * w, 0);
      const int to = std::min(last - 64 * w, 63);
      bits[w] |= (~std::uint64_t{0} >> (63 - to)) & (~std::uint64_t{0} << from);
    }
  };
  // Where a member's arc starts or ends, which members count changes (P1);
  // per class, the blocks that meet the arc of a member of it, one of each
  // side (a member's arc is where its centre passes the front test, the
  // same for every member at that centre).
  std::uint64_t ends[words] = {};
  std::uint64_t meets[STEADY_CLASSES][block_words] = {};
  std::uint8_t sides_seen[STEADY_CLASSES] = {};
  for (int i = 0; i < n; ++i) {
    if (h.arc_length[i] < DIRECTIONS) {
      mark(ends, h.arc_start[i]);
      mark(ends, arc_end(h, i));
    }
    const int c = h.class_of[i];
    if (c < 0) continue;
    const std::uint8_t side = centre_up_to_sign(s, i).mirrored ? 2 : 1;
    if ((sides_seen[c] & side) != 0) continue;
    sides_seen[c] |= side;
    const int first = h.arc_start[i] / BLOCK;
    const int last = (h.arc_start[i] + h.arc_length[i] - 1) / BLOCK;  // below 2 * BLOCKS
    if (last < BLOCKS) {
      mark_range(meets[c], first, last);
    } else {
      mark_range(meets[c], first, BLOCKS - 1);
      mark_range(meets[c], 0, last - BLOCKS);
    }
  }
  // Each class's key where a member of it counts, and 0 elsewhere (P12).
  alignas(64) std::int64_t state[DIRECTIONS] = {};
  for (int c = 0; c < h.classes; ++c) {
    std::int32_t blocks[BLOCKS];
    int count = 0;
    for (int w = 0; w < block_words; ++w) {
      for (std::uint64_t bits = meets[c][w]; bits != 0; bits &= bits - 1) {
        blocks[count++] = 64 * w + std::countr_zero(bits);
      }
    }
    kernels.steady_keys(dir, h.class_x[c], h.class_y[c], h.class_dist[c], h.class_base[c],
                        h.class_gap[c], h.class_sides[c], c, blocks, count, state);
  }
  // Direction t starts a run unless an arc ends there, or its state is
  // told and that of t - 1.
  int count = 0;
  std::int64_t before = -1;  // so that direction 0 starts a run
  for (int w = 0; w < words; ++w) {
    std::uint64_t bits = ends[w];
    const int first = 64 * w;
    const int span = std::min(64, DIRECTIONS - first);
    for (int j = 0; j < span; ++j) {
      const std::int64_t v = state[first + j];
      bits |= static_cast<std::uint64_t>((v != before) | (v < 0)) << j;
      before = v;
    }
    for (; bits != 0; bits &= bits - 1) starts[count++] = first + std::countr_zero(bits);
  }
  return count;
}

void bound_members(const Directions& dir, const KernelTable& kernels, const Setup& s, int n,
                   HalfPlanes& h) noexcept {
  Slots<Slot> slots;
  slots.at(0);                // the first range starts there
  double a_total = 0;         // the a of every half-plane circle
  double quadratic_size = 0;  // M: the quadratic form's coefficients, in size
  double bend_size = 0;       // h.bend_size, summed here (not through memory that slots may alias)
  int varying_members = 0;
  int events = 0;
  pair_mirrors(s, n, h);
  for (int i = 0; i < n; ++i) {
    if (h.member[i] == 0) {
      h.slack_others += s.slack_of[i];
      over_arc(s.first[i], s.last[i] - s.first[i],
               [&](int slot, int sign) { slots.at(slot).others += sign; });
      continue;
    }
    const double dist = s.dist[i];
    const double r_sq = s.r_sq[i];
    const bool constant = constant_chord(dist, r_sq);
    varying_members += constant ? 0 : 1;
    // Of a mirror pair, the first counts at every direction for both, and
    // the second nowhere (P4a).
    if (h.paired[i] == 2) continue;
    const Arc arc = summed_arc(h, i);
    const int start = arc.start;
    const int length = arc.length;
    events += 4;
    // Segments end where a constant or steady member's arc does (P10).
    const bool steady = h.class_of[i] >= 0;
    // Each term is at most 2 (a + k q), with q = (x unit_x + y unit_y)^2.
    double a;
    if (constant) {
      a = std::sqrt(r_sq);  // the term is exactly 2 sqrt(r_sq)
    } else {
      const Tangent tangent = tangent_of(dist, r_sq);
      a = tangent.a;
      const double k = tangent.k;
      h.slope[i] = tangent.slope;
      // v1 - r_sq is exact.
      h.mid[i] = (tangent.v1 - r_sq) + dist;
      bend_size += bend_of(dist, k);
      const double x = s.x[i];
      const double y = s.y[i];
      const double q[3] = {k * x * x, k * x * y, k * y * y};
      quadratic_size += k * (x * x + 2 * std::fabs(x * y) + y * y);
      over_arc(start, length, [&](int slot, int sign) {
        Slot& at = slots.at(slot);
        for (int j = 0; j < 3; ++j) at.q[j] += sign * q[j];
        at.varying += sign;
        at.unsteady += steady ? 0 : sign;
      });
    }
    a_total += a;
    over_arc(start, length, [&](int slot, int sign) {
      Slot& at = slots.at(slot);
      add_exactly(at.hi, at.lo, sign * a);
      if ((constant || steady) && length < DIRECTIONS) at.boundary = true;
    });
    if (h.paired[i] == 1 && (constant || steady)) {
      // The pair's arcs end where each other's start.
      slots.at(h.arc_start[i]).boundary = true;
      slots.at(arc_end(h, i)).boundary = true;
    }
  }
  h.bend_size = bend_size;
  h.varying = varying_members;

  // The sums of a, compensated (Neumaier): within 2u of the exact sum, plus
  // at most u^2 N (N + 1) / 2 of the values added (N additions), which
  // a_slack covers; the quadratic form, within k_slack (docs/sweep.md, P4).
  // Each step's error is taken by two-sum, which gives the same exact error
  // as Neumaier's ordered step, with no branch on the order.
  const double a_slack = 0x1p-80 * a_total;
  const double k_slack = (3000.0 + 4 * events) * 0x1p-52 * quadratic_size * (1 + 0x1p-40);
  double sum = 0;
  double compensation = 0;
  double q[3] = {0, 0, 0};
  int varying = 0;
  int unsteady = 0;
  int others = 0;
  int segment = 0;
  // Between two slots that were set up nothing changes but the direction.
  for (int from = 0; from < DIRECTIONS;) {
    const Slot& at = slots[from];
    add_exactly(sum, compensation, at.hi);
    add_exactly(sum, compensation, at.lo);
    for (int j = 0; j < 3; ++j) q[j] += at.q[j];
    varying += at.varying;
    unsteady += at.unsteady;
    others += at.others;
    segment += from > 0 && at.boundary ? 1 : 0;
    const int to = std::min(slots.next(from + 1), DIRECTIONS);
    const double fixed = (sum + compensation) * (1 + 0x1p-49) + a_slack + k_slack;
    const std::int32_t shared = unsteady == 0 && others == 0 ? segment : -1;
    if (varying == 0) {
      // Only constant circles count: q is 0 up to its rounding, in k_slack.
      for (int t = from; t < to; ++t) h.bound[t] = 2 * fixed;
    } else {
      // 2 (fixed + q0 ux^2 + 2 q1 ux uy + q2 uy^2): scaling by powers of two
      // is exact, and the order of the sum is within k_slack.
      const double f = 2 * fixed;
      const double c0 = 2 * q[0];
      const double c1 = 4 * q[1];
      const double c2 = 2 * q[2];
      if (to - from >= long_range) {
        kernels.members_form(dir, f, c0, c1, c2, from, to, h.bound);
      } else {
        for (int t = from; t < to; ++t) {
          const double ux = dir.unit_x[t];
          const double uy = dir.unit_y[t];
          h.bound[t] = f + ((c0 * ux) * ux + (c1 * ux) * uy + (c2 * uy) * uy);
        }
      }
    }
    for (int t = from; t < to; ++t) h.segment[t] = shared;
    from = to;
  }
  h.segments = segment + 1;
}

void find_half_planes(const Directions& dir, const KernelTable& kernels, const Setup& s, int n,
                      HalfPlanes& h) noexcept {
  find_members(dir, kernels, s, n, h);
  if (h.count == 0) return;
  steady_members(s, n, h);
  bound_members(dir, kernels, s, n, h);
}

MemberTies member_ties(const Setup& s, int n) noexcept {
  MemberTies ties;
  // First, whether the circles ahead of the observer at direction 0 (y >
  // 0) have the same r*r as those behind it (y < 0), by the sums of their
  // bits as integers, exact in any order.
  std::uint64_t ahead = 0;
  std::uint64_t behind = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(s.r_sq[i]);
    ahead += bits & (0 - static_cast<std::uint64_t>(s.y[i] > 0));
    behind += bits & (0 - static_cast<std::uint64_t>(s.y[i] < 0));
  }
  if (ahead != behind) return ties;
  // Then, with no square root or division but one: the members that vary;
  // the least that they can bend, squares / (16 most^1.5) (each k is at
  // least 0.5 / sqrt(r_sq)), against covers of at most 2 n sqrt(most); and
  // the spread of m below with every k taken as 0.5 / sqrt(most), far
  // below which the spread with their own k does not fall where the radii
  // are alike.
  double squares = 0;
  double most = 0;
  double plain[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const double dist = s.dist[i];
    const double r_sq = s.r_sq[i];
    if (constant_chord(dist, r_sq)) continue;
    ++ties.varying;
    squares += dist * dist;
    most = std::max(most, r_sq);
    const double x = s.x[i];
    const double y = s.y[i];
    plain[0] += x * x;
    plain[1] += x * y;
    plain[2] += y * y;
  }
  const double plain_spread =
      std::sqrt((plain[0] - plain[2]) * (plain[0] - plain[2]) + 4 * plain[1] * plain[1]);
  if (ties.varying == 0 || squares / 16 > 0x1p-46 * n * (most * most) ||
      plain_spread * 0.5 > 0x1p-36 * n * most) {
    return ties;
  }
  ties.balanced = true;
  return ties;
}

void member_spread(const Setup& s, int n, const UpperTerms& u, MemberTies& ties) noexcept {
  // Each direction counts about half of the circles off the observer,
  // and the quadratic forms of the members' bound add up to about half of
  // m = sum of k (x, y)(x, y)^T: over the directions the bound, 2 (a's +
  // u^T m u / 2), moves by the spread of m's eigenvalues. Each member's a
  // and k, about sqrt(r_sq) and 0.5 / sqrt(r_sq), from its upper term: half
  // its top, and half its inverse (0 where the chord is constant).
  double m[3] = {0, 0, 0};
  double bend = 0;
  double half_cover = 0;
  for (int i = 0; i < n; ++i) {
    const double dist = s.dist[i];
    const double k = 0.5 * u.inverse[i];
    const double x = s.x[i];
    const double y = s.y[i];
    m[0] += k * x * x;
    m[1] += k * x * y;
    m[2] += k * y * y;
    bend += bend_of(dist, k);
    half_cover += 0.5 * u.top[i] * (dist == 0 ? 1 : 0.5);
  }
  ties.cover = 2 * half_cover;
  ties.bend_size = bend;
  ties.spread = std::sqrt((m[0] - m[2]) * (m[0] - m[2]) + 4 * m[1] * m[1]);
}

namespace {

// What changes at one slot for bent_bounds: the curvature terms added there,
// as plain sums.
struct BendSlot {
  double fixed;  // g mid^2
  double q[3];   // -2 g mid (x^2, 2 x y, y^2)
  double c[5];   // g (x^4, 4 x^3 y, 6 x^2 y^2, 4 x y^3, y^4)
};

}  // namespace

void bent_bounds(const Directions& dir, const Setup& s, int n, const HalfPlanes& h,
                 const int* directions, int count, double* bent) noexcept {
  Slots<BendSlot> slots;
  slots.at(0);
  double size = 0;  // the terms' coefficients, in size
  int events = 0;
  for (int i = 0; i < n; ++i) {
    const double dist = s.dist[i];
    const double r_sq = s.r_sq[i];
    if (h.member[i] == 0 || constant_chord(dist, r_sq) || h.paired[i] == 2) continue;
    // g: at most 1 / (2 sqrt(V1) (sqrt(Wmax) + sqrt(V1))^2), the least that
    // the tangent at V1 leads sqrt(W) by, per (W - V1)^2, over the values W
    // that r_sq - dist_sq takes, all below Wmax; about 1 / (8 V1^1.5) less
    // dist / (4 V1) of it, taken through the slope (docs/sweep.md, P3a).
    const double k0 = h.slope[i];
    const double mid = h.mid[i];
    const double kk = k0 * k0;
    const double g = (kk * k0) * ((1 - 0x1p-40) - (dist * kk) * (1 + 0x1p-40));
    const double x = s.x[i];
    const double y = s.y[i];
    const double xx = x * x;
    const double xy = x * y;
    const double yy = y * y;
    const double pull = -2 * (g * mid);
    const double fixed = (g * mid) * mid;
    const double q[3] = {pull * xx, pull * (2 * xy), pull * yy};
    const double c[5] = {g * (xx * xx), 4 * g * (xx * xy), 6 * g * (xy * xy), 4 * g * (xy * yy),
                         g * (yy * yy)};
    const double span = std::fabs(x) + std::fabs(y);
    size += g * ((span * span) * (span * span));
    events += 4;
    const Arc arc = summed_arc(h, i);
    over_arc(arc.start, arc.length, [&](int slot, int sign) {
      BendSlot& at = slots.at(slot);
      at.fixed += sign * fixed;
      for (int j = 0; j < 3; ++j) at.q[j] += sign * q[j];
      for (int j = 0; j < 5; ++j) at.c[j] += sign * c[j];
    });
  }
  // The sums' and the forms' roundings, and mid's, within slack (P4).
  const double slack = (3000.0 + 4 * events) * 0x1p-52 * 64 * size * (1 + 0x1p-40);
  double fixed = 0;
  double q[3] = {0, 0, 0};
  double c[5] = {0, 0, 0, 0, 0};
  int j = 0;
  for (int from = 0; from < DIRECTIONS && j < count;) {
    const BendSlot& at = slots[from];
    fixed += at.fixed;
    for (int m = 0; m < 3; ++m) q[m] += at.q[m];
    for (int m = 0; m < 5; ++m) c[m] += at.c[m];
    const int to = std::min(slots.next(from + 1), DIRECTIONS);
    for (; j < count && directions[j] < to; ++j) {
      const int t = directions[j];
      const double ux = dir.unit_x[t];
      const double uy = dir.unit_y[t];
      const double xx = ux * ux;
      const double xy = ux * uy;
      const double yy = uy * uy;
      const double form = fixed + ((q[0] * ux) * ux + (q[1] * ux) * uy + (q[2] * uy) * uy) +
                          ((c[0] * xx) * xx + (c[1] * xx) * xy + (c[2] * xy) * xy +
                           (c[3] * xy) * yy + (c[4] * yy) * yy);
      // Twice the terms' sum, rounded down, and never below 0.
      const double off = std::max((2 * form) * (1 - 0x1p-50) - slack, 0.0);
      bent[j] = h.bound[t] - off;
    }
    from = to;
  }
}

void upper_tiles(const HalfPlanes& h, int n, UpperTiles& tiles) noexcept {
  // Bit i of starts[k] (stops[k]) where a run of tiles that circle i's arc
  // meets starts at (ends before) tile k; an arc's tiles are one run or,
  // wrapped, two, the second starting at the tile where the first ends or
  // later.
  std::uint64_t starts[UPPER_TILES + 1][TILE_WORDS] = {};
  std::uint64_t stops[UPPER_TILES + 1][TILE_WORDS] = {};
  for (auto& row : tiles.edge) std::fill(row, row + TILE_WORDS, 0);
  for (int i = 0; i < n; ++i) {
    const int word = i / 64;
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    // The tiles that meet [first, last), 0 <= first < last <= 1440.
    const auto add = [&](int first, int last) {
      const int head = first / UPPER_TILE;
      const int tail = (last - 1) / UPPER_TILE;
      starts[head][word] |= bit;
      stops[tail + 1][word] |= bit;
      if (head * UPPER_TILE != first) tiles.edge[head][word] |= bit;
      if ((tail + 1) * UPPER_TILE != last) tiles.edge[tail][word] |= bit;
    };
    const int start = h.arc_start[i];
    const int end = start + h.arc_length[i];
    if (end <= DIRECTIONS) {
      if (start < end) add(start, end);
    } else if (end - DIRECTIONS <= start / UPPER_TILE * UPPER_TILE) {
      // Wrapped, its two parts on different tiles.
      add(0, end - DIRECTIONS);
      add(start, DIRECTIONS);
    } else {
      // Wrapped and its two parts on one tile: every tile, tested.
      starts[0][word] |= bit;
      for (auto& row : tiles.edge) row[word] |= bit;
    }
  }
  for (int word = 0; word < TILE_WORDS; ++word) {
    std::uint64_t meets = 0;
    for (int k = 0; k < UPPER_TILES; ++k) {
      meets = (meets & ~stops[k][word]) | starts[k][word];
      tiles.meets[k][word] = meets;
    }
  }
}

}  // namespace kelvo
