#include "reader/case_reader.h"

#include "reader/integer_scan.h"

namespace kelvo {
namespace {

constexpr const char* field_names[] = {"x", "y", "r"};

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

CaseRead bad_file(const CaseStream& in, std::string problem) {
  return {CaseStatus::bad_file, std::move(problem), in.failure_position(),
          std::string(in.failure_text())};
}

}  // namespace

CaseStream& CaseStream::operator>>(std::int32_t& value) noexcept {
  if (status_ != IntStatus::ok) return *this;
  const IntRead r = read_int(*in_, &last_);
  status_ = r.status;
  if (r.status == IntStatus::ok) {
    value = r.value;
    return *this;
  }
  failure_position_ = last_start();
  failure_text_.length = 0;
  for (const char c : last_.kept().substr(0, token_excerpt_bytes + 1)) {
    failure_text_.add(static_cast<unsigned char>(c));
  }
  read_rest_of_token(*in_, failure_text_, token_excerpt_bytes + 1);
  return *this;
}

Position CaseStream::last_start() noexcept {
  return token_start(*in_, last_);
}

int CaseStream::read_buffered_circles(Circle* c, int count) noexcept {
  if (status_ != IntStatus::ok) return 0;
  return kelvo::read_buffered_circles(*in_, *kernels_, c, count);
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

CaseRead read_count(CaseStream& in, std::int32_t& count) {
  if (!(in >> count)) return bad_file(in, describe_failure(in, "the count"));
  if (count == 0) return {CaseStatus::end_of_cases, {}, {}, {}};
  if (count > MAX_N) {
    return {CaseStatus::bad_file,
            "count " + std::to_string(count) + " is above " + std::to_string(MAX_N),
            in.last_start(),
            {}};
  }
  return {CaseStatus::ready, {}, {}, {}};
}

CaseRead read_case(CaseStream& in, Case& out) {
  std::int32_t count = 0;
  CaseRead read = read_count(in, count);
  if (read.status != CaseStatus::ready) return read;
  out.count = count;
  // Circles the extractions take before the in-place scan is tried again,
  // after it found no whole circle: where runs of eleven or more digits are
  // common (leading zeros), most of its tries would be wasted.
  constexpr int scan_pause = 8;
  int paused = 0;
  for (int i = 0; i < count; ++i) {
    // Most circles are read in place, a buffer at a time; the extractions
    // take each one that is not (at a buffer's end, or in a rarer form).
    if (paused > 0) {
      --paused;
    } else {
      const int read_in_place = in.read_buffered_circles(out.c.data() + i, count - i);
      i += read_in_place;
      if (i == count) break;
      if (read_in_place == 0) paused = scan_pause;
    }
    const CaseRead circle = read_circle(in, i + 1, out.c[static_cast<std::size_t>(i)]);
    if (circle.status != CaseStatus::ready) return circle;
  }
  return read;
}

CaseRead read_circle(CaseStream& in, int number, Circle& c) {
  if (!(in >> c)) {
    const std::string what = field_names[in.failed_field()];
    return bad_file(in, "circle " + std::to_string(number) + ": " + describe_failure(in, what));
  }
  return {CaseStatus::ready, {}, {}, {}};
}

}  // namespace kelvo
