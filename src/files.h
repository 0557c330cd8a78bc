// The files of a run in the working directory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_reader.h"
#include "case_check.h"

namespace kelvo {

// Identity of an open file, to tell whether two names are one file.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool valid = false;
};

// An input file read through a buffer. Opening never blocks (a FIFO left
// behind is read as empty) and a failed open or read is seen as the end of
// the input, as a formatted stream sees it.
class InputFile final : public ByteSource {
 public:
  explicit InputFile(const char* name) noexcept;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t fill(unsigned char* buf, std::size_t cap) noexcept override;
  bool read_failed() const noexcept override { return read_failed_; }

  bool is_open() const noexcept { return fd_ >= 0; }
  // True when the name led to a regular file (links followed).
  bool is_regular() const noexcept { return regular_; }
  // The file's size now, or -1 when it is not open.
  std::int64_t current_size() const noexcept;
  FileId id() const noexcept { return id_; }

  ByteReader& reader() noexcept { return reader_; }

 private:
  int fd_ = -1;
  bool regular_ = false;
  bool read_failed_ = false;
  FileId id_;
  unsigned char buffer_[1 << 16];
  ByteReader reader_;
};

// True when files a and b can both be opened and read to their ends and hold
// the same bytes: what `diff a b` answers with its exit status. Never blocks
// on a FIFO. Does not allocate or throw.
bool identical_files(const char* a, const char* b) noexcept;

// A report or copy file, written a line at a time. Lines are gathered and
// written in large blocks: when the block is full, when complete() is asked
// and when the file is destroyed.
//
// The name is created, or emptied if it exists, unless it is a symbolic link,
// something other than a regular file, or one of the input files under
// another name: then the file counts as one that cannot be opened for
// writing, nothing is written, and nothing that exists is changed.
class OutputFile final : public LineSink {
 public:
  OutputFile(const char* name, FileId keep_a, FileId keep_b) noexcept;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends `text` and a line feed.
  void line(std::string_view text) noexcept override;

  // Writes every line gathered so far; then true when the file was created
  // by this run and every line reached it.
  bool complete() noexcept;
  // Bytes of the lines accepted so far (each with its line feed).
  std::uint64_t bytes_written() const noexcept { return written_; }

 private:
  void flush() noexcept;

  int fd_ = -1;
  bool write_failed_ = false;
  std::uint64_t written_ = 0;
  std::size_t pending_ = 0;
  char block_[1 << 16];
};

}  // namespace kelvo
