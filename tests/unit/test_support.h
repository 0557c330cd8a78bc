// Inputs and sinks in memory for the unit tests.
#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_reader.h"
#include "case_check.h"
#include "kernel.h"

namespace kelvo::testing {

// A ByteReader over a string, handed out `chunk` bytes at a time (0: all).
class StringInput {
 public:
  explicit StringInput(std::string text, std::size_t chunk = 0, std::size_t buffer = 64)
      : text_(std::move(text)),
        storage_(buffer),
        source_(bytes(), chunk),
        reader_(source_, std::span<unsigned char>(storage_)) {}
  StringInput(const StringInput&) = delete;
  StringInput& operator=(const StringInput&) = delete;

  ByteReader& reader() { return reader_; }

  // Everything not consumed yet.
  std::string rest() {
    std::string out;
    for (int c = reader_.peek(); c >= 0; c = reader_.peek()) {
      out += static_cast<char>(c);
      reader_.advance();
    }
    return out;
  }

 private:
  std::span<const unsigned char> bytes() const {
    return {reinterpret_cast<const unsigned char*>(text_.data()), text_.size()};
  }
  std::string text_;
  std::vector<unsigned char> storage_;
  MemorySource source_;
  ByteReader reader_;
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

// The kernels this processor runs, narrowest first.
inline std::vector<Kernel> available_kernels() {
  std::vector<Kernel> out;
  for (Kernel k : {Kernel::sse2, Kernel::avx2}) {
    if (kernel_available(k)) out.push_back(k);
  }
  return out;
}

inline const char* kernel_name(Kernel k) {
  return k == Kernel::avx2 ? "avx2" : "sse2";
}

class StringSink final : public LineSink {
 public:
  void line(std::string_view text) noexcept override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

}  // namespace kelvo::testing
