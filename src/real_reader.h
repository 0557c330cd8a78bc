// Reading one real number with the semantics of formatted `>> double`
// extraction.
#pragma once

#include "byte_reader.h"

namespace kelvo {

struct RealRead {
  bool ok;
  double value;  // meaningful only when ok
};

// Reads one real number as `stream >> double` does in the "C" locale.
//
// Skips white space, then consumes the longest prefix of the form
//   [+-] digits [. digits] [(e|E) [+-] digits]
// in which the exponent letter is taken only after at least one mantissa
// digit, and leaves the first byte that does not fit unread (so "3.5abc"
// reads 3.5 and leaves "abc"; "1.2.3" reads 1.2 and leaves ".3"). The read
// fails when the consumed text holds no mantissa digit (a lone sign or point),
// when an exponent letter has no digits after it ("1e", "2e+"), when the value
// overflows a double, and at the end of the input. The value is the double
// nearest to the text, as strtod gives it; subnormal and zero results of an
// underflow are accepted. Memory use does not grow with the length of the
// text. Does not allocate or throw.
RealRead read_real(ByteReader& in) noexcept;

// The answer file as a sequence of reads: after the first failed read, every
// later read fails too, as on a formatted stream whose failbit is set.
class AnswerReader {
 public:
  explicit AnswerReader(ByteReader& in) noexcept : in_(&in) {}

  RealRead next() noexcept {
    if (failed_) return {false, 0.0};
    const RealRead r = read_real(*in_);
    failed_ = !r.ok;
    return r;
  }

 private:
  ByteReader* in_;
  bool failed_ = false;
};

}  // namespace kelvo
