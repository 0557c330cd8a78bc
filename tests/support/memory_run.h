// Inputs, sinks and whole runs in memory: the harness of the unit tests and
// the fuzz targets.
#pragma once

#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_sink.h"
#include "core/judge.h"
#include "core/presentation.h"
#include "kernels/kernels.h"
#include "reader/byte_reader.h"
#include "reader/case_reader.h"
#include "reader/real_reader.h"

namespace kelvo::testing {

// A ByteReader over a copy of `text`, handed out `chunk` bytes at a time (0:
// as many as fit) through a buffer of `buffer` bytes, so that refills land
// anywhere in a token.
class MemoryInput {
 public:
  explicit MemoryInput(std::string_view text, std::size_t chunk = 0, std::size_t buffer = 64)
      : text_(text),
        storage_(buffer),
        source_(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text_.data()),
                                               text_.size()),
                chunk),
        reader_(source_, std::span<unsigned char>(storage_)) {}
  MemoryInput(const MemoryInput&) = delete;
  MemoryInput& operator=(const MemoryInput&) = delete;

  ByteReader& reader() noexcept { return reader_; }

  // Everything not consumed yet (consumes it).
  std::string rest() {
    std::string out;
    for (int c = reader_.peek(); c >= 0; c = reader_.peek()) {
      out += static_cast<char>(c);
      reader_.advance();
    }
    return out;
  }

 private:
  std::string text_;
  std::vector<unsigned char> storage_;
  MemorySource source_;
  ByteReader reader_;
};

// Keeps every line, and the bytes a file written line by line would hold.
class MemorySink final : public LineSink {
 public:
  void line(std::string_view text) noexcept override {
    lines.emplace_back(text);
    bytes.append(text);
    bytes.push_back('\n');
  }
  std::vector<std::string> lines;
  std::string bytes;
};

// The files of one run in memory, as the judging core takes them: the case
// file and the answer file read through MemoryInputs of the given chunks and
// buffers, sinks for a report and a copy, and the presentation checked as
// the judging systems' programs check it.
struct MemoryRun {
  MemoryRun(std::string_view case_text, std::string_view answer_text, std::size_t case_chunk = 3,
            std::size_t case_buffer = 64, std::size_t answer_chunk = 2,
            std::size_t answer_buffer = 64, const KernelTable& kernels = kelvo::kernels())
      : case_input(case_text, case_chunk, case_buffer),
        answer_input(answer_text, answer_chunk, answer_buffer),
        cases(case_input.reader(), kernels) {}
  MemoryRun(const MemoryRun&) = delete;
  MemoryRun& operator=(const MemoryRun&) = delete;

  MemoryInput case_input;
  MemoryInput answer_input;
  CaseStream cases;
  AnswerReader answers{answer_input.reader()};
  PresentationCheck presentation;
  Case scratch;
  CaseInput input{cases, &answers, &presentation, scratch};
  MemorySink report;
  MemorySink copy;
  bool bad = false;
};

// Every event of the core, kept.
class RecordedEvents final : public CaseEvents {
 public:
  struct Judged {
    int id;
    AnswerStatus status;
    double expected;
    double answer;
    std::string normalised;
  };
  void judged(const CaseOutcome& o) noexcept override {
    judged_cases.push_back({o.id, o.status, o.expected, o.answer, std::string(o.normalised)});
  }
  void bad_case_file(const BadCaseFile& bad) noexcept override { bad_files.push_back(bad); }
  void unsound_arithmetic(const ArithmeticFault& fault) noexcept override {
    faults.push_back(fault);
  }
  std::vector<Judged> judged_cases;
  std::vector<BadCaseFile> bad_files;
  std::vector<ArithmeticFault> faults;
};

// A text of fewer than `bound` bytes (its length drawn first), each drawn
// from `alphabet`: the bytes that matter to a reader, a byte listed twice
// drawn twice as often.
inline std::string random_text(std::mt19937& rng, std::string_view alphabet, unsigned bound) {
  std::string text;
  const auto length = rng() % bound;
  for (unsigned k = 0; k < length; ++k) text += alphabet[rng() % alphabet.size()];
  return text;
}

// The kernel tables this processor runs, narrowest first.
inline std::vector<const KernelTable*> available_kernels() {
  std::vector<const KernelTable*> out;
  for (Isa isa : {Isa::sse2, Isa::avx2, Isa::avx512}) {
    if (const KernelTable* k = kernels_for(isa)) out.push_back(k);
  }
  return out;
}

}  // namespace kelvo::testing
