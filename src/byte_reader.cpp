#include "byte_reader.h"

#include <algorithm>

namespace kelvo {

std::size_t MemorySource::fill(unsigned char* buf, std::size_t cap) noexcept {
  std::size_t n = std::min(cap, bytes_.size());
  if (chunk_ != 0) n = std::min(n, chunk_);
  std::copy_n(bytes_.data(), n, buf);
  bytes_ = bytes_.subspan(n);
  return n;
}

bool ByteReader::refill() noexcept {
  if (ended_ || cap_ == 0) return false;
  const std::size_t n = source_->fill(buf_, cap_);
  if (n == 0) {
    ended_ = true;
    return false;
  }
  taken_ += n;
  cur_ = buf_;
  end_ = buf_ + n;
  return true;
}

}  // namespace kelvo
