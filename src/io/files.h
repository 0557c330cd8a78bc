// The files of a run in the working directory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/line_sink.h"
#include "reader/byte_reader.h"

namespace kelvo {

// Identity of an open file, to tell whether two names are one file.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool valid = false;
};

// An input file read through a buffer. A failed open or read is seen as the
// end of the input, as a formatted stream sees it.
class InputFile final : public ByteSource {
 public:
  // What a read that would have to wait for a writer (on a pipe or a FIFO)
  // does. never: opening never waits, and such a read ends the input, so
  // that a FIFO left in a working directory is read for what is already in
  // it. until_end: the open and the reads wait, so that a pipe, a FIFO or a
  // process substitution is read to its end.
  enum class Waiting { never, until_end };
  struct StandardInput {};

  explicit InputFile(const char* name, Waiting waiting = Waiting::never) noexcept;
  // Standard input, which is read to its end but never closed.
  explicit InputFile(StandardInput) noexcept;
  // Not open until open() is called; until then it reads as empty.
  InputFile() noexcept;
  // Opens `name`, when nothing is open yet.
  void open(const char* name, Waiting waiting = Waiting::never) noexcept;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t fill(unsigned char* buf, std::size_t cap) noexcept override;
  bool read_failed() const noexcept override { return read_failed_; }

  bool is_open() const noexcept { return fd_ >= 0; }
  // The errno of a failed open, 0 otherwise.
  int open_error() const noexcept { return open_error_; }
  // True when the name led to a regular file (links followed).
  bool is_regular() const noexcept { return regular_; }
  // The file's size now, or -1 when it is not open.
  std::int64_t current_size() const noexcept;
  FileId id() const noexcept { return id_; }

  ByteReader& reader() noexcept { return reader_; }

 private:
  void identify() noexcept;

  int fd_ = -1;
  bool owned_ = true;
  Waiting waiting_ = Waiting::never;
  int open_error_ = 0;
  bool regular_ = false;
  bool read_failed_ = false;
  FileId id_;
  unsigned char buffer_[1 << 16];
  ByteReader reader_;
};

// Writes all of `text` to fd, retrying short and interrupted writes. Returns
// false on an error.
bool write_all(int fd, std::string_view text) noexcept;

// True when files a and b can both be opened and read to their ends and hold
// the same bytes. Never blocks on a FIFO. Does not allocate or throw.
bool identical_files(const char* a, const char* b) noexcept;

// A report or copy file, written a line at a time.
//
// The name is created, or emptied if it exists, unless it is a symbolic link,
// something other than a regular file, or a file with another name (a hard
// link, to another file of the run or to any file at all): then the file
// counts as one that cannot be opened for writing, nothing is written, and
// nothing that exists is changed.
//
// A line-flushed file hands every line to the system at once. A buffered one
// hands its lines over when its buffer fills, on flush() and when it is
// closed; that saves a system call per line where lines are many.
class OutputFile final : public LineSink {
 public:
  enum class Flushing { every_line, buffered };

  // `others` are the files of the run opened before this one.
  OutputFile(const char* name, Flushing flushing, std::initializer_list<FileId> others) noexcept;
  // Not open until open() is called; until then it writes nothing.
  explicit OutputFile(Flushing flushing) noexcept;
  // Opens `name` as the constructor above does, when nothing is open yet.
  void open(const char* name, std::initializer_list<FileId> others) noexcept;
  // Standard output, buffered, which is written but never closed.
  struct StandardOutput {};
  explicit OutputFile(StandardOutput) noexcept;
  // A descriptor opened for writing elsewhere, buffered; closed with the file.
  struct Adopted {
    int fd;
  };
  explicit OutputFile(Adopted file) noexcept;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void line(std::string_view text) noexcept override;
  // Hands every line written so far to the system. Returns complete().
  bool flush() noexcept;

  // True when the file was created by this run and every line handed to the
  // system so far reached it.
  bool complete() const noexcept { return fd_ >= 0 && !write_failed_; }
  FileId id() const noexcept { return id_; }
  int descriptor() const noexcept { return fd_; }
  // Bytes of the lines written so far, handed over or not.
  std::uint64_t bytes_written() const noexcept { return written_; }

 private:
  void hand_over(const char* data, std::size_t size) noexcept;

  int fd_ = -1;
  bool owned_ = true;
  FileId id_;
  Flushing flushing_;
  bool write_failed_ = false;
  std::uint64_t written_ = 0;
  std::size_t used_ = 0;
  char buffer_[1 << 16];
};

// A file written under a temporary name beside its final name, and renamed
// to it only by commit(), so that the final name never holds a part of what
// was meant for it: either it keeps what it held, or it holds every line.
// The temporary is created exclusively, never through a link, and removed
// unless committed. A final name that is there and is neither a regular file
// nor a directory (a device such as /dev/null, a FIFO) is written into
// directly instead, as standard output would be: a rename would replace it
// with a file. Buffered.
class ReplacementFile final : public LineSink {
 public:
  explicit ReplacementFile(std::string_view name) noexcept;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // False when the temporary (or the final name, written directly) could not
  // be opened; error() says why.
  bool is_open() const noexcept { return out_.descriptor() >= 0; }

  void line(std::string_view text) noexcept override { out_.line(text); }
  // Writes every line out, makes it durable and renames the temporary to
  // the final name (written directly: writes every line out). Returns false,
  // with error() set, when any of it failed (the final name is then
  // unchanged, unless written directly).
  bool commit() noexcept;
  // The errno of the step that failed, 0 when none has.
  int error() const noexcept { return error_; }

 private:
  std::string final_;
  // Empty when it could not be created, or when the final name itself is
  // written (is_open() tells which).
  std::string temporary_;
  int error_ = 0;
  OutputFile out_;
  bool committed_ = false;
};

}  // namespace kelvo
