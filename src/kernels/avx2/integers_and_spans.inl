// The kernels written for AVX2 itself: the integer conversion of the case
// reader and the trimming of windows to their live spans. Every instruction
// set that extends AVX2 runs them as they are.
//
// Included by a kernel file inside its namespace and target region, after
// <immintrin.h> and the project's headers.

// Four tails' digits, each tail reversed (units first, 0 outside the
// integer), and per tail 1 in `minus` for a '-'. A tail's digits are those
// after its last byte that is not a digit, and that byte is its sign.
void digits(const std::uint64_t* tails, __m256i& out, __m256i& minus) noexcept {
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                           6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i b =
      _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(tails)), reverse);
  const __m256i t = _mm256_add_epi8(b, _mm256_set1_epi8(0x50));
  const __m256i non_digit = _mm256_cmpgt_epi8(t, _mm256_set1_epi8(-119));
  // The digits are now the lowest bytes: subtracting 1 turns them to ones
  // up to the first non-digit, whose lowest bit it clears.
  const __m256i below = _mm256_sub_epi64(non_digit, _mm256_set1_epi64x(1));
  out = _mm256_and_si256(_mm256_andnot_si256(non_digit, below),
                         _mm256_xor_si256(t, _mm256_set1_epi8(-128)));
  // 1 in the sign's byte (and 0xFF in the digits', which are no '-').
  const __m256i first = _mm256_xor_si256(non_digit, below);
  minus = _mm256_sad_epu8(_mm256_and_si256(first, _mm256_cmpeq_epi8(b, _mm256_set1_epi8('-'))),
                          _mm256_setzero_si256());
}

// The numbers of four reversed tails' digits as two 32-bit halves each: the
// low half holds the last four digits (units first), the high half the
// first four, which integer_values then weighs by 10000.
__m256i fours(__m256i digits) noexcept {
  const __m256i pairs = _mm256_maddubs_epi16(digits, _mm256_set1_epi16(0x0A01));
  return _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00640001));
}

// The integers of tails [0, n), eight at a time.
void integer_values(const std::uint64_t* tails, int n, std::int32_t* values) noexcept {
  for (int i = 0; i < n; i += 8) {
    __m256i da, ma, db, mb;
    digits(tails + i, da, ma);
    digits(tails + i + 4, db, mb);
    // The packs interleave the two groups' tails by 128-bit lane; the
    // permutation puts them back in order.
    const __m256i magnitude =
        _mm256_madd_epi16(_mm256_packs_epi32(fours(da), fours(db)), _mm256_set1_epi32(0x27100001));
    const __m256i negative = _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_packs_epi32(ma, mb));
    const __m256i signed_value = _mm256_sub_epi32(_mm256_xor_si256(magnitude, negative), negative);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + i),
                        _mm256_permute4x64_epi64(signed_value, 0xD8));
  }
}

// For each set of lanes (bit k for lane k), the permutation that moves those
// lanes first, in order, and how many they are.
struct LeftPacks {
  std::int32_t lanes[256][8];
  std::uint8_t count[256];
};

constexpr LeftPacks make_left_packs() noexcept {
  LeftPacks p{};
  for (int m = 0; m < 256; ++m) {
    int k = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((m >> lane & 1) != 0) p.lanes[m][k++] = lane;
    }
    p.count[m] = static_cast<std::uint8_t>(k);
  }
  return p;
}

constexpr LeftPacks left_packs = make_left_packs();

// The spans of windows up to 1440 that meet a live block, eight circles at
// a time: the ranks and positions gathered, the spans that meet live blocks
// packed to the front and stored together. Whole groups of eight only (the
// set-up fills the arrays four circles at a time, so lanes past n may hold
// nothing); returns how many circles it handled.
int trim(const Setup& s, int n, const LiveBlocks& live, Spans& out) noexcept {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i full_turn = _mm256_set1_epi32(DIRECTIONS);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.first + i));
    const __m256i last = _mm256_min_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.last + i)), full_turn);
    const __m256i low = _mm256_i32gather_epi32(live.rank, _mm256_srai_epi32(first, 2), 4);
    const __m256i high = _mm256_i32gather_epi32(
        live.rank, _mm256_srai_epi32(_mm256_add_epi32(last, _mm256_set1_epi32(3)), 2), 4);
    const __m256i start = _mm256_i32gather_epi32(live.position, low, 4);
    const __m256i end = _mm256_i32gather_epi32(
        live.position,
        _mm256_max_epi32(_mm256_sub_epi32(high, _mm256_set1_epi32(1)), _mm256_setzero_si256()), 4);
    const __m256i span_first = _mm256_max_epi32(first, _mm256_slli_epi32(start, 2));
    const __m256i span_last =
        _mm256_min_epi32(last, _mm256_add_epi32(_mm256_slli_epi32(end, 2), _mm256_set1_epi32(4)));
    const auto live_lanes = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(high, low))));
    const __m256i pack =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left_packs.lanes[live_lanes]));
    const int j = out.count;
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out.circle + j),
        _mm256_permutevar8x32_epi32(_mm256_add_epi32(_mm256_set1_epi32(i), lane), pack));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.first + j),
                        _mm256_permutevar8x32_epi32(span_first, pack));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.last + j),
                        _mm256_permutevar8x32_epi32(span_last, pack));
    out.count += left_packs.count[live_lanes];
  }
  return i;
}
