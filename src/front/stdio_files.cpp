#include "front/stdio_files.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kelvo::front {
namespace {

// No stream buffer: each fill is one read of up to the reader's 64 KiB
// straight into its buffer.
void unbuffered(std::FILE* file) noexcept {
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
}

}  // namespace

StdioInput::StdioInput(const char* path)
    : buffer_(new unsigned char[buffer_size]),
      reader_(*this, std::span<unsigned char>(buffer_.get(), buffer_size)) {
  errno = 0;
  file_ = std::fopen(path, "rb");
  if (file_ == nullptr) {
    open_error_ = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return;
  }
  unbuffered(file_);
}

StdioInput::StdioInput(StandardInput)
    : file_(stdin),
      owned_(false),
      buffer_(new unsigned char[buffer_size]),
      reader_(*this, std::span<unsigned char>(buffer_.get(), buffer_size)) {
  binary_standard_streams();
  unbuffered(file_);
}

StdioInput::~StdioInput() {
  if (file_ != nullptr && owned_) std::fclose(file_);
}

std::size_t StdioInput::fill(unsigned char* buf, std::size_t cap) noexcept {
  if (file_ == nullptr || read_failed_) return 0;
  while (true) {
    errno = 0;
    const std::size_t n = std::fread(buf, 1, cap, file_);
    if (n != 0 || std::ferror(file_) == 0) return n;
    // A non-blocking input with no data yet is not its end: wait for it.
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    std::clearerr(file_);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  read_failed_ = true;
  return 0;
}

void binary_standard_streams() noexcept {
#ifdef _WIN32
  (void)_setmode(_fileno(stdin), _O_BINARY);
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)_setmode(_fileno(stderr), _O_BINARY);
#endif
}

Judgement judge_files(const char* case_path, const char* team_path) {
  StdioInput cases(case_path);
  if (!cases.is_open()) {
    return case_file_unusable(std::string("cannot open ") + case_path + ": " + cases.open_error());
  }
  std::optional<StdioInput> file;
  std::optional<StdioInput> standard;
  StdioInput& team = team_path != nullptr ? file.emplace(team_path)
                                          : standard.emplace(StdioInput::StandardInput{});
  std::optional<UnreadableOutput> unopened;
  if (!team.is_open()) unopened = UnreadableOutput{"cannot open it: " + team.open_error()};
  return judge(cases.reader(), team.reader(), std::move(unopened));
}

bool write_text(std::FILE* file, std::string_view text) noexcept {
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fflush(file) == 0 && written;
}

bool write_file(const std::string& path, std::string_view text) noexcept {
  // Only a regular file is written, and never through a link: the file is
  // created anew ("x": nothing there, and a symbolic link is not followed).
  // A regular file already there is replaced: its name removed (which
  // removes a link planted meanwhile, never what it leads to, and leaves
  // any other name of the same file alone), then created anew.
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (!error && status.type() != std::filesystem::file_type::not_found) {
    if (status.type() != std::filesystem::file_type::regular) return false;
    if (!std::filesystem::remove(path, error)) return false;
  }
#ifdef _WIN32
  std::FILE* file = std::fopen(path.c_str(), "wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wbx");
#endif
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace kelvo::front
