#include "system/pipes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "tests/support/case_name.h"

namespace parchmentwardenry {
namespace {

bool isOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

bool blocks(int fd) {
  return (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0;
}

struct Blocking {
  const char* name;
  NonBlocking nonBlocking;
  bool readBlocks;
  bool writeBlocks;
};

class PipesTest : public ::testing::TestWithParam<Blocking> {};

TEST_P(PipesTest, EndsAreTheProgramsOwnAndBlockAsAsked) {
  std::optional<Pipe> pipe = openPipe(GetParam().nonBlocking);
  ASSERT_TRUE(pipe);
  for (const Descriptor* end : {&pipe->read, &pipe->write}) {
    EXPECT_GT(end->get(), STDERR_FILENO);
    EXPECT_EQ(::fcntl(end->get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  }
  EXPECT_EQ(blocks(pipe->read.get()), GetParam().readBlocks);
  EXPECT_EQ(blocks(pipe->write.get()), GetParam().writeBlocks);
  ASSERT_EQ(::write(pipe->write.get(), "x", 1), 1);
  char byte = 0;
  EXPECT_EQ(::read(pipe->read.get(), &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
}

INSTANTIATE_TEST_SUITE_P(Ends, PipesTest,
                         ::testing::Values(Blocking{"BothBlock", NonBlocking::None, true, true},
                                           Blocking{"ReadEnd", NonBlocking::ReadEnd, false, true},
                                           Blocking{"WriteEnd", NonBlocking::WriteEnd, true, false},
                                           Blocking{"BothEnds", NonBlocking::BothEnds, false,
                                                    false}),
                         testing::caseName);

TEST(DescriptorTest, ClosesWithTheLastOwnerOnly) {
  std::optional<Pipe> pipe = openPipe();
  ASSERT_TRUE(pipe);
  const int read = pipe->read.get();
  const int write = pipe->write.get();
  Descriptor moved = std::move(pipe->read);
  EXPECT_FALSE(pipe->read.valid());
  pipe.reset();
  EXPECT_TRUE(isOpen(read));
  EXPECT_FALSE(isOpen(write));
  const int kept = moved.release();
  moved.reset();
  EXPECT_TRUE(isOpen(kept));
  ::close(kept);
}

// With room for one more descriptor only, no pipe opens: errno says why, and nothing is left open.
TEST(DescriptorTest, APipeThatCannotBeOpenedSaysWhyAndLeavesNothingOpen) {
  const int next = ::dup(STDIN_FILENO);
  ASSERT_GE(next, 0);
  ::close(next);
  rlimit found{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &found), 0);
  rlimit tight = found;
  tight.rlim_cur = static_cast<rlim_t>(next) + 1;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  errno = 0;
  const std::optional<Pipe> pipe = openPipe();
  const int error = errno;
  const int after = ::dup(STDIN_FILENO);
  ::setrlimit(RLIMIT_NOFILE, &found);
  EXPECT_FALSE(pipe);
  EXPECT_EQ(error, EMFILE);
  EXPECT_EQ(after, next) << "a descriptor was left open";
  if (after >= 0) ::close(after);
}

}  // namespace
}  // namespace parchmentwardenry
