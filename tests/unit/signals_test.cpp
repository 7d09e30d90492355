#include "system/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>

namespace parchmentwardenry {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A signal handled before the poll begins, as one that arrives between a wait's look at what
// arrived and its sleep is, still ends the poll at once; the poll after it sleeps its whole
// time-out, even with the signal not yet taken: the wake-up was used up, and nothing spins.
TEST(PollWokenTest, ASignalHandledJustBeforeThePollEndsItAndOnlyIt) {
  ASSERT_TRUE(signals::openWakePipes());
  signals::Handlers handlers;
  handlers.install();
  ASSERT_EQ(::raise(SIGWINCH), 0);
  const auto start = Clock::now();
  // Woken for no signal in particular: the resize is noted, not waited for.
  const int woken = signals::pollWoken({}, 5s, 0);
  const int error = errno;
  const auto tookWoken = Clock::now() - start;
  const int slept = signals::pollWoken({}, 100ms, 0);
  const auto tookSlept = Clock::now() - start - tookWoken;
  const unsigned taken = signals::take(signals::resize);
  handlers.uninstall();

  EXPECT_EQ(woken, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_LT(tookWoken, 1s);
  EXPECT_EQ(slept, 0);
  EXPECT_GE(tookSlept, 100ms);
  EXPECT_EQ(taken, signals::resize);
}

}  // namespace
}  // namespace parchmentwardenry
