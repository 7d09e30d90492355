#include "terminal/crash_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <ostream>
#include <string>

#include "tests/support/case_name.h"

namespace parchmentwardenry {
namespace {

constexpr std::string_view giveBackBytes = "\x1b[0m\x1b[?25h\x1b[?7h\r\n";

volatile bool keepGoing = true;

// Deep enough to overflow any stack, on a frame the compiler cannot fold away.
[[gnu::noinline]] int overflowTheStack(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (!keepGoing) return frame[0];
  return overflowTheStack(depth + 1) + frame[0];
}

struct Crash {
  std::string name;
  int signal;
  std::function<void()> cause;
};

void PrintTo(const Crash& crash, std::ostream* out) {
  *out << crash.name;
}

// A terminal and a pipe standing in for the program's output; the death tests' child inherits
// both, so what it leaves is seen here.
class CrashGuardTest : public ::testing::TestWithParam<Crash> {
 protected:
  CrashGuardTest() {
    int master = -1;
    openpty(&master, &terminal_, nullptr, nullptr, nullptr);
    master_ = master;
    tcgetattr(terminal_, &found_);
    pipe(pipe_);
    statusFlags_ = fcntl(pipe_[1], F_GETFL);
    fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
  }
  ~CrashGuardTest() override {
    for (const int fd : {master_, terminal_, pipe_[0], pipe_[1]}) close(fd);
  }

  // In the child: the terminal taken over as the program does, then the crash.
  [[noreturn]] void takeOverAndCrash(bool armed, const std::function<void()>& cause) {
    crash_guard::install({terminal_, found_, pipe_[1], statusFlags_, giveBackBytes});
    termios raw = found_;
    cfmakeraw(&raw);
    tcsetattr(terminal_, TCSANOW, &raw);
    fcntl(pipe_[1], F_SETFL, statusFlags_ | O_NONBLOCK);
    if (armed) crash_guard::arm();
    cause();
    _exit(0);
  }

  std::string written() const {
    std::string bytes;
    char buffer[256];
    for (ssize_t count; (count = read(pipe_[0], buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
  }
  bool settingsAsFound() const {
    termios now{};
    tcgetattr(terminal_, &now);
    return now.c_lflag == found_.c_lflag && now.c_iflag == found_.c_iflag &&
           now.c_oflag == found_.c_oflag;
  }

  int master_ = -1;
  int terminal_ = -1;
  int pipe_[2] = {-1, -1};
  termios found_{};
  int statusFlags_ = 0;
};

TEST_P(CrashGuardTest, GivesTheTerminalBackAndDiesOfTheSignal) {
  EXPECT_EXIT(takeOverAndCrash(true, GetParam().cause),
              ::testing::KilledBySignal(GetParam().signal), "");
  EXPECT_EQ(written(), giveBackBytes);
  EXPECT_TRUE(settingsAsFound());
  EXPECT_EQ(fcntl(pipe_[1], F_GETFL), statusFlags_);
}

TEST_P(CrashGuardTest, DisarmedLeavesTheTerminalAlone) {
  EXPECT_EXIT(takeOverAndCrash(false, GetParam().cause),
              ::testing::KilledBySignal(GetParam().signal), "");
  EXPECT_EQ(written(), "");
  EXPECT_FALSE(settingsAsFound());
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashGuardTest,
    ::testing::Values(Crash{"StackOverflow", SIGSEGV, [] { overflowTheStack(0); }},
                      Crash{"Terminate", SIGABRT, [] { std::terminate(); }},
                      Crash{"IllegalInstruction", SIGILL, [] { __builtin_trap(); }},
                      Crash{"BusErrorSent", SIGBUS, [] { raise(SIGBUS); }}),
    testing::caseName);

}  // namespace
}  // namespace parchmentwardenry
