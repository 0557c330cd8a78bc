#include "front/messages.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/excerpt.h"
#include "base/problem.h"
#include "base/three_decimal.h"
#include "reader/byte_reader.h"

namespace kelvo::front {
namespace {

// Input text as a message shows it: escaped, in quotes, at most
// excerpt_bytes bytes.
std::string quoted_text(std::string_view raw) {
  return '"' + excerpt(raw) + '"';
}

std::string at(Position p) {
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

std::string tolerance_text() {
  return exact_number(TOLERANCE);
}

std::string cases_text(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " case" : " cases");
}

std::string counts(const Judgement& j) {
  return "of " + cases_text(j.cases) + ": " + std::to_string(j.wrong) + " wrong, " +
         std::to_string(j.missing) + " without an answer";
}

// What stands where a missing answer was due.
std::string in_place_of_answer(const FailedAnswer& f) {
  if (f.written.empty()) return "the output ends at " + at(f.where);
  return quoted_text(f.written) + " at " + at(f.where) + " is not a number";
}

bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool starts_answer(int c) {
  return c >= 0 && !is_space(c);
}

// The kind of a presentation difference, in words.
std::string what_differs(const PresentationDifference& d) {
  if (d.found == '\r' && d.accepted == '\n') return "a carriage return before a line end";
  if (d.found == -1 && d.accepted == '\n') return "no line end after the last answer";
  if (d.accepted == -1) return "text after the last answer";
  if (d.column == 1 && d.found == '\n' && starts_answer(d.accepted)) return "an empty line";
  if (d.column == 1 && is_space(d.found) && starts_answer(d.accepted)) {
    return "white space before an answer";
  }
  if (is_blank(d.found) && d.accepted == '\n') return "white space after an answer";
  if (!d.written.empty() && d.written != d.normalised) {
    return "an answer not written in its accepted form (three decimals)";
  }
  return "a byte that differs";
}

std::string presentation_detail(const PresentationDifference& d) {
  std::string text = what_differs(d) + ": " + at({d.line, d.column}) + " holds " +
                     describe_byte(d.found) + " where the accepted presentation has " +
                     describe_byte(d.accepted);
  if (!d.written.empty() && d.written != d.normalised) {
    text += "; the line's answer is written " + quoted_text(d.written) + ", accepted as " +
            quoted_text(d.normalised);
  }
  return text;
}

std::string unreadable_note(const Judgement& j) {
  if (!j.unreadable) return {};
  return " (the team output could not be read whole: " + excerpt(j.unreadable->reason, 80) + ")";
}

std::string bad_case_file_text(BadCaseFile bad) {
  bad.problem = excerpt(bad.problem, 200);  // it may name a path
  return "judge error: " + bad_case_file_line(bad) +
         "; kelvo-expected CASE_FILE checks a case file";
}

std::string wrong_answer_text(const Judgement& j, const FailedAnswer& f) {
  return "wrong answer in case " + std::to_string(f.id) + ": the answer " + quoted_text(f.written) +
         " at " + at(f.where) + " differs from the expected " +
         std::string(three_decimal(f.expected).view()) + " (as a double " +
         exact_number(f.expected) + ") by " + exact_number(std::fabs(f.answer - f.expected)) +
         ", more than " + tolerance_text() + " (" + counts(j) + ")";
}

std::string missing_answer_text(const Judgement& j, const FailedAnswer& f) {
  return "missing answer for case " + std::to_string(f.id) + ": " + in_place_of_answer(f) +
         "; no later answer is read (" + counts(j) + ")" + unreadable_note(j);
}

std::string presentation_text(const Judgement& j) {
  std::string text = "presentation error: every answer is right, but ";
  if (j.difference) return text + presentation_detail(*j.difference) + unreadable_note(j);
  return text + "the team output could not be read whole: " +
         excerpt(j.unreadable ? j.unreadable->reason : std::string(), 80);
}

}  // namespace

std::string exact_number(double value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string printable_line(std::string_view text) {
  if (text.size() <= message_limit) return std::string(text);
  return std::string(text.substr(0, message_limit - 3)) + "...";
}

std::string judge_message(const Judgement& j) {
  std::string text;
  switch (j.verdict) {
    case Verdict::correct:
      text = "accepted: " + std::to_string(j.cases) + " cases, every answer within " +
             tolerance_text() + " of the expected answer and presented as accepted";
      break;
    case Verdict::wrong_output:
      text = j.first_failure->status == AnswerStatus::wrong
                 ? wrong_answer_text(j, *j.first_failure)
                 : missing_answer_text(j, *j.first_failure);
      break;
    case Verdict::presentation_error:
      text = presentation_text(j);
      break;
    case Verdict::judge_error:
      text = j.unsound_arithmetic ? "judge error: " + unsound_arithmetic_line(*j.unsound_arithmetic)
                                  : bad_case_file_text(*j.bad_case_file);
      break;
  }
  return printable_line(text);
}

std::string team_message(const Judgement& j) {
  std::string text;
  switch (j.verdict) {
    case Verdict::correct:
    case Verdict::judge_error:
      return {};
    case Verdict::wrong_output: {
      const FailedAnswer& f = *j.first_failure;
      if (f.status == AnswerStatus::wrong) {
        text = "wrong answer in case " + std::to_string(f.id) + ": the answer " +
               quoted_text(f.written) + " at " + at(f.where) + " is not within " +
               tolerance_text() + " of the expected answer";
      } else {
        text = "missing answer for case " + std::to_string(f.id) + ": " + in_place_of_answer(f);
      }
      break;
    }
    case Verdict::presentation_error:
      text = "presentation error: ";
      text += j.difference ? presentation_detail(*j.difference)
                           : std::string("the output could not be read whole");
      break;
  }
  return printable_line(text);
}

}  // namespace kelvo::front
