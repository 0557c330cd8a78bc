// The files of the judging systems' front-ends, read and written with the
// C++ standard library alone (std::FILE, std::fread, std::fwrite), since
// the systems compile these programs on their own machines, Windows among
// them. Inputs are read unbuffered, in binary mode, 64 KiB a read, so that
// memory does not grow with an input's size and a pipe is read as a
// stream.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "front/judgement.h"
#include "reader/byte_reader.h"

namespace kelvo::front {

class StdioInput final : public ByteSource {
 public:
  // Opens `path` for reading in binary mode; is_open() tells whether it
  // could, and open_error() why not.
  explicit StdioInput(const char* path);
  // Standard input, put in binary mode, read but never closed.
  struct StandardInput {};
  explicit StdioInput(StandardInput);
  ~StdioInput();
  StdioInput(const StdioInput&) = delete;
  StdioInput& operator=(const StdioInput&) = delete;

  std::size_t fill(unsigned char* buf, std::size_t cap) noexcept override;
  bool read_failed() const noexcept override { return read_failed_; }

  bool is_open() const noexcept { return file_ != nullptr; }
  // Why the open failed (the C library's text), empty when it did not.
  const std::string& open_error() const noexcept { return open_error_; }

  ByteReader& reader() noexcept { return reader_; }

  static constexpr std::size_t buffer_size = std::size_t{1} << 16;

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = true;
  bool read_failed_ = false;
  std::string open_error_;
  std::unique_ptr<unsigned char[]> buffer_;
  ByteReader reader_;
};

// Puts standard input, output and error in binary mode, so that they carry
// the bytes as they are on every system (on Windows, no carriage return
// added before a line feed or dropped from the input, no Ctrl-Z taken as an
// end). To be called first, before any of them is used.
void binary_standard_streams() noexcept;

// Judges the team output read from `team_path` (nullptr: standard input)
// against the case file at `case_path`. A case file that cannot be opened
// is a bad case file; a team output that cannot be opened is read as empty
// and cannot be presented as accepted. Does not throw but for a failed
// allocation.
Judgement judge_files(const char* case_path, const char* team_path);

// Writes `text` to `file` and flushes it; false when a write failed.
bool write_text(std::FILE* file, std::string_view text) noexcept;

// Creates the file at `path` anew (a regular file there is replaced) and
// writes `text` into it; false when it could not be created or written
// whole, and when something other than a regular file is there: a
// symbolic link is never written through, and another name of the file
// there (a hard link) is left as it was.
bool write_file(const std::string& path, std::string_view text) noexcept;

}  // namespace kelvo::front
