// The kernels of the sweep: the exact evaluations (`exact`, `exact_shared`)
// and the upper folds (`upper` over tiles of directions, `upper_folds`) over
// the widest vectors (Wide), a block of four at a time where fewer
// directions are left; the bounds, steady keys and front tests four
// directions at a time, and the upper folds' terms four circles at a time.
//
// Included by each kernel file inside its namespace and target region,
// after lanes.inl, the instruction set's Wide and its compare, square_root,
// select, any, max_zero and float_root (for Doubles, and the first four for
// Wide as well).

// The formula's steps for one circle (x, y, dist, r_sq) at the lanes of V
// before its square root: the lanes where it counts (proj not below 0, and
// dist_sq not above r_sq) and r_sq - dist_sq.
template <class V>
[[gnu::always_inline]] inline void chord_tests(const V& x, const V& y, const V& dist, const V& r_sq,
                                               const V& sun_x, const V& sun_y, const V& length,
                                               MasksOf<V>& counts, V& rest) noexcept {
  const V zero{};
  const V proj = (x * sun_x + y * sun_y) / length;
  const V dist_sq = dist - proj * proj;
  MasksOf<V> front, meets;
  compare<Compare::less_equal>(zero, proj, front);
  compare<Compare::less_equal>(dist_sq, r_sq, meets);
  counts = front & meets;
  rest = r_sq - dist_sq;
}

// One step of `exact` at directions [t, t + lanes of V).
template <class V>
[[gnu::always_inline]] inline void exact_lanes(const Directions& dir, const CircleTerms& c, int t,
                                               double* cover) noexcept {
  V x, y, dist, r_sq;
  splat(c.x, x);
  splat(c.y, y);
  splat(c.dist, dist);
  splat(c.r_sq, r_sq);
  V sun_x, sun_y, length;
  load(dir.sun_x + t, sun_x);
  load(dir.sun_y + t, sun_y);
  load(dir.length + t, length);
  MasksOf<V> counts;
  V rest;
  chord_tests(x, y, dist, r_sq, sun_x, sun_y, length, counts, rest);
  if (!any(counts)) return;
  V old, root, sum;
  load(cover + t, old);
  square_root(rest, root);
  sum = 2 * root + old;
  select(counts, sum, old, sum);
  store(cover + t, sum);
}

// Adds circle c's chord into cover[t] for t in [first, last), on block
// boundaries within 0..1440, exactly as the formula computes it: every lane
// does what the formula does, operation for operation (IEEE multiply, add,
// divide and square root round the same in a vector lane as in a scalar
// register), and a lane whose tests fail keeps its old cover. Over the
// widest vectors, then a block at a time.
void exact(const Directions& dir, const CircleTerms& c, int first, int last,
           double* cover) noexcept {
  const CircleTerms k = c;  // in registers: cover cannot alias it
  int t = first;
  for (; t <= last - lanes_of<Wide>; t += lanes_of<Wide>) exact_lanes<Wide>(dir, k, t, cover);
  for (; t < last; t += BLOCK) exact_lanes<Doubles>(dir, k, t, cover);
}

// The covers at the block of directions [from, from + 4) of circles
// circles[0, count) of s, in that order, as the formula computes them from
// 0: the steps of exact_lanes, with the block's sums kept in a register
// from one circle to the next.
void exact_block(const Directions& dir, const Setup& s, const std::uint8_t* circles, int count,
                 int from, double* cover) noexcept {
  Doubles sun_x, sun_y, length;
  load(dir.sun_x + from, sun_x);
  load(dir.sun_y + from, sun_y);
  load(dir.length + from, length);
  Doubles sum{};
  for (int j = 0; j < count; ++j) {
    const int i = circles[j];
    Doubles x, y, dist, r_sq;
    splat(s.x[i], x);
    splat(s.y[i], y);
    splat(s.dist[i], dist);
    splat(s.r_sq[i], r_sq);
    Masks counts;
    Doubles rest, root;
    chord_tests(x, y, dist, r_sq, sun_x, sun_y, length, counts, rest);
    square_root(rest, root);
    const Doubles added = 2 * root + sum;
    select(counts, added, sum, sum);
  }
  store(cover, sum);
}

// Adds into root[t], for t in [first, last) on block boundaries, an
// estimate of sqrt(r_sq - dist_sq), the half chord that `exact` would add,
// without its division (docs/sweep.md, "Fine bounds"):
//  - the front test is exact: proj has the sign of the dot product x*sun_x +
//    y*sun_y, computed as in the formula; with front_test, nothing is added
//    where that product is negative; without (narrow windows) it is never
//    negative;
//  - proj is estimated as dot * inv_length (front_test) or x*unit_x +
//    y*unit_y (narrow), and r_sq - dist_sq as reach + proj*proj;
//  - the root of max(v, 0) is taken in single precision.
template <bool front_test>
[[gnu::always_inline]] inline void bound_span(const Directions& dir, const CircleTerms& c,
                                              int first, int last, double* root) noexcept {
  const Doubles zero{};
  Doubles x, y, reach;
  splat(c.x, x);
  splat(c.y, y);
  splat(c.reach, reach);
  for (int t = first; t < last; t += BLOCK) {
    Doubles proj;
    Masks front;
    if constexpr (front_test) {
      Doubles sun_x, sun_y, inv_length;
      load(dir.sun_x + t, sun_x);
      load(dir.sun_y + t, sun_y);
      load(dir.inv_length + t, inv_length);
      const Doubles dot = x * sun_x + y * sun_y;
      compare<Compare::less_equal>(zero, dot, front);
      proj = dot * inv_length;
    } else {
      Doubles unit_x, unit_y;
      load(dir.unit_x + t, unit_x);
      load(dir.unit_y + t, unit_y);
      proj = x * unit_x + y * unit_y;
    }
    Doubles v;
    max_zero(reach + proj * proj, v);
    Doubles s;
    float_root(v, s);
    if constexpr (front_test) keep(front, s, s);
    Doubles sum;
    load(root + t, sum);
    store(root + t, sum + s);
  }
}

// bound_span over every span, in one call so that the work per span inlines.
void bounds(const Directions& dir, const Setup& s, const Spans& spans, double* root) noexcept {
  for (int j = 0; j < spans.count; ++j) {
    const int i = spans.circle[j];
    const CircleTerms c = terms_at(s, i);
    if (s.narrow[i] != 0) {
      bound_span<false>(dir, c, spans.first[j], spans.last[j], root);
    } else {
      bound_span<true>(dir, c, spans.first[j], spans.last[j], root);
    }
  }
}

// The covers of the `ahead` vectors V from direction `from` of dir on (the
// table's directions or gathered ones: each lane is one direction), of every circle
// of c in file order, exactly as the formula computes them, into cover:
// proj, dist_sq and the front tests once per entry and direction (a centre
// and its mirror image share them: the image counts where proj <= 0), the
// square root once per chord, by the first of its circles, and none for a
// circle whose chord is constant (its chord, 2 * sqrt(r_sq), where its
// centre is in front, and everywhere for a circle on the observer:
// docs/sweep.md, X4, X5). The vectors' sums are folded side by side, each in
// file order. dist_sq: room for c.centres * ahead; side: twice that; meets
// and term: c.shared_chords * ahead.
template <class V, int ahead>
[[gnu::always_inline]] inline void shared_blocks(const Suns& dir, const SharedCentres& c, int from,
                                                 double* cover, V* dist_sq, MasksOf<V>* side,
                                                 MasksOf<V>* meets, V* term) noexcept {
  using M = MasksOf<V>;
  constexpr auto lanes = static_cast<std::size_t>(ahead);
  constexpr int width = lanes_of<V>;
  const V zero{};
  V sun_x[lanes], sun_y[lanes], length[lanes];
  for (int b = 0; b < ahead; ++b) {
    load(dir.sun_x + from + b * width, sun_x[b]);
    load(dir.sun_y + from + b * width, sun_y[b]);
    load(dir.length + from + b * width, length[b]);
  }
  for (int j = 0; j < c.centres; ++j) {
    V x, y, dist;
    splat(c.x[j], x);
    splat(c.y[j], y);
    splat(c.dist[j], dist);
    for (int b = 0; b < ahead; ++b) {
      const V proj = (x * sun_x[b] + y * sun_y[b]) / length[b];
      dist_sq[j * ahead + b] = dist - proj * proj;
      compare<Compare::less_equal>(zero, proj, side[(2 * j) * ahead + b]);
      compare<Compare::less_equal>(proj, zero, side[(2 * j + 1) * ahead + b]);
    }
  }
  V sum[lanes];
  for (int b = 0; b < ahead; ++b) sum[b] = zero;
  for (int i = 0; i < c.n; ++i) {
    if (c.on_observer[i] > 0) {
      // A run of circles on the observer: each counts everywhere.
      for (const int end = i + c.on_observer[i]; i < end; ++i) {
        V chord;
        splat(c.chord[i], chord);
        for (int b = 0; b < ahead; ++b) sum[b] = chord + sum[b];
      }
      if (i == c.n) break;
    }
    const M* in_front = side + c.side_of[i] * ahead;
    if (c.chord[i] >= 0) {
      V chord;
      splat(c.chord[i], chord);
      for (int b = 0; b < ahead; ++b) {
        const V next = chord + sum[b];
        select(in_front[b], next, sum[b], sum[b]);
      }
      continue;
    }
    const int at = c.shared_at[i];
    M counts[lanes];
    M some = {};
    if (at >= 0 && c.lead[i] == 0) {
      // The chord's first circle has computed it.
      for (int b = 0; b < ahead; ++b) {
        counts[b] = in_front[b] & meets[at * ahead + b];
        some |= counts[b];
      }
      if (!any(some)) continue;
      for (int b = 0; b < ahead; ++b) {
        const V next = term[at * ahead + b] + sum[b];
        select(counts[b], next, sum[b], sum[b]);
      }
      continue;
    }
    const int entry = c.side_of[i] >> 1;
    const V* q = dist_sq + entry * ahead;
    V r_sq;
    splat(c.r_sq[i], r_sq);
    if (at < 0) {
      // A chord of its own.
      for (int b = 0; b < ahead; ++b) {
        M meet;
        compare<Compare::less_equal>(q[b], r_sq, meet);
        counts[b] = in_front[b] & meet;
        some |= counts[b];
      }
      if (!any(some)) continue;
      for (int b = 0; b < ahead; ++b) {
        V root;
        square_root(r_sq - q[b], root);
        const V next = 2 * root + sum[b];
        select(counts[b], next, sum[b], sum[b]);
      }
      continue;
    }
    // The first circle of a shared chord: it computes the chord for all.
    // The lanes where some circle of the chord counts: the root is needed
    // only there.
    const M entry_side = (c.sides[i] & 1) != 0 ? ~M{} : M{};
    const M image_side = (c.sides[i] & 2) != 0 ? ~M{} : M{};
    M meet[lanes];
    for (int b = 0; b < ahead; ++b) {
      compare<Compare::less_equal>(q[b], r_sq, meet[b]);
      counts[b] = in_front[b] & meet[b];
      some |= meet[b] & ((side[(2 * entry) * ahead + b] & entry_side) |
                         (side[(2 * entry + 1) * ahead + b] & image_side));
    }
    if (!any(some)) {
      for (int b = 0; b < ahead; ++b) meets[at * ahead + b] = M{};
      continue;
    }
    for (int b = 0; b < ahead; ++b) {
      V root;
      square_root(r_sq - q[b], root);
      const V twice = 2 * root;
      meets[at * ahead + b] = meet[b];
      term[at * ahead + b] = twice;
      const V next = twice + sum[b];
      select(counts[b], next, sum[b], sum[b]);
    }
  }
  for (int b = 0; b < ahead; ++b) store(cover + from + b * width, sum[b]);
}

// The cover at direction j of dir, for j in [first, last) on block
// boundaries, of every circle of c in file order, exactly as the formula
// computes it, into cover[j]: sixteen directions at a time (more spill the
// sums and masks out of the registers), then fewer, then a block of four.
void exact_shared(const Suns& dir, const SharedCentres& c, int first, int last,
                  double* cover) noexcept {
  constexpr int width = lanes_of<Wide>;
  constexpr int most = 4 * BLOCK / width;
  Wide dist_sq[MAX_N * most];
  MasksOf<Wide> side[2 * MAX_N * most];
  MasksOf<Wide> meets[MAX_N / 2 * most];  // a shared chord has two circles or more
  Wide term[MAX_N / 2 * most];
  int from = first;
  for (; last - from >= most * width; from += most * width) {
    shared_blocks<Wide, most>(dir, c, from, cover, dist_sq, side, meets, term);
  }
  if constexpr (most > 2) {  // else the loop has left fewer
    if (last - from >= 2 * width) {
      shared_blocks<Wide, 2>(dir, c, from, cover, dist_sq, side, meets, term);
      from += 2 * width;
    }
  }
  if (last - from >= width) {
    shared_blocks<Wide, 1>(dir, c, from, cover, dist_sq, side, meets, term);
    from += width;
  }
  if constexpr (width > BLOCK) {
    if (last - from >= BLOCK) {
      Doubles block_dist_sq[MAX_N];
      Masks block_side[2 * MAX_N], block_meets[MAX_N / 2];
      Doubles block_term[MAX_N / 2];
      shared_blocks<Doubles, 1>(dir, c, from, cover, block_dist_sq, block_side, block_meets,
                                block_term);
    }
  }
}

// The bound of the directions of the blocks blocks[0, count) with
// half-plane circles (sweep/sweep.cpp), lane by lane as written, and the
// largest of them, from -1.
double live_bounds(const double* root, const double* members, double scale, double slack,
                   double room, const std::int32_t* blocks, int count, double* bound) noexcept {
  Doubles wide_scale, wide_slack, wide_room, most;
  splat(scale, wide_scale);
  splat(slack, wide_slack);
  splat(room, wide_room);
  splat(-1.0, most);
  for (int j = 0; j < count; ++j) {
    const int t = BLOCK * blocks[j];
    Doubles r, m;
    load(root + t, r);
    load(members + t, m);
    const Doubles v = ((wide_scale * r + wide_slack) + m) * wide_room;
    store(bound + t, v);
    Masks above;
    compare<Compare::less>(most, v, above);
    select(above, v, most, most);
  }
  alignas(32) double lanes[BLOCK];
  store(lanes, most);
  return std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
}

// The members' bound over directions [from, to), where the members that
// count do not change (sweep/half_planes.cpp): lane by lane, the steps of
// the scalar form, in the widest vectors, then one direction at a time.
void members_form(const Directions& dir, double f, double c0, double c1, double c2, int from,
                  int to, double* bound) noexcept {
  Wide wf, w0, w1, w2;
  splat(f, wf);
  splat(c0, w0);
  splat(c1, w1);
  splat(c2, w2);
  int t = from;
  for (; t <= to - lanes_of<Wide>; t += lanes_of<Wide>) {
    Wide ux, uy;
    load(dir.unit_x + t, ux);
    load(dir.unit_y + t, uy);
    store(bound + t, wf + ((w0 * ux) * ux + (w1 * ux) * uy + (w2 * uy) * uy));
  }
  for (; t < to; ++t) {
    const double ux = dir.unit_x[t];
    const double uy = dir.unit_y[t];
    bound[t] = f + ((c0 * ux) * ux + (c1 * ux) * uy + (c2 * uy) * uy);
  }
}

// Puts k for a class of steady members into its field of state, at the
// directions of the given blocks (docs/sweep.md, P10), where a member of
// the class counts: dist_sq as the formula computes it, lane by lane;
// base - (base - dist_sq) is k * gap, and its distance to dist_sq is exact,
// so midway is told exactly; the product by 1 / gap, a power of two, is
// exact, and so is k + 2^52, whose low bits are then k.
void steady_keys(const Directions& dir, double x, double y, double dist, double base, double gap,
                 int sides, int field, const std::int32_t* blocks, int count,
                 std::int64_t* state) noexcept {
  const Doubles zero{};
  Doubles cx, cy, cdist, cbase, half, inverse, shift;
  splat(x, cx);
  splat(y, cy);
  splat(dist, cdist);
  splat(base, cbase);
  splat(0.5 * gap, half);
  splat(1 / gap, inverse);
  splat(0x1p52, shift);
  const Masks shift_bits = __builtin_bit_cast(Masks, shift);
  const Masks none{};
  const Masks ahead_side = (sides & 1) != 0 ? ~none : none;
  const Masks behind_side = (sides & 2) != 0 ? ~none : none;
  for (int j = 0; j < count; ++j) {
    const int t = BLOCK * blocks[j];
    Doubles sun_x, sun_y, length;
    load(dir.sun_x + t, sun_x);
    load(dir.sun_y + t, sun_y);
    load(dir.length + t, length);
    const Doubles dot = cx * sun_x + cy * sun_y;
    const Doubles proj = dot / length;
    const Doubles dist_sq = cdist - proj * proj;
    const Doubles multiple = cbase - (cbase - dist_sq);
    Doubles off;
    absolute(multiple - dist_sq, off);
    Masks midway, ahead, behind;
    compare<Compare::equal>(off, half, midway);
    // A member at the centre counts where dot >= 0, one at its image where
    // dot <= 0 (the image's dot product is -dot, exactly).
    compare<Compare::less_equal>(zero, dot, ahead);
    compare<Compare::less_equal>(dot, zero, behind);
    const Masks counts = (ahead & ahead_side) | (behind & behind_side);
    const Masks k = __builtin_bit_cast(Masks, multiple * inverse + shift) - shift_bits;
    Masks old;
    __builtin_memcpy(&old, state + t, sizeof old);
    const Masks next = (old | (((k + 1) & counts) << (6 * field))) | (midway & counts & INT64_MIN);
    __builtin_memcpy(state + t, &next, sizeof next);
  }
}

// Bit k where the front test, the sign of x * sun_x + y * sun_y as the
// formula computes it, holds at direction from + k (0 <= k < 8).
unsigned front_bits(const Directions& dir, double x, double y, int from) noexcept {
  const Doubles zero{};
  Doubles cx, cy;
  splat(x, cx);
  splat(y, cy);
  unsigned bits = 0;
  for (int b = 0; b < 2; ++b) {
    Doubles sun_x, sun_y;
    load(dir.sun_x + from + b * BLOCK, sun_x);
    load(dir.sun_y + from + b * BLOCK, sun_y);
    Masks front;
    compare<Compare::less_equal>(zero, cx * sun_x + cy * sun_y, front);
    bits |= lane_bits(front) << (b * BLOCK);
  }
  return bits;
}

// 2^e for 2^e <= v < 2^(e + 1), each lane a positive normal double.
[[gnu::always_inline]] inline void binade_floor(const Doubles& v, Doubles& out) noexcept {
  out = __builtin_bit_cast(
      Doubles, __builtin_bit_cast(Masks, v) & static_cast<std::int64_t>(0xFFF0000000000000U));
}

// Where s * s - (r_sq + gap / 2) > 2 * s * room, computed so that it can
// only err toward false: s * s = p + e exactly (Veltkamp's split and
// Dekker's product), p - r_sq is exact (Sterbenz) and so is taking half a
// gap from it (both stay on multiples of gap / 2, a few gaps wide), and the
// last sum rounds by less than the factor of 2 that the threshold leaves
// (docs/sweep.md, P11, Claim 2''). For s = fl(sqrt(r_sq + gap)) and gap the
// spacing of the doubles at r_sq. Never fused.
[[gnu::always_inline]] inline void root_clears(const Doubles& s, const Doubles& r_sq,
                                               const Doubles& gap, const Doubles& room,
                                               Masks& clears) noexcept {
  const Doubles p = s * s;
  const Doubles spread = (0x1p27 + 1) * s;
  const Doubles high = spread - (spread - s);
  const Doubles low = s - high;
  const Doubles e = ((high * high - p) + 2 * (high * low)) + low * low;
  const Doubles above = (p - r_sq) - 0.5 * gap;
  compare<Compare::less>((2 * s) * room, above + e, clears);
}

// upper_terms for circles [i, i + 4) of s, into u.
[[gnu::always_inline]] inline void upper_terms_block(const Setup& s, int i,
                                                     UpperTerms& u) noexcept {
  const Doubles zero{};
  Doubles dist, r_sq, x, y;
  load(s.dist + i, dist);
  load(s.r_sq + i, r_sq);
  load(s.x + i, x);
  load(s.y + i, y);
  // A constant chord, as constant_chord (sweep/half_planes.h) tells it:
  // dist is 0, or less than a quarter of the gap from r_sq to the double
  // below it (X4); its term is its chord.
  Masks at_centre, shallow;
  compare<Compare::equal>(dist, zero, at_centre);
  const Doubles below = __builtin_bit_cast(Doubles, __builtin_bit_cast(Masks, r_sq) - 1);
  compare<Compare::less>(4 * dist, r_sq - below, shallow);
  const Masks constant = at_centre | shallow;
  // The tangent of sqrt at W = r_sq + gap / 2, which fl(r_sq - dist_sq)
  // never passes by more than dist_sq, taken at root = fl(sqrt(r_sq +
  // gap)) (r_sq + gap is exact): top = 2 root where root clears sqrt(W) by
  // half the estimate's room, else the double above, which clears it
  // while the room is at most half a unit of root (P11, Claim 2''); the gap
  // is the spacing of the doubles at r_sq.
  Doubles gap, root, unit;
  binade_floor(r_sq, gap);
  gap *= 0x1p-52;
  square_root(r_sq + gap, root);
  binade_floor(root, unit);
  unit *= 0x1p-52;
  Doubles inverse = (1 / root) * (1 - 0x1p-50);
  const Doubles room = (0x1p-46 * dist) * inverse;
  Masks clears;
  root_clears(root, r_sq, gap, room, clears);
  // The unit where root falls short, chosen by bits: it goes either way
  // about as often.
  const Doubles short_of = __builtin_bit_cast(Doubles, __builtin_bit_cast(Masks, unit) & ~clears);
  Doubles top = 2 * (root + short_of);
  Masks tight;
  compare<Compare::less_equal>(2 * room, unit, tight);
  const Masks deeper = ~(tight | constant);
  if (any(deeper)) {
    // Deeper in the tangent's curve: W >= r_sq + gap + 2^-46 dist (r_sq +
    // 2 gap is exact, as no r*r lies within two gaps of the power of two
    // above it, and adding the last term rounds by at most a gap), and
    // top >= 2 sqrt(W), as the root's rounding is below its unit in the
    // last place (P11, Claim 2).
    Doubles deep_root, deep_unit;
    square_root((r_sq + 2 * gap) + 0x1p-46 * dist, deep_root);
    binade_floor(deep_root, deep_unit);
    deep_unit *= 0x1p-52;
    select(deeper, 2 * (deep_root + deep_unit), top, top);
    select(deeper, (1 / deep_root) * (1 - 0x1p-50), inverse, inverse);
  }
  Doubles chord;
  square_root(r_sq, chord);
  select(constant, 2 * chord, top, top);  // the term, wherever the circle counts
  select(constant, zero, inverse, inverse);
  // The centre scaled by sqrt(inverse), rounded, for the kernel over the
  // tiles (P11, Claim 2'); 0 for a constant chord.
  Doubles scale;
  square_root(inverse, scale);
  Doubles scaled_x, scaled_y;
  select(constant, zero, x * scale, scaled_x);
  select(constant, zero, y * scale, scaled_y);
  store(u.top + i, top);
  store(u.inverse + i, inverse);
  store(u.scaled_x + i, scaled_x);
  store(u.scaled_y + i, scaled_y);
}

// The upper folds' bounds on the terms of circles [0, n) of s, for both
// kernels (docs/sweep.md, P11, Claims 2, 2' and 2''): for each circle that
// is not constant, top and inverse of its tangent, and its centre scaled by
// sqrt(inverse); for a constant one its chord as top, and 0. Four circles
// at a time: a short last group's lanes past n hold the last circle again
// (Setup), and u's arrays have room for them.
void upper_terms(const Setup& s, int n, UpperTerms& u) noexcept {
  static_assert(BLOCK == GROUP);
  for (int i = 0; i < n; i += GROUP) upper_terms_block(s, i, u);
}

// A member's signed distance from the sun lines of directions [t, t +
// lanes of V) by the rounded unit vectors, c = x * unit_y - y * unit_x,
// fused where the instruction set fuses (product_less_product; P11, Claim
// 2‴); its image (-x, -y) has -c exactly.
template <class V>
[[gnu::always_inline]] inline void across(const double* unit_x, const double* unit_y, const V& x,
                                          const V& y, int t, V& out) noexcept {
  V ux, uy;
  load(unit_x + t, ux);
  load(unit_y + t, uy);
  product_less_product(x, uy, y, ux, out);
}

// c * c for c as in across: never negative, and above the formula's
// dist_sq by at most 21.1u (x*x + y*y) (docs/sweep.md, P11); the same for
// the image (-x, -y).
template <class V>
[[gnu::always_inline]] inline void across_squared(const double* unit_x, const double* unit_y,
                                                  const V& x, const V& y, int t, V& out) noexcept {
  V c;
  across(unit_x, unit_y, x, y, t, c);
  out = c * c;
}

// The upper folds at `ahead` vectors of Wide from direction `first` of
// tile k: each lane's sum held in a register over the tile's circles, in
// file order (docs/sweep.md, P11).
template <int ahead>
[[gnu::always_inline]] inline void upper_tile(const Directions& dir, const UpperTiles& tiles,
                                              const UpperTerms& u, const double* x, const double* y,
                                              std::size_t k, int first, double* upper) noexcept {
  constexpr int width = lanes_of<Wide>;
  constexpr auto lanes = static_cast<std::size_t>(ahead);
  Wide sum[lanes];
  for (int b = 0; b < ahead; ++b) sum[b] = Wide{};
  for (std::size_t word = 0; word < std::size(tiles.meets[k]); ++word) {
    const std::uint64_t edge = tiles.edge[k][word];
    for (std::uint64_t left = tiles.meets[k][word]; left != 0; left &= left - 1) {
      const int bit = std::countr_zero(left);
      const std::size_t i = word * 64 + static_cast<std::size_t>(bit);
      Wide top, cx, cy;
      splat(u.top[i], top);
      splat(u.scaled_x[i], cx);
      splat(u.scaled_y[i], cy);
      if (((edge >> bit) & 1) == 0) {
        // The whole tile on the arc: the circle counts at each direction.
        for (int b = 0; b < ahead; ++b) {
          Wide c, term;
          across(dir.unit_x, dir.unit_y, cx, cy, first + b * width, c);
          less_product(top, c, c, term);
          sum[b] = term + sum[b];
        }
      } else {
        const Wide zero{};
        Wide px, py;
        splat(x[i], px);
        splat(y[i], py);
        for (int b = 0; b < ahead; ++b) {
          const int t = first + b * width;
          Wide c, term, sun_x, sun_y;
          across(dir.unit_x, dir.unit_y, cx, cy, t, c);
          less_product(top, c, c, term);
          load(dir.sun_x + t, sun_x);
          load(dir.sun_y + t, sun_y);
          const Wide dot = px * sun_x + py * sun_y;
          MasksOf<Wide> counts;
          compare<Compare::less_equal>(zero, dot, counts);
          select(counts, term + sum[b], sum[b], sum[b]);
        }
      }
    }
  }
  for (int b = 0; b < ahead; ++b) store(upper + first + b * width, sum[b]);
}

// The upper folds at every direction of the tiles whose bits needed sets:
// each circle's bound on its term, top - c' * c' (less_product) with c' as
// in across for its centre scaled by the square root of its inverse,
// added where it counts, in file order: with no test on a tile wholly on
// its arc, else where its front test holds (exact: the sign of the dot
// product, as in the formula). For circles that each meet every sun line
// (docs/sweep.md, P11). A tile's directions are taken UPPER_PASS vectors
// at a time (each lane's sum is the same whatever the pass).
void upper(const Directions& dir, const UpperTiles& tiles, const UpperTerms& u, const double* x,
           const double* y, std::uint64_t needed, double* upper) noexcept {
  constexpr int pass = UPPER_PASS * lanes_of<Wide>;
  static_assert(UPPER_TILE % pass == 0);
  for (; needed != 0; needed &= needed - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(needed));
    const int tile_first = static_cast<int>(k) * UPPER_TILE;
    for (int first = tile_first; first < tile_first + UPPER_TILE; first += pass) {
      upper_tile<UPPER_PASS>(dir, tiles, u, x, y, k, first, upper);
    }
  }
}

// The upper folds of `ahead` vectors V from lane `from` (docs/sweep.md, P11),
// over the circles grouped by centre as in shared_blocks: per entry and
// direction, the exact front tests (the sign of the dot product, as in the
// formula) and across_squared by the unit vectors unit_x and unit_y; per
// chord that varies, its bound top - across_squared * inverse (less_product), by the first
// of its circles; folded in file order as the formula folds the terms.
// drop: room for c.centres * ahead; side: twice that; term:
// c.shared_chords * ahead.
template <class V, int ahead>
[[gnu::always_inline]] inline void upper_blocks(const Suns& dir, const double* unit_x,
                                                const double* unit_y, const SharedCentres& c,
                                                const UpperTerms& u, int from, double* upper,
                                                V* drop, MasksOf<V>* side, V* term) noexcept {
  constexpr auto lanes = static_cast<std::size_t>(ahead);
  constexpr int width = lanes_of<V>;
  const V zero{};
  V sum[lanes];
#pragma GCC unroll 8
  for (int b = 0; b < ahead; ++b) sum[b] = zero;
  for (int j = 0; j < c.centres; ++j) {
    V x, y;
    splat(c.x[j], x);
    splat(c.y[j], y);
#pragma GCC unroll 8
    for (int b = 0; b < ahead; ++b) {
      V sun_x, sun_y;
      load(dir.sun_x + from + b * width, sun_x);
      load(dir.sun_y + from + b * width, sun_y);
      const V dot = x * sun_x + y * sun_y;
      compare<Compare::less_equal>(zero, dot, side[(2 * j) * ahead + b]);
      compare<Compare::less_equal>(dot, zero, side[(2 * j + 1) * ahead + b]);
      across_squared(unit_x, unit_y, x, y, from + b * width, drop[j * ahead + b]);
    }
  }
  for (int i = 0; i < c.n; ++i) {
    if (c.on_observer[i] > 0) {
      // A run of circles on the observer: each counts everywhere.
      for (const int end = i + c.on_observer[i]; i < end; ++i) {
        V chord;
        splat(c.chord[i], chord);
#pragma GCC unroll 8
        for (int b = 0; b < ahead; ++b) sum[b] = chord + sum[b];
      }
      if (i == c.n) break;
    }
    const MasksOf<V>* in_front = side + c.side_of[i] * ahead;
    const int at = c.shared_at[i];
    if (c.chord[i] >= 0 || (at >= 0 && c.lead[i] == 0)) {
      // A constant chord, or one that its first circle has bounded.
      V chord;
      splat(c.chord[i], chord);
#pragma GCC unroll 8
      for (int b = 0; b < ahead; ++b) {
        const V raised = (c.chord[i] >= 0 ? chord : term[at * ahead + b]) + sum[b];
        select(in_front[b], raised, sum[b], sum[b]);
      }
      continue;
    }
    const V* q = drop + (c.side_of[i] >> 1) * ahead;
    V top, inverse;
    splat(u.top[i], top);
    splat(u.inverse[i], inverse);
#pragma GCC unroll 8
    for (int b = 0; b < ahead; ++b) {
      V bound;
      less_product(top, q[b], inverse, bound);
      if (at >= 0) term[at * ahead + b] = bound;
      select(in_front[b], bound + sum[b], sum[b], sum[b]);
    }
  }
#pragma GCC unroll 8
  for (int b = 0; b < ahead; ++b) store(upper + from + b * width, sum[b]);
}

// The upper fold at lane j of dir, for j in [first, last) on block
// boundaries, into upper[j]: eight vectors at a time (eight sums side by
// side, so that the adds of one circle do not wait on the last), then
// fewer, then a block of four.
void upper_folds(const Suns& dir, const double* unit_x, const double* unit_y,
                 const SharedCentres& c, const UpperTerms& u, int first, int last,
                 double* upper) noexcept {
  constexpr int width = lanes_of<Wide>;
  constexpr int most = 8;
  Wide drop[MAX_N * most];
  MasksOf<Wide> side[2 * MAX_N * most];
  Wide term[MAX_N / 2 * most];
  int from = first;
  for (; last - from >= most * width; from += most * width) {
    upper_blocks<Wide, most>(dir, unit_x, unit_y, c, u, from, upper, drop, side, term);
  }
  if (last - from >= 4 * width) {
    upper_blocks<Wide, 4>(dir, unit_x, unit_y, c, u, from, upper, drop, side, term);
    from += 4 * width;
  }
  if (last - from >= 2 * width) {
    upper_blocks<Wide, 2>(dir, unit_x, unit_y, c, u, from, upper, drop, side, term);
    from += 2 * width;
  }
  if (last - from >= width) {
    upper_blocks<Wide, 1>(dir, unit_x, unit_y, c, u, from, upper, drop, side, term);
    from += width;
  }
  if constexpr (width > BLOCK) {
    if (last - from >= BLOCK) {
      Doubles block_drop[MAX_N];
      Masks block_side[2 * MAX_N];
      Doubles block_term[MAX_N / 2];
      upper_blocks<Doubles, 1>(dir, unit_x, unit_y, c, u, from, upper, block_drop, block_side,
                               block_term);
    }
  }
}
