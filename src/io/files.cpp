#include "io/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvo {
namespace {

FileId id_of(const struct stat& st) noexcept {
  return {st.st_dev, st.st_ino, true};
}

bool same_file(const FileId& a, const FileId& b) noexcept {
  return a.valid && b.valid && a.device == b.device && a.inode == b.inode;
}

// Reads up to cap bytes, fewer only at the end of the file; -1 on an error.
ssize_t read_full(int fd, unsigned char* buf, std::size_t cap) noexcept {
  std::size_t got = 0;
  while (got < cap) {
    const ssize_t n = ::read(fd, buf + got, cap - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

bool write_all(int fd, std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool identical_files(const char* a, const char* b) noexcept {
  const int fa = ::open(a, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int fb = ::open(b, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  bool same = fa >= 0 && fb >= 0;
  static unsigned char block_a[1 << 16];
  static unsigned char block_b[1 << 16];
  while (same) {
    const ssize_t na = read_full(fa, block_a, sizeof block_a);
    const ssize_t nb = read_full(fb, block_b, sizeof block_b);
    same = na >= 0 && na == nb && std::memcmp(block_a, block_b, static_cast<std::size_t>(na)) == 0;
    if (na < static_cast<ssize_t>(sizeof block_a)) break;
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

InputFile::InputFile() noexcept
    : reader_(*this, std::span<unsigned char>(buffer_, sizeof buffer_)) {}

InputFile::InputFile(const char* name, Waiting waiting) noexcept : InputFile() {
  open(name, waiting);
}

void InputFile::open(const char* name, Waiting waiting) noexcept {
  if (fd_ >= 0) return;
  waiting_ = waiting;
  // O_NONBLOCK keeps a FIFO from blocking the open and every read; on a
  // regular file it has no effect.
  const int wait_flag = waiting == Waiting::never ? O_NONBLOCK : 0;
  do {
    fd_ = ::open(name, O_RDONLY | wait_flag | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    open_error_ = errno;
    return;
  }
  identify();
}

InputFile::InputFile(StandardInput) noexcept
    : fd_(STDIN_FILENO),
      owned_(false),
      waiting_(Waiting::until_end),
      reader_(*this, std::span<unsigned char>(buffer_, sizeof buffer_)) {
  identify();
}

void InputFile::identify() noexcept {
  struct stat st {};
  if (::fstat(fd_, &st) == 0) {
    regular_ = S_ISREG(st.st_mode);
    id_ = id_of(st);
  } else if (!owned_) {
    fd_ = -1;  // no standard input at all
    open_error_ = EBADF;
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0 && owned_) ::close(fd_);
}

std::size_t InputFile::fill(unsigned char* buf, std::size_t cap) noexcept {
  if (fd_ < 0) return 0;
  while (true) {
    const ssize_t n = ::read(fd_, buf, cap);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A writer is there and has written nothing more yet: this is where
      // the input ends, or (a descriptor left non-blocking by whoever
      // started us) something to wait for.
      if (waiting_ == Waiting::never) return 0;
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    read_failed_ = true;
    return 0;
  }
}

std::int64_t InputFile::current_size() const noexcept {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

OutputFile::OutputFile(Flushing flushing) noexcept : flushing_(flushing) {}

OutputFile::OutputFile(const char* name, Flushing flushing,
                       std::initializer_list<FileId> others) noexcept
    : flushing_(flushing) {
  open(name, others);
}

void OutputFile::open(const char* name, std::initializer_list<FileId> others) noexcept {
  if (fd_ >= 0) return;
  // Not O_TRUNC: the file is emptied only once it is known to be safe to.
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return;
  struct stat st {};
  // A file with another name would be changed under that name too.
  bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  for (const FileId& other : others) usable = usable && !same_file(id_of(st), other);
  usable = usable && ::ftruncate(fd, 0) == 0;
  if (!usable) {
    ::close(fd);
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  id_ = id_of(st);
}

OutputFile::OutputFile(StandardOutput) noexcept
    : fd_(STDOUT_FILENO), owned_(false), flushing_(Flushing::buffered) {}

OutputFile::OutputFile(Adopted file) noexcept : fd_(file.fd), flushing_(Flushing::buffered) {}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  flush();
  if (owned_) ::close(fd_);
}

void OutputFile::hand_over(const char* data, std::size_t size) noexcept {
  if (!write_failed_) write_failed_ = !write_all(fd_, {data, size});
}

void OutputFile::line(std::string_view text) noexcept {
  if (fd_ < 0) return;
  written_ += text.size() + 1;
  if (text.size() + 1 > sizeof buffer_ - used_) {
    flush();
    if (text.size() + 1 > sizeof buffer_) {
      hand_over(text.data(), text.size());
      hand_over("\n", 1);
      return;
    }
  }
  text.copy(buffer_ + used_, text.size());
  used_ += text.size();
  buffer_[used_++] = '\n';
  if (flushing_ == Flushing::every_line) flush();
}

bool OutputFile::flush() noexcept {
  if (fd_ >= 0 && used_ > 0) hand_over(buffer_, used_);
  used_ = 0;
  return complete();
}

namespace {

// Creates `name`'s temporary beside it, exclusively and with the permissions
// a new file would get, and returns its descriptor (-1 with `error` set when
// it cannot); `temporary` receives its name.
int create_temporary(const std::string& name, std::string& temporary, int& error) noexcept {
  try {
    const std::size_t slash = name.rfind('/');
    std::string pattern = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    pattern += '.';
    pattern += slash == std::string::npos ? name : name.substr(slash + 1);
    pattern += ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      return -1;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    temporary = std::move(pattern);
    return fd;
  } catch (...) {
    error = ENOMEM;
    return -1;
  }
}

// The descriptor that `name`'s lines go to: a temporary beside it (named in
// `temporary`), or, when `name` is there and is neither a regular file nor a
// directory (a device such as /dev/null, a FIFO, a terminal), `name` itself,
// opened for writing, with `temporary` left empty: renaming over it would put
// a file in its place.
int open_target(const std::string& name, std::string& temporary, int& error) noexcept {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) error = errno;
    return fd;
  }
  return create_temporary(name, temporary, error);
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view name) noexcept
    : final_(name), out_(OutputFile::Adopted{open_target(final_, temporary_, error_)}) {}

ReplacementFile::~ReplacementFile() {
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::commit() noexcept {
  if (!is_open()) return false;
  if (!out_.flush()) {
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  if (temporary_.empty()) {  // the final name itself was written
    committed_ = true;
    return true;
  }
  if (::fsync(out_.descriptor()) != 0 || ::rename(temporary_.c_str(), final_.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace kelvo
