#include "case_check.h"

#include "sweep.h"
#include "three_decimal.h"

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

}  // namespace

CaseStream& CaseStream::operator>>(std::int32_t& value) noexcept {
  if (status_ != IntStatus::ok) return *this;
  const IntRead r = read_int(*in_);
  status_ = r.status;
  if (r.status == IntStatus::ok) value = r.value;
  return *this;
}

int CaseStream::read_buffered_circles(Circle* c, int count) noexcept {
  if (status_ != IntStatus::ok) return 0;
  const unsigned char* p = in_->buffered();
  const unsigned char* const end = in_->buffered_end();
  int i = 0;
  for (; i < count; ++i) {
    const unsigned char* q = p;
    Circle next;
    if (!scan_buffered_int(q, end, next.x) || !scan_buffered_int(q, end, next.y) ||
        !scan_buffered_int(q, end, next.r)) {
      break;
    }
    c[i] = next;
    p = q;
  }
  in_->consume_to(p);
  return i;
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

CaseRead read_case(CaseStream& in, Case& out) {
  std::int32_t count = 0;
  if (!(in >> count)) return {CaseStatus::bad_file, describe_failure(in, "the count")};
  if (count == 0) return {CaseStatus::end_of_cases, {}};
  if (count > MAX_N) {
    return {CaseStatus::bad_file,
            "count " + std::to_string(count) + " is above " + std::to_string(MAX_N)};
  }
  out.count = count;
  for (int i = 0; i < count; ++i) {
    // Most circles are read in place, a buffer at a time; the extractions
    // take each one that is not (at a buffer's end, or in a rarer form).
    i += in.read_buffered_circles(out.c.data() + i, count - i);
    if (i == count) break;
    if (!(in >> out.c[static_cast<std::size_t>(i)])) {
      const std::string what = field_names[in.failed_field()];
      return {CaseStatus::bad_file,
              "circle " + std::to_string(i + 1) + ": " + describe_failure(in, what)};
    }
  }
  return {CaseStatus::ready, {}};
}

std::string bad_case_file_line(int id, std::string_view problem) {
  std::string text = "bad case file: case " + std::to_string(id) + ": ";
  text += problem;
  return text;
}

CaseStep solve(CaseFiles& files, int id) {
  Case& data = files.scratch;
  const CaseRead read = read_case(files.cases, data);
  if (read.status == CaseStatus::end_of_cases) return CaseStep::end;
  if (read.status == CaseStatus::bad_file) {
    files.report.line(bad_case_file_line(id, read.problem));
    return CaseStep::judge_error;
  }

  const std::string number = std::to_string(id);
  const RealRead answer = files.answers.next();
  if (!answer.ok) {
    files.report.line("missing Case " + number);
    files.report.line("WRONG ANSWER");
    files.bad = true;
    return CaseStep::next;
  }

  // The sweep is pure, so it runs only for cases whose answer was read: a
  // missing answer reports no expected value.
  const double best_cover = kelvo::best_cover(data.circles());
  if (!within_tolerance(answer.value, best_cover)) {
    files.report.line("Case " + number);
    files.report.line(std::string("WRONG ANSWER: ").append(three_decimal(answer.value).view()));
    files.report.line(std::string("EXPECTING: ").append(three_decimal(best_cover).view()));
    files.report.line("WRONG ANSWER");
    files.bad = true;
  }
  files.copy.line(three_decimal(answer.value).view());
  return CaseStep::next;
}

}  // namespace kelvo
