#include "front/judgement.h"

#include <utility>

#include "reader/case_reader.h"
#include "reader/real_reader.h"

namespace kelvo::front {
namespace {

// Keeps the first wrong or missing answer and the bad case file, and
// counts the cases.
class Findings final : public CaseEvents {
 public:
  explicit Findings(Judgement& j) noexcept : j_(&j) {}

  void judged(const CaseOutcome& o) noexcept override {
    ++j_->cases;
    if (o.status == AnswerStatus::missing) ++j_->missing;
    if (o.status == AnswerStatus::wrong) ++j_->wrong;
    if (j_->first_failure ||
        (o.status != AnswerStatus::wrong && o.status != AnswerStatus::missing)) {
      return;
    }
    j_->first_failure =
        FailedAnswer{o.id, o.status, o.expected, o.answer, std::string(o.written), o.where};
  }

  void bad_case_file(const BadCaseFile& bad) noexcept override { j_->bad_case_file = bad; }
  void unsound_arithmetic(const ArithmeticFault& fault) noexcept override {
    j_->unsound_arithmetic = fault;
  }

 private:
  Judgement* j_;
};

}  // namespace

Verdict decide(const Judgement& j) noexcept {
  return decide_verdict(
      j.unsound_arithmetic || j.bad_case_file.has_value(), j.first_failure.has_value(),
      [&j] { return j.difference || j.unreadable ? Compared::different : Compared::identical; });
}

Judgement judge(ByteReader& cases, ByteReader& team, std::optional<UnreadableOutput> unopened) {
  Judgement j;
  CaseStream stream(cases);
  AnswerReader answers(team);
  PresentationCheck presentation;
  Case scratch;
  CaseInput input{stream, &answers, &presentation, scratch};
  Findings findings(j);
  judge_run(input, findings);
  j.difference = presentation.difference();
  j.unreadable = std::move(unopened);
  if (!j.unreadable && team.read_failed()) {
    j.unreadable = UnreadableOutput{"a read of the team output failed"};
  }
  j.verdict = decide(j);
  return j;
}

Judgement case_file_unusable(std::string problem) {
  Judgement j;
  j.bad_case_file = BadCaseFile{1, std::move(problem), {0, 0}, {}};
  j.verdict = decide(j);
  return j;
}

}  // namespace kelvo::front
