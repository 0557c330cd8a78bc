// The byte classes of the integer scanner (kernel `integer_ends`): which of
// 64 bytes end runs of digits that the extractions would read one by one,
// and which of those runs are long (docs/reader.md).
//
// Included by each kernel file inside its namespace and target region,
// after lanes.inl, its types Bytes (a register of unsigned bytes) and
// ByteMask (the signed bytes that comparing two Bytes gives) and byte_bits
// (bit k set for each byte k of a ByteMask that is all ones).

// One bit per byte of the 64 (bit j for p[j]): digits, bytes of no class
// that may stand between integers (neither digits, nor white space that
// extraction skips, nor signs), and signs.
struct ByteClasses {
  std::uint64_t digit;
  std::uint64_t other;
  std::uint64_t sign;
};

// The last digits of the runs in a block that the extractions would read
// one by one exactly as the block shows them: those before the first byte
// of no class, the first sign not followed by a digit, the block's last
// byte and the first run of eleven or more digits; and of them, those of
// eight to ten digits. Every run taken then has a white space or a sign
// before it and at most ten digits.
[[gnu::always_inline]] inline RunEnds readable_ends(const ByteClasses& m) noexcept {
  const std::uint64_t bad = m.other | (m.sign & ~(m.digit >> 1));
  const int valid = bad == 0 ? 64 : __builtin_ctzll(bad);
  // Bit j of eight: p[j - 7] to p[j] are all digits; of eleven: p[j - 10]
  // to p[j].
  const std::uint64_t two = m.digit & m.digit << 1;
  const std::uint64_t four = two & two << 2;
  const std::uint64_t eight = four & four << 4;
  const std::uint64_t eleven = eight & eight << 3;
  const int too_long = eleven == 0 ? 64 : __builtin_ctzll(eleven);
  const int cut = smaller(smaller(valid, 63), too_long);
  const std::uint64_t all = m.digit & ~(m.digit >> 1) & ((std::uint64_t{1} << cut) - 1);
  return {all, all & eight};
}

RunEnds integer_ends(const unsigned char* p) noexcept {
  constexpr int lanes = sizeof(Bytes);
  ByteClasses m{0, 0, 0};
  for (int part = 0; part < 64 / lanes; ++part) {
    Bytes b;
    __builtin_memcpy(&b, p + lanes * part, lanes);
    // '0'..'9' move to -128..-119 and '\t'..'\r' to -128..-124, the bottom
    // of the signed range, so that one signed comparison bounds each.
    const Bytes digit_rank = b + 0x50;
    const Bytes control_rank = b + 0x77;
    const ByteMask non_digit = __builtin_bit_cast(ByteMask, digit_rank) > -119;
    const ByteMask control = __builtin_bit_cast(ByteMask, control_rank) < -123;
    const ByteMask space = control | (b == ' ');
    const ByteMask sign = (b == '-') | (b == '+');
    const int shift = lanes * part;
    m.digit |= static_cast<std::uint64_t>(byte_bits(non_digit)) << shift;
    m.other |= static_cast<std::uint64_t>(byte_bits(non_digit & ~(space | sign))) << shift;
    m.sign |= static_cast<std::uint64_t>(byte_bits(sign)) << shift;
  }
  m.digit = ~m.digit;
  return readable_ends(m);
}
