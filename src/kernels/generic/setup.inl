// The set-up of a case's circles, four at a time (kernel `set_up`): the
// formula's doubles of each circle, and its window of directions, from
// estimated angles (docs/sweep.md, "Windows").
//
// Included by each kernel file inside its namespace and target region,
// after lanes.inl and the instruction set's compare, square_root and select.

// The window angles are estimated without branches (on random circles,
// branches on the octant would mostly be mispredicted).

// atan(a) for 0 <= a <= 1 within 1.2e-5 radians (the polynomial of
// Abramowitz and Stegun 4.4.49; its largest error, near a = 0.4, is
// 1.15e-5), in pairs of terms (Estrin's scheme) rather than one term after
// another: the set-up waits on this chain.
[[gnu::always_inline]] inline void atan_unit(const Doubles& a, Doubles& out) noexcept {
  const Doubles a2 = a * a;
  const Doubles a4 = a2 * a2;
  const Doubles low = 0.9998660 + -0.3302995 * a2;
  const Doubles mid = 0.1801410 + -0.0851330 * a2;
  const Doubles p = low + a4 * (mid + a4 * 0.0208351);
  out = p * a;
}

// atan2(y, x) within 1.2e-5 radians, for (x, y) other than (0, 0), in two
// steps: the ratio of the smaller to the larger of |x| and |y| (a division,
// the step that takes long), then the angle from it.
[[gnu::always_inline]] inline void atan2_ratio(const Doubles& y, const Doubles& x,
                                               Doubles& ratio) noexcept {
  Doubles ax;
  Doubles ay;
  absolute(x, ax);
  absolute(y, ay);
  Masks x_smaller;
  compare<Compare::less>(ax, ay, x_smaller);
  Doubles small;
  Doubles large;
  select(x_smaller, ax, ay, small);
  select(x_smaller, ay, ax, large);
  ratio = small / large;
}

[[gnu::always_inline]] inline void atan2_from_ratio(const Doubles& y, const Doubles& x,
                                                    const Doubles& ratio, Doubles& out) noexcept {
  Doubles ax;
  Doubles ay;
  absolute(x, ax);
  absolute(y, ay);
  Masks x_smaller;
  compare<Compare::less>(ax, ay, x_smaller);
  Doubles angle;
  atan_unit(ratio, angle);
  select(x_smaller, PI / 2 - angle, angle, angle);
  Masks left;
  compare<Compare::less>(x, Doubles{}, left);
  select(left, PI - angle, angle, angle);
  // The angle is at least 0 here: y's sign is its sign.
  out = __builtin_bit_cast(
      Doubles, __builtin_bit_cast(Masks, angle) | (__builtin_bit_cast(Masks, y) & INT64_MIN));
}

// v*v exactly in 64 bits: x*x + y*y reaches 2^63 for x = y = -2^31, beyond
// a signed 64-bit integer.
[[gnu::always_inline]] inline std::uint64_t square(std::int32_t v) noexcept {
  const auto m = static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
  return m * m;
}

// The lanes of a and b at the given indices (0..3 in a, 4..7 in b), one
// shuffle instruction or two: clang has __builtin_shufflevector, GCC before
// 12 only __builtin_shuffle (both give the same instructions).
template <int... lane>
[[gnu::always_inline]] inline Ints shuffle(const Ints& a, const Ints& b) noexcept {
#if defined(__clang__)
  return __builtin_shufflevector(a, b, lane...);
#else
  return __builtin_shuffle(a, b, Ints{lane...});
#endif
}

// A mask's lanes (all ones or zero) as 32-bit integers. On such lanes the
// shift changes nothing: it keeps clang 13's instruction selection from
// looping forever where AVX-512VL is on (clang 16 gives the same instructions
// with or without it). GCC would spend shifts on it under SSE2.
[[gnu::always_inline]] inline Ints mask_ints(const Masks& m) noexcept {
#if defined(__clang__)
  return __builtin_convertvector(m >> 32, Ints);
#else
  return __builtin_convertvector(m, Ints);
#endif
}

// The fields of circles c[i..i+4) as vectors; past n, the last circle
// again. A whole group is read as three vectors of its twelve integers.
[[gnu::always_inline]] inline void load_group(const Circle* c, int i, int n, Ints& x, Ints& y,
                                              Ints& r) noexcept {
  if (n - i >= GROUP) {
    Ints a;
    Ints b;
    Ints d;
    const char* bytes = reinterpret_cast<const char*>(c + i);
    __builtin_memcpy(&a, bytes, sizeof a);                 // x0 y0 r0 x1
    __builtin_memcpy(&b, bytes + sizeof a, sizeof b);      // y1 r1 x2 y2
    __builtin_memcpy(&d, bytes + 2 * sizeof a, sizeof d);  // r2 x3 y3 r3
    x = shuffle<0, 1, 2, 5>(shuffle<0, 3, 6, 7>(a, b), d);
    y = shuffle<0, 1, 2, 6>(shuffle<1, 4, 7, 7>(a, b), d);
    r = shuffle<0, 1, 4, 7>(shuffle<2, 5, 5, 5>(a, b), d);
    return;
  }
  const Circle* in[GROUP];
  for (int k = 0; k < GROUP; ++k) in[k] = &c[smaller(i + k, n - 1)];
  x = Ints{in[0]->x, in[1]->x, in[2]->x, in[3]->x};
  y = Ints{in[0]->y, in[1]->y, in[2]->y, in[3]->y};
  r = Ints{in[0]->r, in[1]->r, in[2]->r, in[3]->r};
}

// Fills s for circles c[0..n), 0 < n <= MAX_N, with windows rounded out to
// multiples of align (1, 2 or 4). Does not allocate or throw.
void set_up(const Circle* c, int n, int align, Setup& s) noexcept {
  const Doubles zero{};
  const Doubles one = zero + 1;
  // Two passes, each over every group: a pass's chain of dependent steps is
  // short, so that the processor works on several groups at once (a single
  // pass would wait on a square root, a division and a polynomial in a row).
  // Between them: |r|, the leg and the two ratios of the window's angles.
  alignas(32) double radius[MAX_N];
  alignas(32) double legs[MAX_N];
  alignas(32) double half_ratio[MAX_N];
  alignas(32) double centre_ratio[MAX_N];
  Doubles slack{};
  for (int i = 0; i < n; i += GROUP) {
    // A short last group repeats the last circle; its extra lanes are
    // stored but never counted.
    Ints xi;
    Ints yi;
    Ints ri;
    load_group(c, i, n, xi, yi, ri);
    const Ints valid = Ints{0, 1, 2, 3} < n - i;
    const Doubles x = __builtin_convertvector(xi, Doubles);
    const Doubles y = __builtin_convertvector(yi, Doubles);
    Doubles r;
    absolute(__builtin_convertvector(ri, Doubles), r);

    // Below 2^53 the squares and their sum are exact in doubles.
    const Doubles dist = x * x + y * y;
    const Doubles r_sq = r * r;
    const Doubles reach = r_sq - dist;
    store(s.x + i, x);
    store(s.y + i, y);
    store(s.dist + i, dist);
    store(s.r_sq + i, r_sq);
    store(s.reach + i, reach);
    store(radius + i, r);
    Masks inexact;
    compare<Compare::less_equal>(zero + 0x1p53, dist + r_sq, inexact);
    if ((inexact[0] | inexact[1] | inexact[2] | inexact[3]) != 0) {
      for (int k = 0; k < GROUP; ++k) {
        s.dist[i + k] = static_cast<double>(square(xi[k]) + square(yi[k]));
        s.r_sq[i + k] = static_cast<double>(square(ri[k]));
        s.reach[i + k] = s.r_sq[i + k] - s.dist[i + k];
      }
    }
    // At least 2 sqrt(eta) and a chord's excess over 2|r|; the 1e-18 covers a
    // float root's error below the normal floats, the (1 + 2^-40) the
    // slack's own roundings (docs/sweep.md, C1, C2, F3-F5).
    Doubles ax;
    Doubles ay;
    absolute(x, ax);
    absolute(y, ay);
    Doubles own_slack = (ax + ay + r) * (0x1p-22 * (1 + 0x1p-40)) + 1e-18;
    keep(__builtin_convertvector(valid, Masks), own_slack, own_slack);
    store(s.slack_of + i, own_slack);
    slack += own_slack;

    // The window. Rounded squares suffice: where they misjudge whether the
    // observer is inside, the half-width comes out within a hair of a
    // quarter turn, and is taken as a half-plane either way. asin(r / d) is
    // the angle whose tangent is r / sqrt(d^2 - r^2); a quarter turn where
    // the observer is on or inside the circle. A circle on the observer gets
    // a full window below; until then, (0, 1) stands in for its (0, 0), so
    // that no lane divides 0 by 0.
    Masks origin;
    compare<Compare::equal>(dist, zero, origin);
    Masks outside;
    compare<Compare::less>(zero, -reach, outside);
    Doubles leg;
    Doubles outside_reach;
    keep(outside, -reach, outside_reach);
    square_root(outside_reach, leg);
    select(origin, one, leg, leg);
    store(legs + i, leg);
    Doubles ratio;
    atan2_ratio(r, leg, ratio);
    store(half_ratio + i, ratio);
    Doubles towards;
    select(origin, one, y, towards);
    atan2_ratio(x, towards, ratio);
    store(centre_ratio + i, ratio);
  }
  s.slack = (slack[0] + slack[1]) + (slack[2] + slack[3]);

  Ints samples{};
  Ints deep_samples{};
  for (int i = 0; i < n; i += GROUP) {
    const Ints valid = Ints{0, 1, 2, 3} < n - i;
    Doubles x;
    Doubles y;
    Doubles r;
    Doubles leg;
    Doubles ratio;
    load(s.x + i, x);
    load(s.y + i, y);
    load(radius + i, r);
    load(legs + i, leg);
    // The rounded squares again, as the first pass formed them.
    const Doubles dist = x * x + y * y;
    const Doubles r_sq = r * r;
    Masks origin;
    compare<Compare::equal>(dist, zero, origin);

    load(half_ratio + i, ratio);
    Doubles half;
    atan2_from_ratio(r, leg, ratio, half);
    half = half * SAMPLES_PER_RADIAN;
    Masks inside;
    Masks near_plane;
    compare<Compare::less_equal>(dist, r_sq, inside);
    compare<Compare::less>(zero + HALF_PLANE_SAMPLES, half, near_plane);
    select(inside | near_plane, zero + DIRECTIONS / 4.0, half, half);
    half = half + (MARGIN_SAMPLES + ESTIMATE_SAMPLES);
    // The centre's direction, measured like the sun's: from +y toward +x.
    load(centre_ratio + i, ratio);
    Doubles centre;
    Doubles towards;
    select(origin, one, y, towards);
    atan2_from_ratio(x, towards, ratio, centre);
    centre = centre * SAMPLES_PER_RADIAN;

    // The whole samples t with low <= t <= high (the margins are in half
    // already): from ceil(low) to floor(high), rounded out to multiples of
    // align, with an exclusive end. trunc(v + 4096) - 4096 = floor(v) for v
    // above -4096, and ceil(v) = -floor(-v); the roundings of the sums can
    // only add a sample, never lose one (docs/sweep.md, W6).
    const Ints low = 4096 - __builtin_convertvector(4096.0 - (centre - half), Ints);
    const Ints high = __builtin_convertvector(centre + half + 4096.0, Ints) - 4096;
    Ints first = low & -align;
    Ints last = (high + align) & -align;
    const Ints full = mask_ints(origin) | (last - first > DIRECTIONS - 1);
    const Ints wrap = (first < 0) & DIRECTIONS;
    first = ~full & (first + wrap);
    last = (full & DIRECTIONS) | (~full & (last + wrap));
    __builtin_memcpy(s.first + i, &first, sizeof first);
    __builtin_memcpy(s.last + i, &last, sizeof last);
    samples += (last - first) & valid;
    Masks narrow;
    compare<Compare::less_equal>(half, zero + NARROW_SAMPLES, narrow);
    const Ints narrow_lanes = mask_ints(narrow) & ~full & 1;
    __builtin_memcpy(s.narrow + i, &narrow_lanes, sizeof narrow_lanes);
    // Deep, on the rounded squares: a first choice, which the half-plane
    // step confirms on the formula's doubles.
    Masks deep;
    compare<Compare::less_equal>(dist, r_sq * HALF_PLANE_DEPTH, deep);
    const Ints deep_lanes = mask_ints(deep) & valid & 1;
    __builtin_memcpy(s.deep + i, &deep_lanes, sizeof deep_lanes);
    deep_samples += (last - first) & -deep_lanes;
  }
  s.samples = samples[0] + samples[1] + samples[2] + samples[3];
  s.deep_samples = deep_samples[0] + deep_samples[1] + deep_samples[2] + deep_samples[3];
}
