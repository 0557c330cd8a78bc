#include "programs/visualizer/collect.h"

#include <limits>
#include <utility>

#include "front/judgement.h"
#include "front/messages.h"
#include "reader/case_reader.h"
#include "reader/real_reader.h"
#include "sweep/sweep.h"

namespace kelvo::visualizer {
namespace {

// Keeps what the events say of the cases that `keep` asks for.
class Keeper final : public CaseEvents {
 public:
  Keeper(const Case& scratch, Found& found) noexcept : scratch_(&scratch), found_(&found) {}

  void judged(const CaseOutcome& o) noexcept override {
    last_ = o.status;
    ++found_->read;
    if (!wanted) return;
    KeptCase k;
    k.id = o.id;
    const std::span<const Circle> circles = scratch_->circles();
    k.circles.assign(circles.begin(), circles.end());
    k.count = scratch_->count;
    switch (o.status) {
      case AnswerStatus::right:
      case AnswerStatus::wrong:
        k.answer_kind = AnswerKind::read;
        k.answer = o.answer;
        k.expected = o.expected;
        break;
      case AnswerStatus::missing:
        // The core reports no expected answer here: the sweep runs for it.
        k.answer_kind = AnswerKind::missing;
        k.written = std::string(o.written);
        k.expected = best_cover(circles);
        break;
      case AnswerStatus::unread:
        k.expected = o.expected;
        break;
    }
    found_->cases.push_back(std::move(k));
  }

  void bad_case_file(const BadCaseFile& bad) noexcept override { found_->bad = bad; }
  void unsound_arithmetic(const ArithmeticFault& fault) noexcept override {
    found_->unsound = fault;
  }

  bool wanted = false;  // keep the next case judged
  AnswerStatus last_ = AnswerStatus::unread;

 private:
  const Case* scratch_;
  Found* found_;
};

// Judges the cases one at a time; before each, want(id) says whether to
// keep it, and after it, more(id, status, found) whether to go on.
template <typename Want, typename More>
Found judge_cases(ByteReader& cases, ByteReader* answers, Want want, More more) {
  Found found;
  CaseStream stream(cases);
  std::optional<AnswerReader> reader;
  if (answers != nullptr) reader.emplace(*answers);
  Case scratch;
  CaseInput input{stream, reader ? &*reader : nullptr, nullptr, scratch};
  Keeper keeper(scratch, found);
  for_each_case(input, keeper, 1, [&](int id) {
    keeper.wanted = want(id);
    const CaseStep step = judge_case(input, id, keeper);
    if (step != CaseStep::next) return step;
    return more(id, keeper.last_, found) ? CaseStep::next : CaseStep::end;
  });
  return found;
}

bool failed(AnswerStatus s) {
  return s == AnswerStatus::wrong || s == AnswerStatus::missing;
}

}  // namespace

CaseView KeptCase::view(const Covers& covers, std::string_view answer_name) const {
  CaseView v;
  v.id = id;
  v.circles = circles;
  v.count = count;
  v.covers = &covers;
  v.expected = expected;
  v.answer_kind = answer_kind;
  v.answer = answer;
  v.written = written;
  v.answer_name = answer_name;
  return v;
}

Found deciding_case(ByteReader& cases, ByteReader& team) {
  // The first case is kept, and each later one until the first failure
  // replaces it: at most two are held at once. A case file that goes bad
  // before any failure decides instead, with no case to draw.
  Found found = judge_cases(
      cases, &team, [](int) { return true; },
      [](int id, AnswerStatus s, Found& f) {
        if (failed(s)) return false;
        if (id > 1) f.cases.pop_back();
        return true;
      });
  if (found.cases.size() > 1) found.cases.erase(found.cases.begin());
  // A bad case file with no failure before it decides the judgement.
  if (found.bad && !found.cases.empty() && found.cases.back().answer_kind == AnswerKind::read &&
      within_tolerance(found.cases.back().answer, found.cases.back().expected)) {
    found.cases.clear();
  }
  return found;
}

Found case_number(ByteReader& cases, ByteReader* answers, std::int64_t k) {
  return judge_cases(
      cases, answers, [k](int id) { return id == k; },
      [k](int id, AnswerStatus, Found&) { return id < k; });
}

Found first_cases(ByteReader& cases, ByteReader* answers, int most) {
  return judge_cases(
      cases, answers, [most](int id) { return id <= most; },
      [](int, AnswerStatus, Found&) { return true; });
}

std::string describe(const BadCaseFile& bad) {
  front::Judgement j;
  j.bad_case_file = bad;
  j.verdict = front::decide(j);
  return front::judge_message(j);
}

}  // namespace kelvo::visualizer
