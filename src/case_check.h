// One case: reading it from the case file, its expected answer, and the
// judging of the contestant's answer.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "byte_reader.h"
#include "int_reader.h"
#include "kernel.h"
#include "real_reader.h"

namespace kelvo {

inline constexpr int MAX_N = 200;
inline constexpr double PI = 3.141592653589793;
inline constexpr double TOLERANCE = 0.0015;

struct Circle {
  std::int32_t x;
  std::int32_t y;
  std::int32_t r;
};

// Formatted integer extraction from the case file, with the reason of the
// first failure kept for the report. After a failure every read fails.
class CaseStream {
 public:
  // The kernel, which read_buffered_circles converts digits with, must be
  // available.
  explicit CaseStream(ByteReader& in, Kernel kernel = best_kernel()) noexcept
      : in_(&in), kernel_(kernel) {}

  CaseStream& operator>>(std::int32_t& value) noexcept;
  explicit operator bool() const noexcept { return status_ == IntStatus::ok; }

  IntStatus status() const noexcept { return status_; }
  // Which field of a circle failed: 0 for x, 1 for y, 2 for r.
  int failed_field() const noexcept { return failed_field_; }
  bool read_failed() const noexcept { return in_->read_failed(); }

  // Reads whole circles (x, y, r) into c[0..count) while the input buffer
  // holds them in the form scan_buffered_int takes, exactly as the
  // extractions would read them; stops before the first circle it cannot
  // read so and returns how many it read. Never fails: the extractions go on
  // from there.
  int read_buffered_circles(Circle* c, int count) noexcept;

 private:
  friend CaseStream& operator>>(CaseStream&, Circle&) noexcept;
  ByteReader* in_;
  Kernel kernel_;
  IntStatus status_ = IntStatus::ok;
  int failed_field_ = 0;
};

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
  std::string problem;  // for bad_file: what is wrong, without the case number
};

// Reads case `id` from the case file: its count, then that many circles.
// A count of 0 ends the cases and reads nothing more. A count that cannot be
// read, a count above MAX_N or a circle that cannot be read makes the file
// bad, and nothing past the failure is read. Does not throw.
CaseRead read_case(CaseStream& in, Case& out);

// The report line for a bad case file at case `id`.
std::string bad_case_file_line(int id, std::string_view problem);

// True when `ans` is accepted against `expected`: the difference of the two
// doubles is at most the tolerance.
inline bool within_tolerance(double ans, double expected) noexcept {
  return !(std::fabs(ans - expected) > TOLERANCE);
}

// Receives whole lines, without their line ends.
class LineSink {
 public:
  virtual void line(std::string_view text) noexcept = 0;

 protected:
  LineSink() = default;
  LineSink(const LineSink&) = default;
  LineSink& operator=(const LineSink&) = default;
  ~LineSink() = default;
};

// What one call of solve works on: the two input files, the report, the
// normalised copy and the run's failure flag.
struct CaseFiles {
  CaseStream& cases;
  AnswerReader& answers;
  LineSink& report;
  LineSink& copy;
  bool& bad;
  Case& scratch;  // the per-case circle array, reused from case to case
};

enum class CaseStep {
  next,        // the case was judged; more may follow
  end,         // the case file held its terminating 0
  judge_error  // the case file is bad; its report line has been written
};

// Handles case `id` from start to end: reads it, reads and judges its answer,
// writes the report lines and the normalised line, and sets `bad` when the
// answer is missing or wrong. Does not throw.
CaseStep solve(CaseFiles& files, int id);

}  // namespace kelvo
