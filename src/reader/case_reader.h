// The case file, read a case at a time with the semantics of formatted
// integer extraction, and what went wrong where when it is bad.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/excerpt.h"
#include "base/problem.h"
#include "kernels/kernels.h"
#include "reader/byte_reader.h"
#include "reader/int_reader.h"
#include "reader/token_text.h"

namespace kelvo {

// Formatted integer extraction from the case file, with the reason and
// place of the first failure kept for the report. After a failure every
// read fails.
class CaseStream {
 public:
  explicit CaseStream(ByteReader& in, const KernelTable& kernels = kelvo::kernels()) noexcept
      : in_(&in), kernels_(&kernels) {}

  CaseStream& operator>>(std::int32_t& value) noexcept;
  explicit operator bool() const noexcept { return status_ == IntStatus::ok; }

  IntStatus status() const noexcept { return status_; }
  // Which field of a circle failed: 0 for x, 1 for y, 2 for r.
  int failed_field() const noexcept { return failed_field_; }
  bool read_failed() const noexcept { return in_->read_failed(); }
  // After a failure: where the text that failed starts (where the input
  // ends, at its end), and its first bytes, up to the next white space (at
  // most token_excerpt_bytes + 1 of them; none at the end of the input).
  Position failure_position() const noexcept { return failure_position_; }
  std::string_view failure_text() const noexcept { return failure_text_.kept(); }
  // Where the text of the last integer read starts.
  Position last_start() noexcept;

  // Reads whole circles into c[0..count) in place while the input buffer
  // holds them (see read_buffered_circles) and returns how many it read.
  int read_buffered_circles(Circle* c, int count) noexcept;

 private:
  friend CaseStream& operator>>(CaseStream&, Circle&) noexcept;
  ByteReader* in_;
  const KernelTable* kernels_;
  IntStatus status_ = IntStatus::ok;
  int failed_field_ = 0;
  TokenText last_;  // the last integer's text
  Position failure_position_{};
  TokenText failure_text_;
};

// Bytes of failed text kept for messages: the excerpt's width.
inline constexpr std::size_t token_excerpt_bytes = excerpt_bytes;

// Reads x, then y, then r as three integer extractions.
CaseStream& operator>>(CaseStream& in, Circle& c) noexcept;

// One case as read: the count N and, when N > 0, the first N circles of c.
struct Case {
  std::int32_t count = 0;
  std::array<Circle, MAX_N> c{};

  std::span<const Circle> circles() const noexcept {
    return {c.data(), count > 0 ? static_cast<std::size_t>(count) : 0};
  }
};

enum class CaseStatus { ready, end_of_cases, bad_file };

struct CaseRead {
  CaseStatus status;
  // For bad_file: what is wrong, without the case number; that text's first
  // bytes, as found (empty at the end of the file).
  std::string problem;
  // For bad_file: where the text that is wrong starts (or the file ends).
  Position where{};
  std::string found;
};

// Reads the next case's count: ready for a count that may start a case (a
// negative one included), end_of_cases for 0, bad_file as for read_case.
CaseRead read_count(CaseStream& in, std::int32_t& count);

// Reads the next case: its count, then that many circles. A count of 0
// ends the cases and reads nothing more. A count that cannot be read, a
// count above MAX_N or a circle that cannot be read makes the file bad, and
// nothing past the failure is read as a number. Does not throw but for a
// failed allocation.
CaseRead read_case(CaseStream& in, Case& out);

// Reads circle `number` (1-based) of a case by the extractions: ready, or
// bad_file as read_case reports that circle.
CaseRead read_circle(CaseStream& in, int number, Circle& c);

}  // namespace kelvo
