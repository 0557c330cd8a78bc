// The judging systems' input from standard input: a non-blocking pipe with
// no data yet is waited for, not taken as the end of the team output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "front/stdio_files.h"

namespace kelvo::front {
namespace {

TEST(StdioInput, WaitsForANonBlockingStandardInputWithNoDataYet) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK), 0);
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
  ::close(fds[0]);

  const std::string text = "2.000\n10.000\n";
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)::write(fds[1], text.data(), 6);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)::write(fds[1], text.data() + 6, text.size() - 6);
    ::close(fds[1]);
  });
  std::string read;
  bool failed = false;
  {
    StdioInput input{StdioInput::StandardInput{}};
    ByteReader& reader = input.reader();
    for (int c = reader.peek(); c >= 0; c = reader.peek()) {
      read += static_cast<char>(c);
      reader.advance();
    }
    failed = reader.read_failed();
  }
  writer.join();
  std::clearerr(stdin);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_EQ(read, text);
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace kelvo::front
